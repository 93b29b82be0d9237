import { TelaPorVir } from '../TelaPorVir'

export function TelaDistribuicao() {
  return <TelaPorVir titulo="Distribuição" />
}
