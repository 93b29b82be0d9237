import { TelaPorVir } from '../TelaPorVir'

export function TelaCobrancas() {
  return <TelaPorVir titulo="Cobranças" />
}
