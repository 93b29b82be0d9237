import { TelaPorVir } from '../TelaPorVir'

export function RepasseEConvenios() {
  return <TelaPorVir />
}
