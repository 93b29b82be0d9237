// A typed field (date, time, amount) whose text cannot be read keeps its last valid value in
// effect while the user types. So that a form never sends a value other than the one on screen,
// each such field tells the form around it whether its text is unreadable, and the form asks
// before sending. Such a text is typing the form has no value for yet: the form asks again when
// an answer arrives, and neither closes, nor counts as saved, nor moves the field meanwhile.

import { createContext, useContext, useEffect, useId, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react'

// What an unreadable field says of itself: its name, the text shown and why it cannot be read.
export interface Ilegivel {
  nome: string
  texto: string
  motivo: string
}

// An unread text kept for a field of that name, with the value it was typed over.
export interface TextoGuardado {
  texto: string
  sobre: unknown
}
export type TextosGuardados = Record<string, TextoGuardado>

export interface EstadoDoCampo {
  // How messages name the field.
  nome: string
  ilegivel: Ilegivel | null
  // Shows the field as invalid, as leaving it would; `focar` also puts the cursor in it.
  marcar: (focar: boolean) => void
  // The value the field holds (the last it read or was given).
  valor: unknown
  // Reports that value again, over whatever the form put in its place.
  manter: () => void
}

interface Registro {
  campos: Map<string, { current: EstadoDoCampo }>
  // Told by a field whose text changed, or that went away.
  mudou: (chave: string) => void
  // The texts fields of these names start from, once, while their value is still the one the text
  // was typed over.
  guardados: Map<string, TextoGuardado>
  // Whether a field that goes away with an unread text leaves it in `guardados`.
  guardarAoSair: boolean
}

export interface OpcoesConferencia {
  // Unread texts to start from: those of a form on another screen (`textos`).
  textos?: TextosGuardados
  // For a form whose fields go away and come back while the form lives on (a screen that shows
  // only "Carregando" while it reloads): a text being typed comes back with its field.
  guardarAoSair?: boolean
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
  // Whether some field shows a text it cannot read: typing that the form has no value for yet.
  digitando: () => boolean
  // Each field whose text cannot be read reports again the value it holds, so that an answer that
  // moved the form's fields on leaves the field being typed in, and its text, as they were.
  manter: () => void
  // The unread texts on screen by field name, for the same form opened elsewhere.
  textos: () => TextosGuardados
}

const frasePorCampo = ({ nome, texto, motivo }: Ilegivel) => `Confira o campo "${nome}": ${texto} ${motivo}`

export function usarConferencia({ textos = {}, guardarAoSair = false }: OpcoesConferencia = {}): Conferencia {
  const [motivo, setMotivo] = useState<{ chave: string; frase: string }>()
  const [fixos] = useState(() => {
    const campos: Registro['campos'] = new Map()
    const naoLidos = () => [...campos.values()].map((c) => c.current).filter((c) => c.ilegivel !== null)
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
    return {
      registro: { campos, mudou, guardados: new Map(Object.entries(textos)), guardarAoSair },
      conferir,
      limpar: () => setMotivo(undefined),
      digitando: () => naoLidos().length > 0,
      manter: () => naoLidos().forEach((c) => c.manter()),
      textos: () => Object.fromEntries(naoLidos().map((c) => [c.nome, { texto: c.ilegivel!.texto, sobre: c.valor }])),
    }
  })
  return useMemo(() => ({ ...fixos, motivo: motivo?.frase }), [fixos, motivo])
}

// A label that is plain text names its field in messages.
export const textoDoRotulo = (rotulo: ReactNode) => (typeof rotulo === 'string' ? rotulo : undefined)

const Contexto = createContext<Registro | null>(null)

// The part of a form whose typed fields the check `de` asks before sending.
export function Conferida({ de, children }: { de: Conferencia; children: ReactNode }) {
  return <Contexto.Provider value={de.registro}>{children}</Contexto.Provider>
}

// The text a typed field named `nome` starts from, when the form kept one typed over `valor`.
export function usarTextoGuardado(nome: string, valor: unknown): string | undefined {
  const registro = useContext(Contexto)
  const [guardado] = useState(() => {
    const g = registro?.guardados.get(nome)
    return g && Object.is(g.sobre, valor) ? g.texto : undefined
  })
  return guardado
}

// Called by a typed field on every render with what it shows now.
export function usarCampoConferido(agora: EstadoDoCampo) {
  const registro = useContext(Contexto)
  const chave = useId()
  const estado = useRef<EstadoDoCampo>(agora)
  useLayoutEffect(() => {
    const antes = estado.current.ilegivel
    estado.current = agora
    const { ilegivel } = agora
    if (antes?.texto !== ilegivel?.texto || antes?.motivo !== ilegivel?.motivo) registro?.mudou(chave)
  })
  useEffect(() => {
    if (!registro) return
    // A kept text serves the first field of its name that comes, whether or not it took it.
    registro.guardados.delete(estado.current.nome)
    registro.campos.set(chave, estado)
    return () => {
      registro.campos.delete(chave)
      registro.mudou(chave)
      const { nome, ilegivel, valor } = estado.current
      if (registro.guardarAoSair && ilegivel) registro.guardados.set(nome, { texto: ilegivel.texto, sobre: valor })
    }
  }, [registro, chave])
}
