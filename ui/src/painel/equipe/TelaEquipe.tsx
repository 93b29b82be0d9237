import { TelaPorVir } from '../TelaPorVir'

export function TelaEquipe() {
  return <TelaPorVir titulo="Equipe" />
}
