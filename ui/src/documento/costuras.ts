// The seams of a document written block by block. Where two blocks did not stand one after the
// other in the text they were read from, or where one of them is written in the editor's own
// form, the text of the two, joined, may read back as something else: two lists of one kind as
// one list, an indented paragraph kept as its source as part of the list before it. At such a seam
// the two texts are read joined with the editor's reader; when that does not give the same two
// blocks, the seam is mended, in this order of preference:
//   - where two lists of one kind meet, the second takes another marker ("*" after "-", ")" after
//     "."), whether it is kept as its source or not;
//   - the second, when kept as its source, is written in the editor's form;
//   - the first, when kept as its source, is written in the editor's form, and its own seam with
//     the block before it is looked at again.
// A block in the editor's form reads back as one block, so a seam of two such blocks needs at
// most the list marker. Empty paragraphs (extra blank lines) lie inside the seam of the blocks
// around them.

import type { Node as NoDoDocumento } from '@tiptap/pm/model'

// One top-level block as it is to be written.
export interface BlocoEscrito {
  no: NoDoDocumento
  anterior: NoDoDocumento | null // the block before it in the editor
  fonte: string | undefined // its source, while the block is unchanged
  texto: string // what is written now
  separador: string // what is written between it and the block before it
  vizinhoNoTexto: boolean // it stood right after the block before it in the text it was read from
}

interface FichaDeBloco {
  type: string
  raw: string
  items?: FichaDeBloco[]
}

// The editor's reader of blocks: the top-level tokens of a text, blank lines left out.
export type LerBlocos = (texto: string) => FichaDeBloco[]

// The editor's writer of one block, after the block before it.
export type EscreverBloco = (bloco: NoDoDocumento, anterior: NoDoDocumento | null) => string

const LEITURAS_LEMBRADAS = 8

function vazio(bloco: BlocoEscrito): boolean {
  return bloco.no.type.name === 'paragraph' && bloco.no.childCount === 0
}

function ehLista(no: NoDoDocumento): boolean {
  return no.type.name === 'bulletList' || no.type.name === 'orderedList'
}

// A token of the reader that is `texto`, less the blank lines after it.
function eh(ficha: FichaDeBloco | undefined, texto: string): boolean {
  return ficha !== undefined && ficha.raw.startsWith(texto) && ficha.raw.slice(texto.length).trim() === ''
}

// The marker of a list's first item: "-", "+" or "*", or the "." or ")" of a number.
const MARCADOR = /^( {0,3})(?:([-+*])|\d{1,9}([.)]))/

function marcadorDe(texto: string): string | undefined {
  const achado = MARCADOR.exec(texto)
  return achado ? (achado[2] ?? achado[3]) : undefined
}

function outroMarcador(marcador: string): string {
  if (marcador === '.') return ')'
  if (marcador === ')') return '.'
  return marcador === '-' ? '*' : '-'
}

// The list `texto` with the marker of each of its items made `novo`; nested lists keep theirs.
// Each item is where the reader says it stands; undefined when the text is not one list.
function comMarcador(texto: string, novo: string, ler: LerBlocos): string | undefined {
  const fichas = ler(texto)
  const lista = fichas[0]
  if (fichas.length !== 1 || lista.type !== 'list' || !eh(lista, texto)) return undefined
  let escrito = ''
  let cursor = 0
  for (const item of lista.items ?? []) {
    const achado = MARCADOR.exec(item.raw)
    if (!achado || !texto.startsWith(item.raw, cursor)) return undefined
    const marcador = cursor + achado[0].length - 1
    escrito += texto.slice(cursor, marcador) + novo + texto.slice(marcador + 1, cursor + item.raw.length)
    cursor += item.raw.length
  }
  return escrito + texto.slice(cursor)
}

export class Costureira {
  // The last stretches of text read at the seam before a block, with whether each read as its
  // two ends; kept for as long as the block lives, so that an autosave reads again only the seams
  // that changed.
  private lidas = new WeakMap<NoDoDocumento, Map<string, boolean>>()

