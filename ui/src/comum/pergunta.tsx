// A yes-or-no question drawn in the page, in place of the web view's own confirmation box. Every
// window of the program runs in one web process, and that box holds the script of all of them
// while it asks: no other editor's save, no closing save and no idle timer (and so no lock) could
// run until it was answered. This one holds nothing: the windows go on, and the question goes
// away with the component that asked it (a lock, a closed window), answered "no".

import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react'
import { usarFocoPreso } from './focoPreso'

interface Aberta {
  texto: string
  responder: (sim: boolean) => void
}

export type Perguntar = (texto: string) => Promise<boolean>

// `perguntar(texto)` shows the question and answers true for "OK", false for "Cancelar"; a new
// question, or the component going away, answers the open one false. `caixa` is the box to draw
// while a question is open (null otherwise).
export function usarPergunta(): { perguntar: Perguntar; caixa: ReactNode } {
  const [aberta, setAberta] = useState<Aberta | null>(null)
  const atual = useRef<Aberta | null>(null)
  const vivo = useRef(true)

  const perguntar = useCallback<Perguntar>(
    (texto) =>
      new Promise<boolean>((resolver) => {
        atual.current?.responder(false)
        const nova: Aberta = {
          texto,
          responder: (sim) => {
            if (atual.current !== nova) return // answered already
            atual.current = null
            if (vivo.current) setAberta(null)
            resolver(sim)
          },
        }
        atual.current = nova
        if (vivo.current) setAberta(nova)
        else nova.responder(false)
      }),
    [],
  )

  useEffect(() => {
    vivo.current = true
    return () => {
      vivo.current = false
      atual.current?.responder(false)
    }
  }, [])

  return { perguntar, caixa: aberta && <CaixaDePergunta {...aberta} /> }
}

// Above the page (and above a dialog that asked), below the idle veil; a click outside and the
// Escape key do nothing, as with the web view's box. "Cancelar" has the focus: Enter declines.
function CaixaDePergunta({ texto, responder }: Aberta) {
  const caixa = useRef<HTMLDivElement>(null)
  usarFocoPreso(caixa)
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-tinta-900/40 p-4">
      <div
        ref={caixa}
        role="alertdialog"
        aria-modal="true"
        aria-label={texto}
        tabIndex={-1}
        className="w-full max-w-md rounded-2xl bg-white p-5 text-sm shadow-xl outline-none"
      >
        <p className="text-tinta-800">{texto}</p>
        <div className="mt-5 flex justify-end gap-2">
          <button type="button" className="btn btn-secundario" autoFocus onClick={() => responder(false)}>
            Cancelar
          </button>
          <button type="button" className="btn btn-primario" onClick={() => responder(true)}>
            OK
          </button>
        </div>
      </div>
    </div>
  )
}
