import { TelaPorVir } from '../TelaPorVir'

export function TelaPendencias() {
  return <TelaPorVir titulo="Pedidos e alertas" />
}
