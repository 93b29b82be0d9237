// A typed field (date, time, amount) whose text cannot be read keeps its last valid value in
// effect while the user types. So that a form never sends a value other than the one on screen,
// each such field tells the form around it whether its text is unreadable, and the form asks
// before sending.

import { createContext, useContext, useEffect, useId, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react'

// What an unreadable field says of itself: its name, the text shown and why it cannot be read.
export interface Ilegivel {
  nome: string
  texto: string
  motivo: string
}

interface EstadoDoCampo {
  ilegivel: Ilegivel | null
  // Shows the field as invalid, as leaving it would; `focar` also puts the cursor in it.
  marcar: (focar: boolean) => void
}

interface Registro {
  campos: Map<string, { current: EstadoDoCampo }>
  // Told by a field whose text changed, or that went away.
  mudou: (chave: string) => void
}

export interface Conferencia {
  registro: Registro
  // Marks every unreadable field and answers the sentence naming the first one, or undefined
  // when every field can be read; the answer stays in `motivo` for the form to show.
  conferir: () => string | undefined
  // The last check's sentence, until the next check, `limpar`, or the next edit of the field it
  // names, which clears it once the field reads or names the new text.
  motivo: string | undefined
  limpar: () => void
}

const frasePorCampo = ({ nome, texto, motivo }: Ilegivel) => `Confira o campo "${nome}": ${texto} ${motivo}`

export function usarConferencia(): Conferencia {
  const [motivo, setMotivo] = useState<{ chave: string; frase: string }>()
  const fixos = useMemo(() => {
    const campos: Registro['campos'] = new Map()
    const conferir = () => {
      const ilegiveis = [...campos].filter(([, c]) => c.current.ilegivel !== null)
      ilegiveis.forEach(([, c], i) => c.current.marcar(i === 0))
      const primeiro = ilegiveis[0]
      const novo = primeiro && { chave: primeiro[0], frase: frasePorCampo(primeiro[1].current.ilegivel!) }
      setMotivo(novo)
      return novo?.frase
    }
    const mudou = (chave: string) =>
      setMotivo((atual) => {
        if (atual?.chave !== chave) return atual
        const ilegivel = campos.get(chave)?.current.ilegivel
        return ilegivel ? { chave, frase: frasePorCampo(ilegivel) } : undefined
      })
    return { registro: { campos, mudou }, conferir, limpar: () => setMotivo(undefined) }
  }, [])
  return useMemo(() => ({ ...fixos, motivo: motivo?.frase }), [fixos, motivo])
}

// A label that is plain text names its field in messages.
export const textoDoRotulo = (rotulo: ReactNode) => (typeof rotulo === 'string' ? rotulo : undefined)

const Contexto = createContext<Registro | null>(null)

// The part of a form whose typed fields the check `de` asks before sending.
export function Conferida({ de, children }: { de: Conferencia; children: ReactNode }) {
  return <Contexto.Provider value={de.registro}>{children}</Contexto.Provider>
}

// Called by a typed field on every render with what it shows now.
export function usarCampoConferido(ilegivel: Ilegivel | null, marcar: (focar: boolean) => void) {
  const registro = useContext(Contexto)
  const chave = useId()
  const estado = useRef<EstadoDoCampo>({ ilegivel, marcar })
  useLayoutEffect(() => {
    const antes = estado.current.ilegivel
    estado.current = { ilegivel, marcar }
    if (antes?.texto !== ilegivel?.texto || antes?.motivo !== ilegivel?.motivo) registro?.mudou(chave)
  })
  useEffect(() => {
    if (!registro) return
    registro.campos.set(chave, estado)
    return () => {
      registro.campos.delete(chave)
      registro.mudou(chave)
    }
  }, [registro, chave])
}
