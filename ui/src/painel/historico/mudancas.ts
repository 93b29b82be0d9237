// What an audit entry changed: the fields of an update whose value differs from before.

export interface EntradaAuditoria {
  id: string
  criado_em?: string | null
  quem: string
  acao: string
  tabela: string
  antes: Record<string, unknown> | null
  depois: Record<string, unknown> | null
}

export interface Mudanca {
  campo: string
  antes: unknown
  depois: unknown
}

// Bookkeeping that changes with every write and says nothing about what the user did.
const NUNCA_LISTADOS = new Set(['id', 'clinica_id', 'criado_em', 'atualizado_em'])
const MAXIMO_DE_MUDANCAS = 8

export function textoDoValor(valor: unknown): string {
  if (valor === undefined || valor === null || valor === '') return 'vazio'
  if (typeof valor === 'object') return JSON.stringify(valor)
  return String(valor)
}

const mesmoJson = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b)

export function mudancasDaEntrada({ acao, antes, depois }: Pick<EntradaAuditoria, 'acao' | 'antes' | 'depois'>): Mudanca[] {
  if (acao !== 'update' || !depois) return []
  return Object.keys(depois)
    .filter((campo) => !NUNCA_LISTADOS.has(campo))
    .filter((campo) => !antes || !(campo in antes) || !mesmoJson(antes[campo], depois[campo]))
    .slice(0, MAXIMO_DE_MUDANCAS)
    .map((campo) => ({ campo, antes: antes?.[campo], depois: depois[campo] }))
}
