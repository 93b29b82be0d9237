import { TelaPorVir } from '../TelaPorVir'

export function TelaImposto() {
  return <TelaPorVir titulo="Imposto de Renda" />
}
