import { TelaPorVir } from '../TelaPorVir'

export function TelaSeguranca() {
  return <TelaPorVir titulo="Segurança" />
}
