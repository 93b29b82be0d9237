import { TelaPorVir } from '../TelaPorVir'

export function TelaRegras() {
  return <TelaPorVir titulo="Regras de atendimento" />
}
