// What the income-tax screen decides from the platform's figures: which DARF comes next, which
// are overdue, and how each month's DARF stands. The figures themselves are the platform's.

import { mesesCurtos, nomesDosMeses } from '../kit'

export interface MesImposto {
  mes: string
  receita: number
  receita_painel: number
  ajuste: number
  despesas_mes: number
  opcao: 'legais' | 'simplificado' | string
  deducoes_legais: number
  simplificado: number
  base: number
  imposto_tabela: number | null
  reducao: number
  imposto: number | null
  acumulado: number
  darf: number | null
  vencimento: string
  darf_pago_em: string | null
  saldo_despesas: number
  inss: number
  dependentes: number
  pensao: number
}

export const rotuloDoMes = (mes: string) => `${mesesCurtos[Number(mes.slice(5, 7)) - 1]}/${mes.slice(0, 4)}`
export const nomeDoMes = (mes: string) => nomesDosMeses[Number(mes.slice(5, 7)) - 1]

export const primeiroDiaDoMes = (data: string) => `${data.slice(0, 7)}-01`

const aPagar = (m: MesImposto) => (m.darf ?? 0) > 0 && !m.darf_pago_em

// The first month before the current one whose DARF is unpaid and due today or later.
export const proximoDarf = (meses: MesImposto[], mesAtual: string, hoje: string) =>
  meses.find((m) => m.mes < mesAtual && aPagar(m) && m.vencimento >= hoje)

export const darfsVencidos = (meses: MesImposto[], hoje: string) => meses.filter((m) => aPagar(m) && m.vencimento < hoje)

// The months the table lists: up to the current one, and any later one that already has income.
export const mesesDaTabela = (meses: MesImposto[], mesAtual: string) => meses.filter((m) => m.mes <= mesAtual || m.receita > 0)

export type Situacao =
  | { tipo: 'antes_da_tabela' | 'em_andamento' | 'acumula' | 'sem_imposto' }
  | { tipo: 'pago'; em: string }
  | { tipo: 'a_pagar'; valor: number; vencimento: string; vencido: boolean }

export function situacaoDarf(m: MesImposto, mesAtual: string, hoje: string): Situacao {
  if (m.imposto === null) return { tipo: 'antes_da_tabela' }
  if (m.mes >= mesAtual) return { tipo: 'em_andamento' }
  if (m.darf_pago_em) return { tipo: 'pago', em: m.darf_pago_em }
  if (m.darf) return { tipo: 'a_pagar', valor: m.darf, vencimento: m.vencimento, vencido: m.vencimento < hoje }
  if ((m.imposto ?? 0) + m.acumulado > 0) return { tipo: 'acumula' }
  return { tipo: 'sem_imposto' }
}

// The years offered: this one and the one before, none before 2025.
export const anosOferecidos = (anoAtual: number) => [anoAtual - 1, anoAtual].filter((a) => a >= 2025)
