// The authentication endpoints' failures as the sentences the user reads.

export interface ErroAuth {
  code?: string
  status?: number
  message?: string
}

const FRASES: Record<string, string> = {
  INVALID_EMAIL_OR_PASSWORD: 'E-mail ou senha incorretos.',
  INVALID_CODE: 'Código incorreto. Confira no aplicativo autenticador.',
  INVALID_TWO_FACTOR_COOKIE: 'O tempo para digitar o código acabou. Entre de novo.',
  INVALID_BACKUP_CODE: 'Código de recuperação inválido.',
  INVALID_PASSWORD: 'Senha incorreta.',
  PASSWORD_TOO_SHORT: 'A senha precisa ter pelo menos 10 caracteres.',
  TOO_MANY_ATTEMPTS: 'Muitas tentativas. Espere um minuto e tente de novo.',
  ACCOUNT_LOCKED: 'Muitas tentativas erradas. Espere alguns minutos.',
}

export function traduzirErroAuth(erro: ErroAuth | null | undefined): string {
  if (erro?.code && Object.hasOwn(FRASES, erro.code)) return FRASES[erro.code]
  if (erro?.status === 429) return FRASES.TOO_MANY_ATTEMPTS
  return erro?.message || 'Algo deu errado.'
}
