// The panel window of the real application against the fake platform, every request through the
// core's relay: sign-in through the stand-in browser, the shell by role, in-window links, outside
// links, the clinic switch, "Sair", the clipboard and a page's download; and, in a program of its
// own, a platform file saved through the real save dialog. Screenshots of the shell for each role
// are kept in build/e2e.

import assert from 'node:assert/strict'
import { execFileSync, spawn } from 'node:child_process'
import fs from 'node:fs'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import { APLICACAO, PONTE, achar, esperar, existe, focarDialogo, fotografar, iniciarApp, iniciarPlataforma, xdotool } from './apoio.mjs'
import { abrirPainel } from './painel_apoio.mjs'

const ACESSOS = [
  { clinica_id: 'c1', clinica_nome: 'Clínica Aurora' },
  { clinica_id: 'c2', clinica_nome: 'Espaço Sol' },
]

function usuario(papel, { profissional_id = 'p-1', acessos = ACESSOS.slice(0, 1), exige2fa = false } = {}) {
  return {
    login: { nome: 'Helena Prado', email: 'helena@exemplo.com.br', doisFatores: !exige2fa },
    acesso: { usuario_id: 'u-1', nome: 'Helena Prado', papel, profissional_id, clinica_id: 'c1', clinica_nome: 'Clínica Aurora' },
    acessos,
    exige2fa,
  }
}

function tokenGuardado(servidor) {
  try {
    return execFileSync('secret-tool', ['lookup', 'service', APLICACAO.identificador, 'user', servidor], { encoding: 'utf8' })
  } catch {
    return null
  }
}

// Another program that puts a text on the clipboard and keeps serving it until it is killed.
const DONO_DA_AREA = `import gi, sys
gi.require_version('Gtk', '3.0')
from gi.repository import Gtk, Gdk, GLib
Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).set_text('segredo de outro programa', -1)
GLib.idle_add(lambda: (print('pronto', flush=True), False)[1])
GLib.timeout_add_seconds(60, Gtk.main_quit)
Gtk.main()`

// What the X clipboard holds, asked of GTK by another process on the same display.
function areaDeTransferencia() {
  return execFileSync(
    '/usr/bin/python3',
    ['-c', "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk, Gdk; print(Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text() or '', end='')"],
    { encoding: 'utf8' },
  )
}

