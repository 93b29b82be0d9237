import { TelaPorVir } from '../TelaPorVir'

export function TelaPaciente(_: { id: string }) {
  return <TelaPorVir titulo="Paciente" />
}
