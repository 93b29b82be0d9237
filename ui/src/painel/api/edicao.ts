// What a screen shows and sends of a record it loads, edits and sends back whole: the loaded
// record, the user's working copy over it and, after a save, the record that was sent, which stands
// for the loaded one until a newer load arrives. A reload that fails after a save thus leaves the
// saved values on screen, and the next save sends them, never the record the save replaced.

import { useCallback, useRef, useState } from 'react'

export interface Edicao<T> {
  // The working copy, else the record as last saved or loaded.
  atual: T | undefined
  // The record as last saved or loaded, without the working copy.
  base: T | undefined
  mudou: boolean
  // Set by a save that left nothing unsent on screen, cleared by the next edit.
  salvo: boolean
  editar: (mudar: (atual: T) => T) => void
  descartar: () => void
  // Called once the platform took `registro`: drops the working copy when it is that record and
  // sets the saved mark; a copy edited after the record left holds edits the platform has not
  // seen, and stays, unsaved, without the mark.
  salvou: (registro: T) => void
}

export function usarEdicao<T>(carregado: T | undefined): Edicao<T> {
  const [copia, setCopia] = useState<T | null>(null)
  // The working copy as the user left it last, read when an answer arrives between two renders.
  const copiaAtual = useRef<T | null>(null)
  const [enviado, setEnviado] = useState<{ registro: T; sobre: T | undefined } | null>(null)
  const [salvo, setSalvo] = useState(false)
  // The load a save answers: the newest at the moment the platform took the record, which the
  // reload after the save replaces.
  const ultimo = useRef(carregado)
  ultimo.current = carregado
  const base = enviado !== null && enviado.sobre === carregado ? enviado.registro : carregado

  const trocarCopia = useCallback((nova: T | null) => {
    copiaAtual.current = nova
    setCopia(nova)
  }, [])
  const editar = useCallback(
    (mudar: (atual: T) => T) => {
      const de = copiaAtual.current ?? base
      if (de === undefined) return
      trocarCopia(mudar(de))
      setSalvo(false)
    },
    [base, trocarCopia],
  )
  const descartar = useCallback(() => trocarCopia(null), [trocarCopia])
  const salvou = useCallback(
    (registro: T) => {
      setEnviado({ registro, sobre: ultimo.current })
      const nadaNovo = copiaAtual.current === null || copiaAtual.current === registro
      if (nadaNovo) trocarCopia(null)
      setSalvo(nadaNovo)
    },
    [trocarCopia],
  )

  return { atual: copia ?? base, base, mudou: copia !== null, salvo, editar, descartar, salvou }
}
