// A table's lines as they read: the text between a pair of "<sup>" or "<sub>" tags raised or
// lowered, the tags themselves not shown, and an image from outside the vault shown as the note
// that stands for it in a paragraph. Only the screen and the print change: the lines, tags and
// image syntax included, are the text kept and written.

import { Extension } from '@tiptap/core'
import type { Node as NoDoDocumento } from '@tiptap/pm/model'
import { Plugin, PluginKey } from '@tiptap/pm/state'
import { Decoration, DecorationSet } from '@tiptap/pm/view'
import { NOTA_DE_FORA } from './imagemDoCofre'
import { fonteRelativa } from './imagens'

const ALTURA = /(?<!\\)(<(sup|sub)(?:\s[^<>|\n]*)?>)([^|\n]*?)(<\/\2\s*>)/gi
const IMAGEM = /(?<!\\)!\[(?:\\.|[^\]\\\n])*\]\(\s*(<[^>\n]*>|[^\s()]*)(?:\s+"(?:\\.|[^"\\\n])*")?\s*\)/g

const oculto = (de: number, ate: number) => Decoration.inline(de, ate, { class: 'sintaxe-oculta' })

function nota(): HTMLElement {
  const elemento = document.createElement('span')
  elemento.className = 'nota-de-imagem'
  elemento.contentEditable = 'false'
  elemento.textContent = NOTA_DE_FORA
  return elemento
}

function decorarLinhas(texto: string, inicio: number, decoracoes: Decoration[]): void {
  for (const achado of texto.matchAll(ALTURA)) {
    const [inteiro, abre, etiqueta, dentro] = achado
    const de = inicio + achado.index
    const fimDoTexto = de + abre.length + dentro.length
    decoracoes.push(oculto(de, de + abre.length), oculto(fimDoTexto, de + inteiro.length))
    if (dentro !== '') decoracoes.push(Decoration.inline(de + abre.length, fimDoTexto, { nodeName: etiqueta.toLowerCase() }))
  }
  for (const achado of texto.matchAll(IMAGEM)) {
    const fonte = achado[1].replace(/^<(.*)>$/, '$1')
    if (fonteRelativa(fonte)) continue
    const de = inicio + achado.index
    decoracoes.push(oculto(de, de + achado[0].length), Decoration.widget(de, nota, { side: -1 }))
  }
}

function decorarTabelas(documento: NoDoDocumento): DecorationSet {
  const decoracoes: Decoration[] = []
  documento.descendants((no, posicao) => {
    if (no.type.name === 'tabelaEmTexto') decorarLinhas(no.textContent, posicao + 1, decoracoes)
    return !no.isTextblock
  })
  return DecorationSet.create(documento, decoracoes)
}

const chave = new PluginKey<DecorationSet>('tabelaNaTela')

export const TabelaNaTela = Extension.create({
  name: 'tabelaNaTela',
  addProseMirrorPlugins: () => [
    new Plugin<DecorationSet>({
      key: chave,
      state: {
        init: (_config, estado) => decorarTabelas(estado.doc),
        apply: (tr, anterior) => (tr.docChanged ? decorarTabelas(tr.doc) : anterior),
      },
      props: { decorations: (estado) => chave.getState(estado) },
    }),
  ],
})
