// The windows: main from the configuration, a document's own window, the panel window, and
// closing main taking every other window with it. Sizes, titles and labels are read from the X
// server (xwininfo, xprop), labels checked against sha256sum.

import assert from 'node:assert/strict'
import { execFileSync, spawnSync } from 'node:child_process'
import fs from 'node:fs'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import { BUILD, EXECUTAVEL, esperar, iniciarApp, janelasX, rotuloPorSha256sum, vivo } from './apoio.mjs'

// Width and height of a PNG, from its IHDR chunk.
function tamanhoPng(base64) {
  const png = Buffer.from(base64, 'base64')
  assert.equal(png.subarray(1, 4).toString('latin1'), 'PNG')
  return { largura: png.readUInt32BE(16), altura: png.readUInt32BE(20) }
}

async function irPara(driver, rotuloOuUrl) {
  for (const alca of await driver.getAllWindowHandles()) {
    await driver.switchTo().window(alca)
    if ((await driver.getCurrentUrl()).includes(rotuloOuUrl)) return
  }
  throw new Error('no window at ' + rotuloOuUrl)
}

describe('start-up', () => {
  it('without a display, says why on stderr and ends with status 101', () => {
    const semTela = { ...process.env, DISPLAY: '', WAYLAND_DISPLAY: '' }
    const resultado = spawnSync(EXECUTAVEL, [], { env: semTela, encoding: 'utf8', timeout: 60000 })
    assert.equal(resultado.status, 101)
    assert.match(resultado.stderr, /^erro ao iniciar o Ruzud: .+\n$/)
  })
})

