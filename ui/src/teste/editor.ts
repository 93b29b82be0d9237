// A real editor for the tests of the document's pieces: the document editor's own extension list,
// mounted on a detached element, its text loaded as the document editor loads a file. Read its
// Markdown with `markdownDoEditor`, the document editor's own writer.
import { Editor } from '@tiptap/core'
import { extensoesDoEditor, porMarkdown } from '../documento/markdown'

// The folder of the document these editors stand for, against which its images' paths resolve.
const PASTA_DO_EDITOR = 'Pacientes/Ana'

export function criarEditor(markdown = ''): Editor {
  const editor = new Editor({
    element: document.createElement('div'),
    extensions: extensoesDoEditor(() => PASTA_DO_EDITOR),
    content: '',
  })
  porMarkdown(editor, markdown)
  return editor
}
