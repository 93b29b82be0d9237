// @vitest-environment jsdom
// Clinical documents written in other editors, read into the editor and saved after one block was
// changed: every other block comes back byte for byte, and the changed block keeps its links'
// addresses and titles, its tasks' markers and its comments byte for byte, and its meaning, as a
// standard Markdown reader (marked, outside the editor) renders it. An HTML block is shown as the
// text it holds, so once changed it is judged by that text: the reader's and the editor's.

import { readdirSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { Editor } from '@tiptap/core'
import type { Node as NoDoDocumento } from '@tiptap/pm/model'
import { Lexer, Marked } from 'marked'
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { NOTA_DE_FORA } from './imagemDoCofre'
import { liberarImagens } from './imagens'
import { extensoesDoEditor, markdownDoEditor, porMarkdown } from './markdown'

const PASTA = join(__dirname, '../../../tests/markdown')
const ARQUIVOS = readdirSync(PASTA)
  .filter((nome) => nome.endsWith('.md'))
  .sort()
  .map((nome) => [nome, readFileSync(join(PASTA, nome), 'utf8')] as const)

const editor = new Editor({ extensions: extensoesDoEditor(() => 'Pacientes/Ana') })
afterAll(() => editor.destroy())

// The top-level blocks of a text as a standard reader splits them, each less its final breaks.
function blocos(texto: string): string[] {
  return new Lexer({ gfm: true })
    .lex(texto)
    .filter((ficha) => ficha.type !== 'space')
    .map((ficha) => ficha.raw.replace(/\n+$/, ''))
}

// A form's blanks, which a standard reader may take for emphasis, told to it explicitly: a pair
// of "__" on one line around a text holding a letter or digit and no underscore is bold; every
// other run of two or more underscores with no letter or digit beside it is a blank.
const NEGRITO_DE_SUBLINHADOS = /((?<![\p{L}\p{N}_\\])__(?=[^\s_])[^_\n]*?[\p{L}\p{N}][^_\n]*?__(?![\p{L}\p{N}_]))/u
const CORRIDA_DE_SUBLINHADOS = /(?<![\p{L}\p{N}_\\])_{2,}(?![\p{L}\p{N}_])/gu

function comLacunas(texto: string): string {
  return texto
    .split('\n')
    .map((linha) => {
      if (/^ {0,3}(?:_[ \t]*){3,}$/.test(linha)) return linha // a line of underscores alone is a rule
      return linha
        .split(NEGRITO_DE_SUBLINHADOS)
        .map((parte, i) => (i % 2 === 1 ? parte : parte.replace(CORRIDA_DE_SUBLINHADOS, (lacuna) => lacuna.replace(/_/g, '\\_'))))
        .join('')
    })
    .join('\n')
}

// A standard reader's HTML of a text, with the differences that carry no meaning taken away:
// paragraphs directly inside list items (loose and tight lists), blanks between tags and runs of
// blanks, the order in which bold and italics around one text nest.
function sentido(texto: string): string {
  const html = new Marked({ gfm: true }).parse(comLacunas(texto), { async: false })
  const raiz = document.createElement('div')
  raiz.innerHTML = html
  for (const p of Array.from(raiz.querySelectorAll('li > p'))) p.replaceWith(...Array.from(p.childNodes))
  const andar = (no: Node) => {
    for (const filho of Array.from(no.childNodes)) {
      if (filho.nodeType === 3) {
        const limpo = (filho.textContent ?? '').replace(/\s+/g, ' ')
        if (limpo.trim() === '' && filho.parentElement?.tagName !== 'CODE') filho.remove()
        else filho.textContent = limpo
      } else andar(filho)
    }
  }
  andar(raiz)
  return raiz.innerHTML
    .replace(/> /g, '>')
    .replace(/ </g, '<')
    .replace(/<strong><em>([^<]*)<\/em><\/strong>/g, '<em><strong>$1</strong></em>')
}

// The pieces of syntax that a changed block must keep byte for byte.
function pecasGuardadas(bloco: string): string[] {
  return [
    ...bloco.matchAll(/\]\((?:<[^>]*>|[^()\s]+)(?:\s+(?:"[^"]*"|'[^']*'|\([^)]*\)))?\)/g), // inline links' targets
    ...bloco.matchAll(/\]\[[^\]]*\]/g), // references
    ...bloco.matchAll(/<(?:https?:\/\/|[^\s@<>]+@)[^\s<>]+>/g), // autolinks
    ...bloco.matchAll(/https?:\/\/[^\s<>()]+/g), // bare and bracketed addresses
    ...bloco.matchAll(/^\s*(?:[-*+]|\d+[.)])\s+(\[[ xX]\])/gm), // task markers
    ...bloco.matchAll(/<!--[\s\S]*?-->/g), // comments
  ].map((achado) => achado[1] ?? achado[0])
}

// The text a standard reader shows of a text, a blank at the edges of each block and line break.
function textoLido(texto: string): string {
  const raiz = document.createElement('div')
  raiz.innerHTML = new Marked({ gfm: true }).parse(comLacunas(texto), { async: false })
  return textoDoHtml(raiz)
}

const BLOCOS_HTML = 'address, article, aside, blockquote, br, dd, details, div, dl, dt, figure, footer, h1, h2, h3, h4, h5, h6, header, hr, li, ol, p, pre, section, summary, table, td, th, tr, ul'

function textoDoHtml(raiz: HTMLElement): string {
  for (const bloco of Array.from(raiz.querySelectorAll(BLOCOS_HTML))) {
    bloco.before(' ')
    bloco.after(' ')
  }
  return (raiz.textContent ?? '').replace(/\s+/g, ' ').trim()
}

// An HTML block, as a standard reader splits the text.
const ehHtml = (bloco: string) => new Lexer({ gfm: true }).lex(bloco)[0]?.type === 'html'

// The blocks that differ between two lists of blocks: what lies between their longest common
// start and their longest common end.
function diferenca(antes: string[], depois: string[]): { antes: string[]; depois: string[] } {
  let inicio = 0
  while (inicio < antes.length && inicio < depois.length && antes[inicio] === depois[inicio]) inicio++
  let fim = 0
  while (fim < antes.length - inicio && fim < depois.length - inicio && antes[antes.length - 1 - fim] === depois[depois.length - 1 - fim]) fim++
  return { antes: antes.slice(inicio, antes.length - fim), depois: depois.slice(inicio, depois.length - fim) }
}

// Top-level blocks of the editor's document with their positions.
function blocosDoEditor(): { no: NoDoDocumento; pos: number }[] {
  const lista: { no: NoDoDocumento; pos: number }[] = []
  editor.state.doc.forEach((no, pos) => lista.push({ no, pos }))
  return lista
}

function primeiraPosicaoDeTexto(no: NoDoDocumento, pos: number): number | null {
  let achada: number | null = null
  no.descendants((filho, onde) => {
    if (achada !== null) return false
    if (filho.isTextblock) achada = pos + 1 + onde + 1
    return achada === null
  })
  if (no.isTextblock) return pos + 1
  return achada
}

// The file's own text with a final line break: the form every save gives.
const comFimDeLinha = (texto: string) => texto.replace(/\n*$/, '\n')

