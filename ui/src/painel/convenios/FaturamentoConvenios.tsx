import { TelaPorVir } from '../TelaPorVir'

export function FaturamentoConvenios() {
  return <TelaPorVir />
}
