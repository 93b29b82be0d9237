import { useId, useRef, useState, type InputHTMLAttributes, type ReactNode } from 'react'
import { MolduraCampo, primeiroErro, type ErroDeCampo } from './campos'
import { textoDoRotulo, usarCampoConferido } from './conferencia'
import { completarHora, horaValida, mascararHora } from './formatos'

type Resto = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'>

export interface PropsEntradaHora extends Resto {
  valor: string
  aoMudar: (valor: string) => void
  // How a message names the field (its label's text by default).
  nome?: string
}

const HORA_ILEGIVEL = 'não é uma hora válida (de 00:00 a 23:59).'

// A time typed as HH:MM; leaving the field completes a short entry (9 → 09:00, 930 → 09:30).
// While the text is not a valid time the last valid one stays in effect, and the form around it
// is told, so that it sends nothing meanwhile.
export function EntradaHora({ valor, aoMudar, nome, className = '', onBlur, ...resto }: PropsEntradaHora) {
  const [texto, setTexto] = useState(valor)
  const [invalido, setInvalido] = useState(false)
  const [conhecido, setConhecido] = useState(valor)
  const campo = useRef<HTMLInputElement>(null)
  usarCampoConferido(texto !== '' && !horaValida(texto) ? { nome: nome ?? resto['aria-label'] ?? 'Hora', texto, motivo: HORA_ILEGIVEL } : null, (focar) => {
    setInvalido(true)
    if (focar) campo.current?.focus()
  })

  if (valor !== conhecido) {
    setConhecido(valor)
    setTexto(valor)
    setInvalido(false)
  }

  const informar = (novo: string) => {
    setConhecido(novo)
    aoMudar(novo)
  }

  const digitado = (bruto: string) => {
    const mascarado = mascararHora(bruto)
    setTexto(mascarado)
    if (mascarado === '') {
      setInvalido(false)
      informar('')
    } else if (horaValida(mascarado)) {
      setInvalido(false)
      informar(mascarado)
    }
  }

  return (
    <input
      {...resto}
      ref={campo}
      type="text"
      inputMode="numeric"
      autoComplete="off"
      placeholder="hh:mm"
      value={texto}
      aria-invalid={invalido || resto['aria-invalid'] || undefined}
      onChange={(e) => digitado(e.target.value)}
      onBlur={(e) => {
        const completo = completarHora(texto)
        if (completo !== texto && horaValida(completo)) digitado(completo)
        else if (texto !== '' && !horaValida(texto)) setInvalido(true)
        onBlur?.(e)
      }}
      className={`campo ${invalido ? 'border-red-500' : ''} ${className}`}
    />
  )
}

export function CampoHora({ rotulo, ajuda, erro, id, nome, ...resto }: PropsEntradaHora & { rotulo?: ReactNode; ajuda?: ReactNode; erro?: ErroDeCampo }) {
  const proprio = useId()
  const chave = id ?? proprio
  return (
    <MolduraCampo id={chave} rotulo={rotulo} ajuda={ajuda} erro={erro}>
      <EntradaHora id={chave} nome={nome ?? textoDoRotulo(rotulo)} aria-invalid={primeiroErro(erro) !== undefined || undefined} {...resto} />
    </MolduraCampo>
  )
}