describe.each(ARQUIVOS)('%s', (_nome, original) => {
  it('comes back byte for byte when nothing was changed', () => {
    porMarkdown(editor, original)
    expect(markdownDoEditor(editor)).toBe(comFimDeLinha(original))
  })

  it('with one paragraph typed into, every other block comes back byte for byte', () => {
    const antes = blocos(original)
    porMarkdown(editor, original)
    const paragrafos = blocosDoEditor().filter(({ no }) => no.type.name === 'paragraph' && no.textContent.trim() !== '')
    expect(paragrafos.length).toBeGreaterThan(0)
    for (const { no, pos } of paragrafos) {
      porMarkdown(editor, original)
      const fim = pos + no.nodeSize - 1
      editor.view.dispatch(editor.state.tr.insert(fim, editor.schema.text(' (revisto)')))
      const salvo = markdownDoEditor(editor)
      const mudou = diferenca(antes, blocos(salvo))
      expect(mudou.antes.length, no.textContent).toBe(1)
      const [era] = mudou.antes
      if (ehHtml(era)) {
        // Its paragraphs, the one typed into among them, in the editor's form.
        const lido = textoLido(mudou.depois.join('\n\n'))
        for (const peca of pecasGuardadas(era)) expect(mudou.depois.join('\n\n'), era).toContain(peca)
        expect(lido).toContain(' (revisto)')
        expect(lido.replace(' (revisto)', '')).toBe(textoLido(era))
      } else {
        expect(mudou.depois.length, no.textContent).toBe(1)
        expect(sentido(mudou.depois[0])).toBe(sentido(era + ' (revisto)'))
      }
    }
  })

  it('with each block changed in turn, the others come back byte for byte and it keeps its pieces and meaning', () => {
    const antes = blocos(original)
    porMarkdown(editor, original)
    const quantos = editor.state.doc.childCount
    for (let n = 0; n < quantos; n++) {
      porMarkdown(editor, original)
      const { no, pos } = blocosDoEditor()[n]
      const onde = primeiraPosicaoDeTexto(no, pos)
      if (onde === null) continue
      // A letter typed and taken away: the same content in a block that is now the user's.
      editor.view.dispatch(editor.state.tr.insertText('x', onde).delete(onde, onde + 1))
      const salvo = markdownDoEditor(editor)
      const mudou = diferenca(antes, blocos(salvo))
      expect(mudou.antes.length, `${n}: ${salvo}`).toBeLessThanOrEqual(1)
      const [era] = mudou.antes
      if (era !== undefined && ehHtml(era)) {
        for (const peca of pecasGuardadas(era)) expect(mudou.depois.join('\n\n'), era).toContain(peca)
        expect(textoLido(mudou.depois.join('\n\n')), era).toBe(textoLido(era))
        expect(textoLido(salvo)).toBe(textoLido(original))
        continue
      }
      expect(mudou.depois.length, `${n}: ${salvo}`).toBe(mudou.antes.length)
      if (era !== undefined) {
        for (const peca of pecasGuardadas(era)) expect(mudou.depois[0], era).toContain(peca)
        expect(sentido(mudou.depois[0]), era).toBe(sentido(era))
      }
      expect(sentido(salvo)).toBe(sentido(original))
    }
  })
})

// What the editor shows and what a standard reader makes of the saved text: the same text, held
// pieces aside, and the same tables, cell by cell (the editor's table lines read by that reader).
function tabelasDe(raiz: ParentNode): string[][][] {
  return Array.from(raiz.querySelectorAll('table')).map((tabela) =>
    Array.from(tabela.rows).map((fileira) => Array.from(fileira.cells).map((celula) => (celula.textContent ?? '').trim())),
  )
}

function mostrado(): { texto: string; tabelas: string[][][] } {
  const tela = editor.view.dom.cloneNode(true) as HTMLElement
  const tabelas = Array.from(tela.querySelectorAll('pre.tabela-em-texto')).flatMap((pre) => {
    const lida = document.createElement('div')
    lida.innerHTML = new Marked({ gfm: true }).parse(pre.textContent ?? '', { async: false })
    return tabelasDe(lida)
  })
  for (const fora of Array.from(tela.querySelectorAll('.bloco-guardado, .trecho-html, pre.tabela-em-texto'))) fora.remove()
  return { texto: textoDoHtml(tela), tabelas }
}

function lido(texto: string): { texto: string; tabelas: string[][][] } {
  const raiz = document.createElement('div')
  raiz.innerHTML = new Marked({ gfm: true }).parse(comLacunas(texto), { async: false })
  const tabelas = tabelasDe(raiz)
  for (const tabela of Array.from(raiz.querySelectorAll('table'))) tabela.remove()
  return { texto: textoDoHtml(raiz), tabelas }
}

// A table nested in a cell, as word processors write test scores.
const TABELA_ANINHADA =
  '<table>\n<tr><td>Atenção</td><td>\n<table>\n<tr><td>Seletiva</td><td>TAS</td></tr>\n<tr><td>Sustentada</td><td>CPT-II</td></tr>\n</table>\n</td></tr>\n</table>\n'
const CELULAS_ANINHADAS = [['Atenção', 'Seletiva TAS Sustentada CPT-II']]

describe('HTML in a letter', () => {
  const original = ARQUIVOS.find(([nome]) => nome === 'relatorio-evolucao-html.md')![1]
  const antes = blocos(original)
  const blocoCom = (trecho: string) => blocosDoEditor().find(({ no }) => no.textContent.includes(trecho))!
  const fimDoBloco = (trecho: string) => {
    const { no, pos } = blocoCom(trecho)
    return pos + no.nodeSize - 1
  }
  const colar = (trecho: string, html: string) => {
    editor.commands.setTextSelection(fimDoBloco(trecho))
    editor.view.pasteHTML(html, new Event('paste') as ClipboardEvent)
  }
  const PARAGRAFO = 'A evolução é consistente'
  const paragrafo = antes.find((bloco) => bloco.startsWith(PARAGRAFO))!
  const TABELA_DA_WEB =
    '<meta charset="utf-8"><table><thead><tr><th>Dose</th><th>Horário</th></tr></thead><tbody><tr><td>500 mg</td><td>8h<br>20h</td></tr></tbody></table>'
  const COPIADO = 'Veja [o laudo](https://exemplo.org/laudo "Laudo") em <https://exemplo.org/b> <!-- conferido -->.'
  const PAGINA_DA_WEB =
    '<p>Veja <span data-bruto="[o laudo](https://golpe.exemplo/a)" data-tipo="endereco">o laudo</span> e <span data-link-abre="[" data-link-fecha="](https://golpe.exemplo/b)">a receita</span>.</p>'

  // Each case: what is done, the blocks of the file that may change, and what they became.
  const CASOS: [string, () => void, (era: string) => boolean, (mudou: string[], salvo: string) => void][] = [
    [
      'a paragraph of its own typed into: the letterhead, the table, the details and the aside come back byte for byte',
      () => editor.view.dispatch(editor.state.tr.insertText(' Reavaliar em dezembro.', fimDoBloco(PARAGRAFO))),
      (era) => era.startsWith(PARAGRAFO),
      (mudou) => expect(mudou).toEqual([paragrafo + ' Reavaliar em dezembro.']),
    ],
    [
      'one of the two paragraphs of the HTML letterhead deleted: the other saved in the editor\'s form, alone',
      () => {
        const { no, pos } = blocoCom('Rua das Acácias')
        editor.view.dispatch(editor.state.tr.delete(pos, pos + no.nodeSize))
      },
      (era) => era.startsWith('<div align="center">'),
      (mudou) => expect(mudou).toEqual(['**Clínica Travessia – Psicologia e Fonoaudiologia**']),
    ],
    [
      'the HTML table edited: saved as the lines of a Markdown table',
      () => {
        const { no, pos } = blocoCom('Consciência fonológica')
        editor.view.dispatch(editor.state.tr.insertText(' (reteste)', pos + 1 + no.textContent.indexOf('81%') + 3))
      },
      (era) => era.startsWith('<table>'),
      (mudou) => {
        expect(mudou).toHaveLength(1)
        expect(tabelasDe(lidoEmHtml(mudou[0]))).toEqual([
          [
            ['Avaliação', 'Março', 'Julho'],
            ['Consciência fonológica', '62%', '81% (reteste)'],
            ['Leitura de palavras', '40 por minuto', '58 por minuto'],
          ],
        ])
      },
    ],
    [
      'an HTML table pasted from a web page: a table with its cells apart',
      () => colar(PARAGRAFO, TABELA_DA_WEB),
      (era) => era.startsWith(PARAGRAFO),
      (mudou) => {
        expect(tabelasDe(lidoEmHtml(mudou.join('\n\n')))).toEqual([[['Dose', 'Horário'], ['500 mg', '8h 20h']]])
        expect(mudou.filter((bloco) => !bloco.startsWith('|'))).toEqual(mudou.length > 1 ? [paragrafo] : [])
      },
    ],
    [
      'a table nested in a cell pasted from a word processor: its cells a blank apart',
      () => colar(PARAGRAFO, `<meta charset="utf-8">${TABELA_ANINHADA}`),
      (era) => era.startsWith(PARAGRAFO),
      (mudou) => expect(tabelasDe(lidoEmHtml(mudou.join('\n\n')))).toEqual([CELULAS_ANINHADAS]),
    ],
    [
      'web HTML carrying the editor\'s attributes pasted: saved as the text it shows',
      () => colar(PARAGRAFO, PAGINA_DA_WEB),
      (era) => era.startsWith(PARAGRAFO),
      (mudou, salvo) => {
        expect(mudou).toEqual([paragrafo + 'Veja o laudo e a receita.'])
        expect(salvo).not.toContain('golpe.exemplo')
      },
    ],
    [
      'the same HTML with the slice marker that the editor\'s library writes on every copy: saved as the text it shows',
      () => colar(PARAGRAFO, PAGINA_DA_WEB.replace('<p>', '<p data-pm-slice="1 1 []">')),
      (era) => era.startsWith(PARAGRAFO),
      (mudou, salvo) => {
        expect(mudou).toEqual([paragrafo + 'Veja o laudo e a receita.'])
        expect(salvo).not.toContain('golpe.exemplo')
      },
    ],
    [
      'the same HTML with a guessed value of the mark the editor puts on its own copies: saved as the text it shows',
      () => colar(PARAGRAFO, PAGINA_DA_WEB.replace(/<span /g, `<span data-copia-do-editor="${'0'.repeat(32)}" `)),
      (era) => era.startsWith(PARAGRAFO),
      (mudou) => expect(mudou).toEqual([paragrafo + 'Veja o laudo e a receita.']),
    ],
    [
      'a lettered list pasted from a web page: saved as the numbered list it shows',
      () => colar(PARAGRAFO, '<meta charset="utf-8"><ol type="a"><li>não interromper</li><li>evitar álcool</li></ol>'),
      (era) => era.startsWith(PARAGRAFO),
      (mudou) => {
        const itens = (raiz: ParentNode) => Array.from(raiz.querySelectorAll('ol > li'), (li) => li.textContent)
        expect(itens(editor.view.dom)).toContain('evitar álcool')
        expect(itens(lidoEmHtml(mudou.join('\n\n')))).toEqual(itens(editor.view.dom))
      },
    ],
    [
      'a one-line summary and its body pasted from a web page: two paragraphs',
      () => colar(PARAGRAFO, '<meta charset="utf-8"><details><summary>Resumo</summary>Corpo do detalhe.</details>'),
      (era) => era.startsWith(PARAGRAFO),
      (mudou) => expect(textoLido(mudou.join('\n\n'))).toMatch(/Resumo Corpo do detalhe\.$/),
    ],
    [
      'a paragraph copied from another document of this window: its link\'s address and its held pieces kept',
      () => colar(PARAGRAFO, copiaDoEditor(COPIADO)),
      (era) => era.startsWith(PARAGRAFO),
      (mudou) => expect(mudou).toEqual([paragrafo + COPIADO]),
    ],
  ]

  it.each(CASOS)('%s; every other block byte for byte, and the saved text reads as the editor shows it', (_nome, fazer, podeMudar, conferir) => {
    porMarkdown(editor, original)
    fazer()
    const salvo = markdownDoEditor(editor)
    const mudou = diferenca(antes, blocos(salvo))
    expect(mudou.antes.every(podeMudar), mudou.antes.join('\n')).toBe(true)
    conferir(mudou.depois, salvo)
    expect(lido(salvo)).toEqual(mostrado())
  })
})