describe('main window', () => {
  let app
  before(async () => {
    app = await iniciarApp()
  })
  after(async () => app?.encerrar())

  it('opens from the configuration at 1180 x 780 with its title', async () => {
    assert.deepEqual(janelasX(), [{ titulo: 'Ruzud Quintara', rotulo: 'main', largura: 1180, altura: 780 }])
    assert.equal(await app.driver.getCurrentUrl(), 'app://localhost/index.html')
    assert.equal(await app.driver.getTitle(), 'Ruzud Quintara')
    const janela = await app.driver.executeScript('return [innerWidth, innerHeight, document.documentElement.lang]')
    assert.deepEqual(janela, [1180, 780, 'pt-BR'])
  })

  it('shows its root, the top bar first; the screenshot is kept in build/e2e', async () => {
    await esperar(
      async () => (await app.driver.executeScript("return document.querySelector('#raiz header')?.textContent ?? ''")).startsWith('Ruzud Quintara'),
      'the main root',
    )
    // Two frames later the new content is on screen, not only in the document.
    await app.driver.executeAsyncScript('const pronto = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(pronto))')
    const imagem = await app.driver.takeScreenshot()
    assert.deepEqual(tamanhoPng(imagem), { largura: 1180, altura: 780 })
    fs.mkdirSync(path.join(BUILD, 'e2e'), { recursive: true })
    fs.writeFileSync(path.join(BUILD, 'e2e', 'janela-principal.png'), Buffer.from(imagem, 'base64'))
  })

  it('carries the application icon, 256 x 256, for the window manager', () => {
    const id = execFileSync('xwininfo', ['-root', '-children'], { encoding: 'utf8' })
      .split('\n')
      .map((linha) => linha.match(/^\s+(0x[0-9a-f]+) "Ruzud Quintara": \("cofre-quintara"/))
      .find(Boolean)[1]
    // The property starts with the width and height of its image.
    const icone = execFileSync('xprop', ['-id', id, '-f', '_NET_WM_ICON', '32c', ' $0 $1', '_NET_WM_ICON'], {
      encoding: 'utf8',
    })
    assert.equal(icone.trim(), '_NET_WM_ICON(CARDINAL) 256 256')
  })

  it('cannot be made smaller than 860 x 560', async () => {
    // The X server may learn of the new size a moment after the driver has asked for it.
    const novoTamanho = (antes) =>
      esperar(() => {
        const [janela] = janelasX()
        return janela && (janela.largura !== antes[0] || janela.altura !== antes[1]) && [janela.largura, janela.altura]
      }, `a size other than ${antes.join(' x ')}`)
    await app.driver.manage().window().setRect({ width: 400, height: 300 })
    assert.deepEqual(await novoTamanho([1180, 780]), [860, 560])
    await app.driver.manage().window().setRect({ width: 1300, height: 900 })
    assert.deepEqual(await novoTamanho([860, 560]), [1300, 900])
  })
})

describe('document and panel windows', () => {
  const caminho = 'Pacientes/João Câmara/Evolução 2024.md'
  let app
  let cofre
  before(async () => {
    const raiz = fs.mkdtempSync(path.join(BUILD, 'e2e-cofre-'))
    cofre = path.join(raiz, 'Cofre')
    fs.mkdirSync(path.join(cofre, 'Pacientes', 'João Câmara'), { recursive: true })
    fs.writeFileSync(path.join(cofre, caminho), '# Evolução\n')
    fs.writeFileSync(path.join(cofre, 'Pacientes', 'João Câmara', 'Laudo.md'), '# Laudo\n')
    app = await iniciarApp({ config: { pasta_cofre: cofre } })
  })
  after(async () => {
    await app?.encerrar()
    fs.rmSync(path.dirname(cofre), { recursive: true, force: true })
  })

  it('abrir_janela twice opens one document window with its label, title and size', async () => {
    assert.deepEqual((await app.invocar('janela_aberta', { caminho })).ok, false)
    assert.deepEqual((await app.invocar('abrir_janela', { caminho })).ok, null)
    await esperar(async () => (await app.driver.getAllWindowHandles()).length === 2, 'the document window')
    assert.deepEqual((await app.invocar('abrir_janela', { caminho })).ok, null)
    assert.deepEqual((await app.invocar('janela_aberta', { caminho })).ok, true)
    assert.equal((await app.driver.getAllWindowHandles()).length, 2)

    const documento = janelasX().filter((j) => j.rotulo !== 'main')
    assert.deepEqual(documento, [
      { titulo: 'Evolução 2024 · Ruzud Quintara', rotulo: rotuloPorSha256sum(caminho), largura: 860, altura: 900 },
    ])
  })

  it("the document window loads the start page with the path in its query and may send the main window's commands", async () => {
    const principal = await app.driver.getWindowHandle()
    await irPara(app.driver, '?doc=')
    const endereco = await app.driver.getCurrentUrl()
    assert.equal(endereco, 'app://localhost/index.html?doc=Pacientes%2FJo%C3%A3o+C%C3%A2mara%2FEvolu%C3%A7%C3%A3o+2024.md')
    assert.equal(new URL(endereco).searchParams.get('doc'), caminho)
    assert.equal((await app.invocar('estado')).ok.pasta_cofre, cofre)
    assert.deepEqual(await app.invocar('painel_http', { pedido: { metodo: 'GET', caminho: '/x' } }), {
      erro: 'Command painel_http not allowed by ACL',
      tipo: 'string',
    })
    await app.driver.switchTo().window(principal)
  })

  it('abrir_janela refuses a folder, a missing file and a path outside the vault', async () => {
    const casos = [
      ['Pacientes/João Câmara', 'Documento não encontrado.'],
      ['Pacientes/Falta.md', 'Documento não encontrado.'],
      ['../fora.md', 'Caminho não permitido.'],
    ]
    for (const [outro, frase] of casos) {
      assert.deepEqual(await app.invocar('abrir_janela', { caminho: outro }), { erro: frase, tipo: 'string' })
    }
    assert.equal((await app.driver.getAllWindowHandles()).length, 2)
  })

  it('abrir_janela_painel opens the one panel window, which may not send estado', async () => {
    assert.deepEqual((await app.invocar('abrir_janela_painel')).ok, null)
    await esperar(async () => (await app.driver.getAllWindowHandles()).length === 3, 'the panel window')
    assert.deepEqual((await app.invocar('abrir_janela_painel')).ok, null)
    assert.equal((await app.driver.getAllWindowHandles()).length, 3)
    assert.deepEqual(
      janelasX().filter((j) => j.rotulo === 'painel'),
      [{ titulo: 'Painel · Quintara', rotulo: 'painel', largura: 1240, altura: 820 }],
    )

    const principal = await app.driver.getWindowHandle()
    await irPara(app.driver, '?painel=1')
    assert.deepEqual(await app.invocar('estado'), { erro: 'Command estado not allowed by ACL', tipo: 'string' })
    assert.deepEqual(await app.invocar('abrir_janela', { caminho }), {
      erro: 'Command abrir_janela not allowed by ACL',
      tipo: 'string',
    })
    await app.driver.switchTo().window(principal)
  })

  it('closing main closes every window, and the program ends', async () => {
    assert.deepEqual((await app.invocar('abrir_janela', { caminho: 'Pacientes/João Câmara/Laudo.md' })).ok, null)
    await esperar(() => janelasX().length === 4, 'the second document window')
    await app.driver.close()
    await esperar(() => !vivo(app.pid), 'the program to end')
    assert.deepEqual(janelasX(), [])
  })
})

describe('closing another window', () => {
  let app
  before(async () => {
    app = await iniciarApp()
  })
  after(async () => app?.encerrar())

  it('closing the panel window leaves main open', async () => {
    await app.invocar('abrir_janela_painel')
    await esperar(async () => (await app.driver.getAllWindowHandles()).length === 2, 'the panel window')
    const principal = await app.driver.getWindowHandle()
    await irPara(app.driver, '?painel=1')
    await app.driver.close()
    await esperar(() => janelasX().length === 1, 'the panel window to close')
    assert.deepEqual(janelasX().map((j) => j.rotulo), ['main'])
    assert.ok(vivo(app.pid))
    await app.driver.switchTo().window(principal)
    assert.equal((await app.invocar('estado')).ok.versao, '0.1.0')
  })
})
