import { useId, useLayoutEffect, type InputHTMLAttributes, type ReactNode } from 'react'
import { MolduraCampo } from './campos'
import { textoDoRotulo } from './conferencia'
import { lerInteiro } from './formatos'
import { passar, type Setas } from './setas'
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
  // The arrow keys' steps; by default 1 at a time within `faixa`.
  setas?: Setas
  // Drops every character that is not a digit as it is typed, for a field that takes digits only.
  // Otherwise the field keeps what is typed, so that "1,5", "-5" or "1h30" is named rather than
  // read as the digits left (15, 5, 130).
  soAlgarismos?: boolean
  // The number a text without any digit stands for, an emptied field included ("abc" is 0), where
  // such a text is no number typed; the field shows that number once left.
  semAlgarismo?: number
}

const GRANDE_DEMAIS = 'é grande demais para enviar.'
const NAO_INTEIRO = 'não é um número inteiro.'

// Any script's digits count: "٣" is a number typed, only not in the digits the field reads.
const temAlgarismo = (texto: string) => /\p{Nd}/u.test(texto)

function motivo(texto: string, faixa: readonly [number, number] | undefined, semAlgarismo: number | undefined): string | null {
  if (semAlgarismo !== undefined && !temAlgarismo(texto)) return null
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
// (or the form was sent). Unless it takes digits only, the arrow keys step its number as a number
// input's arrows do.
export function CampoInteiro({
  valor,
  aoMudar,
  rotulo,
  ajuda,
  faixa,
  setas: setasDadas,
  soAlgarismos = false,
  semAlgarismo,
  id,
  className = '',
  onBlur,
  onKeyDown,
  ...resto
}: PropsCampoInteiro) {
  const proprio = useId()
  const chave = id ?? proprio
  const ler = (t: string) => (semAlgarismo !== undefined && !temAlgarismo(t) ? semAlgarismo : (lerInteiro(t) ?? null))
  const { campo, texto, porque, invalido, digitado, saiu } = usarTextoLido(valor, aoMudar, textoDoRotulo(rotulo) ?? resto['aria-label'] ?? 'Número', {
    mascarar: soAlgarismos ? (bruto) => bruto.replace(/\D/g, '') : undefined,
    mostrar,
    motivo: (t) => motivo(t, faixa, semAlgarismo),
    ler,
  })
  const setas = soAlgarismos ? undefined : (setasDadas ?? (faixa && { de: faixa[0], ate: faixa[1], passo: 1 }))
  // The number the text stands for, which the arrows step from (one outside the range too); none
  // for a text that is no whole number.
  const lido = porque === null ? ler(texto) : lerInteiro(texto)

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
        role={setas ? 'spinbutton' : undefined}
        aria-valuemin={setas?.de}
        aria-valuemax={setas?.ate}
        aria-valuenow={setas ? (lido ?? undefined) : undefined}
        value={texto}
        aria-invalid={erro !== undefined || undefined}
        aria-describedby={erro !== undefined ? `${chave}-erro` : undefined}
        onChange={(e) => digitado(e.target.value)}
        onKeyDown={(e) => {
          onKeyDown?.(e)
          const sentido = e.key === 'ArrowUp' ? 1 : e.key === 'ArrowDown' ? -1 : 0
          if (!setas || sentido === 0 || e.defaultPrevented || resto.readOnly) return
          e.preventDefault()
          // A text that is no number stays as typed: an arrow never turns it into another number.
          if (lido !== undefined) digitado(String(passar(lido, setas, sentido)))
        }}
        onBlur={(e) => {
          if (semAlgarismo !== undefined && !temAlgarismo(texto) && texto !== mostrar(semAlgarismo)) digitado(mostrar(semAlgarismo))
          else saiu()
          onBlur?.(e)
        }}
        className={`campo ${erro !== undefined ? 'border-red-500' : ''} ${className}`}
      />
    </MolduraCampo>
  )
}