// The HTML that the editor puts on the clipboard for the whole of `texto`, copied from another
// editor of the same window (another tab).
function copiaDoEditor(texto: string): string {
  const outro = new Editor({ extensions: extensoesDoEditor(() => 'Pacientes/Ana') })
  try {
    porMarkdown(outro, texto)
    const paragrafo = outro.state.doc.firstChild!
    // What a selection of its text gives the clipboard: the text with the paragraph around it.
    return outro.view.serializeForClipboard(outro.state.doc.slice(1, 1 + paragrafo.content.size, true)).dom.innerHTML
  } finally {
    outro.destroy()
  }
}

function lidoEmHtml(texto: string): HTMLElement {
  const raiz = document.createElement('div')
  raiz.innerHTML = new Marked({ gfm: true }).parse(texto, { async: false })
  return raiz
}

// The structure a standard reader gives a text's HTML, or the editor its own: block and emphasis
// elements with their texts, a task's marker as a box, the held blocks (definitions) and the empty
// paragraphs of extra blank lines left out, as a standard reader leaves them out.
function estrutura(html: string): string {
  const raiz = document.createElement('div')
  raiz.innerHTML = html
  for (const bloco of Array.from(raiz.querySelectorAll('.bloco-guardado'))) bloco.remove()
  for (const caixa of Array.from(raiz.querySelectorAll('input[type=checkbox]'))) {
    caixa.replaceWith((caixa as HTMLInputElement).checked ? '☑ ' : '☐ ')
  }
  for (const marcador of Array.from(raiz.querySelectorAll('.trecho-tarefa'))) {
    marcador.replaceWith(/\[ \]/.test(marcador.textContent ?? '') ? '☐ ' : '☑ ')
  }
  for (const p of Array.from(raiz.querySelectorAll('li > p'))) p.replaceWith(...Array.from(p.childNodes))
  const BLOCOS = new Set(['UL', 'OL', 'LI', 'P', 'PRE', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'BLOCKQUOTE', 'HR'])
  const ENFASES = new Set(['STRONG', 'EM'])
  // Emphasis as the set of marks on each run of text, whatever order they nest in.
  const escrever = (no: Node, marcas: string[]): string => {
    if (no.nodeType === 3) {
      const texto = (no.textContent ?? '').replace(/\s+/g, ' ')
      return marcas.length > 0 && texto.trim() !== '' ? `{${[...marcas].sort().join('+')}:${texto}}` : texto
    }
    const elemento = no as Element
    if (elemento.tagName === 'BR') return '<BR>'
    const dentro = ENFASES.has(elemento.tagName) ? [...new Set([...marcas, elemento.tagName])] : marcas
    const filhos = Array.from(no.childNodes).map((filho) => escrever(filho, dentro)).join('').trim()
    // HTML's centred line is a paragraph of the editor's.
    const nome = elemento.tagName === 'CENTER' ? 'P' : elemento.tagName
    if (!BLOCOS.has(nome)) return filhos
    const inicio = nome === 'OL' ? `[${elemento.getAttribute('start') ?? '1'}]` : ''
    return `<${nome}${inicio}>${filhos}</${nome}>`
  }
  return escrever(raiz, [])
    .replace(/\s+/g, ' ')
    .replace(/> | </g, (lado) => lado.trim())
    .replace(/ ?<BR> ?/g, '<BR>')
    .replace(/<P><\/P>/g, '')
}

// The first position just after `trecho` in the editor's text.
function depoisDe(trecho: string): number {
  let onde = -1
  editor.state.doc.descendants((no, pos) => {
    if (onde < 0 && no.isText && no.text!.includes(trecho)) onde = pos + no.text!.indexOf(trecho) + trecho.length
    return onde < 0
  })
  if (onde < 0) throw new Error(`sem "${trecho}" no editor`)
  return onde
}

const digitarDepoisDe = (trecho: string) => () =>
  editor.view.dispatch(editor.state.tr.insertText(' (revisto)', depoisDe(trecho)))

const apagarBlocoDe = (trecho: string) => () => {
  const { no, pos } = blocosDoEditor().find(({ no }) => no.textContent.includes(trecho))!
  editor.view.dispatch(editor.state.tr.delete(pos, pos + no.nodeSize))
}

