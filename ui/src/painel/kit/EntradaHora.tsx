import { useId, type InputHTMLAttributes, type ReactNode } from 'react'
import { MolduraCampo, primeiroErro, type ErroDeCampo } from './campos'
import { textoDoRotulo } from './conferencia'
import { completarHora, horaValida, mascararHora } from './formatos'
import { usarTextoLido } from './textoLido'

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
  const { campo, texto, invalido, digitado, saiu } = usarTextoLido(valor, aoMudar, nome ?? resto['aria-label'] ?? 'Hora', {
    mascarar: mascararHora,
    mostrar: (v) => v,
    motivo: (t) => (t !== '' && !horaValida(t) ? HORA_ILEGIVEL : null),
    ler: (t) => t,
  })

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
        else saiu()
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
