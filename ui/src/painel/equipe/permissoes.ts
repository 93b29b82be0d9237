// What a person may see of the agendas: one level for the whole clinic and, above it, a level
// per professional.

import type { Permissao } from './tipos'

export function nivelDaClinica(permissoes: Permissao[]): number {
  return permissoes.find((p) => p.escopo === 'clinica')?.nivel ?? 0
}

export function niveisEspecificos(permissoes: Permissao[]): Record<string, number> {
  const niveis: Record<string, number> = {}
  for (const p of permissoes) if (p.escopo === 'profissional' && p.escopo_id !== null) niveis[p.escopo_id] = p.nivel
  return niveis
}

// A professional's level as shown: never below the clinic's, which already covers it.
export const nivelMostrado = (geral: number, especificos: Record<string, number>, id: string) => Math.max(especificos[id] ?? 0, geral)

// The list to store: the clinic's level when there is one, then only the professionals shown
// (`ids`) whose level goes above it.
export function permissoesParaSalvar(geral: number, especificos: Record<string, number>, ids: string[]): Permissao[] {
  const lista: Permissao[] = geral > 0 ? [{ escopo: 'clinica', escopo_id: null, nivel: geral }] : []
  for (const id of ids) {
    const nivel = nivelMostrado(geral, especificos, id)
    if (nivel > geral) lista.push({ escopo: 'profissional', escopo_id: id, nivel })
  }
  return lista
}
