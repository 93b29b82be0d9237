// The PDF viewer in the real program: a two-page fixture fitted to the width and stepped through
// the zoom (sizes read from the canvases), its worker loaded from the application's own files
// under the content-security policy, the failure line for a password-protected PDF (made with
// qpdf) and for a text file named ".pdf" with every worker ended, "Nova janela", and a PDF of a
// protected vault.

import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import { MOSTRADO, achar, esperar, existe, fotografar, iniciarApp, removerPasta } from './apoio.mjs'
import { pdfDePaginas } from './pdf_de_teste.mjs'

const PASTA = 'Pacientes/Ana (2024-05)'
const ESCALA = 1.333
const PASSOS = [0.5, 0.75, 1, 1.25, 1.5, 2, 3]

// Watches the page's workers and the policy's refusals from now on.
const VIGIAR = `
  if (!window.__vigia) {
    const vigia = (window.__vigia = { criados: [], encerrados: 0, recusas: [] })
    const Original = window.Worker
    window.Worker = class extends Original {
      constructor(url, opcoes) {
        super(url, opcoes)
        vigia.criados.push(new URL(String(url), location.href).href)
      }
      terminate() {
        vigia.encerrados++
        super.terminate()
      }
    }
    document.addEventListener('securitypolicyviolation', (e) => vigia.recusas.push(e.violatedDirective + ' ' + e.blockedURI))
  }`
const vigia = (driver) => driver.executeScript('return window.__vigia')

// The viewer of the tab in view (the tabs behind it keep theirs, hidden): its toolbar texts, its
// page area's width and its canvases.
const LER_VISOR = `${MOSTRADO}
  const visor = [...document.querySelectorAll('[data-zoom]')]
    .map((z) => z.parentElement.parentElement)
    .find((v) => mostrado(v) && v.getBoundingClientRect().width > 0)
  if (!visor) return null
  const area = visor.lastElementChild
  return {
    zoom: visor.querySelector('[data-zoom]').textContent,
    paginas: visor.firstElementChild.firstElementChild.textContent,
    largura: Math.floor(area.getBoundingClientRect().width),
    razao: window.devicePixelRatio || 1,
    telas: [...area.querySelectorAll('canvas')].map((c) => ({ w: c.width, h: c.height, cw: parseInt(c.style.width), ch: parseInt(c.style.height) })),
  }`

