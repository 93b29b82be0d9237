// What the platform lists for the charges screen.

export interface Cobranca {
  id: string
  paciente_id: string
  paciente: string
  profissional_id: string
  profissional: string
  // A monthly fee's month (YYYY-MM); null for charges of sessions.
  competencia: string | null
  sessoes?: string[] | null
  valor: number | null
  vencimento?: string | null
  status?: string | null
  lembretes_enviados?: number
  ultimo_lembrete?: { status: string } | null
  pago_em?: string | null
  recibo_numero?: string | null
  pago_via?: string | null
  recibo_emitido?: boolean
  recibo_receita?: string | null
}

export interface ListaDeCobrancas {
  totais: { aberto: number; atrasado: number; recebido_mes: number }
  cobrancas: Cobranca[]
}

export interface Envio {
  id: string
  criado_em: string | null
  paciente_id: string
  paciente: string
  destino: string
  telefone: string | null
  valor: number
  origem: string
  passo: number | null
  status: string
  erro: string | null
}

export interface PreviaLembrete {
  destino: string
  nome: string
  telefone: string | null
  pode: boolean
  motivo: string | null
  texto: string | null
  pix: string | null
}

export type Situacao = 'abertas' | 'pagas'

export interface Oferecido {
  id: string
  nome_exibicao: string
}
