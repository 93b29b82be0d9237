// What every typed field of the kit (date, time, amount, whole number) does with its text: the
// field keeps the text as typed, reports the value it reads as whenever it can be read, and
// otherwise reports nothing, so that the last value stays in effect, and tells the form around it,
// which then sends nothing and names the field. A value given from outside that differs from the
// last one the field knows replaces the text; an answer the form applies while the text cannot be
// read gives none (the form asks the field to report its value again).

import { useRef, useState } from 'react'
import { usarCampoConferido, usarTextoGuardado } from './conferencia'

export interface Leitura<V> {
  // The text as the field shows it after a keystroke (a mask, or only the digits).
  mascarar?: (bruto: string) => string
  mostrar: (valor: V) => string
  // Why the text cannot be sent, or null when it reads.
  motivo: (texto: string) => string | null
  // The value of a text that reads.
  ler: (texto: string) => V
}

export function usarTextoLido<V>(valor: V, aoMudar: (valor: V) => void, nome: string, leitura: Leitura<V>) {
  const guardado = usarTextoGuardado(nome, valor)
  const [texto, setTexto] = useState(() => guardado ?? leitura.mostrar(valor))
  const [invalido, setInvalido] = useState(false)
  const [conhecido, setConhecido] = useState(valor)
  const campo = useRef<HTMLInputElement>(null)
  const porque = leitura.motivo(texto)

  if (valor !== conhecido) {
    setConhecido(valor)
    setTexto(leitura.mostrar(valor))
    setInvalido(false)
  }

  usarCampoConferido({
    nome,
    ilegivel: porque === null ? null : { nome, texto, motivo: porque },
    marcar: (focar) => {
      setInvalido(true)
      if (focar) campo.current?.focus()
    },
    valor: conhecido,
    manter: () => aoMudar(conhecido),
  })

  const digitado = (bruto: string) => {
    const novo = leitura.mascarar ? leitura.mascarar(bruto) : bruto
    setTexto(novo)
    if (leitura.motivo(novo) !== null) return
    setInvalido(false)
    const lido = leitura.ler(novo)
    setConhecido(lido)
    aoMudar(lido)
  }

  // Leaving the field marks it while its text cannot be read.
  const saiu = () => {
    if (porque !== null) setInvalido(true)
  }

  return { campo, texto, porque, invalido, digitado, saiu }
}
