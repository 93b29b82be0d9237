// @vitest-environment jsdom
import { atob as atobDoNode, btoa as btoaDoNode } from 'node:buffer'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { instalarNucleoFalso } from '../../teste/nucleoFalso'
import { deBase64, paraBase64 } from './base64'
import { CORPO_NAO_SUPORTADO, requisitarPeloApp, type Pedido, type RespostaPainel } from './requisitar'

// Node's Buffer is the independent oracle of base64 here.
const b64 = (bytes: Uint8Array | string) => Buffer.from(bytes).toString('base64')

const resposta = (status: number, corpo = '', tipo: string | null = null, disposicao: string | null = null): RespostaPainel => ({
  status,
  tipo,
  disposicao,
  corpo: b64(corpo),
})

let pedidos: Pedido[]
let proxima: RespostaPainel | (() => never)

beforeEach(() => {
  // jsdom's own btoa and atob are written in script and take minutes over megabytes; the web
  // view's and Node's are native.
  vi.stubGlobal('btoa', btoaDoNode)
  vi.stubGlobal('atob', atobDoNode)
  pedidos = []
  proxima = resposta(200, '{}', 'application/json')
  instalarNucleoFalso({
    painel_http: ({ pedido }) => {
      pedidos.push(pedido as Pedido)
      return typeof proxima === 'function' ? proxima() : proxima
    },
  })
})
afterEach(() => vi.unstubAllGlobals())

describe('requisitarPeloApp: the request', () => {
  it('sends only the path and query, the method in capitals, and no body for a GET', async () => {
    await requisitarPeloApp('https://outro.exemplo:8443/api/v1/agenda?de=2025-03-10&ate=2025-03-16#topo', { method: 'get' })
    await requisitarPeloApp('/api/v1/eu')
    expect(pedidos).toEqual([
      { metodo: 'GET', caminho: '/api/v1/agenda?de=2025-03-10&ate=2025-03-16', tipo: null, corpo: null },
      { metodo: 'GET', caminho: '/api/v1/eu', tipo: null, corpo: null },
    ])
  })

  // Body kinds: what was given, the content type given, what travels.
  const CORPOS: [string, () => BodyInit, string | undefined, string | null, string][] = [
    ['text', () => 'olá {"a":1}', 'application/json', 'application/json', b64('olá {"a":1}')],
    ['empty text', () => '', 'text/plain', 'text/plain', ''],
    ['array buffer', () => new Uint8Array([0, 255, 10, 128]).buffer, undefined, null, b64(new Uint8Array([0, 255, 10, 128]))],
    ['search parameters', () => new URLSearchParams({ busca: 'José & Ana', n: '1' }), undefined,
      'application/x-www-form-urlencoded', b64('busca=Jos%C3%A9+%26+Ana&n=1')],
    ['search parameters with a type of their own', () => new URLSearchParams({ a: 'b' }), 'text/plain', 'text/plain', b64('a=b')],
  ]
  it.each(CORPOS)('a %s body', async (_nome, corpo, tipoDado, tipo, base64) => {
    await requisitarPeloApp('/api/v1/x', { method: 'POST', body: corpo(), headers: tipoDado ? { 'Content-Type': tipoDado } : {} })
    expect(pedidos).toEqual([{ metodo: 'POST', caminho: '/api/v1/x', tipo, corpo: base64 }])
  })

  it.each([
    ['a blob', () => new Blob(['x'])],
    ['form data', () => new FormData()],
    ['a typed array', () => new Uint8Array([1, 2])],
    ['a stream', () => new ReadableStream()],
  ])('refuses %s before sending anything', async (_nome, corpo) => {
    await expect(requisitarPeloApp('/api/v1/x', { method: 'POST', body: corpo() as BodyInit })).rejects.toThrow(
      new TypeError(CORPO_NAO_SUPORTADO),
    )
    expect(pedidos).toEqual([])
  })

  it('takes a request object as the defaults, its body read from a copy, the options first', async () => {
    const pedido = new Request('https://plataforma.exemplo/api/auth/sign-out', {
      method: 'POST',
      body: '{}',
      headers: { 'content-type': 'application/json' },
    })
    await requisitarPeloApp(pedido)
    await requisitarPeloApp(pedido, { method: 'put', headers: { 'content-type': 'text/plain' }, body: 'novo' })
    expect(pedidos).toEqual([
      { metodo: 'POST', caminho: '/api/auth/sign-out', tipo: 'application/json', corpo: b64('{}') },
      { metodo: 'PUT', caminho: '/api/auth/sign-out', tipo: 'text/plain', corpo: b64('novo') },
    ])
    expect(pedido.bodyUsed).toBe(false)
  })
})

describe('requisitarPeloApp: the reply', () => {
  it('carries the status, the two headers and the body', async () => {
    proxima = resposta(201, 'relatório', 'text/csv', 'attachment; filename="a.csv"')
    const r = await requisitarPeloApp('/api/v1/x')
    expect(r.status).toBe(201)
    expect([...r.headers]).toEqual([
      ['content-disposition', 'attachment; filename="a.csv"'],
      ['content-type', 'text/csv'],
    ])
    expect(await r.text()).toBe('relatório')
  })

  it.each([204, 205, 304])('a %i comes back without a body', async (status) => {
    proxima = resposta(status, '', null)
    const r = await requisitarPeloApp('/api/v1/x')
    expect(r.status).toBe(status)
    expect(r.body).toBeNull()
  })

  it("the core's failure becomes a type error with its sentence", async () => {
    proxima = () => {
      throw 'Endereço não permitido.'
    }
    await expect(requisitarPeloApp('/api/v1/app/sair')).rejects.toThrow(new TypeError('Endereço não permitido.'))
  })

  it('a 2 MB binary body crosses both ways unchanged', async () => {
    const bytes = new Uint8Array(2 * 1024 * 1024 + 7)
    for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 7919 + (i >> 11)) & 0xff
    proxima = { status: 200, tipo: 'application/octet-stream', disposicao: null, corpo: b64(bytes) }
    const r = await requisitarPeloApp('/api/v1/x', { method: 'POST', body: bytes.buffer })
    expect(pedidos[0].corpo).toBe(b64(bytes))
    // Compared as whole buffers: an element-wise comparison of megabytes is slower than the test.
    expect(Buffer.from(await r.arrayBuffer()).equals(Buffer.from(bytes))).toBe(true)
    // Megabytes through jsdom's streams take seconds on a busy machine.
  }, 60_000)
})

describe('base64', () => {
  it.each([0, 1, 2, 3, 32767, 32768, 32769, 65536 * 3 + 1])('%i bytes match the standard encoding and come back', (n) => {
    const bytes = new Uint8Array(n).map((_, i) => (i * 31 + 7) & 0xff)
    expect(paraBase64(bytes)).toBe(b64(bytes))
    expect(Buffer.from(deBase64(b64(bytes))).equals(Buffer.from(bytes))).toBe(true)
  })
})
