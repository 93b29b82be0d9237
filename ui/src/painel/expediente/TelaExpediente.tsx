import { TelaPorVir } from '../TelaPorVir'

export function TelaExpediente() {
  return <TelaPorVir titulo="Expediente" />
}
