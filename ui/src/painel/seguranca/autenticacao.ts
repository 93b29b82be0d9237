// The security screen's calls to the authentication endpoints, each settled as its data or as the
// sentence to show. A call the relay could not carry fails without an error object: the user reads
// the panel's no-connection sentence, never the transport's own (English) text.

import { SEM_CONEXAO } from '../api/api'
import { clienteAuth } from '../conta/clienteAuth'
import { traduzirErroAuth, type ErroAuth } from './traduzirErroAuth'

export type Resultado<T> = { dados: T; erro?: undefined } | { dados?: undefined; erro: string }

// `exigeDados`: a reply without data is a failure too (the caller needs what it holds).
async function resolver<T>(chamada: () => Promise<{ data?: T | null; error?: ErroAuth | null }>, exigeDados = false): Promise<Resultado<T>> {
  try {
    const { data, error } = await chamada()
    if (error || (exigeDados && (data === null || data === undefined))) return { erro: traduzirErroAuth(error) }
    return { dados: data as T }
  } catch {
    return { erro: SEM_CONEXAO }
  }
}

export interface Ativacao {
  method?: string
  totpURI?: string
  backupCodes?: string[]
}

export const ativarDoisFatores = (password: string) =>
  resolver<Ativacao>(() => clienteAuth().twoFactor.enable({ password }) as never, true)

export const confirmarCodigo = (code: string) => resolver<unknown>(() => clienteAuth().twoFactor.verifyTotp({ code }) as never)

export const gerarCodigos = (password: string) =>
  resolver<{ backupCodes?: string[] }>(() => clienteAuth().twoFactor.generateBackupCodes({ password }) as never, true)

export const trocarSenha = (currentPassword: string, newPassword: string) =>
  resolver<unknown>(() => clienteAuth().changePassword({ currentPassword, newPassword, revokeOtherSessions: true }) as never)

export const sairDeTodos = () => resolver<unknown>(() => clienteAuth().revokeSessions() as never)

// The key an authenticator asks for when the QR code cannot be read: the URI's `secret`.
export function chaveDoUri(uri: string): string {
  try {
    return new URL(uri).searchParams.get('secret') ?? ''
  } catch {
    return ''
  }
}
