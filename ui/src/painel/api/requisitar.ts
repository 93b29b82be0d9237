// The panel window's fetch: every request of its screens becomes the core command `painel_http`,
// which relays it to the platform in effect. Only the path and the query go; the core adds the
// session and decides where the request goes.

import { invocar, textoDoErro } from '../../ponte'
import { deBase64, paraBase64 } from './base64'

export interface Pedido {
  metodo: string
  caminho: string
  tipo: string | null
  corpo: string | null
}

export interface RespostaPainel {
  status: number
  tipo: string | null
  disposicao: string | null
  corpo: string
}

export const CORPO_NAO_SUPORTADO = 'Tipo de corpo não suportado no app.'

// Statuses whose reply the web platform forbids to carry a body.
const SEM_CORPO = new Set([204, 205, 304])

// The body's bytes, or null for no body; a content type the body implies is set in `cabecalhos`
// when the caller gave none.
function bytesDoCorpo(corpo: unknown, cabecalhos: Headers): Uint8Array | null {
  if (corpo === null || corpo === undefined) return null
  if (typeof corpo === 'string') return new TextEncoder().encode(corpo)
  if (corpo instanceof ArrayBuffer) return new Uint8Array(corpo)
  if (corpo instanceof URLSearchParams) {
    if (!cabecalhos.has('content-type')) cabecalhos.set('content-type', 'application/x-www-form-urlencoded')
    return new TextEncoder().encode(corpo.toString())
  }
  throw new TypeError(CORPO_NAO_SUPORTADO)
}

export async function requisitarPeloApp(recurso: RequestInfo | URL, opcoes: RequestInit = {}): Promise<Response> {
  const pedido = recurso instanceof Request ? recurso : null
  const endereco = new URL(pedido ? pedido.url : String(recurso), window.location.href)
  const metodo = (opcoes.method ?? pedido?.method ?? 'GET').toUpperCase()
  const cabecalhos = new Headers(opcoes.headers ?? pedido?.headers ?? undefined)
  let corpo: unknown = opcoes.body
  if (corpo === undefined && pedido && metodo !== 'GET' && pedido.body !== null) {
    corpo = await pedido.clone().arrayBuffer()
  }
  const bytes = bytesDoCorpo(corpo, cabecalhos)

  const enviado: Pedido = {
    metodo,
    caminho: endereco.pathname + endereco.search,
    tipo: cabecalhos.get('content-type'),
    corpo: bytes === null ? null : paraBase64(bytes),
  }
  let resposta: RespostaPainel
  try {
    resposta = await invocar<RespostaPainel>('painel_http', { pedido: enviado })
  } catch (falha) {
    throw new TypeError(textoDoErro(falha))
  }

  const recebidos = new Headers()
  if (resposta.tipo !== null) recebidos.set('content-type', resposta.tipo)
  if (resposta.disposicao !== null) recebidos.set('content-disposition', resposta.disposicao)
  // A 205 or a 304 carries no body either: a Response built with one would throw, and the
  // screen would see a reply that did arrive as a lost connection.
  const corpoRecebido = SEM_CORPO.has(resposta.status) ? null : deBase64(resposta.corpo)
  return new Response(corpoRecebido, { status: resposta.status, headers: recebidos })
}
