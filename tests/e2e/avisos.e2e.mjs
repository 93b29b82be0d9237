// Reminders in the real application: a short interval between passes (COFRE_AUTOMACAO_AVISOS_S),
// the fake platform's news queue, and a stand-in desktop notification service on the private
// session bus that records what GNotification sends it.

import assert from 'node:assert/strict'
import { spawn } from 'node:child_process'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import readline from 'node:readline'
import { after, before, describe, it } from 'node:test'
import { APLICACAO, RAIZ, esperar, esquecerSessoes, guardarSessao, iniciarApp, iniciarPlataforma } from './apoio.mjs'

const TOKEN = 'token-dos-avisos'
const NOVIDADES = '/api/v1/app/novidades'
const UTC_CODIFICADO = /^\d{4}-\d\d-\d\dT\d\d%3A\d\d%3A\d\d\.\d{3}Z$/
// 60,000 levels inside one member, then more members: a reply of that shape used to end the program.
const FUNDO = `{"a":${'['.repeat(60000)}${']'.repeat(60000)},"pendencias":7,"agora":"fundo"}`

async function iniciarPlataformaDosAvisos() {
  const plataforma = await iniciarPlataforma()
  // The `desde` of every news request so far, as sent.
  const pedidos = async () =>
    (await plataforma.controlar('registro'))
      .filter((p) => p.alvo.startsWith(NOVIDADES))
      .map((p) => ({ ...p, desde: p.alvo.split('?desde=')[1] }))
  return { ...plataforma, pedidos }
}

// The stand-in notification service; its record is one JSON line per notification received.
async function iniciarNotificacoes() {
  const registro = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'avisos-')), 'notificacoes.jsonl')
  const servico = spawn('/usr/bin/python3', [path.join(RAIZ, 'tests', 'e2e', 'notificacoes_falsas.py'), registro], {
    stdio: ['ignore', 'pipe', 'inherit'],
  })
  const linhas = readline.createInterface({ input: servico.stdout })
  const pronto = await Promise.race([
    new Promise((resolve) => linhas.once('line', resolve)),
    new Promise((_, reject) => servico.once('exit', () => reject(new Error('the stand-in notification service ended')))),
  ])
  assert.equal(pronto, 'pronto')
  return {
    recebidas: () => (fs.existsSync(registro) ? fs.readFileSync(registro, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l)) : []),
    parar: () => {
      servico.kill('SIGTERM')
      fs.rmSync(path.dirname(registro), { recursive: true, force: true })
    },
  }
}

const dormir = (ms) => new Promise((r) => setTimeout(r, ms))

