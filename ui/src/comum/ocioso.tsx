// The idle timer of a window and the veil that covers an idle window.

import { useEffect, useLayoutEffect, useRef, useState } from 'react'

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

// Hides the window's content: opaque, since names and amounts stay readable through a veil one
// can see through. It shows in the page's top layer, where a modal dialog left open would
// otherwise stay above any veil of the page. A click on it is itself input, which ends the idle
// state; keys still reach the element that has the focus. It never prints: a print dialog holds
// no script of the page, so the veil may come up behind one, and the print is what the page
// prints without it, in every window.
export function CofreEscondido() {
  const veu = useRef<HTMLButtonElement>(null)
  useLayoutEffect(() => {
    const elemento = veu.current
    if (elemento && typeof elemento.showPopover === 'function') elemento.showPopover()
  }, [])
  return (
    <button
      ref={veu}
      type="button"
      popover="manual"
      className="fixed inset-0 z-50 m-0 flex h-full max-h-none w-full max-w-none flex-col items-center justify-center gap-2 border-0 bg-tinta-900 p-0 text-white print:hidden"
    >
      <span className="text-lg font-semibold">Ruzud escondido</span>
      <span className="text-sm text-tinta-300">
        Ficou 10 minutos sem uso. Mexa o mouse ou aperte uma tecla para voltar.
      </span>
    </button>
  )
}