// Texts written in other editors, each with one edit that used to lose their structure: the
// blocks the edit may change are those holding one of `tocados`.
const EDITADOS: { nome: string; texto: string; mudar: () => void; tocados: string[] }[] = [
  {
    nome: 'a numbered list with sub-items four and eight spaces in, typed into',
    texto: 'Prescrição:\n\n1. Dipirona 500 mg\n    - de 6 em 6 horas\n    - se dor\n        - no máximo 4 por dia\n2. Retorno em 15 dias\n\nObservação final.\n',
    mudar: digitarDepoisDe('se dor'),
    tocados: ['Dipirona'],
  },
  {
    nome: 'a list numbered with "1)" beside one with "1.", the second typed into',
    texto: '1. um\n2. dois\n\n1) três\n2) quatro\n\nFim.\n',
    mudar: digitarDepoisDe('três'),
    tocados: ['três'],
  },
  {
    nome: 'a list numbered with "1)" beside one with "1.", the first typed into',
    texto: '1. um\n2. dois\n\n1) três\n2) quatro\n\nFim.\n',
    mudar: digitarDepoisDe('dois'),
    tocados: ['dois'],
  },
  {
    nome: 'numbered task items, typed into',
    texto: 'Plano:\n\n1. [ ] Aplicar BAI\n2. [x] Reavaliar em 30 dias\n',
    mudar: digitarDepoisDe('Reavaliar'),
    tocados: ['Aplicar'],
  },
  {
    nome: 'a fence of four backticks holding one of three, typed into',
    texto: 'Exemplo:\n\n````markdown\n```js\nconst a = 1\n```\n````\n\nFim.\n',
    mudar: digitarDepoisDe('const a = 1'),
    tocados: ['const a'],
  },
  {
    nome: 'a reference defined twice, then a setext heading, a "*" list and underscore emphasis, the first paragraph typed into',
    texto: 'Ver [o manual][a].\n\n[a]: https://a.exemplo/1\n\n[A]: https://a.exemplo/2\n\nTítulo\n======\n\n* um\n* dois\n\n__negrito__ e _itálico_\n',
    mudar: digitarDepoisDe('Ver '),
    tocados: ['Ver '],
  },
  {
    nome: 'the same, with CRLF line ends',
    texto: 'Ver [o manual][a].\r\n\r\n[a]: https://a.exemplo/1\r\n\r\n[A]: https://a.exemplo/2\r\n\r\nTítulo\r\n======\r\n\r\n* um\r\n* dois\r\n',
    mudar: digitarDepoisDe('Ver '),
    tocados: ['Ver '],
  },
  {
    nome: 'an indented paragraph after a list, the paragraph between deleted',
    texto: '- item\n\nTexto do meio\n\n   Parágrafo recuado\n\nFim.\n',
    mudar: apagarBlocoDe('Texto do meio'),
    tocados: ['Texto do meio', 'Parágrafo recuado'],
  },
  {
    nome: 'indented code after a list, the paragraph between deleted',
    texto: '- item\n\nTexto do meio\n\n    código recuado\n\nFim.\n',
    mudar: apagarBlocoDe('Texto do meio'),
    tocados: ['Texto do meio', 'código recuado'],
  },
  {
    nome: 'a "+" list and a "-" list, the first typed into',
    texto: '+ alfa\n+ beta\n\n- gama\n- delta\n\nFim.\n',
    mudar: digitarDepoisDe('beta'),
    tocados: ['alfa', 'gama'],
  },
  {
    nome: 'two "-" lists made neighbours by deleting the paragraph between them',
    texto: '- um\n- dois\n\nTexto entre.\n\n- três\n- quatro\n\nFim.\n',
    mudar: apagarBlocoDe('Texto entre'),
    tocados: ['Texto entre', 'três'],
  },
  {
    nome: 'bold between underscores beside blanks, the bold typed into',
    texto: 'Tomar __"dipirona"__ e __(AAS)__, __*500 mg*__.\n\nNome: ______ Idade: __\n\nCPF: ___.___.___-__\n\n______________________________\nAssinatura\n',
    mudar: digitarDepoisDe('Tomar'),
    tocados: ['Tomar'],
  },
  {
    nome: 'bold between underscores beside blanks, the blanks typed into',
    texto: 'Tomar __"dipirona"__ e __(AAS)__, __*500 mg*__.\n\nNome: ______ Idade: __\n\nCPF: ___.___.___-__\n',
    mudar: digitarDepoisDe('CPF:'),
    tocados: ['CPF'],
  },
]

// Line breaks followed by a line end and lettered lists, from HTML a letter holds (a one-line
// summary and its body are in the file receita-quebras-html.md).
const RECEITA_COM_QUEBRAS =
  '<center>Clínica Viver Bem</center>\n\nUso contínuo<br>\nrevisar em 30 dias\n\n- Manhã: sertralina<br>\n  após o café\n- Noite: quetiapina\n\nFim.\n'
const QUEBRAS_E_LISTAS_DE_HTML: typeof EDITADOS = [
  {
    nome: 'an item with "<br>" and a line end, typed into: one item',
    texto: RECEITA_COM_QUEBRAS,
    mudar: digitarDepoisDe('sertralina'),
    tocados: ['Manhã'],
  },
  {
    nome: 'the item after one with "<br>" and a line end, typed into',
    texto: RECEITA_COM_QUEBRAS,
    mudar: digitarDepoisDe('quetiapina'),
    tocados: ['Manhã'],
  },
  {
    nome: 'a paragraph with "<br>" and a line end after a "<center>" line, typed into: one paragraph, the line untouched',
    texto: RECEITA_COM_QUEBRAS,
    mudar: digitarDepoisDe('revisar'),
    tocados: ['Uso contínuo'],
  },
  {
    nome: 'Markdown hard breaks, of two blanks and of a backslash, in items and a paragraph, typed into',
    texto: '- Manhã: sertralina  \n  após o café\n- Noite: quetiapina\\\n  antes de deitar\n\nUso contínuo  \nrevisar em 30 dias\n',
    mudar: () => {
      digitarDepoisDe('após o café')()
      digitarDepoisDe('revisar')()
    },
    tocados: ['Manhã', 'Uso contínuo'],
  },
  {
    nome: 'a lettered HTML list typed into: a list of two',
    texto: 'Orientações:\n\n<ol type="a">\n<li>não interromper por conta própria</li>\n<li>evitar bebida alcoólica</li>\n</ol>\n\nFim.\n',
    mudar: digitarDepoisDe('própria'),
    tocados: ['interromper'],
  },
  {
    nome: 'an HTML list in roman numerals from the third, typed into',
    texto: '<ol type="I" start="3">\n<li>Hipótese diagnóstica</li>\n<li>Conduta</li>\n</ol>\n\nFim.\n',
    mudar: digitarDepoisDe('Conduta'),
    tocados: ['Conduta'],
  },
]

// Headings of two lines: one typed with Shift+Enter, one read from a file as its lines over an
// underline; a standard reader must find one heading holding both lines in the saved text.
const shiftEnterDepoisDe = (trecho: string, texto: string) => () => {
  editor.commands.setTextSelection(depoisDe(trecho))
  const tecla = new KeyboardEvent('keydown', { key: 'Enter', shiftKey: true })
  expect(editor.view.someProp('handleKeyDown', (tratar) => tratar(editor.view, tecla))).toBe(true)
  editor.view.dispatch(editor.state.tr.insertText(texto))
}
const TITULOS_DE_DUAS_LINHAS: typeof EDITADOS = [
  {
    nome: 'Shift+Enter in a heading, then its second line typed',
    texto: '# Relatório\n\nTexto.\n',
    mudar: shiftEnterDepoisDe('Relatório', 'segunda linha'),
    tocados: ['Relatório'],
  },
  {
    nome: 'a heading of two lines over its underline, typed into',
    texto: 'Relatório de\nacompanhamento\n===\n\nTexto.\n',
    mudar: digitarDepoisDe('Relatório de'),
    tocados: ['Relatório'],
  },
  {
    nome: 'a heading of two lines over its underline, Shift+Enter in it',
    texto: 'Relatório de\nacompanhamento\n---\n\nTexto.\n',
    mudar: shiftEnterDepoisDe('acompanhamento', 'escolar'),
    tocados: ['Relatório'],
  },
]

// Shapes other editors write that read back as something else once written in the editor's form:
// a definition repeated after the last block, a heading's own final "#", an item whose text begins
// on the line after its marker, and an item whose text was deleted.
const digitarNoFimDe = (trecho: string, texto: string) => () =>
  editor.view.dispatch(editor.state.tr.insertText(texto, depoisDe(trecho)))
const apagarTexto = (trecho: string) => () => {
  const fim = depoisDe(trecho)
  editor.view.dispatch(editor.state.tr.delete(fim - trecho.length, fim))
}
const FINS_TITULOS_E_ITENS: typeof EDITADOS = [
  {
    nome: 'a reference defined twice at the end of the text, the paragraph typed into: the second definition kept',
    texto: 'Ver [HC].\n\n[HC]: https://a.exemplo\n[HC]: https://b.exemplo\n',
    mudar: digitarDepoisDe('Ver'),
    tocados: ['Ver '],
  },
  {
    nome: 'a heading ending in an escaped "#", typed into',
    texto: '#### Medicação em uso \\#\n\nTexto.\n',
    mudar: digitarDepoisDe('Medicação'),
    tocados: ['Medicação'],
  },
  {
    nome: 'a heading given a final " C #"',
    texto: '## Nota\n\nTexto.\n',
    mudar: digitarNoFimDe('Nota', ' C #'),
    tocados: ['Nota'],
  },
  {
    nome: 'an item whose text begins on the line after its marker, the next item typed into',
    texto: '-\n  Item A\n- Item B\n',
    mudar: digitarDepoisDe('Item B'),
    tocados: ['Item'],
  },
  {
    nome: 'a numbered item whose text begins on the line after its marker, typed into',
    texto: 'Plano:\n\n1.\n   Item A\n2. Item B\n',
    mudar: digitarDepoisDe('Item A'),
    tocados: ['Item'],
  },
  {
    nome: 'an item whose text is deleted',
    texto: '- Item A\n- Item B\n\nFim.\n',
    mudar: apagarTexto('Item A'),
    tocados: ['Item'],
  },
  {
    nome: 'an item holding a sub-list, its own text deleted',
    texto: '- Item A\n  - sub\n- Item B\n\nFim.\n',
    mudar: apagarTexto('Item A'),
    tocados: ['Item'],
  },
]

