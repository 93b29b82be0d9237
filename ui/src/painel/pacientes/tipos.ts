// The patient data of the patients' screens, as the platform answers it.

export type MensagemAutomatica =
  | 'confirmacao_agendamento'
  | 'lembrete_consulta'
  | 'link_online'
  | 'aviso_bloqueio'
  | 'oferta_encaixe'

export interface Cobranca {
  modo: 'por_sessao' | 'mensal' | 'isento' | null
  valor_mensal: number | null
  cobra_falta: boolean | null
}

// What a patient and a professional agreed: the part of a link that is sent on save.
export interface Termos {
  status: 'ativo' | 'encerrado'
  valor_sessao: number | null
  recorrente_frequencia: 'semanal' | 'quinzenal' | 'mensal' | null
  recorrente_dia_semana: number | null
  recorrente_hora: string | null
  recorrente_desde: string | null
  modalidade_preferida: 'presencial' | 'online' | null
  somente_presencial: boolean
  politica_remarcacao: string | null
  modo_link_online: string | null
  contatos: Partial<Record<MensagemAutomatica, boolean | null>>
  destino_lembrete: 'paciente' | 'responsavel' | 'ninguem' | null
  destino_cobranca: 'paciente' | 'responsavel' | 'financeiro' | 'ninguem' | null
  cobranca: Cobranca | null
}

// A link between the patient and one professional.
export interface Vinculo extends Termos {
  id: string
  profissional_id: string
  profissional: string
  sessoes_fixas_futuras: number
  pode_editar: boolean
}

export interface ItemPaciente {
  id: string
  nome: string
  telefone: string
  data_nascimento: string | null
  vinculos: { status: string; profissional: string }[]
  proxima: string | null
}

export interface Paciente {
  nome: string
  telefone: string
  data_nascimento: string | null
  cpf: string | null
  uf_pais: string | null
  como_chamar: string | null
  responsavel_nome: string | null
  responsavel_telefone: string | null
  responsavel_cpf: string | null
  financeiro_nome: string | null
  financeiro_telefone: string | null
  financeiro_cpf: string | null
  convenio_id: string | null
  convenio: string | null
  carteirinha: string | null
  nao_receber_mensagens: boolean
  aviso_privacidade_em: string | null
  ficha_preenchida_em: string | null
}

export interface ConsultaDoPaciente {
  id: string
  inicio: string
  profissional: string
  modalidade: string
  status: string
}

export interface FichaPaciente {
  paciente: Paciente
  vinculos: Vinculo[]
  consultas: ConsultaDoPaciente[]
}

export interface Convenio {
  id: string
  nome: string
}
