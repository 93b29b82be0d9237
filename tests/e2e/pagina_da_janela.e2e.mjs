// A window's page stays in place whatever a browser's gestures would do to it: the web view's own
// context menu, opened with a right click outside the editor, reloads nothing, and a link of the
// application followed into a window (a middle click; its menu, which offers nothing there) or
// dragged onto another window does not put another page in its place. Real X input (xdotool) on the real
// windows, in the users' locale, where the menu's items are in Portuguese.

import assert from 'node:assert/strict'
import fs from 'node:fs'
import path from 'node:path'
import { after, before, it } from 'node:test'
import {
  BUILD,
  abrirNaAba,
  arrastarNaTela,
  clicarNoFimDe,
  describe,
  esperar,
  idDaJanelaX,
  iniciarApp,
  menuMostrado,
  moverReal,
  naTela,
  pausa,
  removerPasta,
  xdotool,
} from './apoio.mjs'
import { abrirPainel } from './painel_apoio.mjs'

// A navigation, once the gesture has reached the page, starts at once: the pause only leaves room
// for one that must not come.
const NAVEGARIA_MS = 2000

// Marks the page of the driver's current window, and notes the gestures that reach it: a page
// reloaded or put in its place has no mark.
const marcar = (driver) =>
  driver.executeScript(
    `window.__marca = 1
     window.__gestos = []
     for (const tipo of ['contextmenu', 'auxclick', 'dragenter']) document.addEventListener(tipo, () => window.__gestos.push(tipo), true)`,
  )
const mesmaPagina = (driver) => driver.executeScript('return window.__marca === 1')
// Waits until `gesto` has reached the marked page, or the page has gone (the checks after say so).
const chegou = (driver, gesto) =>
  esperar(() => driver.executeScript('return window.__marca !== 1 || window.__gestos.includes(arguments[0])', gesto), `the ${gesto} in the page`)

describe("the web view's own menu reloads no window's page", () => {
  const DOCUMENTO = 'Pacientes/Ana Lima (2024-05)/Consulta.md'
  let raiz
  let cofre
  let app
  before(async () => {
    raiz = fs.mkdtempSync(path.join(BUILD, 'e2e-pagina-da-janela-'))
    cofre = path.join(raiz, 'Cofre')
    fs.mkdirSync(path.join(cofre, path.dirname(DOCUMENTO)), { recursive: true })
    fs.mkdirSync(path.join(cofre, 'Modelos'))
    fs.mkdirSync(path.join(cofre, 'Encerrados'))
    fs.writeFileSync(path.join(cofre, DOCUMENTO), '# Consulta\n\nAntes.\n')
    app = await iniciarApp({ config: { pasta_cofre: cofre } })
  })
  after(async () => {
    await app?.encerrar()
    if (raiz) removerPasta(raiz)
  })

  it('a right click on the tab strip just after a word is typed, and the last item of whatever menu shows (the browser\'s "Recarregar") picked: the tabs and the word stay', async () => {
    const { driver } = app
    await abrirNaAba(app, 'Ana Lima', 'Consulta')
    await marcar(driver)
    await clicarNoFimDe(driver, 'main', 'Antes.')
    xdotool('type', '--delay', 60, ' agora')
    await esperar(() => driver.executeScript("return document.querySelector('.tiptap').textContent.includes('Antes. agora')"), 'the word typed')
    // The tab strip beside the last tab: no text field there.
    const faixa = await driver.executeScript(
      `const abas = [...document.querySelectorAll('.dv-tab')]
       const ultima = abas.at(-1).getBoundingClientRect()
       const faixa = abas.at(-1).closest('.dv-tabs-and-actions-container').getBoundingClientRect()
       return { x: (ultima.right + faixa.right) / 2, y: (faixa.top + faixa.bottom) / 2 }`,
    )
    moverReal('main', faixa)
    xdotool('click', 3)
    await chegou(driver, 'contextmenu')
    // Up from no item is the menu's last: the browser's "Recarregar" was there.
    if (await esperar(menuMostrado, 'a menu', 10_000).catch(() => false)) xdotool('key', '--delay', 100, 'Up', 'Return')
    await pausa(NAVEGARIA_MS)
    assert.ok(await mesmaPagina(driver), 'the main window reloaded its page')
    const abas = await driver.executeScript("return [...document.querySelectorAll('.dv-tab')].map((a) => a.textContent)")
    assert.ok(abas.some((a) => a.includes('Consulta · Ana Lima')), `the tabs left: ${JSON.stringify(abas)}`)
    assert.ok(await driver.executeScript("return document.querySelector('.tiptap').textContent.includes('Antes. agora')"))
    await esperar(() => fs.readFileSync(path.join(cofre, DOCUMENTO), 'utf8') === '# Consulta\n\nAntes. agora\n', 'the word saved')
  })
})

describe('a link of the application followed into a window, or dropped on one, leaves its page in place', () => {
  let painel
  before(async () => {
    painel = await abrirPainel()
  })
  after(async () => painel?.encerrar())

  it("the panel's menu entry, with a middle click, with a right click (no menu: a link's items do nothing on the program's own pages) and dragged onto the main window", async () => {
    const { driver } = painel
    const doPainel = await driver.getWindowHandle()
    const principal = (await driver.getAllWindowHandles()).find((h) => h !== doPainel)
    await driver.switchTo().window(principal)
    await marcar(driver)
    await driver.switchTo().window(doPainel)
    await marcar(driver)
    const entrada = () =>
      driver.executeScript(
        `const a = [...document.querySelectorAll('nav a')].find((a) => a.textContent === 'Pacientes')
         const caixa = a.getBoundingClientRect()
         return { x: caixa.left + caixa.width / 2, y: caixa.top + caixa.height / 2 }`,
      )
    const noPainel = async (gesto) => {
      assert.ok(await mesmaPagina(driver), `the panel's page was replaced (${gesto})`)
      assert.equal(await painel.titulo(), 'Agenda', gesto)
    }

    moverReal('painel', await entrada())
    xdotool('click', 2)
    await chegou(driver, 'auxclick')
    await pausa(NAVEGARIA_MS)
    await noPainel('middle click')

    // Not "Abrir link", "Abrir link em nova janela", "Baixar arquivo" or "Copiar endereço do link":
    // nothing is left for a menu.
    xdotool('click', 3)
    await chegou(driver, 'contextmenu')
    await pausa(NAVEGARIA_MS)
    assert.equal(menuMostrado(), false, "a menu on the panel's own link")
    await noPainel('right click')

    // The panel beside the main window, its entry dragged onto the main window's page.
    xdotool('windowmove', '--sync', idDaJanelaX('painel'), 700, 0)
    const de = naTela('painel', await entrada())
    await driver.switchTo().window(principal)
    await arrastarNaTela(de, naTela('main', { x: 400, y: 650 }))
    await chegou(driver, 'dragenter')
    await pausa(NAVEGARIA_MS)
    assert.ok(await mesmaPagina(driver), "the main window's page was replaced by the dropped link")
  })
})
