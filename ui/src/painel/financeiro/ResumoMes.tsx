import type { RespostaMes } from './tipos'

export function ResumoMes(_: { dados: RespostaMes; recarregar: () => Promise<void> }) {
  return null
}
