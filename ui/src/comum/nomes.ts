// Names and dates of vault items as the screens show them.

const EXTENSAO_CONHECIDA = /\.(md|pdf|png|jpg|jpeg|gif|webp)$/i
const NOME_DATADO = /^(\d{4})-(\d{2})-(\d{2})\s+([\s\S]*)$/

export interface NomeDocumento {
  titulo: string
  data: string
  iso: string
}

// A file name split into its title and the date of its "YYYY-MM-DD " prefix. Only the extensions
// of vault items are dropped; any other stays part of the title. The digits are not checked as a
// calendar date: the prefix is a naming convention, not a record.
export function lerNomeDocumento(nome: string): NomeDocumento {
  const semExtensao = nome.replace(EXTENSAO_CONHECIDA, '')
  const datado = NOME_DATADO.exec(semExtensao)
  if (!datado) return { titulo: semExtensao, data: '', iso: '' }
  const [, ano, mes, dia, resto] = datado
  return { titulo: resto, data: `${dia}/${mes}/${ano}`, iso: `${ano}-${mes}-${dia}` }
}

// "YYYY-MM-DD" (a time after it is ignored) as "DD/MM/YYYY".
export function dataBr(iso?: string | null): string {
  if (!iso) return ''
  return `${iso.slice(8, 10)}/${iso.slice(5, 7)}/${iso.slice(0, 4)}`
}

// A patient folder is named "Name (YYYY-MM)", or "Name (YYYY-MM) 2" when that was taken; the
// screens show the name alone.
export function nomeSemSufixo(nome: string): string {
  return nome.replace(/\s*\(\d{4}-\d{2}\)(\s\d+)?$/, '')
}

// Today by the computer's clock, in local time.
export function hojeIso(): string {
  const agora = new Date()
  const mes = String(agora.getMonth() + 1).padStart(2, '0')
  const dia = String(agora.getDate()).padStart(2, '0')
  return `${agora.getFullYear()}-${mes}-${dia}`
}

// Folds a text for accent- and case-insensitive comparison. Each code point loses its combining
// marks separately, so an accented letter folds to exactly one letter and positions in a folded
// Latin text are positions in the text itself; a lone combining mark is kept as it is. ASCII has
// nothing to decompose, so its runs are copied whole: a search's snippets are mostly ASCII, and
// decomposing them a code point at a time showed in the time its hits take to appear.
export function normalizarBusca(texto: string): string {
  let dobrado = ''
  let copiadoAte = 0
  for (let i = 0; i < texto.length; ) {
    if (texto.charCodeAt(i) < 0x80) {
      i++
      continue
    }
    const ponto = String.fromCodePoint(texto.codePointAt(i)!)
    const sem = ponto.normalize('NFD').replace(/[\u0300-\u036f]/g, '')
    dobrado += texto.slice(copiadoAte, i) + (sem === '' ? ponto : sem)
    i += ponto.length
    copiadoAte = i
  }
  return (dobrado + texto.slice(copiadoAte)).toLowerCase()
}