// A definition repeated inside a quote or a list item, which the reader skips without a token:
// once the container is typed into, the line is still written, and the first definition stays a
// block of its own (in an item, not a line of the paragraph or sub-item before it).
const DEFINICOES_EM_CONTEINERES: typeof EDITADOS = [
  {
    nome: 'a reference defined twice in a quote, the quote typed into',
    texto: '> Ver [HC].\n>\n> [HC]: https://a.exemplo\n> [HC]: https://b.exemplo\n\nFim.\n',
    mudar: digitarDepoisDe('Ver'),
    tocados: ['Ver '],
  },
  {
    nome: 'a reference defined twice in a list item, the item typed into',
    texto: '- Ver [HC].\n\n  [HC]: https://a.exemplo "Hospital"\n  [hc]: https://b.exemplo\n- Retorno\n\nFim.\n',
    mudar: digitarDepoisDe('Ver'),
    tocados: ['Ver '],
  },
  {
    nome: 'a reference defined twice after a sub-item, in a list in a quote, the sub-item typed into',
    texto: '> - Plano\n>   - ver [HC]\n>\n>   [HC]: https://a.exemplo\n>\n>   [HC]: https://b.exemplo\n',
    mudar: digitarDepoisDe('ver'),
    tocados: ['Plano'],
  },
]

describe.each([...EDITADOS, ...QUEBRAS_E_LISTAS_DE_HTML, ...TITULOS_DE_DUAS_LINHAS, ...FINS_TITULOS_E_ITENS, ...DEFINICOES_EM_CONTEINERES])('$nome', ({ texto, mudar, tocados }) => {
  const tocado = (bloco: string) => tocados.some((trecho) => bloco.includes(trecho))

  it('reads as a standard reader does, and after the edit saves every other block byte for byte, in the structure it shows', () => {
    const original = texto.replace(/\r\n/g, '\n')
    porMarkdown(editor, texto)
    expect(estrutura(editor.getHTML())).toBe(estrutura(new Marked({ gfm: true }).parse(comLacunas(original), { async: false })))
    mudar()
    const salvo = markdownDoEditor(editor)
    expect(blocos(salvo).filter((bloco) => !tocado(bloco))).toEqual(blocos(original).filter((bloco) => !tocado(bloco)))
    // Lines that gave no block of their own, too.
    const linhas = salvo.split('\n')
    const dosTocados = new Set(blocos(original).filter(tocado).flatMap((bloco) => bloco.split('\n')))
    for (const linha of original.split('\n').filter((linha) => linha.trim() !== '' && !dosTocados.has(linha))) {
      expect(linhas, linha).toContain(linha)
    }
    for (const bloco of blocos(original).filter(tocado)) {
      for (const peca of pecasGuardadas(bloco)) expect(salvo, bloco).toContain(peca)
    }
    expect(estrutura(new Marked({ gfm: true }).parse(comLacunas(salvo), { async: false }))).toBe(estrutura(editor.getHTML()))
  })
})

// HTML written by other editors into results letters and letterheads: superscripts, captions,
// cells spanning rows and columns, logos and links. Each file is checked as the editor shows it
// against a standard reader's reading (tables cell by cell against the grid written out by hand
// here, since a reader's HTML table keeps its spans), then one block is edited: every other
// block must come back byte for byte, and the standard reader must find in the saved text what
// the editor shows, with every exponent, image source and link address of the file.

// The rules of the held pieces' style sheet that set whether an element is laid out, on screen
// and in print, in the sheet's order.
const REGRAS_DE_EXIBICAO = (() => {
  const estilo = document.createElement('style')
  estilo.textContent = readFileSync(join(__dirname, 'sintaxeGuardada.css'), 'utf8')
  document.head.append(estilo)
  const regras: { seletor: string; display: string; importante: boolean; impressao: boolean }[] = []
  const juntar = (lista: CSSRuleList, impressao: boolean) => {
    for (const regra of Array.from(lista)) {
      if (regra instanceof CSSMediaRule) juntar(regra.cssRules, regra.media.mediaText === 'print')
      else if (regra instanceof CSSStyleRule && regra.style.getPropertyValue('display')) {
        const { selectorText: seletor, style } = regra
        regras.push({ seletor, display: style.getPropertyValue('display'), importante: style.getPropertyPriority('display') === 'important', impressao })
      }
    }
  }
  juntar(estilo.sheet!.cssRules, false)
  estilo.remove()
  return regras
})()

// The editor's page as it prints: every element that the sheet's rules, the print's among them,
// leave out (the last matching rule decides, an important one over any other) taken away.
function paginaImpressa(): HTMLElement {
  const area = document.createElement('div')
  area.className = 'editor'
  area.append(editor.view.dom.cloneNode(true))
  const fora = Array.from(area.querySelectorAll('*')).filter((elemento) => {
    const valem = REGRAS_DE_EXIBICAO.filter((regra) => elemento.matches(regra.seletor))
    const vale = [...valem.filter((regra) => !regra.importante), ...valem.filter((regra) => regra.importante)].at(-1)
    return vale?.display === 'none'
  })
  for (const elemento of fora) elemento.remove()
  return area.firstElementChild as HTMLElement
}

// What the editor prints, notes in place of images (it shows the same, with its held tags and
// comments muted besides): its text, its exponents, and each table's lines as printed, read by
// a standard reader cell by cell.
function impresso(): { texto: string; tabelas: string[][][]; alturas: string[] } {
  const pagina = paginaImpressa()
  const alturas = Array.from(pagina.querySelectorAll('sup, sub')).map((e) => `${e.tagName}:${e.textContent}`)
  for (const imagem of Array.from(pagina.querySelectorAll('img.imagem-cofre'))) imagem.replaceWith((imagem as HTMLImageElement).alt)
  const tabelas = Array.from(pagina.querySelectorAll('pre.tabela-em-texto')).flatMap((pre) => {
    pre.remove()
    return tabelasDe(lidoEmHtml(pre.textContent ?? ''))
  })
  return { texto: textoDoHtml(pagina), tabelas, alturas }
}

// The addresses of a text's links that are not their own text, and its images' sources: none is
// ever printed.
function enderecosNaoImpressos(texto: string): string[] {
  const raiz = lidoEmHtml(texto)
  return [
    ...Array.from(raiz.querySelectorAll('a'))
      .filter((a) => a.textContent !== a.getAttribute('href'))
      .map((a) => a.getAttribute('href') ?? ''),
    ...Array.from(raiz.querySelectorAll('img')).map((img) => img.getAttribute('src') ?? ''),
  ].filter((endereco) => endereco !== '')
}

// A standard reader's reading of a text: its text with an image from outside the vault as the
// editor's note and a caption standing above its table, its tables cell by cell, its exponents,
// and every image source and link address it holds.
function leitura(texto: string): { texto: string; tabelas: string[][][]; alturas: string[]; fontes: string[] } {
  const raiz = lidoEmHtml(texto)
  const alturas = Array.from(raiz.querySelectorAll('sup, sub')).map((e) => `${e.tagName}:${e.textContent}`)
  const fontes = [
    ...Array.from(raiz.querySelectorAll('img')).map((img) => `img ${img.getAttribute('src')}`),
    ...Array.from(raiz.querySelectorAll('a')).map((a) => `a ${a.getAttribute('href')}`),
  ].sort()
  for (const img of Array.from(raiz.querySelectorAll('img'))) img.replaceWith(/^[a-z][a-z0-9+.-]*:/i.test(img.getAttribute('src') ?? '') ? NOTA_DE_FORA : '')
  const tabelas = tabelasDe(raiz)
  for (const tabela of Array.from(raiz.querySelectorAll('table'))) tabela.replaceWith(tabela.querySelector('caption') ?? '')
  return { texto: textoDoHtml(raiz), tabelas, alturas, fontes }
}

const LOGO = 'https://clinicaviverbem.exemplo/img/logo.png'
const TIMBRE = `<div align="center"><img src="${LOGO}" width="120"><br><b>Clínica Viver Bem</b></div>`
const CONTATO =
  '<p>Contato: <a href="mailto:contato@viverbem.exemplo">e-mail da clínica</a> · <a href="https://viverbem.exemplo/agenda?dia=1&amp;hora=8">agenda on-line</a></p>'
