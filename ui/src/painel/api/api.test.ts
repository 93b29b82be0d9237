// @vitest-environment jsdom
// The API client as the panel window sets it up: every call goes through the stand-in core.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { instalarNucleoFalso, type Manipulador } from '../../teste/nucleoFalso'
import { adaptadorNfse, baixarArquivo, chamarApi, configurarApi, ErroApi, SEM_CONEXAO } from './api'
import { comConsulta, rota } from './caminhos'
import { definirAoSair, prepararPainel } from './preparar'
import type { Pedido, RespostaPainel } from './requisitar'

const b64 = (texto: string) => Buffer.from(texto).toString('base64')
const texto = (base64: string | null) => (base64 === null ? null : Buffer.from(base64, 'base64').toString())

let pedidos: Pedido[]
let respostas: (RespostaPainel | string)[]
let nucleo: ReturnType<typeof instalarNucleoFalso>
const aoSair = vi.fn()

function instalar(mais: Record<string, Manipulador> = {}) {
  nucleo = instalarNucleoFalso({
    painel_http: ({ pedido }) => {
      pedidos.push(pedido as Pedido)
      const r = respostas.shift()!
      if (typeof r === 'string') throw r
      return r
    },
    ...mais,
  })
}

const json = (status: number, valor: unknown, extra: Partial<RespostaPainel> = {}): RespostaPainel => ({
  status,
  tipo: 'application/json',
  disposicao: null,
  corpo: b64(JSON.stringify(valor)),
  ...extra,
})

beforeEach(() => {
  pedidos = []
  respostas = []
  aoSair.mockReset()
  prepararPainel()
  definirAoSair(aoSair)
  instalar()
})
afterEach(() => {
  definirAoSair(null)
  vi.unstubAllGlobals()
})

async function falha(promessa: Promise<unknown>) {
  try {
    await promessa
  } catch (erro) {
    return erro
  }
  throw new Error('did not fail')
}

describe('chamarApi', () => {
  it('a GET asks for JSON and sends no body; a POST sends the JSON text', async () => {
    respostas.push(json(200, { total: 3 }), json(200, { ok: true }))
    expect(await chamarApi('/pendencias/contagem')).toEqual({ total: 3 })
    expect(await chamarApi('/eu/clinica', { metodo: 'POST', corpo: { clinica_id: 'c2' } })).toEqual({ ok: true })
    expect(pedidos.map((p) => [p.metodo, p.caminho, p.tipo, texto(p.corpo)])).toEqual([
      ['GET', '/api/v1/pendencias/contagem', null, null],
      ['POST', '/api/v1/eu/clinica', 'application/json', '{"clinica_id":"c2"}'],
    ])
  })

  // Replies that are not a JSON object all read as an empty object.
  it.each([
    ['204', { status: 204, tipo: null, disposicao: null, corpo: '' }],
    ['205', { status: 205, tipo: null, disposicao: null, corpo: '' }],
    ['an empty 200', { status: 200, tipo: null, disposicao: null, corpo: '' }],
    ['HTML', { status: 200, tipo: 'text/html', disposicao: null, corpo: b64('<p>oi</p>') }],
  ])('%s gives an empty object', async (_nome, r) => {
    respostas.push(r)
    expect(await chamarApi('/x')).toEqual({})
  })

  it('a 304 arrives as what it is, never as a lost connection', async () => {
    respostas.push({ status: 304, tipo: null, disposicao: null, corpo: '' })
    const erro = (await falha(chamarApi('/x'))) as ErroApi
    expect([erro.status, erro.codigo, erro.message]).toEqual([304, 'erro', 'Algo deu errado.'])
  })

  it.each([
    [422, { erro: 'invalido', mensagem: 'Data no passado.' }, 'invalido', 'Data no passado.'],
    [500, {}, 'erro', 'Algo deu errado.'],
    [403, { mensagem: 'Sem permissão.' }, 'erro', 'Sem permissão.'],
    [401, { mensagem: 'Sessão expirada.' }, 'erro', 'Sessão expirada.'],
  ])('a %i fails with its code and sentence', async (status, corpo, codigo, mensagem) => {
    respostas.push(json(status, corpo))
    const erro = (await falha(chamarApi('/x'))) as ErroApi
    expect(erro).toBeInstanceOf(ErroApi)
    expect([erro.status, erro.codigo, erro.message]).toEqual([status, codigo, mensagem])
    expect(aoSair).toHaveBeenCalledTimes(status === 401 ? 1 : 0)
  })

  it("a refusal of the core's relay is a lost connection, without the core's sentence", async () => {
    respostas.push('Endereço não permitido.')
    const erro = (await falha(chamarApi('/x'))) as ErroApi
    expect([erro.status, erro.codigo, erro.message]).toEqual([0, 'sem_conexao', SEM_CONEXAO])
  })

  it('an abort is passed on unchanged', async () => {
    const controle = new AbortController()
    const abortada = Object.assign(new Error('parou'), { name: 'AbortError' })
    configurarApi({ baseURL: '', fetch: async () => Promise.reject(abortada) })
    expect(await falha(chamarApi('/x', { sinal: controle.signal }))).toBe(abortada)
  })
})

