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

type Registro = Map<string, { current: EstadoDoCampo }>

export interface Conferencia {
  registro: Registro
  // Marks every unreadable field and answers the sentence naming the first one, or undefined
  // when every field can be read; the answer stays in `motivo` for the form to show.
  conferir: () => string | undefined
  // The last check's sentence, until the next check or `limpar`.
  motivo: string | undefined
  limpar: () => void
}

const frasePorCampo = ({ nome, texto, motivo }: Ilegivel) => `Confira o campo "${nome}": ${texto} ${motivo}`

export function usarConferencia(): Conferencia {
  const [motivo, setMotivo] = useState<string>()
  const fixos = useMemo(() => {
    const registro: Registro = new Map()
    const conferir = () => {
      const ilegiveis = [...registro.values()].map((c) => c.current).filter((c) => c.ilegivel !== null)
      ilegiveis.forEach((c, i) => c.marcar(i === 0))
      const frase = ilegiveis.length > 0 ? frasePorCampo(ilegiveis[0].ilegivel!) : undefined
      setMotivo(frase)
      return frase
    }
    return { registro, conferir, limpar: () => setMotivo(undefined) }
  }, [])
  return useMemo(() => ({ ...fixos, motivo }), [fixos, motivo])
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
    estado.current = { ilegivel, marcar }
  })
  useEffect(() => {
    if (!registro) return
    registro.set(chave, estado)
    return () => void registro.delete(chave)
  }, [registro, chave])
}
