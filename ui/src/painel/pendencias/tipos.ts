// What GET /pendencias answers.

export interface Alerta {
  id: string
  tipo: string
  descricao: string
  detalhe: string | null
  paciente: string | null
  paciente_id: string | null
  telefone: string | null
  profissional: string | null
  criado_em: string | null
}

export interface PedidoRemarcacao {
  id: string
  paciente: string | null
  consulta_inicio: string | null
  profissional: string
  criado_em: string | null
  pode_responder: boolean
  sugeridos: string[]
}

export interface EntradaEspera {
  id: string
  paciente: string
  paciente_id: string
  telefone: string
  profissional: string | null
  preferencia: string | null
  criado_em: string | null
}

export interface Pendencias {
  triagens?: number
  alertas: Alerta[]
  pedidos: PedidoRemarcacao[]
  espera: EntradaEspera[]
}
