import { TelaPorVir } from '../TelaPorVir'

export function TelaAgenda() {
  return <TelaPorVir titulo="Agenda" />
}
