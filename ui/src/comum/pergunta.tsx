// Questions and notices drawn in the page, in place of the web view's own confirmation and alert
// boxes. Every window of the program runs in one web process, and those boxes hold the script of
// all of them while they are open: no other editor's save, no closing save and no idle timer (and
// so no lock) could run until they were answered. These hold nothing: the windows go on, and an
// open box goes away with the component that showed it (a lock, a closed window), a question
// answered "no".

import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react'
import { Moldura } from '../CaixaModal'

interface Aberta {
  texto: string
  pergunta: boolean // "Cancelar" and "OK"; a notice has "OK" only
  responder: (sim: boolean) => void
}

export type Perguntar = (texto: string) => Promise<boolean>

// `perguntar(texto)` shows the question and answers true for "OK", false for "Cancelar";
// `avisar(texto)` shows the notice and answers once it is closed. A new box, or the component
// going away, closes the open one (a question answered false). `caixa` is the box to draw while
// one is open (null otherwise).
export function usarPergunta(): { perguntar: Perguntar; avisar: (texto: string) => Promise<void>; caixa: ReactNode } {
  const [aberta, setAberta] = useState<Aberta | null>(null)
  const atual = useRef<Aberta | null>(null)
  const vivo = useRef(true)

  const mostrar = useCallback(
    (texto: string, pergunta: boolean) =>
      new Promise<boolean>((resolver) => {
        atual.current?.responder(false)
        const nova: Aberta = {
          texto,
          pergunta,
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
  const perguntar = useCallback<Perguntar>((texto) => mostrar(texto, true), [mostrar])
  const avisar = useCallback(
    async (texto: string) => {
      await mostrar(texto, false)
    },
    [mostrar],
  )

  useEffect(() => {
    vivo.current = true
    return () => {
      vivo.current = false
      atual.current?.responder(false)
    }
  }, [])

  return { perguntar, avisar, caixa: aberta && <CaixaNaPagina {...aberta} /> }
}

// Above the page (and above a dialog that asked), below the idle veil; a click outside and the
// Escape key do nothing, as with the web view's boxes. The first button has the focus: Enter
// declines a question.
function CaixaNaPagina({ texto, pergunta, responder }: Aberta) {
  return (
    <Moldura rotulo={texto} papel="alertdialog">
      <p className="text-tinta-800">{texto}</p>
      <div className="mt-5 flex justify-end gap-2">
        {pergunta && (
          <button type="button" className="btn btn-secundario" autoFocus onClick={() => responder(false)}>
            Cancelar
          </button>
        )}
        <button type="button" className="btn btn-primario" autoFocus={!pergunta} onClick={() => responder(true)}>
          OK
        </button>
      </div>
    </Moldura>
  )
}