describe('reminders as desktop notifications', () => {
  let plataforma
  let notificacoes
  let app
  before(async () => {
    plataforma = await iniciarPlataformaDosAvisos()
    notificacoes = await iniciarNotificacoes()
  })
  after(async () => {
    await app?.encerrar()
    plataforma?.parar()
    notificacoes?.parar()
    esquecerSessoes()
  })

  it('notifies new consultations and a grown pending count, and a failed pass changes nothing', async () => {
    await plataforma.controlar('sessao', { token: TOKEN })
    guardarSessao(plataforma.origem, TOKEN)
    // The first pass, at start, fails with a deep reply; each first attempt asks from its own moment.
    // After the two passes that bring 3 and then 5, the next one fails: queued now, in that
    // order, so that no step of the test has to come between two passes.
    await plataforma.controlar('resposta', { caminho: NOVIDADES, status: 500, corpo: FUNDO, tipo: 'application/json', vezes: 1 })
    await plataforma.controlar('resposta', { caminho: NOVIDADES, propria: true, vezes: 2 })
    await plataforma.controlar('resposta', { caminho: NOVIDADES, status: 503, corpo: 'fora', vezes: 1 })
    await plataforma.controlar('novidades', [
      { agora: 'c1', pendencias: 3 },
      {
        agora: 'c2 +/:',
        pendencias: 5,
        consultas: [
          { inicio: '2025-03-14T09:30', profissional: 'Psicóloga Um' },
          { inicio: '2025-03-14 09:30', profissional: 'Dois' },
          { inicio: '2025-03-14T09:30' },
        ],
      },
      { agora: 'c3', pendencias: 2 },
      { agora: 'c4', pendencias: 4 },
    ])
    const antes = Date.now()
    app = await iniciarApp({ config: { servidor: plataforma.origem }, ambiente: { COFRE_AUTOMACAO_AVISOS_S: '1.5' } })

    await esperar(async () => (await plataforma.pedidos()).length >= 8, 'eight passes')
    const depois = Date.now()

    const pedidos = await plataforma.pedidos()
    const desdes = pedidos.map((p) => p.desde)
    assert.match(desdes[0], UTC_CODIFICADO)
    assert.match(desdes[1], UTC_CODIFICADO)
    assert.notEqual(desdes[0], desdes[1])
    for (const desde of desdes.slice(0, 2)) {
      const momento = Date.parse(decodeURIComponent(desde))
      assert.ok(momento >= antes - 1000 && momento <= depois, desde)
    }
    assert.deepEqual(desdes.slice(2, 7), ['c1', 'c2+%2B%2F%3A', 'c2+%2B%2F%3A', 'c3', 'c4'])
    for (const pedido of pedidos) {
      assert.deepEqual(pedido.cabecalhos.filter(([nome]) => nome.toLowerCase() === 'authorization').map(([, v]) => v), [`Bearer ${TOKEN}`])
    }

    const esperadas = [
      { summary: 'Consulta nova pelo WhatsApp', body: 'sex, 14/03 às 09:30 · Psicóloga Um' },
      { summary: 'Consulta nova pelo WhatsApp', body: '2025-03-14 09:30 · Dois' },
      { summary: 'Pedidos e alertas', body: '5 pendência(s) no painel' },
      { summary: 'Pedidos e alertas', body: '4 pendência(s) no painel' },
    ]
    await esperar(async () => notificacoes.recebidas().length >= esperadas.length, 'four notifications')
    await dormir(2000) // one more pass, with nothing new
    assert.deepEqual(notificacoes.recebidas().map(({ summary, body }) => ({ summary, body })), esperadas)
    // GNotification reached the desktop's service under the application's own name.
    assert.deepEqual([...new Set(notificacoes.recebidas().map((n) => n.app_name))], [APLICACAO.produto])
    await app.encerrar()
    app = undefined
  })

  it('asks nothing while reminders are off or no session is stored, and starts when both change', async () => {
    const inicio = notificacoes.recebidas().length
    esquecerSessoes()
    guardarSessao(plataforma.origem, TOKEN)
    await plataforma.controlar('registro/limpar', {})
    // After 'y' an empty `agora`, which as the next `desde` a platform refuses, then one of
    // 100 KB, which would make a request too long for the platform to take (this fake answers
    // a request line over 8 KiB with 414, unlogged, as a common web server does). Then the
    // longest one whose request line fits ("GET /api/v1/app/novidades?desde=", it, " HTTP/1.1"
    // and CR LF: 8,192 bytes), and one byte more.
    await plataforma.controlar('novidades', [
      { agora: 'x', pendencias: 1 },
      { agora: 'y', pendencias: 9 },
      { agora: '', pendencias: 9 },
      { agora: 'z'.repeat(100 * 1024), pendencias: 9 },
      { agora: 'w', pendencias: 9 },
      { agora: 'a'.repeat(8149), pendencias: 9 },
      { agora: 'b'.repeat(8150), pendencias: 9 },
      { agora: 'v', pendencias: 9 },
    ])
    app = await iniciarApp({ config: { servidor: plataforma.origem, avisos: false }, ambiente: { COFRE_AUTOMACAO_AVISOS_S: '0.5' } })
    await dormir(2500)
    assert.deepEqual(await plataforma.pedidos(), [])

    // Switched on, but signed out.
    esquecerSessoes()
    fs.writeFileSync(app.arquivoConfig, JSON.stringify({ servidor: plataforma.origem, avisos: true }))
    await dormir(2500)
    assert.deepEqual(await plataforma.pedidos(), [])
    assert.equal(notificacoes.recebidas().length, inicio)

    // Signed in again: the next pass asks, from the current moment, and gets a deep reply, which
    // counts as no JSON: no news, the cursor kept, the count 0. The passes after it go on: the
    // one after the empty `agora` asks again from the `desde` it had sent, the one after the long
    // `agora` from the moment of the pass that got it; so after the one too long by one byte.
    await plataforma.controlar('resposta', { caminho: NOVIDADES, status: 200, corpo: FUNDO, tipo: 'application/json', vezes: 1 })
    guardarSessao(plataforma.origem, TOKEN)
    await esperar(async () => (await plataforma.pedidos()).length >= 10, 'passes after signing in')
    const desdes = (await plataforma.pedidos()).map((p) => p.desde)
    assert.match(desdes[0], UTC_CODIFICADO)
    assert.deepEqual(desdes.slice(1, 5), [desdes[0], 'x', 'y', 'y'])
    for (const [i, antes] of [[5, 0], [8, 5]]) {
      assert.match(desdes[i], UTC_CODIFICADO)
      assert.ok(Date.parse(decodeURIComponent(desdes[i])) > Date.parse(decodeURIComponent(desdes[antes])), desdes[i])
      assert.ok(Date.parse(decodeURIComponent(desdes[i])) <= Date.now(), desdes[i])
    }
    assert.deepEqual([desdes[6], desdes[7], desdes[9]], ['w', 'a'.repeat(8149), 'v'])
    await esperar(async () => notificacoes.recebidas().length >= inicio + 2, 'the pending notifications')
    assert.deepEqual(notificacoes.recebidas().slice(inicio).map(({ summary, body }) => ({ summary, body })), [
      { summary: 'Pedidos e alertas', body: '1 pendência(s) no painel' },
      { summary: 'Pedidos e alertas', body: '9 pendência(s) no painel' },
    ])
  })

  it('a platform answering from desde with a 1,500-byte agora: a consultation booked once is notified once', async () => {
    await app?.encerrar()
    const inicio = notificacoes.recebidas().length
    await plataforma.controlar('sessao', { token: TOKEN })
    guardarSessao(plataforma.origem, TOKEN)
    await plataforma.controlar('registro/limpar', {})
    await plataforma.controlar('novidades/cursor', { tamanho: 1500 })
    app = await iniciarApp({ config: { servidor: plataforma.origem }, ambiente: { COFRE_AUTOMACAO_AVISOS_S: '0.5' } })
    await esperar(async () => (await plataforma.pedidos()).length >= 2, 'two passes')
    await plataforma.controlar('novidades/consultas', [{ inicio: '2025-03-17T12:05', profissional: 'Psicóloga Um' }])
    const marcada = (await plataforma.pedidos()).length
    await esperar(async () => (await plataforma.pedidos()).length >= marcada + 6, 'six passes after the booking')
    await esperar(async () => notificacoes.recebidas().length > inicio, "the booking's notification")

    await dormir(1000) // the last pass's notification, were there one
    assert.deepEqual(notificacoes.recebidas().slice(inicio).map(({ summary, body }) => ({ summary, body })), [
      { summary: 'Consulta nova pelo WhatsApp', body: 'seg, 17/03 às 12:05 · Psicóloga Um' },
    ])
    // The first pass asks from its own moment, each later one from the cursor the platform
    // answered the pass before: 1,500 bytes, back as they were sent.
    const desdes = (await plataforma.pedidos()).map((p) => new URLSearchParams(p.alvo.split('?')[1]).get('desde'))
    assert.match(desdes[0], /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/)
    for (const desde of desdes.slice(1)) assert.equal(Buffer.byteLength(desde), 1500, desde.slice(0, 20))
  })
})