describe('the PDF viewer', () => {
  let app
  let raiz
  let cofre
  before(async () => {
    raiz = fs.mkdtempSync(path.join(os.tmpdir(), 'cofre-pdf-'))
    cofre = path.join(raiz, 'Cofre')
    const pasta = path.join(cofre, PASTA)
    fs.mkdirSync(pasta, { recursive: true })
    fs.mkdirSync(path.join(cofre, 'Encerrados'))
    // Page 1 is A4 portrait, page 2 A4 landscape: the fit follows page 1 alone.
    fs.writeFileSync(path.join(pasta, '2024-05-01 Dois.pdf'), pdfDePaginas([[595, 842], [842, 595]]))
    execFileSync('qpdf', ['--encrypt', 'segredo-do-teste', 'dono-do-teste', '256', '--', path.join(pasta, '2024-05-01 Dois.pdf'), path.join(pasta, '2024-05-02 Trancado.pdf')])
    fs.writeFileSync(path.join(pasta, '2024-05-03 Falso.pdf'), 'Isto é um texto, não um PDF.\n')
    app = await iniciarApp({ config: { pasta_cofre: cofre } })
    await (await achar(app.driver, 'Ana', 'span')).click()
    await app.driver.executeScript(VIGIAR)
  })
  after(async () => {
    await app?.encerrar()
    removerPasta(raiz)
  })

  const abrirDaLista = async (titulo) => {
    await (await achar(app.driver, '📄 ' + titulo, 'div.truncate')).click()
  }
  const visor = () => app.driver.executeScript(LER_VISOR)

  it('fits the two-page fixture to the width, its worker served from the application', async () => {
    const { driver } = app
    await abrirDaLista('Dois')
    // The fit may run again once the viewer's width settles (a scroll bar appears): wait for the
    // pages drawn at the fit of the width as it stands, not for the first drawing. Page 2 takes
    // its size only after page 1 has asked for its drawing.
    const ajustado = (lido) => Math.min(3, Math.max(0.3, (lido.largura - 32) / (595 * ESCALA)))
    const v = await esperar(async () => {
      const lido = await visor()
      return lido && lido.telas.length === 2 && lido.zoom !== '100%' &&
        lido.telas[0].cw === Math.floor(595 * ESCALA * ajustado(lido)) &&
        lido.telas[1].cw === Math.floor(842 * ESCALA * ajustado(lido)) ? lido : null
    }, 'two pages drawn at the fit of the width')
    assert.equal(v.paginas, '2 página(s)')
    const zoom = Math.min(3, Math.max(0.3, (v.largura - 32) / (595 * ESCALA)))
    assert.equal(v.zoom, Math.round(zoom * 100) + '%')
    assert.equal(v.telas[0].cw, Math.floor(595 * ESCALA * zoom))
    assert.equal(v.telas[0].ch, Math.floor(842 * ESCALA * zoom))
    assert.equal(v.telas[1].cw, Math.floor(842 * ESCALA * zoom))
    assert.equal(v.telas[0].w, Math.floor(595 * ESCALA * zoom * v.razao))
    const { criados, recusas } = await vigia(driver)
    assert.equal(criados.length, 1)
    assert.match(criados[0], /^app:\/\/localhost\/assets\/pdf\.worker[^/]*\.mjs$/)
    assert.deepEqual(recusas, [])
    await fotografar(driver, 'pdf')
  })

  it('steps the zoom up and down from the fit, and "Largura" fits again', async () => {
    const { driver } = app
    const inicial = await visor()
    const ajuste = (inicial.largura - 32) / (595 * ESCALA)
    let esperado = PASSOS[Math.min(PASSOS.length - 1, Math.max(0, PASSOS.findIndex((p) => p >= ajuste - 0.01) + 1))]
    await (await achar(driver, '+')).click()
    const conferir = async (z) => {
      const v = await esperar(async () => {
        const lido = await visor()
        // Both pages, since each takes its new size on its own.
        return lido.zoom === Math.round(z * 100) + '%' && lido.telas[0].cw === Math.floor(595 * ESCALA * z) &&
          lido.telas[1].cw === Math.floor(842 * ESCALA * z) ? lido : null
      }, `the zoom ${z}`)
      assert.equal(v.telas[0].cw, Math.floor(595 * ESCALA * z))
      assert.equal(v.telas[0].h, Math.floor(842 * ESCALA * z * v.razao))
    }
    await conferir(esperado)
    for (const _ of [1, 2]) {
      await (await achar(driver, '−')).click()
      esperado = PASSOS[Math.max(0, PASSOS.indexOf(esperado) - 1)]
      await conferir(esperado)
    }
    await (await achar(driver, 'Largura')).click()
    await esperar(async () => (await visor()).zoom === inicial.zoom, 'the fit again')
  })

  for (const [titulo, causa] of [
    ['Trancado', /^Não foi possível abrir o PDF: .*(password|senha)/i],
    ['Falso', /^Não foi possível abrir o PDF: .+/],
  ]) {
    it(`"${titulo}" shows the failure line and leaves no worker running`, async () => {
      const { driver } = app
      const antes = (await vigia(driver)).criados.length
      await abrirDaLista(titulo)
      const linha = await esperar(
        () =>
          driver.executeScript(
            "return [...document.querySelectorAll('p.text-red-700')].map((p) => p.textContent).find((t) => t.startsWith('Não foi possível abrir o PDF: ') && t !== window.__ultimaFalha)",
          ),
        'the failure line',
      )
      await driver.executeScript('window.__ultimaFalha = arguments[0]', linha)
      assert.match(linha, causa)
      const v = await vigia(driver)
      assert.equal(v.criados.length, antes + 1)
      // Every worker but the open two-page viewer's has ended.
      await esperar(async () => (await vigia(driver)).encerrados === v.criados.length - 1, 'the worker to end')
      if (titulo === 'Trancado') await fotografar(driver, 'pdf-falha')
    })
  }

  it('"Nova janela" opens the document window and closes the tab; the list then brings the window forward', async () => {
    const { driver } = app
    await abrirDaLista('Dois')
    await esperar(async () => (await visor())?.telas.length === 2, 'the viewer in front')
    await (await achar(driver, 'Nova janela')).click()
    const caminho = `${PASTA}/2024-05-01 Dois.pdf`
    await esperar(async () => (await app.invocar('janela_aberta', { caminho })).ok === true, 'the document window')
    await esperar(async () => !(await existe(driver, 'Dois · Ana', '.dv-tab .dv-default-tab-content')), 'the tab to close')
    // The list's click is done once it has asked for the window to come forward.
    await driver.executeScript(`window.pedidosDeJanela = 0
      const original = window.fetch
      window.fetch = (url, init) => {
        if (String(url).endsWith('/abrir_janela')) window.pedidosDeJanela++
        return original(url, init)
      }`)
    await abrirDaLista('Dois')
    await esperar(() => driver.executeScript('return window.pedidosDeJanela === 1'), 'the window brought forward')
    assert.equal(await existe(driver, 'Dois · Ana', '.dv-tab .dv-default-tab-content'), false)
  })

  it('opens a PDF of a protected vault', async () => {
    const { driver } = app
    const r = await app.invocar('proteger_com_senha', { senha: 'senha do teste do pdf' })
    assert.ok(!('erro' in r), r.erro)
    await driver.navigate().refresh()
    const pdf = fs.readdirSync(path.join(cofre, 'Pacientes')).map((p) => path.join(cofre, 'Pacientes', p, '2024-05-01 Dois.pdf'))[0]
    assert.equal(fs.readFileSync(pdf).subarray(0, 8).toString(), 'QNCOFRE1')
    await (await achar(driver, 'Ana', 'span')).click()
    await abrirDaLista('Dois')
    await esperar(async () => (await visor())?.telas.length === 2, 'the decrypted pages')
    assert.equal((await visor()).paginas, '2 página(s)')
  })
})
