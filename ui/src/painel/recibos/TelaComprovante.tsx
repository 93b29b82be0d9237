import { TelaPorVir } from '../TelaPorVir'

export function TelaComprovante(_: { id: string }) {
  return <TelaPorVir titulo="Comprovante" />
}
