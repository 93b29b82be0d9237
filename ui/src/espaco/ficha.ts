// The platform's patient record as the "Dados cadastrais" and "Atendimentos" tabs read and send it.
import type { ConsultaPainel } from './tipos'

export interface CampoDaFicha {
  chave: string
  rotulo: string
  grupo: string
  tipo?: 'date'
}

const PACIENTE = 'Paciente'
const RESPONSAVEL = 'Responsável legal (menor de idade)'
const FINANCEIRO = 'Quem paga (se for outra pessoa)'

export const camposDaFicha: CampoDaFicha[] = [
  { chave: 'nome', rotulo: 'Nome completo', grupo: PACIENTE },
  { chave: 'como_chamar', rotulo: 'Como prefere ser chamado(a)', grupo: PACIENTE },
  { chave: 'telefone', rotulo: 'Telefone (WhatsApp)', grupo: PACIENTE },
  { chave: 'data_nascimento', rotulo: 'Data de nascimento', grupo: PACIENTE, tipo: 'date' },
  { chave: 'cpf', rotulo: 'CPF', grupo: PACIENTE },
  { chave: 'uf_pais', rotulo: 'Estado (ou país, se fora do Brasil)', grupo: PACIENTE },
  { chave: 'responsavel_nome', rotulo: 'Nome', grupo: RESPONSAVEL },
  { chave: 'responsavel_telefone', rotulo: 'Telefone', grupo: RESPONSAVEL },
  { chave: 'responsavel_cpf', rotulo: 'CPF', grupo: RESPONSAVEL },
  { chave: 'financeiro_nome', rotulo: 'Nome', grupo: FINANCEIRO },
  { chave: 'financeiro_telefone', rotulo: 'Telefone', grupo: FINANCEIRO },
  { chave: 'financeiro_cpf', rotulo: 'CPF', grupo: FINANCEIRO },
  { chave: 'carteirinha', rotulo: 'Carteirinha do convênio', grupo: 'Convênio' },
]

export const chavesDaFicha: string[] = [...camposDaFicha.map((c) => c.chave), 'convenio_id']

export const nomesDoStatus: Record<string, string> = {
  agendada: 'Agendado',
  confirmada: 'Confirmado',
  realizada: 'Realizado',
  falta: 'Falta',
  cancelada_paciente: 'Cancelado pelo paciente',
  cancelada_profissional: 'Cancelado por você',
}

// The form's values from the record: every key as text, a number as its decimal text, a missing
// or null value as the empty text.
export function valoresDaFicha(paciente: Record<string, unknown>): Record<string, string> {
  const valores: Record<string, string> = {}
  for (const chave of chavesDaFicha) {
    const valor = paciente[chave]
    valores[chave] = valor === null || valor === undefined ? '' : String(valor)
  }
  return valores
}

// What "Salvar no painel" sends: all 14 keys, trimmed, an empty one as null; the phone exactly as
// typed, never null.
export function dadosParaSalvar(valores: Record<string, string>): Record<string, string | null> {
  const dados: Record<string, string | null> = {}
  for (const chave of chavesDaFicha) {
    const limpo = (valores[chave] ?? '').trim()
    dados[chave] = limpo === '' ? null : limpo
  }
  dados.telefone = valores.telefone ?? ''
  return dados
}

const dois = (n: number) => String(n).padStart(2, '0')

// The local moment in the form the appointments' starts use: 2024-05-01T14:30.
export function agoraLocal(agora = new Date()): string {
  return (
    `${agora.getFullYear()}-${dois(agora.getMonth() + 1)}-${dois(agora.getDate())}` +
    `T${dois(agora.getHours())}:${dois(agora.getMinutes())}`
  )
}

// Upcoming appointments (starting now or later) soonest first; past ones latest first. The
// platform sends them newest first.
export function separarConsultas(consultas: ConsultaPainel[], agora: string) {
  const proximas = consultas.filter((c) => c.inicio >= agora).reverse()
  const anteriores = consultas.filter((c) => c.inicio < agora)
  return { proximas, anteriores }
}

export const STATUS_COM_SESSAO = new Set(['realizada', 'confirmada', 'agendada'])
