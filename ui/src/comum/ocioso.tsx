// The idle timer of a window and the veil that covers an idle window.

import { useEffect, useState } from 'react'

// Only these count as use: a key release or a change of focus alone does not.
const SINAIS_DE_USO = ['mousemove', 'keydown', 'mousedown', 'wheel'] as const

// True while the window has had none of the input above for `minutos`. The count starts when the
// component is first shown, not at the first input, and covers this window only.
export function usarOcioso(minutos: number): boolean {
  const [ocioso, setOcioso] = useState(false)
  useEffect(() => {
    const espera = minutos * 60_000
    let relogio = setTimeout(() => setOcioso(true), espera)
    const usou = () => {
      setOcioso(false)
      clearTimeout(relogio)
      relogio = setTimeout(() => setOcioso(true), espera)
    }
    // Capture: an element that stops an event's propagation must not hide the input from here.
    for (const sinal of SINAIS_DE_USO) window.addEventListener(sinal, usou, { capture: true, passive: true })
    return () => {
      clearTimeout(relogio)
      for (const sinal of SINAIS_DE_USO) window.removeEventListener(sinal, usou, { capture: true })
    }
  }, [minutos])
  return ocioso
}

// Hides the window's content. A click on it is itself input, which ends the idle state; keys still
// reach the element that has the focus.
export function CofreEscondido() {
  return (
    <button
      type="button"
      className="fixed inset-0 z-50 flex flex-col items-center justify-center gap-2 bg-tinta-900/95 text-white"
    >
      <span className="text-lg font-semibold">Ruzud escondido</span>
      <span className="text-sm text-tinta-300">
        Ficou 10 minutos sem uso. Mexa o mouse ou aperte uma tecla para voltar.
      </span>
    </button>
  )
}