describe('the panel window', () => {
  let app
  let plataforma
  let driver
  let principal
  const titulo = () => driver.executeScript("return document.querySelector('h1')?.textContent ?? null")
  const esperarTitulo = (texto) => esperar(async () => (await titulo()) === texto, `the screen ${texto}`)
  const recarregar = async () => {
    await driver.navigate().refresh()
    await esperar(async () => (await titulo()) !== null, 'the panel after a reload')
  }
  // The platform requests so far but the main window's reminder passes, which come on their own
  // clock (every two minutes), whatever the panel does.
  const registro = async () =>
    (await plataforma.controlar('registro')).filter((p) => !p.alvo.startsWith('/api/v1/app/novidades')).map((p) => `${p.metodo} ${p.alvo}`)

  before(async () => {
    plataforma = await iniciarPlataforma()
    await plataforma.controlar('usuario', usuario('profissional'))
    await plataforma.controlar('painel', { pendencias: 3 })
    app = await iniciarApp({ config: { servidor: plataforma.origem }, seguirNavegador: true })
    driver = app.driver
    principal = await driver.getWindowHandle()
    await app.invocar('abrir_janela_painel')
    await esperar(async () => (await driver.getAllWindowHandles()).length === 2, 'the panel window')
    const painel = (await driver.getAllWindowHandles()).find((h) => h !== principal)
    await driver.switchTo().window(painel)
  })
  after(async () => {
    await app?.encerrar()
    plataforma?.parar()
  })

  it('signed out it shows the sign-in screen; signing in through the browser leads to the agenda', async () => {
    await esperarTitulo('Entrar no painel')
    assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html?painel=1')
    await (await achar(driver, 'Entrar com a conta do painel')).click()
    await esperarTitulo('Agenda')
    assert.equal(app.navegador.abertos().length, 1)
    assert.ok(app.navegador.abertos()[0].startsWith(`${plataforma.origem}/app/conectar?`))
    const [token] = await plataforma.controlar('sessoes')
    assert.equal(tokenGuardado(plataforma.origem), token)
    // The panel's first GET /eu had no session; then the core's sign-in fetched the user, and the
    // panel asked again.
    const eu = (await plataforma.controlar('registro')).filter((p) => p.alvo === '/api/v1/eu')
    const portadores = eu.map((p) => p.cabecalhos.find(([n]) => n.toLowerCase() === 'authorization')?.[1] ?? null)
    assert.deepEqual(portadores, [null, `Bearer ${token}`, `Bearer ${token}`])
    await achar(driver, 'Pedidos e alertas3', 'a')
    await fotografar(driver, 'painel-profissional')
  })

  it('a menu link changes the screen without navigating the web view', async () => {
    await driver.executeScript('window.__marca = 1')
    await (await achar(driver, 'Pacientes', 'a')).click()
    await esperarTitulo('Pacientes')
    assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html?painel=1')
    assert.equal(await driver.executeScript('return window.__marca'), 1)
    assert.equal(await driver.executeScript("return document.querySelector('a[aria-current=page]').textContent"), 'Pacientes')
  })

  it('an outside https link reaches the system browser and the window stays; http goes nowhere', async () => {
    await driver.executeScript(
      `for (const [id, href] of [['fora', 'https://wa.me/5585999990000?text=Ol%C3%A1'], ['fora-http', 'http://exemplo.com/x']]) {
         const a = document.createElement('a'); a.id = id; a.href = href; a.target = '_blank'; a.textContent = id;
         a.style = 'position:fixed;top:' + (id === 'fora' ? 0 : 40) + 'px;right:0;z-index:60'; document.body.append(a);
       }`,
    )
    await driver.findElement({ id: 'fora' }).click()
    await esperar(() => app.navegador.abertos().length === 2, 'the system browser')
    assert.equal(app.navegador.abertos()[1], 'https://wa.me/5585999990000?text=Ol%C3%A1')
    await driver.findElement({ id: 'fora-http' }).click()
    await driver.findElement({ id: 'fora' }).isDisplayed()
    assert.equal(app.navegador.abertos().length, 2)
    assert.equal((await driver.getAllWindowHandles()).length, 2)
    assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html?painel=1')
    assert.equal(await driver.executeScript('return window.__marca'), 1)
  })

  it('copying from the page puts the text on the clipboard', async () => {
    await driver.executeScript(
      `const b = document.createElement('button'); b.id = 'copiar'; b.textContent = 'Copiar';
       b.style = 'position:fixed;bottom:0;right:0;z-index:60';
       b.onclick = () => navigator.clipboard.writeText('Olá! Consulta às 14:30 ✓').then(() => (b.dataset.feito = 'sim'), (e) => (b.dataset.feito = String(e)));
       document.body.append(b);`,
    )
    await driver.findElement({ id: 'copiar' }).click()
    const feito = await esperar(() => driver.executeScript("return document.getElementById('copiar').dataset.feito"), 'the copy')
    assert.equal(feito, 'sim')
    assert.equal(areaDeTransferencia(), 'Olá! Consulta às 14:30 ✓')
    // What another program put there cannot be read, even on a click.
    const dono = spawn('/usr/bin/python3', ['-c', DONO_DA_AREA], { stdio: ['ignore', 'pipe', 'inherit'] })
    await new Promise((pronto) => dono.stdout.once('data', pronto))
    assert.equal(areaDeTransferencia(), 'segredo de outro programa')
    await driver.executeScript(
      `const b = document.getElementById('copiar'); delete b.dataset.feito;
       b.onclick = () => navigator.clipboard.readText().then((t) => (b.dataset.feito = 'leu: ' + t), (e) => (b.dataset.feito = e.name));`,
    )
    await driver.findElement({ id: 'copiar' }).click()
    const leitura = await esperar(() => driver.executeScript("return document.getElementById('copiar').dataset.feito"), 'the read')
    dono.kill()
    assert.equal(leitura, 'NotAllowedError')
  })

  it("a file the page makes from the platform's bytes is saved where the save dialog says", async () => {
    const destino = path.join(app.pasta, 'relatório salvo.bin')
    const esperado = path.join(app.pasta, 'esperado.bin')
    // 70,000 bytes counting 0..255 over and over, as the fake platform sends them.
    fs.writeFileSync(esperado, Buffer.from(Array.from({ length: 70000 }, (_, i) => i % 256)))
    await plataforma.controlar('resposta', { caminho: '/api/v1/relatorios/arquivo', tamanho_binario: 70000, tipo: 'application/octet-stream', vezes: 1 })
    await driver.executeAsyncScript(
      `const [ponte, pronto] = arguments;
       import(ponte).then(async ({ invocar }) => {
         const r = await invocar('painel_http', { pedido: { metodo: 'GET', caminho: '/api/v1/relatorios/arquivo', tipo: null, corpo: null } });
         const bytes = Uint8Array.from(atob(r.corpo), (c) => c.charCodeAt(0));
         const a = document.createElement('a'); a.id = 'baixar'; a.download = 'relatório.bin'; a.textContent = 'Baixar';
         a.href = URL.createObjectURL(new Blob([bytes])); a.style = 'position:fixed;bottom:40px;right:0;z-index:60';
         document.body.append(a); pronto();
       });`,
      (await import('./apoio.mjs')).PONTE,
    )
    // A cancelled dialog saves nothing; the next click asks again.
    app.responder(null)
    await driver.findElement({ id: 'baixar' }).click()
    await esperar(() => app.respostasPendentes() === 0, 'the cancelled dialog')
    app.responder(destino)
    await driver.findElement({ id: 'baixar' }).click()
    await esperar(() => fs.existsSync(destino) && fs.statSync(destino).size === 70000, 'the saved file')
    assert.deepEqual(fs.readdirSync(app.pasta).filter((n) => n.startsWith('relat')), ['relatório salvo.bin'])
    assert.equal(app.respostasPendentes(), 0)
    execFileSync('cmp', [esperado, destino])
    assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html?painel=1')
  })

  it("refuses the vault's commands, and a page of another origin is never loaded in it", async () => {
    for (const comando of ['estado', 'ler_documento']) {
      assert.deepEqual(await app.invocar(comando, { caminho: 'Pacientes/A/a.md' }), { erro: `Command ${comando} not allowed by ACL`, tipo: 'string' })
    }
    // A navigation refused never loads: the driver's wait for it is cut short here, and given back
    // after, for the reloads of the tests that follow, which must load.
    const { pageLoad } = await driver.manage().getTimeouts()
    await driver.manage().setTimeouts({ pageLoad: 3000 })
    try {
      for (const alvo of [`${plataforma.origem}/api/v1/eu`, 'https://exemplo.com/', 'data:text/html,<h1>fora</h1>']) {
        await driver.get(alvo).catch(() => {})
        assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html?painel=1', alvo)
        assert.equal(await driver.executeScript('return window.__marca'), 1, alvo)
      }
    } finally {
      await driver.manage().setTimeouts({ pageLoad })
    }
  })

  it('shows the shell for each role; screenshots in build/e2e', async () => {
    const casos = [
      ['responsavel', usuario('responsavel', { acessos: ACESSOS }), ['Financeiro', 'Distribuição', 'Equipe', 'Histórico', 'Notas fiscais']],
      ['recepcao', usuario('recepcao', { profissional_id: null }), []],
    ]
    for (const [papel, registroDoUsuario, vistos] of casos) {
      await plataforma.controlar('usuario', registroDoUsuario)
      await recarregar()
      await esperarTitulo('Agenda')
      for (const rotulo of vistos) assert.ok(await existe(driver, rotulo, 'a'), `${papel} sees ${rotulo}`)
      if (papel === 'recepcao') {
        for (const rotulo of ['Financeiro', 'Dados cadastrais', 'Minhas regras', 'Equipe']) {
          assert.equal(await existe(driver, rotulo, 'a'), false, `recepção does not see ${rotulo}`)
        }
      }
      await fotografar(driver, `painel-${papel}`)
    }
  })

  it('the clinic switch posts the choice and reloads into the panel of the other clinic', async () => {
    await plataforma.controlar('usuario', usuario('responsavel', { acessos: ACESSOS }))
    await recarregar()
    await esperarTitulo('Agenda')
    await driver.executeScript('window.__marca = 2')
    await plataforma.controlar('registro/limpar', {})
    const seletor = await esperar(() => driver.executeScript("return document.querySelector('select')"), 'the clinic choice')
    await driver.executeScript(
      "const s = arguments[0]; s.value = 'c2'; s.dispatchEvent(new Event('change', { bubbles: true }))",
      seletor,
    )
    await esperar(async () => (await driver.executeScript('return window.__marca ?? null')) === null, 'the reload')
    await esperarTitulo('Agenda')
    assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html?painel=1')
    await esperar(async () => (await driver.executeScript("return document.querySelector('select')?.value")) === 'c2', 'the other clinic')
    const pedido = (await plataforma.controlar('registro')).find((p) => p.alvo === '/api/v1/eu/clinica')
    assert.equal(pedido.metodo, 'POST')
    assert.deepEqual(JSON.parse(Buffer.from(pedido.corpo, 'base64').toString()), { clinica_id: 'c2' })
  })

  it('with exige2fa the panel holds on Segurança and asks no pending count', async () => {
    await plataforma.controlar('usuario', usuario('responsavel', { exige2fa: true }))
    await plataforma.controlar('registro/limpar', {})
    await recarregar()
    await esperarTitulo('Segurança')
    await (await achar(driver, 'Agenda', 'a')).click()
    await esperarTitulo('Segurança')
    const pedidos = await registro()
    assert.ok(pedidos.includes('GET /api/v1/eu'), pedidos.join(', '))
    assert.ok(!pedidos.some((p) => p.includes('/pendencias/')), pedidos.join(', '))
    await fotografar(driver, 'painel-exige2fa')
  })

  it('"Sair" ends the session on the platform, then in the app, and shows the sign-in screen', async () => {
    await plataforma.controlar('usuario', usuario('profissional'))
    await recarregar()
    await esperarTitulo('Agenda')
    await plataforma.controlar('registro/limpar', {})
    await (await achar(driver, 'Sair')).click()
    await esperarTitulo('Entrar no painel')
    await esperar(async () => tokenGuardado(plataforma.origem) === null, 'the token to be deleted')
    // The agenda's own loads may still arrive after the log was cleared: only what "Sair" sends
    // counts, and its last request may reach the platform's log after the token is gone.
    const enviados = async () => (await registro()).filter((pedido) => !pedido.startsWith('GET '))
    await esperar(async () => (await enviados()).length >= 2, 'what "Sair" sends').catch(() => {})
    assert.deepEqual(await enviados(), ['POST /api/auth/sign-out', 'POST /api/v1/app/sair'])
    assert.deepEqual(await plataforma.controlar('sessoes'), [])
  })
})

