// The links the team's screen shows once, as the platform answers them: an invitation (for a
// person just added or from a person's card), a link and the moment it expires; a new password,
// a link. An answer without them has nothing to show, and the screen says so in words.

import { formatarData } from '../kit'
import { VALIDADE_DA_SENHA, type LinkGerado } from './CaixaLink'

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

export const SEM_LINK_DA_SENHA = 'A plataforma não mandou o link de nova senha. Peça outro no cartão da pessoa.'

// The link dialog's contents for `nome`'s new password, or null when the answer lacks the link.
export function lerLinkDeSenha(nome: string, resposta: unknown): LinkGerado | null {
  if (typeof resposta !== 'object' || resposta === null) return null
  const { link } = resposta as Record<string, unknown>
  if (typeof link !== 'string' || link === '') return null
  return { titulo: `Nova senha para ${nome}`, link, validade: VALIDADE_DA_SENHA }
}
