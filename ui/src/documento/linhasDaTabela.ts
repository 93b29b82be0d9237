// An HTML table as the lines of a Markdown table: its first row the header, every row as wide as
// the widest, each cell's text on one line with its pipes and backslashes escaped, so that the
// lines read back as the same cells.

const QUEBRAM_A_LINHA = new Set(['BR', 'P', 'DIV', 'LI', 'TR', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6'])

// A cell's text, a blank where a line break or a block of its own ends.
function textoDaCelula(celula: Element): string {
  const partes: string[] = []
  const andar = (no: Node) => {
    if (no.nodeType === Node.TEXT_NODE) partes.push(no.textContent ?? '')
    for (const filho of Array.from(no.childNodes)) andar(filho)
    if (no !== celula && QUEBRAM_A_LINHA.has(no.nodeName)) partes.push(' ')
  }
  andar(celula)
  return partes
    .join('')
    .replace(/\s+/g, ' ')
    .trim()
    .replace(/[\\|]/g, (sinal) => '\\' + sinal)
}

function linha(celulas: string[]): string {
  return `| ${celulas.join(' | ')} |`
}

// The lines of the table, or the empty text when it has no cell.
export function linhasDaTabela(tabela: HTMLTableElement): string {
  const linhas = Array.from(tabela.rows).map((fileira) =>
    Array.from(fileira.cells).flatMap((celula) => [textoDaCelula(celula), ...Array<string>(Math.max(celula.colSpan, 1) - 1).fill('')]),
  )
  const largura = Math.max(0, ...linhas.map((celulas) => celulas.length))
  if (largura === 0) return ''
  const [cabecalho, ...corpo] = linhas.map((celulas) => [...celulas, ...Array<string>(largura - celulas.length).fill('')])
  return [linha(cabecalho), linha(Array<string>(largura).fill('---')), ...corpo.map(linha)].join('\n')
}