// A file the platform sends, saved through the system's own save dialog as a person answers it with
// the keyboard: the dialog stands over the panel window, whose page asked for it (WM_TRANSIENT_FOR),
// and proposes the platform's name made fit for a file name; Home and a folder's path typed before
// that name choose only the folder, and Enter saves there the bytes sent. A file the page makes
// itself (a download) goes through the same dialog.
describe('a platform file saved through the real save dialog', () => {
  let painel
  before(async () => {
    painel = await abrirPainel({ dialogosReais: true })
  })
  after(async () => {
    await painel?.encerrar()
  })
  // The save dialog over the panel window answered: `pasta` typed before the proposed name, Enter.
  const salvarNaPasta = async (pasta) => {
    await focarDialogo('painel')
    xdotool('key', 'Home')
    xdotool('type', '--delay', 40, pasta + '/')
    xdotool('key', 'Return')
  }

  it('keeps the proposed name, in the folder typed before it, with the bytes sent', async () => {
    const { app } = painel
    const pasta = fs.mkdtempSync(path.join(app.pasta, 'salvos-'))
    const bytes = Buffer.from(Array.from({ length: 1000 }, (_, i) => (i * 7) % 256))
    // Sent as the panel's API client sends it, its answer kept in the page: the driver waits for a
    // script only so long, and the dialog holds the answer until it is answered.
    await app.driver.executeScript(
      `const [ponte, argumentos] = arguments
       window.salvo = null
       import(ponte).then((m) => m.invocar('painel_salvar_arquivo', argumentos))
         .then((ok) => (window.salvo = { ok }), (erro) => (window.salvo = { erro: String(erro) }))`,
      PONTE,
      { nome: 'relatório: março/2025.csv', corpo: bytes.toString('base64') },
    )
    await salvarNaPasta(pasta)
    assert.deepEqual(await esperar(() => app.driver.executeScript('return window.salvo'), 'the answer of painel_salvar_arquivo'), { ok: true })
    assert.deepEqual(fs.readdirSync(pasta), ['relatório março 2025.csv'])
    assert.ok(fs.readFileSync(path.join(pasta, 'relatório março 2025.csv')).equals(bytes), 'the bytes sent')
  })

  it('a file the page makes itself is saved the same way, through a dialog over the panel window', async () => {
    const { app, driver } = painel
    const pasta = fs.mkdtempSync(path.join(app.pasta, 'baixados-'))
    const bytes = Buffer.from(Array.from({ length: 500 }, (_, i) => (i * 13) % 256))
    await driver.executeScript(
      `const a = document.createElement('a'); a.id = 'baixar-pelo-dialogo'; a.download = 'recibo de maio.bin'; a.textContent = 'Baixar'
       a.href = URL.createObjectURL(new Blob([Uint8Array.from(arguments[0])])); a.style = 'position:fixed;bottom:40px;right:0;z-index:60'
       document.body.append(a)`,
      [...bytes],
    )
    await driver.findElement({ id: 'baixar-pelo-dialogo' }).click()
    await salvarNaPasta(pasta)
    const destino = path.join(pasta, 'recibo de maio.bin')
    await esperar(() => fs.existsSync(destino) && fs.statSync(destino).size === bytes.length, 'the saved file')
    assert.deepEqual(fs.readdirSync(pasta), ['recibo de maio.bin'])
    assert.ok(fs.readFileSync(destino).equals(bytes), 'the bytes the page made')
  })
})
