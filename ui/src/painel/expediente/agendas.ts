// Whose agenda a new block may close: the whole clinic (only for the clinic's responsible) and
// the professionals the user edits.

import type { Profissional } from '../kit'
import type { Acesso } from '../sessao'

// The choice's value for the whole clinic; a professional's is its id.
export const CLINICA_INTEIRA = 'clinica'

export interface Agendas {
  opcoes: { valor: string; texto: string }[]
  // The agenda chosen at first, or null when the user may close none.
  padrao: string | null
}

export function agendasDoBloqueio(profissionais: Profissional[] | undefined, acesso: Pick<Acesso, 'papel' | 'profissional_id'>): Agendas {
  const editaveis = (profissionais ?? []).filter((p) => p.nivel === 3)
  const clinica = acesso.papel === 'responsavel' ? [{ valor: CLINICA_INTEIRA, texto: 'Clínica inteira' }] : []
  const opcoes = [...clinica, ...editaveis.map((p) => ({ valor: p.id, texto: p.nome_exibicao }))]
  const proprio = editaveis.find((p) => p.id === acesso.profissional_id)
  const padrao = proprio?.id ?? editaveis[0]?.id ?? clinica[0]?.valor ?? null
  return { opcoes, padrao }
}
