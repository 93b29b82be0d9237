import { TelaPorVir } from '../TelaPorVir'

export function TelaDados() {
  return <TelaPorVir titulo="Dados cadastrais" />
}
