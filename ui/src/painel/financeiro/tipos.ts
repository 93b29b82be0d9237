// The month reply of GET /financeiro, as the finance screens use it.

export type Situacao = 'paga' | 'aberta' | 'atrasada' | 'isenta' | 'sem_cobranca' | 'nao_cobrada' | 'convenio'

// One attendance of the month (a consultation held or missed).
export interface LinhaAtendimento {
  consulta_id: string
  dia: string
  hora: string
  profissional: string
  paciente_id: string
  paciente: string
  forma: 'particular' | 'convenio' | string
  convenio: string | null
  status: 'realizada' | 'falta' | string
  valor: number
  situacao: Situacao | string
  pago_em: string | null
  valor_clinica: number
  valor_profissional: number
  mensalidade: boolean
  cobranca_sessoes?: number | null
  cobranca_id: string | null
}

export interface ProfissionalMes {
  id: string
  nome: string
  sessoes: number
  faltas: number
  valor: number
  recebido: number
  parte_clinica: number
  aluguel: number
  parte_profissional: number
  acerto: { pago_em: string } | null
}

export interface ConvenioMes {
  nome: string
  sessoes: number
  faltas: number
  valor: number
  recebido: number
}

export interface RespostaMes {
  mes: string
  total: { sessoes: number; faltas: number; taxa_faltas: number; valor: number; recebido: number; em_aberto: number }
  profissionais: ProfissionalMes[]
  pode_acertar: boolean
  mes_fechado: boolean
  convenios: ConvenioMes[]
  linhas: LinhaAtendimento[]
}
