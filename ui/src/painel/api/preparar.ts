// The panel window's set-up: the API client goes through the core's relay, files the platform
// sends are saved by the core, and the NFS-e operations are the core's commands.

import { invocar } from '../../ponte'
import { configurarApi, type AdaptadorNfse } from './api'
import { paraBase64 } from './base64'
import { requisitarPeloApp } from './requisitar'

// Filled by PainelApp when it mounts; until then a 401 only fails its call.
let aoSairDoPainel: (() => void) | null = null

export function definirAoSair(acao: (() => void) | null): void {
  aoSairDoPainel = acao
}

export async function salvarPeloApp(nome: string, conteudo: Blob): Promise<void> {
  const bytes = new Uint8Array(await conteudo.arrayBuffer())
  await invocar('painel_salvar_arquivo', { nome, corpo: paraBase64(bytes) })
}

export const nfsePeloApp: AdaptadorNfse = {
  certificado: () => invocar('nfse_certificado'),
  escolherCertificado: (senha) => invocar('nfse_escolher_certificado', { senha }),
  esquecerCertificado: () => invocar('nfse_esquecer_certificado'),
  emitir: (cobranca) => invocar('nfse_emitir', { cobranca }),
  cancelar: (nota, motivo, justificativa) => invocar('nfse_cancelar', { nota, motivo, justificativa }),
}

export function prepararPainel(): void {
  configurarApi({
    baseURL: '',
    fetch: requisitarPeloApp,
    aoSair: () => aoSairDoPainel?.(),
    salvarArquivo: salvarPeloApp,
    nfse: nfsePeloApp,
  })
}
