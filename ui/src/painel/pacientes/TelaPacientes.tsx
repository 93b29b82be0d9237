import { TelaPorVir } from '../TelaPorVir'

export function TelaPacientes(_: { abrirNovo?: boolean }) {
  return <TelaPorVir titulo="Pacientes" />
}
