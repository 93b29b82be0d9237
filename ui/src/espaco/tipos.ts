// The core's replies that the workspace, the patient page and its dialogs read.
import type { TipoDeItem } from '../comum/tiposDeItem'

export interface EntradaDocumento {
  caminho: string
  nome: string
  tipo: 'md' | 'pdf'
  alterado_em: string
}

export interface ItemSessao {
  caminho: string
  nome: string
  tipo: TipoDeItem
  alterado_em: string
}

export interface Sessao {
  caminho: string
  data: string
  rotulo: string
  itens: ItemSessao[]
}

export interface ResultadoBusca {
  caminho: string
  pasta: string
  paciente: string
  titulo: string
  tipo: TipoDeItem
  data: string
  trecho: string
  encerrado: boolean
}

export interface DocumentoCriado {
  caminho: string
  aviso: string | null
}

export interface Modelo {
  id: string
  titulo: string
  base: string
  nota: string
  texto: string
}

export interface PacientePainel {
  id: string
  nome: string
  data_nascimento: string | null
}

export interface VinculoPainel {
  profissional: string
  status: string
  data_inicio?: string | null
  data_fim?: string | null
}

export interface ConsultaPainel {
  id: string | number
  inicio: string
  status: string
  modalidade?: string | null
  profissional: string
}

export interface FichaPaciente {
  paciente: Record<string, unknown>
  vinculos?: VinculoPainel[]
  consultas?: ConsultaPainel[]
}
