import type { RespostaMes } from './tipos'

export function AtendimentosMes(_: {
  dados: RespostaMes
  nomes: boolean
  aoMudarNomes: (nomes: boolean) => void
  baixar: () => Promise<unknown>
  recarregar: () => Promise<void>
}) {
  return null
}
