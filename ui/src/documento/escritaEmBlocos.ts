// The document's Markdown written block by block: a block read from the text and not changed since
// is written as its source, with what stood between it and the next block; a block the user made
// or changed is written as the library writes it, with its text kept between saves.
//
// The library writes a document as its top-level blocks joined by a blank line, and writes each
// block from the block itself and the block before it (an empty paragraph that follows another
// is written "&nbsp;"); no block's text depends on its position or on any other block. Editor
// nodes never change once made, and a change of the document makes new nodes only for the blocks
// it touched, so a block's text stays valid for as long as the block and the block before it are
// the same nodes. An autosave after a keystroke thus writes one or two blocks again instead of
// the whole document. Where a block in the editor's form, or two blocks that were not neighbours,
// meet, the seam is read again so that the two read back as themselves (costuras.ts).

import type { Editor, JSONContent } from '@tiptap/core'
import type { Node as NoDoDocumento } from '@tiptap/pm/model'
import { type BlocoEscrito, Costureira, type LerBlocos } from './costuras'
import { SEPARADOR_DE_BLOCOS, separador, textoDaFonte, vizinhasNoTexto } from './fonteDosBlocos'

interface TextoDoBloco {
  anterior: NoDoDocumento | null
  texto: string
}

const textos = new WeakMap<NoDoDocumento, TextoDoBloco>()

// The library's rule for a document with nothing but blanks and non-breaking spaces: empty.
function vazio(texto: string): boolean {
  return texto.replace(/&nbsp;/g, '').replace(/\u00A0/g, '').trim() === ''
}

// The text of a block after `anterior` in the editor's form: its kept text, written now when it
// is not kept yet.
function formaDoEditor(editor: Editor, bloco: NoDoDocumento, anterior: NoDoDocumento | null): string {
  const guardado = textos.get(bloco)
  if (guardado !== undefined && guardado.anterior === anterior) return guardado.texto
  const gestor = editor.markdown
  if (!gestor) throw new Error('o editor não tem a extensão de Markdown')
  const documento = editor.state.doc
  // The writer sees the block before it through its parent's content at the index before, and
  // the document's attributes as its JSON form gives them: only when it has any.
  const conteudo: JSONContent[] = anterior ? [anterior.toJSON(), bloco.toJSON()] : [bloco.toJSON()]
  const atributos = Object.keys(documento.attrs).length > 0 ? documento.attrs : undefined
  const pai: JSONContent = { type: documento.type.name, attrs: atributos, content: conteudo }
  const texto = gestor.renderNodeToMarkdown(conteudo[conteudo.length - 1], pai, conteudo.length - 1, 0)
  textos.set(bloco, { anterior, texto })
  return texto
}

// The blocks that one kept source stands for (an HTML block read into several), by the first of
// them, as the document stands at this write; such blocks are written as one.
const juntosDe = new WeakMap<NoDoDocumento, NoDoDocumento[]>()

function formaDosJuntos(editor: Editor, bloco: NoDoDocumento, anterior: NoDoDocumento | null): string {
  const juntos = juntosDe.get(bloco) ?? [bloco]
  return juntos.map((no, k) => formaDoEditor(editor, no, k === 0 ? anterior : juntos[k - 1])).join(SEPARADOR_DE_BLOCOS)
}

// The seams are read with the editor's own reader, block rules only.
const costureiras = new WeakMap<Editor, Costureira>()

function costureiraDe(editor: Editor): Costureira {
  let costureira = costureiras.get(editor)
  if (!costureira) {
    const leitor = editor.markdown!.instance
    const ler: LerBlocos = (texto) =>
      new leitor.Lexer(leitor.defaults).blockTokens(texto).filter((ficha) => ficha.type !== 'space')
    costureira = new Costureira(ler, (bloco, anterior) => formaDosJuntos(editor, bloco, anterior))
    costureiras.set(editor, costureira)
  }
  return costureira
}

export function escreverEmBlocos(editor: Editor): string {
  const nos: NoDoDocumento[] = []
  editor.state.doc.forEach((no) => nos.push(no))
  const blocos: BlocoEscrito[] = []
  let anterior: NoDoDocumento | null = null
  for (let i = 0; i < nos.length; ) {
    const no = nos[i]
    const fonte = textoDaFonte(nos, i)
    const juntos = nos.slice(i, i + (fonte?.blocos ?? 1))
    if (juntos.length > 1) juntosDe.set(no, juntos)
    else juntosDe.delete(no)
    blocos.push({
      no,
      anterior,
      fonte: fonte?.texto,
      texto: fonte?.texto ?? formaDoEditor(editor, no, anterior),
      separador: anterior ? separador(anterior, no) : '',
      vizinhoNoTexto: anterior !== null && vizinhasNoTexto(anterior, no),
    })
    anterior = juntos[juntos.length - 1]
    i += juntos.length
  }
  costureiraDe(editor).costurar(blocos)
  let texto = ''
  for (const bloco of blocos) texto += bloco.separador + bloco.texto
  return vazio(texto) ? '' : texto
}
