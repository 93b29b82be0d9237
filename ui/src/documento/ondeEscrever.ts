import type { Node as NoDoDocumento } from '@tiptap/pm/model'
import { Selection, TextSelection } from '@tiptap/pm/state'
import { INICIO_DO_MARCADOR } from './preencher'

const FIM_DO_MARCADOR = ']'

// The first field of a document made from a template that still waits for its datum: a
// highlighted "[preencher: …]" inside one text piece, as the core writes it. Its start and end.
function primeiroCampo(documento: NoDoDocumento): { de: number; ate: number } | null {
  let achado: { de: number; ate: number } | null = null
  documento.descendants((no, posicao) => {
    if (achado) return false
    if (!no.isText || !no.text || !no.marks.some((marca) => marca.type.name === 'highlight')) return
    const inicio = no.text.indexOf(INICIO_DO_MARCADOR)
    if (inicio === -1) return
    const fim = no.text.indexOf(FIM_DO_MARCADOR, inicio + INICIO_DO_MARCADOR.length)
    if (fim === -1) return
    achado = { de: posicao + inicio, ate: posicao + fim + FIM_DO_MARCADOR.length }
  })
  return achado
}

// Where the user writes next in a document opened for writing at once (one just made for them, or
// a document window just opened):
// - the first field still to fill, selected whole: what is typed takes its place, highlighted as
//   the data the platform filled in are;
// - in a document that is only its heading (a blank one), the line after the heading;
// - otherwise the start of the text.
export function ondeEscrever(documento: NoDoDocumento): Selection {
  const campo = primeiroCampo(documento)
  if (campo) return TextSelection.create(documento, campo.de, campo.ate)
  const titulo = documento.firstChild
  let soTitulo = titulo?.type.name === 'heading'
  documento.forEach((bloco, _posicao, indice) => {
    if (indice > 0 && !(bloco.type.name === 'paragraph' && bloco.content.size === 0)) soTitulo = false
  })
  if (titulo && soTitulo) {
    // Into the empty line after it, when the document has one; else at the heading's end.
    const depois = documento.childCount > 1 ? titulo.nodeSize + 1 : titulo.nodeSize - 1
    return TextSelection.create(documento, depois)
  }
  return Selection.atStart(documento)
}
