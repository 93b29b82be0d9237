// The list item of the editor, written so that an item whose first paragraph is empty (its text
// deleted, or read from an item whose first line was blank) reads back as an item. The library
// writes its marker followed by a blank and a line end, which the reader takes for a paragraph's
// text, not an item; nested items it writes with "&nbsp;" in that place. Outside a nested list the
// marker stands alone on its line, which opens an item whose content begins on the next line; when
// that next line is blank (a second paragraph follows), the item would end there, and the marker
// takes the library's "&nbsp;" as a nested item does.

import ListItem from '@tiptap/extension-list-item'

export const ItemDeLista = ListItem.extend({
  renderMarkdown(node, h, ctx) {
    const texto: string = this.parent?.(node, h, ctx) ?? ''
    const primeiro = node.content?.[0]
    if (primeiro?.type !== 'paragraph' || (primeiro.content?.length ?? 0) > 0) return texto
    const fim = texto.indexOf('\n')
    const linha = fim < 0 ? texto : texto.slice(0, fim)
    const marcador = linha.trimEnd()
    // A nested item already carries its "&nbsp;".
    if (marcador.includes(' ')) return texto
    const resto = fim < 0 ? '' : texto.slice(fim)
    const seguinte = resto.slice(1).split('\n', 1)[0]
    if (resto !== '' && seguinte.trim() === '') return `${marcador} &nbsp;${resto}`
    return marcador + resto
  },
})