  constructor(
    private ler: LerBlocos,
    private escrever: EscreverBloco,
  ) {}

  // Mends the seams of `blocos` in place: their texts. A text read and left alone has none to mend.
  costurar(blocos: BlocoEscrito[]): void {
    if (blocos.every((bloco, i) => bloco.texto === bloco.fonte && (i === 0 || bloco.vizinhoNoTexto))) return
    const cheios = blocos.flatMap((bloco, i) => (vazio(bloco) ? [] : [i]))
    // Each block takes the editor's form for the seam after it at most once.
    const refeitos = new Set<number>()
    for (let u = 1; u < cheios.length; ) {
      const voltar = this.costura(blocos, cheios[u - 1], cheios[u], refeitos)
      u = voltar ? Math.max(1, u - 1) : u + 1
    }
  }

  // One seam, between the blocks `a` and `b` and whatever empty paragraphs lie between them.
  // True when the first block had to take the editor's form, so that its own seam before it is
  // to be looked at again.
  private costura(blocos: BlocoEscrito[], a: number, b: number, refeitos: Set<number>): boolean {
    const trecho = blocos.slice(a, b + 1)
    const tocado = trecho.some((bloco, k) => bloco.texto !== bloco.fonte || (k > 0 && !bloco.vizinhoNoTexto))
    if (!tocado || this.lidasComoDuas(blocos, a, b)) return false
    const primeiro = blocos[a]
    const segundo = blocos[b]
    const antes = segundo.texto
    const tentar = (texto: string) => {
      segundo.texto = texto
      return this.lidasComoDuas(blocos, a, b)
    }
    const formas = [segundo.texto]
    if (segundo.fonte !== undefined && segundo.texto === segundo.fonte) formas.push(this.doEditor(segundo))
    for (const forma of formas) {
      const remarcada = this.remarcada(primeiro, segundo.no, forma)
      if (remarcada !== undefined && tentar(remarcada)) return false
      if (forma !== antes && tentar(forma)) return false
    }
    segundo.texto = antes
    if (primeiro.fonte === undefined || refeitos.has(a)) return false
    refeitos.add(a)
    const doEditor = this.doEditor(primeiro)
    if (doEditor === primeiro.texto) return false
    primeiro.texto = doEditor
    return true
  }

  private doEditor(bloco: BlocoEscrito): string {
    return this.escrever(bloco.no, bloco.anterior)
  }

  // The second of two lists of one kind, with another marker than the first one's.
  private remarcada(primeiro: BlocoEscrito, segundo: NoDoDocumento, texto: string): string | undefined {
    if (!ehLista(primeiro.no) || primeiro.no.type !== segundo.type) return undefined
    const dele = marcadorDe(primeiro.texto)
    if (dele === undefined || marcadorDe(texto) !== dele) return undefined
    return comMarcador(texto, outroMarcador(dele), this.ler)
  }

  // Whether the text from block `a` to block `b` reads as those two blocks, with nothing between
  // them but the empty paragraphs that stand between them in the editor.
  private lidasComoDuas(blocos: BlocoEscrito[], a: number, b: number): boolean {
    let texto = blocos[a].texto
    for (let k = a + 1; k <= b; k++) texto += blocos[k].separador + blocos[k].texto
    const segundo = blocos[b].no
    let lidas = this.lidas.get(segundo)
    if (!lidas) {
      lidas = new Map()
      this.lidas.set(segundo, lidas)
    }
    let certo = lidas.get(texto)
    if (certo === undefined) {
      if (lidas.size >= LEITURAS_LEMBRADAS) lidas.clear()
      const fichas = this.ler(texto)
      const meio = fichas.slice(1, -1)
      certo =
        fichas.length >= 2 &&
        eh(fichas[0], blocos[a].texto) &&
        eh(fichas[fichas.length - 1], blocos[b].texto) &&
        meio.every((ficha) => ficha.type === 'paragraph' && ficha.raw.trim() === '&nbsp;')
      lidas.set(texto, certo)
    }
    return certo
  }
}