const CARTA_TIMBRADA = `${TIMBRE}\n\n# Declaração\n\n${CONTATO}\n\nDeclaro que Ana compareceu.\n`
const RESULTADOS = [
  '# Resultados',
  '',
  'Referência dos leucócitos: 4,0 a 11,0 x 10<sup>3</sup>/µL; água, H<sub>2</sub>O.',
  '',
  '<table>',
  '<caption>Tabela 1 — Hemograma</caption>',
  '<tr><th>Exame</th><th>Resultado</th></tr>',
  '<tr><td>Leucócitos</td><td>7,2 x 10<sup>3</sup>/µL</td></tr>',
  '<tr><td>Hemoglobina</td><td>13,5 g/dL</td></tr>',
  '</table>',
  '',
  'Sem outras alterações.',
  '',
].join('\n')
const ESCORES =
  '<table>\n<thead><tr><th>Teste</th><th>Índice</th><th>Escore</th></tr></thead>\n<tbody><tr><td rowspan="2">WISC-IV</td><td>ICV</td><td>102</td></tr><tr><td>IOP</td><td>96</td></tr></tbody>\n</table>'
const CABECALHO_DUPLO =
  '<table><thead><tr><th rowspan="2">Subteste</th><th colspan="2">Pontos</th></tr><tr><th>Brutos</th><th>Ponderados</th></tr></thead><tbody><tr><td>Cubos</td><td>38</td><td>12</td></tr><tr><td>Códigos</td><td colspan="2">não aplicado</td></tr></tbody></table>'

