// The fields of the clinic's and of a professional's record, as the screen lays them out.

import type { Opcao } from '../kit'

export interface CampoDeTexto {
  campo: string
  rotulo: string
  limite: number
  ajuda?: string
  placeholder?: string
  tipo?: 'email'
}

export const tiposDeClinica: Opcao[] = [
  { valor: 'pf_autonomo', texto: 'Autônomo (CPF)' },
  { valor: 'pj_cnpj', texto: 'Empresa (CNPJ)' },
]

// The councils offered, in this order; the empty choice stores null.
export const conselhos = ['CRP', 'CRM', 'CRO', 'CREFITO', 'CRFa', 'CRN', 'CRESS', 'COREN']

export const opcoesDeConselho: Opcao[] = [{ valor: '', texto: '—' }, ...conselhos.map((c) => ({ valor: c, texto: c }))]

export const camposDaClinicaDepoisDoTipo: CampoDeTexto[] = [
  { campo: 'endereco', rotulo: 'Endereço', limite: 200, ajuda: 'Rua, número, sala e bairro. Sai nos documentos e no contrato.' },
  { campo: 'cidade', rotulo: 'Cidade', limite: 80, ajuda: 'Usada em "Cidade, data" no fim dos documentos.' },
  { campo: 'uf', rotulo: 'UF', limite: 2, placeholder: 'CE' },
  { campo: 'telefone_contato', rotulo: 'Telefone de contato', limite: 40, ajuda: 'O que sai no timbre.' },
  { campo: 'email_contato', rotulo: 'E-mail de contato', limite: 120, tipo: 'email' },
]

export const camposDoProfissionalAntesDoConselho: CampoDeTexto[] = [
  {
    campo: 'nome_completo',
    rotulo: 'Nome completo (ou social) nos documentos',
    limite: 120,
    ajuda: 'Vai na assinatura. Se ficar vazio, usa o nome de exibição.',
  },
  {
    campo: 'nome_exibicao',
    rotulo: 'Nome de exibição',
    limite: 80,
    ajuda: 'É como o assistente do WhatsApp chama você para os pacientes (ex.: Dra. Marina).',
  },
  { campo: 'profissao', rotulo: 'Profissão na assinatura', limite: 60, ajuda: 'Ex.: "Psicóloga" ou "Psicólogo". Vazio = "Psicóloga(o)".' },
]

export const camposDoProfissionalDepoisDoConselho: CampoDeTexto[] = [
  { campo: 'registro_conselho', rotulo: 'Número do registro', limite: 40, placeholder: '11/12345' },
  { campo: 'especialidade', rotulo: 'Especialidade ou abordagem', limite: 120 },
  { campo: 'titulacao', rotulo: 'Titulação', limite: 200, ajuda: 'Exigida no parecer psicológico (ex.: Especialista em Psicologia Clínica).' },
  { campo: 'documento_fiscal', rotulo: 'CPF ou CNPJ para recibos', limite: 20 },
  { campo: 'contato_documentos', rotulo: 'Contato no timbre', limite: 120, ajuda: 'Telefone e/ou e-mail. Vazio = o da clínica.' },
  {
    campo: 'endereco_atendimento',
    rotulo: 'Endereço de atendimento (se for outro)',
    limite: 200,
    ajuda: 'Só se atender em endereço diferente do da clínica.',
  },
  { campo: 'cidade_atendimento', rotulo: 'Cidade (se for outra)', limite: 80 },
  { campo: 'uf_atendimento', rotulo: 'UF', limite: 2 },
]
