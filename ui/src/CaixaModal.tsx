import { useRef, type ReactNode } from 'react'
import { createPortal } from 'react-dom'
import { usarFocoPreso } from './comum/focoPreso'

interface Props {
  titulo: string
  children: ReactNode
  fechar?: () => void
}

// A modal frame: the darkened layer takes every click outside the box, and neither a click there
// nor any key closes it; only the "✕" does, when the dialog offers one. The keyboard stays in the
// box while it is shown.
export default function CaixaModal({ titulo, children, fechar }: Props) {
  return (
    <Moldura rotulo={titulo}>
      <div className="mb-3 flex items-center gap-3">
        <h2 className="text-lg font-semibold">{titulo}</h2>
        {fechar && (
          <button type="button" className="btn btn-fantasma ml-auto" onClick={fechar} aria-label="Fechar">
            ✕
          </button>
        )}
      </div>
      {children}
    </Moldura>
  )
}

// The darkened layer and the white box of a modal, without a title row: `rotulo` names the box
// for assistive technology; `papel` "alertdialog" for a question or notice that asks for an answer.
// The layer is drawn over the whole window, wherever the component that shows it stands (a tab
// lays out its content in a box of its own, which a fixed layer inside it would only cover).
export function Moldura({ rotulo, papel = 'dialog', children }: { rotulo: string; papel?: 'dialog' | 'alertdialog'; children: ReactNode }) {
  const caixa = useRef<HTMLDivElement>(null)
  usarFocoPreso(caixa)
  return createPortal(
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-tinta-900/40 p-4">
      <div
        ref={caixa}
        role={papel}
        aria-modal="true"
        aria-label={rotulo}
        tabIndex={-1}
        className="max-h-full w-full max-w-lg overflow-auto rounded-lg bg-white p-5 text-sm shadow-xl outline-none"
      >
        {children}
      </div>
    </div>,
    document.body,
  )
}
