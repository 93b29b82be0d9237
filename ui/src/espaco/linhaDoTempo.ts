// The patient's timeline: sessions and documents on one line, newest first, with a kind filter.
import { lerNomeDocumento } from '../comum/nomes'
import type { TipoDeItem } from '../comum/tiposDeItem'
import type { EntradaDocumento, Sessao } from './tipos'

export type Filtro = 'todos' | TipoDeItem

export type EntradaDaLinha = { data: string; sessao: Sessao; doc?: undefined } | { data: string; doc: EntradaDocumento; sessao?: undefined }

export const tipoDoDocumento = (doc: EntradaDocumento): TipoDeItem => (doc.tipo === 'pdf' ? 'pdf' : 'documento')

// A document is dated by its name's date prefix, else by the day of its last change.
export function dataDoDocumento(doc: EntradaDocumento): string {
  return lerNomeDocumento(doc.nome).iso || doc.alterado_em.slice(0, 10)
}

function passa(entrada: EntradaDaLinha, filtro: Filtro): boolean {
  if (filtro === 'todos') return true
  if (entrada.sessao) return entrada.sessao.itens.some((i) => i.tipo === filtro)
  if (filtro === 'documento' || filtro === 'pdf') return tipoDoDocumento(entrada.doc) === filtro
  return false
}

// Sessions first, then documents, each in its reply's order; the stable sort by date keeps that
// order within a day. An undated entry goes after every dated one.
export function entradasDaLinha(sessoes: Sessao[], docs: EntradaDocumento[], filtro: Filtro): EntradaDaLinha[] {
  const todas: EntradaDaLinha[] = [
    ...sessoes.map((sessao) => ({ data: sessao.data, sessao })),
    ...docs.map((doc) => ({ data: dataDoDocumento(doc), doc })),
  ]
  return todas
    .filter((e) => passa(e, filtro))
    .sort((a, b) => {
      if (a.data === b.data) return 0
      if (a.data === '') return 1
      if (b.data === '') return -1
      return a.data < b.data ? 1 : -1
    })
}

// How many items of each kind the patient has, whatever the filter.
export function contarTipos(sessoes: Sessao[], docs: EntradaDocumento[]): Record<TipoDeItem, number> {
  const contagem: Record<TipoDeItem, number> = { evolucao: 0, anotacao: 0, documento: 0, pdf: 0, imagem: 0 }
  for (const s of sessoes) for (const i of s.itens) contagem[i.tipo] = (contagem[i.tipo] ?? 0) + 1
  for (const d of docs) contagem[tipoDoDocumento(d)]++
  return contagem
}
