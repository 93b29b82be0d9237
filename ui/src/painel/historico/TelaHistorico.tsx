import { TelaPorVir } from '../TelaPorVir'

export function TelaHistorico() {
  return <TelaPorVir titulo="Histórico" />
}