describe('baixarArquivo', () => {
  it("posts the JSON body and hands the platform's bytes and proposed name to the core", async () => {
    const salvos: unknown[] = []
    instalar({
      painel_salvar_arquivo: (argumentos) => {
        salvos.push(argumentos)
        return true
      },
    })
    respostas.push({ status: 200, tipo: 'text/csv', disposicao: 'attachment; filename="março.csv"; filename*=x', corpo: b64('a;b\n1;2\n') })
    expect(await baixarArquivo('/financeiro/planilha', { mes: '2025-03' }, 'planilha.csv')).toBeUndefined()
    expect(pedidos.map((p) => [p.metodo, p.caminho, p.tipo, texto(p.corpo)])).toEqual([
      ['POST', '/api/v1/financeiro/planilha', 'application/json', '{"mes":"2025-03"}'],
    ])
    expect(salvos).toEqual([{ nome: 'março.csv', corpo: b64('a;b\n1;2\n') }])
  })

  it('uses the default name without a quoted file name, and fails with the sentence of the core', async () => {
    instalar({
      painel_salvar_arquivo: ({ nome }) => {
        throw `sem espaço para ${nome}`
      },
    })
    respostas.push({ status: 200, tipo: null, disposicao: 'attachment; filename=solto.csv', corpo: '' })
    expect(await falha(baixarArquivo('/x', {}, 'padrao.csv'))).toBe('sem espaço para padrao.csv')
  })

  it('a refused download fails with the platform sentence and a 401 signs out', async () => {
    respostas.push(json(401, { mensagem: 'Sessão expirada.' }))
    const erro = (await falha(baixarArquivo('/x', {}, 'a'))) as ErroApi
    expect([erro.status, erro.message]).toEqual([401, 'Sessão expirada.'])
    expect(aoSair).toHaveBeenCalledTimes(1)
    expect(nucleo.nomes()).toEqual(['painel_http'])
  })
})

describe('the NFS-e adapter', () => {
  it('sends each operation as its command with its arguments', async () => {
    instalar(Object.fromEntries(['nfse_certificado', 'nfse_escolher_certificado', 'nfse_esquecer_certificado', 'nfse_emitir', 'nfse_cancelar'].map((c) => [c, () => c])))
    const nfse = adaptadorNfse()!
    expect(await nfse.certificado()).toBe('nfse_certificado')
    await nfse.escolherCertificado('s3nh@')
    await nfse.esquecerCertificado()
    await nfse.emitir('c-1')
    await nfse.cancelar('n-1', 2, 'Erro de digitação no valor.')
    expect(nucleo.enviados).toEqual([
      { comando: 'nfse_certificado', argumentos: {} },
      { comando: 'nfse_escolher_certificado', argumentos: { senha: 's3nh@' } },
      { comando: 'nfse_esquecer_certificado', argumentos: {} },
      { comando: 'nfse_emitir', argumentos: { cobranca: 'c-1' } },
      { comando: 'nfse_cancelar', argumentos: { nota: 'n-1', motivo: 2, justificativa: 'Erro de digitação no valor.' } },
    ])
  })

  it("fails with the core's sentence until the commands exist", async () => {
    expect(await falha(adaptadorNfse()!.emitir('c-1'))).toBe('Ainda não disponível.')
  })
})

describe('paths built from data', () => {
  it.each([
    [rota`/pacientes/${'a/b?c#d'}`, '/pacientes/a%2Fb%3Fc%23d'],
    [rota`/pacientes/${'..'}/termos/${7}`, '/pacientes/../termos/7'],
    [rota`/comprovante/${'100% pago'}`, '/comprovante/100%25%20pago'],
    [comConsulta('/pacientes', { busca: 'Zé & Ana=1', profissional: undefined }), '/pacientes?busca=Z%C3%A9+%26+Ana%3D1'],
    [comConsulta('/pacientes', { busca: 'ab', profissional: 'p1' }), '/pacientes?busca=ab&profissional=p1'],
    [comConsulta('/agenda', { de: null }), '/agenda'],
    [comConsulta('/mensagens', { telefone: '+55 (11) 9' }), '/mensagens?telefone=%2B55+%2811%29+9'],
  ])('%s', (feito, esperado) => {
    expect(feito).toBe(esperado)
  })
})
