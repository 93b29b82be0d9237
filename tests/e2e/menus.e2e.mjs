// The web view's own context menu offers only what works in the program, as a user meets it: real
// right clicks (xdotool) on the real windows, in the users' locale, and the system's own save
// dialog answered with real keys. A vault image's menu starts with "Salvar imagem como" (no "Abrir
// imagem em nova janela" before it), which proposes the image's own file name in the desktop's
// pictures folder and writes the image readable, from a protected vault too, and only while the
// vault is open. (A link of the program's own pages offers nothing, so no menu shows there: in
// pagina_da_janela.e2e.mjs, with the link's other gestures.)

import assert from 'node:assert/strict'
import fs from 'node:fs'
import path from 'node:path'
import { after, before, it } from 'node:test'
import {
  BUILD,
  abrirNaAba,
  campo,
  describe,
  dialogosX,
  esperar,
  focarDialogo,
  iniciarApp,
  meioDoMostrado,
  menuMostrado,
  moverReal,
  pausa,
  removerPasta,
  rotuloPorSha256sum,
  xdotool,
} from './apoio.mjs'
import { pngDe } from './pixels.mjs'

// Room for a write that must not come, once the dialog has been answered.
const ESCREVERIA_MS = 3000

describe('a vault image saved from its menu keeps its name and its bytes, while the vault is open', () => {
  const SENHA = 'senha do cofre de teste'
  const NOME = 'Exame de mão 2024-05-01.png'
  const IMAGEM = pngDe(160, 90, (x, y) => [x, y * 2, 120])
  let raiz
  let imagens // the desktop's pictures folder
  let app
  before(async () => {
    raiz = fs.mkdtempSync(path.join(BUILD, 'e2e-menus-'))
    const cofre = path.join(raiz, 'Cofre')
    const paciente = path.join(cofre, 'Pacientes', 'Ana Lima (2024-05)')
    fs.mkdirSync(path.join(paciente, 'anexos'), { recursive: true })
    fs.mkdirSync(path.join(cofre, 'Modelos'))
    fs.mkdirSync(path.join(cofre, 'Encerrados'))
    fs.writeFileSync(path.join(paciente, 'anexos', NOME), IMAGEM)
    fs.writeFileSync(path.join(paciente, 'Consulta.md'), `# Consulta\n\nAntes.\n\n![](anexos/${encodeURI(NOME)})\n\nDepois.\n`)
    // The desktop names its folders in the settings folder, as a Brazilian desktop's: "Imagens".
    const configuracao = path.join(raiz, 'config')
    imagens = path.join(raiz, 'Imagens')
    fs.mkdirSync(configuracao)
    fs.mkdirSync(imagens)
    fs.writeFileSync(path.join(configuracao, 'user-dirs.dirs'), `XDG_PICTURES_DIR="${imagens}"\n`)
    app = await iniciarApp({ config: { pasta_cofre: cofre }, dialogosReais: true, ambiente: { XDG_CONFIG_HOME: configuracao } })
    assert.equal(typeof (await app.invocar('proteger_com_senha', { senha: SENHA })).ok, 'string')
    await app.driver.navigate().refresh()
    const selados = fs.readdirSync(cofre, { recursive: true }).filter((r) => fs.statSync(path.join(cofre, r)).isFile())
    assert.ok(!selados.some((r) => fs.readFileSync(path.join(cofre, r)).equals(IMAGEM)), 'the image readable in the protected vault')
  })
  after(async () => {
    await app?.encerrar()
    if (raiz) removerPasta(raiz)
  })

  // The image in the current window (labelled `rotulo`), right-clicked, and the menu's first item
  // chosen with the keys: the save dialog over that window. Answers its X id.
  async function salvarPeloMenu(rotulo = 'main') {
    const { driver } = app
    await esperar(
      () => driver.executeScript("const i = document.querySelector('img.imagem-cofre'); return !!i && i.complete && i.naturalWidth > 0"),
      'the image shown',
    )
    moverReal(rotulo, await meioDoMostrado(driver, null, 'img.imagem-cofre'))
    xdotool('click', 3)
    await esperar(menuMostrado, "the image's menu", 10_000)
    xdotool('key', '--delay', 100, 'Down', 'Return')
    return focarDialogo(rotulo)
  }

  // Enter in the save dialog: the image under its own name in the pictures folder, its bytes as
  // they were before the vault sealed them, and nothing else there (no download left half done).
  async function aceitarESalvo() {
    xdotool('key', 'Return')
    const salvo = path.join(imagens, NOME)
    await esperar(() => fs.existsSync(salvo) && fs.readFileSync(salvo).equals(IMAGEM), 'the image saved under its name').catch((falha) => {
      falha.message += `; the pictures folder holds ${JSON.stringify(fs.readdirSync(imagens))}`
      throw falha
    })
    await pausa(ESCREVERIA_MS)
    assert.deepEqual(fs.readdirSync(imagens), [NOME])
    fs.rmSync(salvo)
  }

  it('"Salvar imagem como", first in its menu in a tab, and Enter: the file\'s own name in the pictures folder, the image readable', async () => {
    await abrirNaAba(app, 'Ana Lima', 'Consulta')
    await salvarPeloMenu()
    await aceitarESalvo()
  })

  it("the same in the document's own window: the dialog over that window", async () => {
    const { driver } = app
    const principal = await driver.getWindowHandle()
    const pasta = (await app.invocar('pacientes_cofre')).ok.find((p) => p.nome === 'Ana Lima').caminho
    const caminho = `${pasta}/Consulta.md`
    assert.equal((await app.invocar('abrir_janela', { caminho })).ok, null)
    const janela = await esperar(async () => (await driver.getAllWindowHandles()).find((h) => h !== principal), 'the document window')
    await driver.switchTo().window(janela)
    await salvarPeloMenu(rotuloPorSha256sum(caminho))
    await aceitarESalvo()
    await driver.close()
    await driver.switchTo().window(principal)
  })

  it('the vault locked while the save dialog is open: nothing written, whatever the dialog is answered', async () => {
    const { driver } = app
    const dialogo = await salvarPeloMenu()
    // The page's own lock button, pressed by the page: the dialog holds the window's clicks.
    await driver.executeScript("[...document.querySelectorAll('button')].find((b) => b.textContent.includes('Trancar')).click()")
    await campo(driver, 'Senha do cofre')
    // Whoever finds the unattended desktop answers a dialog left there.
    if (dialogosX().some((d) => d.id === dialogo)) {
      xdotool('windowfocus', '--sync', dialogo)
      xdotool('key', 'Return')
    }
    await esperar(() => !dialogosX().some((d) => d.id === dialogo), 'the dialog gone')
    await pausa(ESCREVERIA_MS)
    assert.deepEqual(fs.readdirSync(imagens), [])
  })
})
