import type { Editor } from '@tiptap/core'
import type { ReactNode } from 'react'
import { devolverAoTexto } from '../comum/paginaPresa'

export interface PropsBotaoDaBarra {
  editor: Editor
  // What the button does; the promise it gives ends with the action: its dialog answered or
  // cancelled, its file chosen or not, its list shown.
  acao: () => unknown
  titulo?: string
  children: ReactNode
}

// An action button of the editor's toolbar. Once its action has ended, the keyboard goes back to
// the text, at its caret, as after a formatting button (`devolverAoTexto`).
export default function BotaoDaBarra({ editor, acao, titulo, children }: PropsBotaoDaBarra) {
  // A tab closed by the action (the document moved to a window of its own) took its editor.
  const focarEste = () => {
    if (!editor.isDestroyed) editor.view.focus()
  }
  return (
    <button type="button" className="btn btn-fantasma h-8" title={titulo}
      onClick={(evento) => void devolverAoTexto(evento.currentTarget, acao, focarEste)}>
      {children}
    </button>
  )
}
