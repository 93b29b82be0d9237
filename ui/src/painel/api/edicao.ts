// What a screen shows and sends of a record it loads, edits and sends back: the loaded record, the
// user's working copy over it and, after a save, the record with what was sent, which stands for
// the loaded one until a newer load arrives. A reload that fails after a save thus leaves the saved
// values on screen, and the next save sends them, never the record the save replaced.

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
  // Called once the platform took a save: `aplicar` puts what the save sent into a record, and is
  // given the newest one the screen holds (loaded, or saved by another dialog since), so that an
  // answer draws no older record over a newer one. Drops the working copy when it is the record
  // that results (the copy itself was sent) and sets the saved mark; a copy edited after the record
  // left, or a field still showing text it cannot read, holds edits the platform has not seen: the
  // copy stays, unsaved, without the mark.
  salvou: (aplicar: (registro: T) => T) => void
}

// `digitando`: whether a field of the screen shows text it cannot read yet (its `Conferencia`).
export function usarEdicao<T>(carregado: T | undefined, digitando?: () => boolean): Edicao<T> {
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
  // The newest record, also for a second answer arriving before the first one's render.
  const baseAtual = useRef(base)
  baseAtual.current = base
  const lendo = useRef(digitando)
  lendo.current = digitando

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
    (aplicar: (registro: T) => T) => {
      if (baseAtual.current === undefined) return
      const registro = aplicar(baseAtual.current)
      baseAtual.current = registro
      setEnviado({ registro, sobre: ultimo.current })
      const nadaNovo = (copiaAtual.current === null || copiaAtual.current === registro) && !lendo.current?.()
      if (nadaNovo) trocarCopia(null)
      setSalvo(nadaNovo)
    },
    [trocarCopia],
  )

  return { atual: copia ?? base, base, mudou: copia !== null, salvo, editar, descartar, salvou }
}
