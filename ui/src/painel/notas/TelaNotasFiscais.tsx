import { TelaPorVir } from '../TelaPorVir'

export function TelaNotasFiscais() {
  return <TelaPorVir titulo="Notas fiscais" />
}
