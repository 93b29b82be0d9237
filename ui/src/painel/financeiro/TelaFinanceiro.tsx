import { TelaPorVir } from '../TelaPorVir'

export function TelaFinanceiro() {
  return <TelaPorVir titulo="Financeiro" />
}
