// An HTML table as the lines of a Markdown table: its first row the header, every cell in the
// column it stands in, counting the rows and columns the cells above and before it span (a
// spanned place is an empty cell), every row as wide as the widest. Each cell is one line: its
// text with pipes, backslashes, brackets and tags escaped, superscripts and subscripts as their
// tags, links and images in Markdown's form, so that the lines read back as the same cells. A
// table nested in a cell is that cell's text, its own cells a blank apart.

import { alvoDoLink, escaparAlt, escaparTitulo } from './imagemDoCofre'
import { quebraOTexto } from './quebrasDoHtml'

const ALTURAS = new Set(['SUP', 'SUB'])

function escaparTexto(texto: string): string {
  return texto.replace(/[\\|[\]]/g, (sinal) => '\\' + sinal).replace(/<(?=[A-Za-z/!?])/g, '\\<')
}

// A pipe ends a cell wherever it stands in the line, an address included.
const alvoNaCelula = (alvo: string) => alvoDoLink(alvo).replace(/\|/g, '%7C')
const tituloNaCelula = (titulo: string) => (titulo ? ` "${escaparTitulo(titulo).replace(/\|/g, '\\|')}"` : '')

// A cell's content, a blank where a line break or a block of its own ends.
function conteudo(no: Node): string {
  if (no.nodeType === Node.TEXT_NODE) return escaparTexto(no.textContent ?? '')
  if (no.nodeType !== Node.ELEMENT_NODE) return ''
  const elemento = no as Element
  const dentro = () => Array.from(elemento.childNodes).map(conteudo).join('')
  if (elemento.nodeName === 'IMG') {
    const fonte = elemento.getAttribute('src')
    if (fonte === null) return ''
    const alt = escaparAlt(elemento.getAttribute('alt') ?? '').replace(/\|/g, '\\|')
    return `![${alt}](${alvoNaCelula(fonte)}${tituloNaCelula(elemento.getAttribute('title') ?? '')})`
  }
  if (elemento.nodeName === 'A' && elemento.hasAttribute('href')) {
    return `[${dentro()}](${alvoNaCelula(elemento.getAttribute('href') ?? '')}${tituloNaCelula(elemento.getAttribute('title') ?? '')})`
  }
  if (ALTURAS.has(elemento.nodeName)) {
    const etiqueta = elemento.nodeName.toLowerCase()
    return `<${etiqueta}>${dentro()}</${etiqueta}>`
  }
  return quebraOTexto(elemento.nodeName) ? ` ${dentro()} ` : dentro()
}

function textoDaCelula(celula: Element): string {
  return Array.from(celula.childNodes).map(conteudo).join('').replace(/\s+/g, ' ').trim()
}

function linha(celulas: string[]): string {
  return `| ${celulas.join(' | ')} |`
}

// The table's rows as a grid: a cell spanning rows reaches down to the end of its group of rows
// (head, body or foot) at most, as the browser lays it out.
function grade(tabela: HTMLTableElement): string[][] {
  const fileiras = Array.from(tabela.rows)
  const linhas: string[][] = fileiras.map(() => [])
  fileiras.forEach((fileira, r) => {
    let fimDoGrupo = r
    while (fimDoGrupo + 1 < fileiras.length && fileiras[fimDoGrupo + 1].parentNode === fileira.parentNode) fimDoGrupo++
    let coluna = 0
    for (const celula of Array.from(fileira.cells)) {
      while (linhas[r][coluna] !== undefined) coluna++
      const largura = Math.max(celula.colSpan, 1)
      const ultima = celula.rowSpan === 0 ? fimDoGrupo : Math.min(r + Math.max(celula.rowSpan, 1) - 1, fimDoGrupo)
      const texto = textoDaCelula(celula)
      for (let abaixo = r; abaixo <= ultima; abaixo++) {
        for (let k = 0; k < largura; k++) linhas[abaixo][coluna + k] = abaixo === r && k === 0 ? texto : ''
      }
      coluna += largura
    }
  })
  return linhas.map((celulas) => Array.from(celulas, (celula) => celula ?? ''))
}

// The lines of the table, or the empty text when it has no cell.
export function linhasDaTabela(tabela: HTMLTableElement): string {
  const linhas = grade(tabela)
  const largura = Math.max(0, ...linhas.map((celulas) => celulas.length))
  if (largura === 0) return ''
  const [cabecalho, ...corpo] = linhas.map((celulas) => [...celulas, ...Array<string>(largura - celulas.length).fill('')])
  return [linha(cabecalho), linha(Array<string>(largura).fill('---')), ...corpo.map(linha)].join('\n')
}
