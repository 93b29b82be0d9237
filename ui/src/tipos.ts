// The replies of the core that the main window reads.

export type EstadoDaSenha = 'aberto' | 'trancado' | 'nao'

export interface EstadoApp {
  pasta_cofre: string | null
  servidor: string
  conectado: boolean
  versao: string
  profissional: string | null
  avisos: boolean
  senha: EstadoDaSenha
}

export interface ProtecaoDisco {
  estado: 'ligada' | 'desligada' | 'desconhecida'
  nome: string
  detalhe: string
}

export interface Usuario {
  nome: string
  email: string
  clinica: string
  papel: string
  profissional_id: string | null
}

export interface ProfissionalPainel {
  id: string
  nome: string
}

export interface PacienteCofre {
  caminho: string
  nome: string
  paciente_id: string | null
  encerrado: boolean
  documentos: number
}
