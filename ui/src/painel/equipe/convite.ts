// An invitation as the platform answers it, whether for a person just added or for a new
// invitation from a person's card: a link, shown once, and the moment it expires.

import { formatarData } from '../kit'
import type { LinkGerado } from './CaixaLink'

export const SEM_LINK_DO_CONVITE = 'A plataforma não mandou o link do convite. Gere um novo convite no cartão da pessoa.'

// The link dialog's contents for `nome`'s invitation, or null when the answer lacks the link or a
// date of expiry: there is nothing to show, and the screen says so instead.
export function lerConvite(nome: string, resposta: unknown): LinkGerado | null {
  if (typeof resposta !== 'object' || resposta === null) return null
  const { link, expira_em: expiraEm } = resposta as Record<string, unknown>
  if (typeof link !== 'string' || link === '') return null
  if (typeof expiraEm !== 'string' || !/^\d{4}-\d{2}-\d{2}/.test(expiraEm)) return null
  return {
    titulo: `Convite para ${nome}`,
    link,
    validade: `Vale até ${formatarData(expiraEm.slice(0, 10))} e só pode ser usado uma vez.`,
  }
}
