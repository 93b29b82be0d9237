// The document's Markdown written block by block, with each top-level block's text kept between
// saves.
//
// The library writes a document as its top-level blocks joined by a blank line, and writes each
// block from the block itself and the block before it (an empty paragraph that follows another
// is written "&nbsp;"); no block's text depends on its position or on any other block. Editor
// nodes never change once made, and a change of the document makes new nodes only for the blocks
// it touched, so a block's text stays valid for as long as the block and the block before it are
// the same nodes. An autosave after a keystroke thus writes one or two blocks again instead of
// the whole document, and the text comes out exactly as the library's own writing of the whole.

import type { Editor, JSONContent } from '@tiptap/core'
import type { Node as NoDoDocumento } from '@tiptap/pm/model'

interface TextoDoBloco {
  anterior: NoDoDocumento | null
  texto: string
}

const textos = new WeakMap<NoDoDocumento, TextoDoBloco>()

const SEPARADOR_DE_BLOCOS = '\n\n'

// The library's rule for a document with nothing but blanks and non-breaking spaces: empty.
function vazio(texto: string): boolean {
  return texto.replace(/&nbsp;/g, '').replace(/\u00A0/g, '').trim() === ''
}

export function escreverEmBlocos(editor: Editor): string {
  const gestor = editor.markdown
  if (!gestor) throw new Error('o editor não tem a extensão de Markdown')
  const documento = editor.state.doc
  // The document's attributes as its JSON form gives them: only when it has any.
  const atributos = Object.keys(documento.attrs).length > 0 ? documento.attrs : undefined
  const partes: string[] = []
  let anterior: NoDoDocumento | null = null
  documento.forEach((bloco) => {
    let guardado = textos.get(bloco)
    if (guardado === undefined || guardado.anterior !== anterior) {
      // The writer sees the block before it through its parent's content at the index before.
      const conteudo: JSONContent[] = anterior ? [anterior.toJSON(), bloco.toJSON()] : [bloco.toJSON()]
      const pai: JSONContent = { type: documento.type.name, attrs: atributos, content: conteudo }
      const texto = gestor.renderNodeToMarkdown(conteudo[conteudo.length - 1], pai, conteudo.length - 1, 0)
      guardado = { anterior, texto }
      textos.set(bloco, guardado)
    }
    partes.push(guardado.texto)
    anterior = bloco
  })
  const texto = partes.join(SEPARADOR_DE_BLOCOS)
  return vazio(texto) ? '' : texto
}
