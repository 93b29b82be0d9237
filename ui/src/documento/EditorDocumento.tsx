// Placeholder until the editor lands: the workspace and the document window already render it.
export interface PropsEditorDocumento {
  caminho: string
  aviso?: string
  aoSalvar: () => void
  aoSepararJanela?: () => void
}

export default function EditorDocumento({ caminho }: PropsEditorDocumento) {
  return <div className="editor">{caminho}</div>
}
