import { useId, type InputHTMLAttributes, type ReactNode } from 'react'
import { MolduraCampo, primeiroErro, type ErroDeCampo } from './campos'
import { textoDoRotulo } from './conferencia'
import { ALGARISMOS_DE_UM_VALOR, algarismosDemais, lerValor, mostrarValor } from './formatos'
import { usarTextoLido } from './textoLido'

type Resto = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'>

export interface PropsEntradaValor extends Resto {
  // The amount in effect; null for an empty field.
  valor: number | null
  aoMudar: (valor: number | null) => void
  // How a message names the field (its label's text by default).
  nome?: string
  // Whether a negative amount may be typed.
  negativo?: boolean
}

const VALOR_ILEGIVEL = 'não é um valor válido (por exemplo 1.234,50 ou 150,50).'
const VALOR_NEGATIVO = 'não serve: o valor não pode ser negativo.'
const VALOR_LONGO = `tem algarismos demais: um valor leva no máximo ${ALGARISMOS_DE_UM_VALOR}, contando os centavos.`

function motivo(texto: string, negativo: boolean): string | null {
  const lido = lerValor(texto)
  if (lido === undefined) return algarismosDemais(texto) ? VALOR_LONGO : VALOR_ILEGIVEL
  return lido !== null && lido < 0 && !negativo ? VALOR_NEGATIVO : null
}

// An amount typed in the Brazilian form, as the date field works: the field keeps its own text,
// reports the amount whenever the text reads as one (null when emptied), and otherwise reports
// nothing and tells the form around it, which then sends nothing.
function usarEntradaValor({ valor, aoMudar, nome, negativo = false, className = '', onBlur, ...resto }: PropsEntradaValor) {
  const { campo, texto, porque, invalido, digitado, saiu } = usarTextoLido(valor, aoMudar, nome ?? resto['aria-label'] ?? 'Valor', {
    mostrar: mostrarValor,
    motivo: (t) => motivo(t, negativo),
    ler: (t) => lerValor(t) ?? null,
  })

  const entrada = (
    <input
      {...resto}
      ref={campo}
      type="text"
      inputMode="decimal"
      autoComplete="off"
      value={texto}
      aria-invalid={invalido || resto['aria-invalid'] || undefined}
      onChange={(e) => digitado(e.target.value)}
      onBlur={(e) => {
        saiu()
        onBlur?.(e)
      }}
      className={`campo ${invalido ? 'border-red-500' : ''} ${className}`}
    />
  )
  return { entrada, erro: invalido && porque !== null ? `${texto} ${porque}` : undefined }
}

export function EntradaValor(props: PropsEntradaValor) {
  return usarEntradaValor(props).entrada
}

// The framed amount field; while its text cannot be read, the reason shows under it once the
// field is left (or the form was sent).
export function CampoValor({ rotulo, ajuda, erro, id, nome, ...resto }: PropsEntradaValor & { rotulo?: ReactNode; ajuda?: ReactNode; erro?: ErroDeCampo }) {
  const proprio = useId()
  const chave = id ?? proprio
  const proprioErro = primeiroErro(erro)
  const { entrada, erro: ilegivel } = usarEntradaValor({
    id: chave,
    nome: nome ?? textoDoRotulo(rotulo),
    'aria-invalid': proprioErro !== undefined || undefined,
    ...resto,
  })
  return (
    <MolduraCampo id={chave} rotulo={rotulo} ajuda={ajuda} erro={proprioErro ?? ilegivel}>
      {entrada}
    </MolduraCampo>
  )
}