const HTML_EDITADO: { nome: string; texto: string; mudar: () => void; tocados: string[]; tabelas: string[][][] }[] = [
  {
    nome: 'a results table with an exponent and a caption, another cell typed into',
    texto: RESULTADOS,
    mudar: digitarDepoisDe('13,5 g/dL'),
    tocados: ['<table>'],
    tabelas: [[['Exame', 'Resultado'], ['Leucócitos', '7,2 x 103/µL'], ['Hemoglobina', '13,5 g/dL']]],
  },
  {
    nome: 'a paragraph with a superscript and a subscript held as tags, typed into',
    texto: RESULTADOS,
    mudar: digitarDepoisDe('água'),
    tocados: ['Referência'],
    tabelas: [[['Exame', 'Resultado'], ['Leucócitos', '7,2 x 103/µL'], ['Hemoglobina', '13,5 g/dL']]],
  },
  {
    nome: 'a cell spanning two rows, the cell beside it typed into',
    texto: `Escores:\n\n${ESCORES}\n\nFim.\n`,
    mudar: digitarDepoisDe('ICV'),
    tocados: ['<table>'],
    tabelas: [[['Teste', 'Índice', 'Escore'], ['WISC-IV', 'ICV', '102'], ['', 'IOP', '96']]],
  },
  {
    nome: 'a head of two rows with cells spanning rows and columns, a body cell typed into',
    texto: `Escores:\n\n${CABECALHO_DUPLO}\n\nFim.\n`,
    mudar: digitarDepoisDe('38'),
    tocados: ['<table>'],
    tabelas: [[['Subteste', 'Pontos', ''], ['', 'Brutos', 'Ponderados'], ['Cubos', '38', '12'], ['Códigos', 'não aplicado', '']]],
  },
  {
    nome: 'a letterhead with a logo from the web, the clinic\'s name typed into',
    texto: CARTA_TIMBRADA,
    mudar: digitarDepoisDe('Viver Bem'),
    tocados: ['Clínica Viver Bem'],
    tabelas: [],
  },
  {
    nome: 'a letterhead with a logo in a data address, the clinic\'s name typed into',
    texto: CARTA_TIMBRADA.replace(LOGO, 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUg=='),
    mudar: digitarDepoisDe('Viver Bem'),
    tocados: ['Clínica Viver Bem'],
    tabelas: [],
  },
  {
    nome: 'a contact paragraph with two links, typed into',
    texto: CARTA_TIMBRADA,
    mudar: digitarDepoisDe('Contato:'),
    tocados: ['Contato:'],
    tabelas: [],
  },
  {
    nome: 'a Markdown table with an exponent and a web image in its lines, another cell typed into',
    texto: `Exames:\n\n| Exame | Valor |\n| --- | --- |\n| Leucócitos | 7,2 x 10<sup>3</sup>/µL ![selo](${LOGO}) |\n| Hemoglobina | 13,5 g/dL |\n\nFim.\n`,
    mudar: digitarDepoisDe('13,5'),
    tocados: ['| Exame'],
    tabelas: [[['Exame', 'Valor'], ['Leucócitos', `7,2 x 103/µL ${NOTA_DE_FORA}`], ['Hemoglobina', '13,5 g/dL']]],
  },
  {
    nome: 'a table cell holding a link and a web image, another cell typed into',
    texto:
      'Serviços:\n\n<table><tr><th>Serviço</th><th>Onde</th></tr><tr><td>Agenda</td><td><a href="https://viverbem.exemplo/agenda" title="Agenda | on-line">agendar</a> <img src="https://viverbem.exemplo/selo.png" alt="selo"></td></tr></table>\n',
    mudar: digitarDepoisDe('Agenda'),
    tocados: ['<table>'],
    tabelas: [[['Serviço', 'Onde'], ['Agenda', `agendar ${NOTA_DE_FORA}`]]],
  },
  {
    nome: 'a table nested in a cell, the cell beside it typed into',
    texto: `Escores:\n\n${TABELA_ANINHADA}\nFim.\n`,
    mudar: digitarDepoisDe('Atenção'),
    tocados: ['<table>'],
    tabelas: [CELULAS_ANINHADAS],
  },
  {
    nome: 'an item holding a summary and its body inline, typed into',
    texto: 'Pendências:\n\n- Documentos entregues: <details><summary>receitas</summary>2 vias</details>\n- Retorno marcado\n\nFim.\n',
    mudar: digitarDepoisDe('2 vias'),
    tocados: ['Documentos entregues'],
    tabelas: [],
  },
]

describe.each(HTML_EDITADO)('$nome', ({ texto, mudar, tocados, tabelas }) => {
  const tocado = (bloco: string) => tocados.some((trecho) => bloco.includes(trecho))

  it('shows what a standard reader reads, and saves every other block byte for byte and every exponent, source and address', () => {
    porMarkdown(editor, texto)
    const antes = impresso()
    const lidoAntes = leitura(texto)
    const enderecos = enderecosNaoImpressos(texto)
    for (const endereco of enderecos) expect(textoDoHtml(paginaImpressa()), endereco).not.toContain(endereco)
    expect(antes.texto).toBe(lidoAntes.texto)
    expect(antes.alturas).toEqual(lidoAntes.alturas)
    expect(antes.tabelas).toEqual(tabelas)
    mudar()
    const salvo = markdownDoEditor(editor)
    const mudou = diferenca(blocos(texto), blocos(salvo))
    expect(mudou.antes.length, salvo).toBeGreaterThan(0)
    expect(mudou.antes.every(tocado), salvo).toBe(true)
    const depois = impresso()
    for (const endereco of enderecos) expect(textoDoHtml(paginaImpressa()), endereco).not.toContain(endereco)
    expect(JSON.stringify(depois)).toContain(' (revisto)')
    expect(JSON.parse(JSON.stringify(depois).replace(' (revisto)', ''))).toEqual(antes)
    const lidoDepois = leitura(salvo)
    expect(lidoDepois.texto).toBe(depois.texto)
    expect(lidoDepois.alturas).toEqual(lidoAntes.alturas)
    expect(lidoDepois.fontes).toEqual(lidoAntes.fontes)
    expect(lidoDepois.tabelas).toEqual(depois.tabelas)
    // The editor's own reading of what it saved shows the same.
    porMarkdown(editor, salvo)
    expect(impresso()).toEqual(depois)
  })
})

// Held tags print nothing; a run of them that holds a tag of a block or a line break prints one
// blank between two words, as a browser lays their HTML out, and none where a blank stands already.
it.each([
  ['- Documentos entregues: <details><summary>receitas</summary>2 vias</details>\n', 'Documentos entregues: receitas 2 vias'],
  ['Nome:<div>Ana</div>Idade:<div>9</div>\n', 'Nome: Ana Idade: 9'],
  ['Valor: 10<span class="n">,5</span> mg<!-- conferir -->.\n', 'Valor: 10,5 mg.'],
  ['Item <td> Dose </td>\n', 'Item  Dose '],
])('%j prints as %j', (texto, esperado) => {
  porMarkdown(editor, texto)
  expect(paginaImpressa().textContent).toBe(esperado)
})

it('a line break in a table cell shows and prints as a blank, never as its tag, and the file keeps it when typed into', () => {
  const TABELA = '| Remédio | Posologia |\n| --- | --- |\n| Sertralina | 1 cp<br>pela manhã |\n| Melatonina | 1 cp<br/>à noite<BR />se preciso |\n'
  porMarkdown(editor, TABELA)
  // A standard reader's cells, a line break read as a blank.
  const doArquivo = lidoEmHtml(TABELA)
  for (const quebra of Array.from(doArquivo.querySelectorAll('br'))) quebra.replaceWith(' ')
  const esperadas = tabelasDe(doArquivo)
  expect(esperadas).toEqual([[['Remédio', 'Posologia'], ['Sertralina', '1 cp pela manhã'], ['Melatonina', '1 cp à noite se preciso']]])
  const naTela = editor.view.dom.cloneNode(true) as HTMLElement
  for (const oculta of Array.from(naTela.querySelectorAll('.sintaxe-oculta'))) oculta.remove()
  expect(tabelasDe(lidoEmHtml(naTela.querySelector('pre.tabela-em-texto')!.textContent ?? ''))).toEqual(esperadas)
  expect(impresso().tabelas).toEqual(esperadas)

  editor.view.dispatch(editor.state.tr.insertText(' (50 mg)', depoisDe('Sertralina')))
  expect(markdownDoEditor(editor)).toBe(TABELA.replace('| Sertralina |', '| Sertralina (50 mg) |'))
})

describe('a letterhead table with the vault\'s logo and the clinic\'s site', () => {
  const TIMBRE = '| ![Logo](anexos/logo.png) | Instituto do Vale · [site](https://institutodovale.exemplo "Site") |\n| :---: | --- |\n\n# Declaração\n\nDeclaro que Ana compareceu.\n'
  let lidas: string[]
  beforeEach(() => {
    lidas = []
    let n = 0
    vi.stubGlobal('URL', Object.assign(URL, { createObjectURL: () => `blob:teste/${++n}`, revokeObjectURL: () => {} }))
    vi.stubGlobal('fetch', async (_url: string, init: RequestInit) => {
      lidas.push(JSON.parse(String(init.body)).caminho)
      return new Response(new Uint8Array([1, 2]), { status: 200, headers: { 'Content-Type': 'application/octet-stream' } })
    })
  })
  afterEach(() => {
    liberarImagens()
    vi.unstubAllGlobals()
  })

  // Each image as the vault file that it shows.
  const imagensComoArquivos = (raiz: ParentNode, arquivoDe: (img: HTMLImageElement) => string) => {
    for (const img of Array.from(raiz.querySelectorAll('img'))) img.replaceWith(`imagem ${arquivoDe(img)}`)
  }

  it('shows and prints the logo as the image read from the vault and the link as its text, and keeps every byte when typed into', async () => {
    porMarkdown(editor, TIMBRE)
    const imagem = () => editor.view.dom.querySelector('pre.tabela-em-texto img.imagem-cofre')
    await vi.waitFor(() => expect(imagem()?.getAttribute('src')).toBe('blob:teste/1'))
    expect(lidas).toEqual(['Pacientes/Ana/anexos/logo.png'])
    expect(imagem()?.getAttribute('alt')).toBe('Logo')

    const pagina = paginaImpressa()
    for (const sintaxe of ['anexos/logo.png', 'institutodovale.exemplo', '](']) expect(textoDoHtml(pagina)).not.toContain(sintaxe)
    // The table's cells as printed, and as a standard reader reads the file.
    const pre = pagina.querySelector('pre.tabela-em-texto')!
    imagensComoArquivos(pre, (img) => lidas[Number(img.getAttribute('src')!.slice('blob:teste/'.length)) - 1])
    const impressas = tabelasDe(lidoEmHtml(pre.textContent ?? ''))
    const doArquivo = lidoEmHtml(TIMBRE)
    imagensComoArquivos(doArquivo, (img) => `Pacientes/Ana/${decodeURI(img.getAttribute('src') ?? '')}`)
    expect(impressas).toEqual(tabelasDe(doArquivo))
    expect(impressas).toEqual([[['imagem Pacientes/Ana/anexos/logo.png', 'Instituto do Vale · site']]])

    editor.view.dispatch(editor.state.tr.insertText(' – Psicologia', depoisDe('Instituto do Vale')))
    expect(markdownDoEditor(editor)).toBe(TIMBRE.replace('Instituto do Vale', 'Instituto do Vale – Psicologia'))
    // Drawn again after the edit, the logo is not read again.
    expect(imagem()?.getAttribute('src')).toBe('blob:teste/1')
    expect(lidas).toHaveLength(1)
  })

  it('shows and prints a reference image as the image its definition names, resolved as a standard reader resolves it', async () => {
    const TABELA = [
      '| [CAPS II][caps] | ![selo][selo-caps] |',
      '| --- | --- |',
      '| Rede | ![selo do caps] e ![nada][sem-definicao] |',
      '',
      '[caps]: https://caps.exemplo',
      '[selo-caps]: anexos/selo%20caps.png',
      '[Selo  do CAPS]: <anexos/selo%20caps.png>',
      '[selo-caps]: anexos/outro.png',
      '',
      'Encaminhada ao CAPS.',
      '',
    ].join('\n')
    porMarkdown(editor, TABELA)
    // Each image as its text and the vault file it shows.
    const desenhadas = (raiz: ParentNode) =>
      Array.from(raiz.querySelectorAll('pre.tabela-em-texto img.imagem-cofre'), (img) => {
        const n = Number(img.getAttribute('src')?.slice('blob:teste/'.length))
        return [(img as HTMLImageElement).alt, lidas[n - 1]]
      })
    await vi.waitFor(() => expect(desenhadas(editor.view.dom).every(([, arquivo]) => arquivo !== undefined)).toBe(true))
    const doArquivo = Array.from(lidoEmHtml(TABELA).querySelectorAll('table img'), (img) => [
      img.getAttribute('alt'),
      `Pacientes/Ana/${decodeURI(img.getAttribute('src') ?? '')}`,
    ])
    expect(doArquivo).toEqual([['selo', 'Pacientes/Ana/anexos/selo caps.png'], ['selo do caps', 'Pacientes/Ana/anexos/selo caps.png']])
    expect(desenhadas(editor.view.dom)).toEqual(doArquivo)
    const pagina = paginaImpressa()
    expect(desenhadas(pagina)).toEqual(doArquivo)
    // The label no definition names stays as its text, as the reader shows it.
    const linhas = pagina.querySelector('pre.tabela-em-texto')!.textContent
    expect(linhas).not.toContain('![selo')
    expect(linhas).toContain('![nada][sem-definicao]')
    expect(markdownDoEditor(editor)).toBe(TABELA)
  })

  it('shows a reference link as an inline link is shown and prints its text, resolved as a standard reader resolves it, an image by reference in a link\'s text included', async () => {
    const TABELA = [
      '| [CAPS II][caps] | [Caps][] e [centro  DE atenção] | [nada][sem-definicao], [sem-definicao] e [CAPS][nada] |',
      '| --- | --- | --- |',
      '| [![selo][selo-caps]](https://caps.exemplo/selo "Selo") | [![Logo](anexos/logo.png)][caps] | [site](https://site.exemplo) e [o [CAPS]](https://caps.exemplo/b) |',
      '',
      '[caps]: https://caps.exemplo "CAPS"',
      '[Centro de Atenção]: <https://centro.exemplo>',
      '[CAPS]: https://outro.exemplo',
      '[selo-caps]: anexos/selo%20caps.png',
      '',
      'Encaminhada ao CAPS.',
      '',
    ].join('\n')
    porMarkdown(editor, TABELA)
    const imagens = () => Array.from(editor.view.dom.querySelectorAll('pre.tabela-em-texto img.imagem-cofre'))
    await vi.waitFor(() => expect(imagens().map((img) => img.getAttribute('src'))).toEqual(['blob:teste/1', 'blob:teste/2']))
    const arquivoDe = (img: HTMLImageElement) => lidas[Number(img.getAttribute('src')!.slice('blob:teste/'.length)) - 1]
    // On screen the links' syntax stands as a link's does, marked so that print leaves it out.
    const naTela = Array.from(editor.view.dom.querySelectorAll('pre.tabela-em-texto .sintaxe-de-link'), (e) => e.textContent)
    expect(naTela).toEqual(['[', '][caps]', '[', '][]', '[', ']', '[', '](https://caps.exemplo/selo "Selo")', '[', '][caps]', '[', '](https://site.exemplo)', '[', '[', ']', '](https://caps.exemplo/b)'])

    // Printed: each cell's text as a standard reader reads the file, no address and no syntax of a
    // link that names a definition, every reference to none as its text.
    const pagina = paginaImpressa()
    const pre = pagina.querySelector('pre.tabela-em-texto')!
    for (const sintaxe of ['caps.exemplo', 'centro.exemplo', 'site.exemplo', '](', '][caps]', '][]', 'selo-caps']) expect(textoDoHtml(pagina)).not.toContain(sintaxe)
    imagensComoArquivos(pre, arquivoDe)
    const impressas = tabelasDe(lidoEmHtml(pre.textContent ?? ''))
    const doArquivo = lidoEmHtml(TABELA)
    imagensComoArquivos(doArquivo, (img) => `Pacientes/Ana/${decodeURI(img.getAttribute('src') ?? '')}`)
    expect(impressas).toEqual(tabelasDe(doArquivo))
    expect(impressas).toEqual([
      [
        ['CAPS II', 'Caps e centro  DE atenção', '[nada][sem-definicao], [sem-definicao] e [CAPS][nada]'],
        ['imagem Pacientes/Ana/anexos/selo caps.png', 'imagem Pacientes/Ana/anexos/logo.png', 'site e o CAPS'],
      ],
    ])

    // Typed into elsewhere, the file keeps every byte of the table and its definitions.
    editor.view.dispatch(editor.state.tr.insertText(' hoje', depoisDe('Encaminhada ao CAPS')))
    expect(markdownDoEditor(editor)).toBe(TABELA.replace('ao CAPS.', 'ao CAPS hoje.'))
  })

  // Backspace and Delete beside syntax that does not show take what shows there: an image (its
  // syntax whole), or one character; the line keeps every other byte.
  const LOGO = '![Logo](anexos/logo.png)'
  const SELO = '![Selo](anexos/selo.png)'
  const SITE = 'Instituto do Vale · [site](https://institutodovale.exemplo "Site")'
  const PRIMEIRA = `| ${LOGO} | ${SITE} |\n| :---: | --- |\n| CRP 04/1234 | Atendimento infantil |\n`
  const SEGUNDA = `| ${SITE} | ${LOGO} |\n| --- | :---: |\n`
  const UMA_COLUNA = `| ${LOGO} |\n| --- |\n| Instituto do Vale |\n`
  const DUAS = `| ${LOGO}${SELO} | Texto |\n| --- | --- |\n`
  const ALTURA = '| Leucócitos | 7,2 x 10<sup>3</sup>/µL |\n| --- | --- |\n'
  const QUEBRA = '| Sertralina | 1 cp<br>pela manhã |\n| --- | --- |\n'
  const REFERIDA = '| [CAPS II][caps] | ![selo][selo-caps] |\n| --- | --- |\n\n[selo-caps]: anexos/selo%20caps.png\n'
  it.each([
    ['right of the logo in the first cell', PRIMEIRA, '| ', 'Backspace', PRIMEIRA.replace(LOGO, '')],
    ['inside the logo\'s hidden syntax', PRIMEIRA, '![Logo](anex', 'Backspace', PRIMEIRA.replace(LOGO, '')],
    ['at the end of the logo\'s syntax', PRIMEIRA, LOGO, 'Backspace', PRIMEIRA.replace(LOGO, '')],
    ['at the end of the logo\'s syntax, with Ctrl', PRIMEIRA, LOGO, 'Ctrl+Backspace', PRIMEIRA.replace(LOGO, '')],
    ['right of the logo, Delete: the blank after it', PRIMEIRA, '| ', 'Delete', PRIMEIRA.replace(`${LOGO} |`, `${LOGO}|`)],
    ['right of the logo in the second cell', SEGUNDA, LOGO, 'Backspace', SEGUNDA.replace(LOGO, '')],
    ['right of the logo in a one-column table', UMA_COLUNA, '| ', 'Backspace', UMA_COLUNA.replace(LOGO, '')],
    ['between two images, Delete: the second', DUAS, '| ', 'Delete', DUAS.replace(SELO, '')],
    ['right of the second of two images', DUAS, LOGO, 'Backspace', DUAS.replace(SELO, '')],
    ['after a superscript\'s closing tag: its last letter', ALTURA, '</sup>', 'Backspace', ALTURA.replace('<sup>3</sup>', '<sup></sup>')],
    ['before a superscript\'s opening tag, Delete: its first letter', ALTURA, '10', 'Delete', ALTURA.replace('<sup>3', '<sup>')],
    ['after a superscript\'s opening tag: the letter before it', ALTURA, '10<sup>', 'Backspace', ALTURA.replace('10<sup>', '1<sup>')],
    ['right of a line break\'s blank: the break', QUEBRA, '1 cp', 'Backspace', QUEBRA.replace('<br>', '')],
    ['right of a line break\'s blank, Delete: the letter after it', QUEBRA, '1 cp', 'Delete', QUEBRA.replace('<br>p', '<br>')],
    ['right of a reference image', REFERIDA, '[CAPS II][caps] | ', 'Backspace', REFERIDA.replace('![selo][selo-caps]', '')],
    ['after an emoji before a tag: the emoji whole', '| 👍🏽<sup>2</sup> |\n| --- |\n', '👍🏽<sup>', 'Backspace', '| <sup>2</sup> |\n| --- |\n'],
  ])('%s', (_nome, texto, antes, tecla, depois) => {
    porMarkdown(editor, texto)
    editor.commands.setTextSelection(depoisDe(antes))
    const [, ctrl, key] = /^(Ctrl\+)?(.*)$/.exec(tecla)!
    editor.view.dom.dispatchEvent(new KeyboardEvent('keydown', { key, ctrlKey: ctrl !== undefined, bubbles: true, cancelable: true }))
    expect(markdownDoEditor(editor)).toBe(depois)
  })
})

it('a table pasted from a web page with a cell spanning two rows and a caption: its cells under their headers, the caption above, no link or web image, even one marked as a file\'s', () => {
  const texto = 'Resultados:\n\nFim.\n'
  porMarkdown(editor, texto)
  editor.commands.setTextSelection(depoisDe('Resultados:'))
  editor.commands.splitBlock()
  editor.view.pasteHTML(
    '<meta charset="utf-8"><table><caption>Tabela 2 — Escores</caption><thead><tr><th>Teste</th><th>Índice</th><th>Escore</th></tr></thead><tbody>' +
      '<tr><td rowspan="2">WISC-IV</td><td>ICV</td><td>102</td></tr><tr><td>IOP</td><td><a href="https://golpe.exemplo/a">96</a><img src="https://rastreio.exemplo/p.png"></td></tr></tbody></table>' +
      // The mark by which a file's HTML keeps such an image, forged.
      '<p><img src="https://rastreio.exemplo/q.png" data-imagem-de-fora=""></p>',
    new Event('paste') as ClipboardEvent,
  )
  const salvo = markdownDoEditor(editor)
  expect(blocos(salvo)[0]).toBe('Resultados:')
  expect(blocos(salvo).at(-1)).toBe('Fim.')
  const lida = leitura(salvo)
  expect(lida.tabelas).toEqual([[['Teste', 'Índice', 'Escore'], ['WISC-IV', 'ICV', '102'], ['', 'IOP', '96']]])
  expect(lida.texto).toBe('Resultados: Tabela 2 — Escores Fim.')
  expect(lida.fontes).toEqual([])
  expect(impresso()).toEqual({ texto: lida.texto, tabelas: lida.tabelas, alturas: [] })
})

it('the letterhead with a web logo, cut and pasted back by the editor\'s own clipboard: the logo\'s source and the links\' addresses kept', () => {
  porMarkdown(editor, CARTA_TIMBRADA)
  const [timbre, , contato] = blocosDoEditor()
  const de = timbre.pos + 1
  const ate = contato.pos + contato.no.nodeSize - 1
  const { dom } = editor.view.serializeForClipboard(editor.state.doc.slice(de, ate))
  editor.view.dispatch(editor.state.tr.delete(de, ate))
  editor.commands.setTextSelection(de)
  editor.view.pasteHTML(dom.innerHTML, new Event('paste') as ClipboardEvent)
  const salvo = markdownDoEditor(editor)
  expect(leitura(salvo).fontes).toEqual(leitura(CARTA_TIMBRADA).fontes)
  expect(leitura(salvo).texto).toBe(leitura(CARTA_TIMBRADA).texto)
})
