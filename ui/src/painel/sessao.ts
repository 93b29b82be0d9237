// The signed-in user's record, as GET /eu answers it, shared by every screen.

import { createContext, useContext } from 'react'

export type Papel = 'responsavel' | 'profissional' | 'recepcao'

export interface Acesso {
  usuario_id: string
  nome: string
  papel: Papel
  profissional_id: string | null
  clinica_id: string
  clinica_nome: string
}

export interface Eu {
  login: { nome: string; email: string; doisFatores: boolean }
  acesso: Acesso
  acessos: { clinica_id: string; clinica_nome: string }[]
  exige2fa: boolean
}

export interface ValorSessao {
  eu: Eu
  recarregar: () => Promise<void>
}

export const ContextoSessao = createContext<ValorSessao | null>(null)

export function usarSessao(): ValorSessao {
  const valor = useContext(ContextoSessao)
  if (valor === null) throw new Error('ProvedorSessao ausente')
  return valor
}
