import type { Editor } from '@tiptap/core'
import type { ReactNode } from 'react'

export interface PropsBotaoDaBarra {
  editor: Editor
  // What the button does; the promise it gives ends with the action: its dialog answered or
  // cancelled, its file chosen or not, its list shown.
  acao: () => unknown
  titulo?: string
  children: ReactNode
}

// An action button of the editor's toolbar. Once its action has ended, the text takes the keyboard
// back with its caret where it was, as after a formatting button: left on the button, the focus
// would take Space and Enter as one more press (a second print dialog), while letters, which the
// web view types at the page's selection and not at the focus, would land in the text unseen.
// Where the action or the user put the focus meanwhile (a dialog's field, another control), it
// stays; a text that takes no edits now (a box open, its tab behind another) is not given it, as
// its view gives the focus to an editable text only.
export default function BotaoDaBarra({ editor, acao, titulo, children }: PropsBotaoDaBarra) {
  async function pressionar(botao: HTMLButtonElement) {
    await acao()
    // A box the action showed lets the page take edits again only after the current task.
    await new Promise((pronto) => setTimeout(pronto))
    const focado = document.activeElement
    const largado = focado === botao || focado === null || focado === document.body
    // A tab closed by the action (the document moved to a window of its own) took its editor.
    if (largado && !editor.isDestroyed) editor.view.focus()
  }
  return (
    <button type="button" className="btn btn-fantasma h-8" title={titulo} onClick={(evento) => void pressionar(evento.currentTarget)}>
      {children}
    </button>
  )
}
