import type { Editor } from '@tiptap/core'

// Placeholder until the fill-in bar lands.
export interface PropsBarraPreencher {
  editor: Editor
  caminho: string
  aviso?: string
  aoConfirmar: () => Promise<void>
}

export default function BarraPreencher(_props: PropsBarraPreencher) {
  return null
}
