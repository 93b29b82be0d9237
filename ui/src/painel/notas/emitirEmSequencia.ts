// The issue run: one payment at a time, in list order, stopping at the first failure; the lists
// are reloaded once at the end, however the run ended.

import { textoDoErro } from '../../ponte'
import type { Pendente, ResultadoNfse } from './tipos'

export interface PassosDaEmissao {
  emitir: (cobranca: string) => Promise<unknown>
  // The payment being issued, or null once the run is over.
  marcar: (cobranca: string | null) => void
  anotar: (cobranca: string, mensagem: string) => void
  recarregar: () => Promise<void>
}

export const NAO_EMITIU = 'Não foi possível emitir.'

export async function emitirEmSequencia(pagamentos: Pendente[], passos: PassosDaEmissao): Promise<void> {
  for (const { cobranca_id: cobranca } of pagamentos) {
    passos.marcar(cobranca)
    let resultado: Partial<ResultadoNfse> | null
    try {
      resultado = (await passos.emitir(cobranca)) as Partial<ResultadoNfse> | null
    } catch (falha) {
      passos.anotar(cobranca, textoDoErro(falha))
      break
    }
    if (resultado?.ok !== true) {
      passos.anotar(cobranca, resultado?.erro || NAO_EMITIU)
      break
    }
    passos.anotar(cobranca, `Nota ${resultado.numero ?? ''} emitida.`)
  }
  passos.marcar(null)
  await passos.recarregar()
}
