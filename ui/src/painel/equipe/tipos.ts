// The clinic's people as the platform lists them, and the scale of what each may see of an agenda.

import type { CorEtiqueta, Opcao } from '../kit'
import type { Papel } from '../sessao'

export interface Permissao {
  escopo: 'clinica' | 'profissional'
  // The professional's id; null for the whole clinic.
  escopo_id: string | null
  nivel: number
}

export interface Pessoa {
  id: string
  nome: string
  email: string
  telefone: string | null
  papel: Papel
  ativo: boolean
  tem_login: boolean
  convite_pendente: boolean
  profissional: { id: string; nome_exibicao: string; conselho: string | null; registro_conselho: string | null } | null
  permissoes: Permissao[]
}

export interface RespostaEquipe {
  pessoas: Pessoa[]
  profissionais_sem_login: { id: string; nome_exibicao: string }[]
}

export const niveisAgenda: Opcao[] = [
  { valor: '0', texto: 'Não vê' },
  { valor: '1', texto: 'Só vê horários ocupados' },
  { valor: '2', texto: 'Vê nomes dos pacientes' },
  { valor: '3', texto: 'Pode marcar e editar' },
]

export const coresPapel: Record<Papel, CorEtiqueta> = {
  responsavel: 'roxo',
  profissional: 'azul',
  recepcao: 'cinza',
}
