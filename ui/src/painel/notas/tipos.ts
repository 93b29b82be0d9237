// What GET /nfse answers, and what the core's NFS-e commands reply.

export interface ConfigNfse {
  ativo?: boolean
  ambiente?: number
  cnpj?: string | null
  razao_social?: string | null
  inscricao_municipal?: string | null
  municipio_ibge?: string | null
  op_simples?: number
  cod_trib_nacional?: string | null
  cod_trib_municipal?: string | null
  cod_nbs?: string | null
  aliquota_simples?: number | null
  descricao?: string | null
  serie?: string | null
  proximo_ndps?: string | number | null
  desde?: string | null
}

export interface Pendente {
  cobranca_id: string
  pago_em: string
  tomador?: string | null
  paciente: string
  tomador_cpf?: string | null
  valor: number
  situacao?: string | null
  erro?: string | null
}

export interface Emitida {
  id: string
  emitida_em: string
  numero?: string | null
  ambiente: number
  paciente?: string | null
  valor: number
  situacao: string
  cancelada_em?: string | null
  chave_acesso?: string | null
}

export interface DadosNfse {
  config?: ConfigNfse | null
  pendentes?: Pendente[]
  emitidas?: Emitida[]
}

export interface ResumoCertificado {
  titular: string
  cnpj: string | null
  validade: string
}

export interface ResultadoNfse {
  ok: boolean
  chave_acesso: string | null
  numero: string | null
  erro: string | null
}

export interface PropsListas {
  dados: DadosNfse
  recarregar: () => Promise<void>
}
