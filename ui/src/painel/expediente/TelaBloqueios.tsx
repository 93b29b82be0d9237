import { TelaPorVir } from '../TelaPorVir'

export function TelaBloqueios() {
  return <TelaPorVir titulo="Bloqueios" />
}
