import { TelaPorVir } from '../TelaPorVir'

export function TelaMensagens() {
  return <TelaPorVir titulo="Mensagens" />
}
