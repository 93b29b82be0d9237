import { useId, useLayoutEffect, type InputHTMLAttributes, type ReactNode } from 'react'
import { MolduraCampo } from './campos'
import { textoDoRotulo } from './conferencia'
import { lerInteiro } from './formatos'
import { usarTextoLido } from './textoLido'

type Resto = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type' | 'min' | 'max' | 'step'>

export interface PropsCampoInteiro extends Resto {
  // The number in effect; null for an empty field.
  valor: number | null
  aoMudar: (valor: number | null) => void
  rotulo?: ReactNode
  ajuda?: ReactNode
  // The numbers the field takes, both included.
  faixa?: readonly [number, number]
  // Keeps every character typed, and refuses a text with anything but digits, instead of dropping
  // what is not a digit as it is typed: where a unit or a fraction may be typed ("1h30"), which
  // would otherwise read as another number (130).
  textoLivre?: boolean
}

const GRANDE_DEMAIS = 'é grande demais para enviar.'
const NAO_INTEIRO = 'não é um número inteiro.'

function motivo(texto: string, faixa: readonly [number, number] | undefined): string | null {
  const lido = lerInteiro(texto)
  if (lido === null) return null
  if (faixa) return lido !== undefined && lido >= faixa[0] && lido <= faixa[1] ? null : `não é um número inteiro de ${faixa[0]} a ${faixa[1]}.`
  if (lido !== undefined) return null
  return /^\d+$/.test(texto.trim()) ? GRANDE_DEMAIS : NAO_INTEIRO
}

const mostrar = (valor: number | null) => (valor === null ? '' : String(valor))

// A whole number typed in digits, as the amount field works: the field keeps its own text and
// reports the number whenever the text reads as one it takes (null when emptied); a number it
// cannot send exactly, or one outside its range, reports nothing and tells the form around it,
// which then sends nothing and names the field. The reason shows under the field once it is left
// (or the form was sent).
export function CampoInteiro({ valor, aoMudar, rotulo, ajuda, faixa, textoLivre = false, id, className = '', onBlur, ...resto }: PropsCampoInteiro) {
  const proprio = useId()
  const chave = id ?? proprio
  const { campo, texto, porque, invalido, digitado, saiu } = usarTextoLido(valor, aoMudar, textoDoRotulo(rotulo) ?? resto['aria-label'] ?? 'Número', {
    mascarar: textoLivre ? undefined : (bruto) => bruto.replace(/\D/g, ''),
    mostrar,
    motivo: (t) => motivo(t, faixa),
    ler: (t) => lerInteiro(t) ?? null,
  })

  // A text field has no limits of its own: the range is the field's validity, so that the web view
  // submits no form holding a number outside it, as with a number field's minimum and maximum.
  const validade = faixa && porque !== null ? `Use um número inteiro de ${faixa[0]} a ${faixa[1]}.` : ''
  useLayoutEffect(() => campo.current?.setCustomValidity(validade), [validade])

  const erro = invalido && porque !== null ? `${texto} ${porque}` : undefined
  return (
    <MolduraCampo id={chave} rotulo={rotulo} ajuda={ajuda} erro={erro}>
      <input
        {...resto}
        ref={campo}
        id={chave}
        type="text"
        inputMode="numeric"
        autoComplete="off"
        value={texto}
        aria-invalid={erro !== undefined || undefined}
        aria-describedby={erro !== undefined ? `${chave}-erro` : undefined}
        onChange={(e) => digitado(e.target.value)}
        onBlur={(e) => {
          saiu()
          onBlur?.(e)
        }}
        className={`campo ${erro !== undefined ? 'border-red-500' : ''} ${className}`}
      />
    </MolduraCampo>
  )
}
