import { useEffect, useRef, type ReactNode } from 'react'

export interface PropsDialogo {
  aberto: boolean
  aoFechar: () => void
  titulo: ReactNode
  rodape?: ReactNode
  largo?: boolean
  className?: string
  children?: ReactNode
}

// A modal dialog whose content exists only while it is open. Escape asks the owner to close it
// (`aoFechar`) instead of closing it behind the owner's back. A dialog keeps its state and its
// actions in a child drawn here, keyed by what it shows: closing drops them and another item makes
// a new one, so an answer reaches only the opening that sent it.
export function Dialogo({ aberto, aoFechar, titulo, rodape, largo = false, className = '', children }: PropsDialogo) {
  const elemento = useRef<HTMLDialogElement>(null)
  useEffect(() => {
    const dialogo = elemento.current
    if (!dialogo) return
    if (aberto && !dialogo.open) {
      if (typeof dialogo.showModal === 'function') dialogo.showModal()
      else dialogo.setAttribute('open', '')
    } else if (!aberto && dialogo.open) {
      if (typeof dialogo.close === 'function') dialogo.close()
      else dialogo.removeAttribute('open')
    }
  }, [aberto])

  return (
    <dialog
      ref={elemento}
      onCancel={(evento) => {
        evento.preventDefault()
        aoFechar()
      }}
      className={`m-auto w-[calc(100%-2rem)] rounded-xl bg-white p-0 text-tinta-900 shadow-xl backdrop:bg-tinta-900/40 ${largo ? 'max-w-[42rem]' : 'max-w-[28rem]'} ${className}`}
    >
      {aberto && (
        <div className="flex max-h-[85vh] flex-col">
          <div className="flex items-center justify-between gap-3 border-b border-tinta-100 px-5 py-3">
            <h2 className="text-base font-semibold">{titulo}</h2>
            <button type="button" aria-label="Fechar" onClick={aoFechar} className="btn btn-fantasma h-8 w-8 px-0">
              ✕
            </button>
          </div>
          <div className="overflow-y-auto px-5 py-4">{children}</div>
          {rodape && <div className="flex justify-end gap-2 border-t border-tinta-100 px-5 py-3">{rodape}</div>}
        </div>
      )}
    </dialog>
  )
}

// The buttons of a dialog whose content draws them itself (its state lives in that content), on
// the bar the footer would give them.
export function BotoesDoDialogo({ children }: { children: ReactNode }) {
  return <div className="flex flex-wrap justify-end gap-2 border-t border-tinta-100 pt-3">{children}</div>
}
