// The windows: main from the configuration, a document's own window, the panel window, and
// closing main taking every other window with it. Sizes, titles and labels are read from the X
// server (xwininfo, xprop), labels checked against sha256sum.

import assert from 'node:assert/strict'
import { execFileSync, spawn, spawnSync } from 'node:child_process'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import { after, before, it } from 'node:test'
import { Key } from 'selenium-webdriver'
import {
  APLICACAO,
  abrirNaAba,
  BUILD,
  PONTE,
  EXECUTAVEL,
  MOSTRADO,
  PRAZO_DA_ESPERA_MS,
  RAIZ,
  achar,
  arrastarReal,
  campo,
  clicarAte,
  clicarNoFimDe,
  clicarReal,
  describe,
  dialogosX,
  encerrarPrograma,
  esconderPorOcioso,
  esperar,
  esquecerSessoes,
  existe,
  fecharComoGerenciador,
  filhosDe,
  focarDialogo,
  guardarSessao,
  idDaJanelaX,
  iniciarApp,
  iniciarPlataforma,
  iniciarProtegido,
  janelasX,
  meioDoMostrado,
  moverReal,
  ocuparAMaquina,
  pontoDoTexto,
  rotuloPorSha256sum,
  textosVisiveis,
  vivo,
  xdotool,
} from './apoio.mjs'
import * as paginaDaBia from './pagina_da_bia.mjs'
import { abrirPainel } from './painel_apoio.mjs'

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

describe('one program per session', () => {
  const TOKEN = 'token-de-um-programa'
  let plataforma
  let app
  before(async () => {
    plataforma = await iniciarPlataforma()
    await plataforma.controlar('sessao', { token: TOKEN })
    guardarSessao(plataforma.origem, TOKEN)
    await plataforma.controlar('novidades', Array.from({ length: 400 }, (_, i) => ({ agora: `c${i + 1}`, pendencias: 0 })))
    app = await iniciarApp({ config: { servidor: plataforma.origem }, ambiente: { COFRE_AUTOMACAO_AVISOS_S: '0.5' } })
  })
  after(async () => {
    await app?.encerrar()
    plataforma?.parar()
    esquecerSessoes()
  })

  it('a second launch brings the running main window back and ends; one reminders loop goes on', async () => {
    // The `desde` of every reminders request: a loop asks first from its own moment, then from
    // the `agora` the platform answered it last.
    const desdes = async () =>
      (await plataforma.controlar('registro')).filter((p) => p.alvo.startsWith('/api/v1/app/novidades?')).map((p) => p.alvo.split('?desde=')[1])
    await esperar(async () => (await desdes()).length >= 2, 'the reminders loop')
    // Put away, as behind other windows or minimised: not shown on the screen.
    execFileSync('xdotool', ['windowunmap', '--sync', idDaJanelaX('main')])
    assert.deepEqual(janelasX(), [])

    // The launch ends once it has handed over: well before a bus call's own 25 s time-out, which
    // a launch left waiting would reach, however loaded the machine.
    const inicio = Date.now()
    const segunda = spawnSync(EXECUTAVEL, [], { env: app.ambiente, encoding: 'utf8', timeout: 60000 })
    assert.equal(segunda.status, 0, segunda.stderr)
    assert.ok(Date.now() - inicio < 20000, `the second launch took ${Date.now() - inicio} ms`)
    await esperar(() => janelasX().length > 0, 'the main window shown again')
    assert.deepEqual(janelasX(), [{ titulo: 'Ruzud Quintara', rotulo: 'main', largura: 1180, altura: 780 }])
    assert.ok(vivo(app.pid))

    const antes = (await desdes()).length
    await esperar(async () => (await desdes()).length >= antes + 4, 'four more passes')
    const todos = await desdes()
    assert.match(todos[0], /^\d{4}-\d\d-\d\dT\d\d%3A\d\d%3A\d\d\.\d{3}Z$/)
    assert.deepEqual(todos.slice(1), todos.slice(1).map((_, i) => `c${i + 1}`), 'one loop, each pass from the last answer')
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

// Everything below the folder, file by file, with its bytes.
const fotografia = (pasta) =>
  Object.fromEntries(
    fs.readdirSync(pasta, { recursive: true })
      .filter((r) => fs.statSync(path.join(pasta, r)).isFile())
      .map((r) => [r, fs.readFileSync(path.join(pasta, r), 'utf8')]),
  )
const lerNoCofre = (cofre, relativo) => fs.readFileSync(path.join(cofre, relativo), 'utf8')
const janelasAbertas = async (app) => (await app.driver.getAllWindowHandles()).length
const abaAberta = (app, titulo) => existe(app.driver, titulo, '.dv-tab .dv-default-tab-content')

// Types `texto` at the end of the first line of the editor shown in the current window, once the
// text it was opened with (holding `inicio`) is there.
async function digitarNoEditor(app, texto, inicio) {
  const editor = await esperar(
    () =>
      app.driver.executeScript(
        `${MOSTRADO}
         return [...document.querySelectorAll('.ProseMirror')].find((e) => mostrado(e) && e.textContent.includes(arguments[0]))`,
        inicio,
      ),
    'the editor with ' + inicio,
  )
  await editor.click()
  await app.driver.actions().sendKeys(Key.END, ' ' + texto).perform()
}

// Opens the document's own window, types there, and comes back to the main window.
async function digitarNaJanela(app, caminho, texto, inicio) {
  assert.equal((await app.invocar('abrir_janela', { caminho })).ok, null)
  await esperar(async () => (await janelasAbertas(app)) === 2, 'the document window')
  const principal = await app.driver.getWindowHandle()
  await irPara(app.driver, new URLSearchParams({ doc: caminho }).toString())
  await digitarNoEditor(app, texto, inicio)
  await app.driver.switchTo().window(principal)
}

// Once the program has ended, the vault's files are sealed: the password is taken away by the
// core's own router, with the program's settings, so that the files can be read.
function tirarSenha(app, senha) {
  const ambiente = { ...process.env, XDG_CONFIG_HOME: path.dirname(path.dirname(app.arquivoConfig)) }
  execFileSync(path.join(BUILD, 'cofre-rotear'), ['remover_senha', JSON.stringify({ senha })], { env: ambiente })
}

// "Trocar pasta" in the settings, the picker answering `pasta`; waits for the setting.
async function trocarPasta(app, pasta) {
  app.responder(pasta)
  await (await achar(app.driver, '⚙')).click()
  await (await achar(app.driver, 'Trocar pasta')).click()
  await esperar(() => JSON.parse(fs.readFileSync(app.arquivoConfig, 'utf8')).pasta_cofre === pasta, 'the new folder')
  await (await achar(app.driver, '⚙')).click()
}

describe('what was typed survives the vault changing under the editor', () => {
  const SENHA = 'senha do cofre de teste'
  const ANA = 'Pacientes/Ana Souza (2024-05)'
  const ANA_2 = 'Pacientes/Ana Souza (2024-05) 2'
  const BIA = 'Pacientes/Bia Lima (2024-05)'
  const CAIO = 'Pacientes/Caio Reis (2024-05)'
  const DAVI = 'Encerrados/Davi Melo (2024-05)'
  let app
  let raiz
  let cofreA
  let cofreB
  const escrever = (cofre, arquivos) => {
    for (const [relativo, texto] of Object.entries(arquivos)) {
      fs.mkdirSync(path.dirname(path.join(cofre, relativo)), { recursive: true })
      fs.writeFileSync(path.join(cofre, relativo), texto)
    }
    fs.mkdirSync(path.join(cofre, 'Encerrados'), { recursive: true })
  }
  before(async () => {
    raiz = fs.mkdtempSync(path.join(BUILD, 'e2e-chao-'))
    cofreA = path.join(raiz, 'A')
    cofreB = path.join(raiz, 'B')
    escrever(cofreA, {
      [`${ANA}/Renomear.md`]: '# Renomear\n',
      [`${ANA}/Apagar.md`]: '# Apagar\n',
      [`${ANA}/Proteger.md`]: '# Proteger\n',
      [`${ANA_2}/Outra.md`]: '# Outra Ana\n',
      [`${BIA}/Notas.md`]: '# Notas de A\n',
      [`${BIA}/Janela.md`]: '# Janela de A\n',
      [`${CAIO}/Inativar.md`]: '# Inativar\n',
      [`${DAVI}/Reativar.md`]: '# Reativar\n',
    })
    escrever(cofreB, { [`${BIA}/Notas.md`]: '# Notas de B\n', [`${BIA}/Janela.md`]: '# Janela de B\n' })
    app = await iniciarApp({ config: { pasta_cofre: cofreA } })
  })
  after(async () => {
    await app?.encerrar()
    fs.rmSync(raiz, { recursive: true, force: true })
  })

  it('typed in a document window, then renamed, deleted, inactivated, reactivated or protected at once from main: the sentence goes along', async () => {
    let janelasDepoisDeProteger
    const casos = [
      {
        inicio: 'Renomear',
        agir: () => app.invocar('renomear_documento', { caminho: `${ANA}/Renomear.md`, titulo: 'Renomeado' }),
        resultado: () => path.join(cofreA, ANA, 'Renomeado.md'),
      },
      {
        inicio: 'Apagar',
        agir: () => app.invocar('apagar_documento', { caminho: `${ANA}/Apagar.md` }),
        resultado: () => path.join(app.pasta, 'dados', 'Trash', 'files', 'Apagar.md'),
      },
      {
        inicio: 'Inativar',
        pasta: CAIO,
        agir: () => app.invocar('encerrar_paciente', { caminho: CAIO, encerrar: true }),
        resultado: () => path.join(cofreA, 'Encerrados', path.basename(CAIO), 'Inativar.md'),
      },
      {
        inicio: 'Reativar',
        pasta: DAVI,
        agir: () => app.invocar('encerrar_paciente', { caminho: DAVI, encerrar: false }),
        resultado: () => path.join(cofreA, 'Pacientes', path.basename(DAVI), 'Reativar.md'),
      },
      {
        inicio: 'Proteger',
        // Protected, then the password taken away again, so that the file is read plain on disk.
        agir: async () => {
          assert.equal(typeof (await app.invocar('proteger_com_senha', { senha: SENHA })).ok, 'string')
          assert.equal(fs.existsSync(path.join(cofreA, ANA)), false, 'the folder took a neutral name')
          // Left open, the window would save at a path that no longer exists.
          janelasDepoisDeProteger = await janelasAbertas(app)
          return app.invocar('remover_senha', { senha: SENHA })
        },
        resultado: () => path.join(cofreA, ANA, 'Proteger.md'),
      },
    ]
    // Each case is run whatever the others gave: what reached the disk, case by case.
    const achados = {}
    for (const caso of casos) {
      const caminho = `${caso.pasta ?? ANA}/${caso.inicio}.md`
      const frase = `Última frase antes de ${caso.inicio}.`
      await digitarNaJanela(app, caminho, frase, caso.inicio)
      assert.equal((await caso.agir()).erro, undefined, caso.inicio)
      await esperar(async () => (await janelasAbertas(app)) === 1, 'the window to close')
      achados[caso.inicio] = {
        frase: fs.readFileSync(caso.resultado(), 'utf8').includes(frase),
        caminhoAntigo: caso.inicio !== 'Proteger' && fs.existsSync(path.join(cofreA, caminho)),
      }
    }
    const esperado = { frase: true, caminhoAntigo: false }
    assert.deepEqual(achados, { Renomear: esperado, Apagar: esperado, Inativar: esperado, Reativar: esperado, Proteger: esperado })
    assert.equal(janelasDepoisDeProteger, 1, 'the document window closed before the vault was protected')
    // Two patients of one name came back with their names and their folders.
    assert.equal(lerNoCofre(cofreA, `${ANA_2}/Outra.md`), '# Outra Ana\n')
    assert.deepEqual(fs.readdirSync(path.join(cofreA, ANA)).sort(), ['.cofre.json', 'Proteger.md', 'Renomeado.md'])
    const nomes = (await app.invocar('pacientes_cofre')).ok.map((p) => p.nome).sort()
    assert.deepEqual(nomes, ['Ana Souza (2024-05)', 'Ana Souza (2024-05) 2', 'Bia Lima (2024-05)', 'Caio Reis (2024-05)', 'Davi Melo (2024-05)'])
  })

  it('another vault folder: a cancelled picker closes nothing; a chosen one takes the last words into the old vault', async () => {
    await app.driver.navigate().refresh()
    await abrirNaAba(app, 'Bia Lima', 'Notas')
    await digitarNoEditor(app, 'Frase da aba.', 'Notas de A')
    await digitarNaJanela(app, `${BIA}/Janela.md`, 'Frase da janela.', 'Janela de A')

    app.responder(null)
    assert.equal((await app.invocar('escolher_pasta')).ok, null)
    assert.equal(await janelasAbertas(app), 2, 'the document window stays')
    assert.ok(await abaAberta(app, 'Notas · Bia Lima'), 'the tab stays')

    const antesDeB = fotografia(cofreB)
    await trocarPasta(app, cofreB)
    await esperar(async () => (await janelasAbertas(app)) === 1, 'the document window to close')
    await esperar(async () => !(await abaAberta(app, 'Notas · Bia Lima')), 'the tab to go')
    assert.ok(lerNoCofre(cofreA, `${BIA}/Notas.md`).includes('Frase da aba.'))
    assert.ok(lerNoCofre(cofreA, `${BIA}/Janela.md`).includes('Frase da janela.'))
    const depois = fotografia(cofreB)
    for (const [relativo, texto] of Object.entries(antesDeB)) assert.equal(depois[relativo], texto, relativo)
  })

  it('the main window closed 200 ms after typing in a tab: the sentence is in the file', async () => {
    await abrirNaAba(app, 'Bia Lima', 'Notas')
    await digitarNoEditor(app, 'Frase antes de fechar.', 'Notas de B')
    await new Promise((r) => setTimeout(r, 200))
    await app.driver.close()
    await esperar(() => !vivo(app.pid), 'the program to end')
    assert.ok(lerNoCofre(cofreB, `${BIA}/Notas.md`).includes('Frase antes de fechar.'))
  })
})

describe('what was typed survives the vault changing under the editor, in a protected vault', () => {
  const SENHA = 'senha do cofre de teste'
  let app
  let raiz
  let cofre
  let vazia
  before(async () => {
    raiz = fs.mkdtempSync(path.join(BUILD, 'e2e-chao-senha-'))
    cofre = path.join(raiz, 'P')
    vazia = path.join(raiz, 'Vazia')
    fs.mkdirSync(path.join(cofre, 'Pacientes', 'Bia Lima (2024-05)'), { recursive: true })
    fs.mkdirSync(path.join(cofre, 'Encerrados'))
    fs.mkdirSync(path.join(cofre, 'Modelos', 'Meus modelos'), { recursive: true })
    fs.mkdirSync(vazia)
    fs.writeFileSync(path.join(cofre, 'Pacientes', 'Bia Lima (2024-05)', 'Notas.md'), '# Notas protegidas\n')
    app = await iniciarProtegido(cofre, SENHA)
  })
  after(async () => {
    await app?.encerrar()
    fs.rmSync(raiz, { recursive: true, force: true })
  })

  it('an edited template tab, then an empty folder chosen: the folder holds only the skeleton', async () => {
    const { driver } = app
    const busca = await campo(driver, 'Buscar paciente ou documento')
    await busca.sendKeys('bia lima')
    await (await achar(driver, 'Bia Lima', 'span')).click()
    await (await esperar(
      () =>
        driver.executeScript(
          "const h = [...document.querySelectorAll('h1')].find((e) => e.textContent === 'Bia Lima'); return h && [...h.parentElement.querySelectorAll('button')].find((b) => b.textContent === '+ Documento')",
        ),
      '+ Documento',
    )).click()
    await (await achar(driver, '+ Novo modelo')).click()
    await (await campo(driver, 'Nome do modelo (ex.: Declaração escolar)')).sendKeys('Modelo da Bia')
    await (await achar(driver, 'Criar e editar')).click()
    await achar(driver, 'Modelo: Modelo da Bia', '.dv-tab .dv-default-tab-content')
    await digitarNoEditor(app, 'Frase do modelo.', 'Modelo da Bia')
    await trocarPasta(app, vazia)
    await esperar(async () => !(await abaAberta(app, 'Modelo: Modelo da Bia')), 'the tab to go')
    assert.ok(lerNoCofre(cofre, 'Modelos/Meus modelos/Modelo da Bia.md').includes('Frase do modelo.'))
    assert.deepEqual(fs.readdirSync(vazia, { recursive: true }).sort(), [
      'Encerrados', 'LEIA-ME.md', 'Modelos', 'Modelos/Meus modelos', 'Pacientes',
    ])
  })

  it('back in the protected vault, the main window closed 200 ms after typing in a tab: the sentence is in the file', async () => {
    await trocarPasta(app, cofre)
    await achar(app.driver, '🔒 Ruzud trancado', 'h1')
    await (await campo(app.driver, 'Senha do cofre')).sendKeys(SENHA, Key.ENTER)
    await abrirNaAba(app, 'Bia Lima', 'Notas')
    await digitarNoEditor(app, 'Frase protegida antes de fechar.', 'Notas protegidas')
    await new Promise((r) => setTimeout(r, 200))
    await app.driver.close()
    await esperar(() => !vivo(app.pid), 'the program to end')
    tirarSenha(app, SENHA)
    assert.ok(lerNoCofre(cofre, 'Pacientes/Bia Lima (2024-05)/Notas.md').includes('Frase protegida antes de fechar.'))
  })
})

// Waits for the page's question whose text matches `pergunta`, shown in the current window.
const esperarPergunta = (driver, pergunta) =>
  esperar(
    async () => (await textosVisiveis(driver, '[role="alertdialog"] p')).some((texto) => pergunta.test(texto)),
    'the question ' + pergunta,
  )

// The current window, the main one, on the open vault: when it shows the lock screen, the vault is
// opened with `senha`.
async function abrirSeTrancado(driver, senha) {
  const tela = await esperar(
    () => driver.executeScript(`return document.querySelector('[placeholder="Senha do cofre"], [placeholder="Buscar paciente ou documento"]')`),
    'the lock screen or the workspace',
  )
  if ((await tela.getAttribute('placeholder')) === 'Senha do cofre') await tela.sendKeys(senha, Key.ENTER)
  await campo(driver, 'Buscar paciente ou documento')
}

// A vault in a new folder under build/ (named from `prefixo`): Bia's "Janela" and "Notas", each
// with one earlier version, of 2024:04:01 10:30:00.
function cofreDaBia(prefixo) {
  const raiz = fs.mkdtempSync(path.join(BUILD, prefixo))
  const cofre = path.join(raiz, 'Cofre')
  const bia = 'Pacientes/Bia Lima (2024-05)'
  fs.mkdirSync(path.join(cofre, bia), { recursive: true })
  fs.mkdirSync(path.join(cofre, 'Encerrados'))
  for (const nome of ['Janela', 'Notas']) {
    const historico = path.join(cofre, '.historico', bia, `${nome}.md`)
    fs.mkdirSync(historico, { recursive: true })
    fs.writeFileSync(path.join(historico, '2024-04-01_10-30-00.md'), `# ${nome} de abril\n`)
    fs.writeFileSync(path.join(cofre, bia, `${nome}.md`), `# ${nome} de hoje\n`)
  }
  return { raiz, cofre }
}

// Typed, then a button that asks a question pressed at once (an earlier version chosen, or the
// highlights taken away with fields left), then the window closed by the window manager while the
// question asks: the question must hold no script, or neither the autosave nor the closing save
// could run while it is open (the host gives up after its wait).
describe('a window closed while the page\'s confirmation box asks', () => {
  const BIA = 'Pacientes/Bia Lima (2024-05)'
  let app
  let raiz
  let cofre
  before(async () => {
    ;({ raiz, cofre } = cofreDaBia('e2e-caixa-'))
    fs.writeFileSync(path.join(cofre, BIA, 'Declaração.md'), '# Declaração de hoje\n\nNome: ==\\[preencher: nome do paciente\\]==\n')
    app = await iniciarApp({ config: { pasta_cofre: cofre } })
  })
  after(async () => {
    await app?.encerrar()
    fs.rmSync(raiz, { recursive: true, force: true })
  })

  // The version strip is shown first, so that the version is clicked right after the last key.
  const VERSAO = {
    preparar: async () => {
      await (await achar(app.driver, 'Versões')).click()
      await achar(app.driver, 'Voltar para:', 'span')
    },
    botao: '2024:04:01 10:30:00',
    pergunta: /^Voltar o documento para a versão de 2024:04:01 10:30:00\? /,
  }
  const DESTAQUE = { preparar: async () => {}, botao: 'Conferi, tirar destaque', pergunta: /^Ainda há campos \[preencher: \.\.\.\]\./ }

  async function digitarEPerguntar(caixa, frase, inicio) {
    await caixa.preparar()
    await digitarNoEditor(app, frase, inicio)
    // Clicked from a later task: a box that held the page's script must not hold the driver's own.
    await app.driver.executeScript('const botao = arguments[0]; setTimeout(() => botao.click())', await achar(app.driver, caixa.botao))
    await esperarPergunta(app.driver, caixa.pergunta)
  }

  // The sentence in the document or in one of its versions.
  const guardada = (relativo, frase) => {
    const historico = path.join(cofre, '.historico', relativo)
    const versoes = fs.existsSync(historico) ? fs.readdirSync(historico).map((nome) => path.join(historico, nome)) : []
    return [path.join(cofre, relativo), ...versoes].some((arquivo) => fs.readFileSync(arquivo, 'utf8').includes(frase))
  }

  for (const [nome, caixa, documento, frase] of [
    ['the version box', VERSAO, 'Janela', 'Frase antes da caixa da versão.'],
    ['the box of the highlights', DESTAQUE, 'Declaração', 'Frase antes da caixa dos destaques.'],
  ]) {
    it(`${nome} in a document window: the sentence is kept`, async () => {
      const relativo = `${BIA}/${documento}.md`
      const principal = await app.driver.getWindowHandle()
      assert.equal((await app.invocar('abrir_janela', { caminho: relativo })).ok, null)
      await esperar(async () => (await janelasAbertas(app)) === 2, 'the document window')
      await irPara(app.driver, new URLSearchParams({ doc: relativo }).toString())
      await digitarEPerguntar(caixa, frase, `${documento} de hoje`)
      const rotulo = rotuloPorSha256sum(relativo)
      fecharComoGerenciador(rotulo)
      await esperar(() => idDaJanelaX(rotulo) === undefined, 'the window to close')
      await app.driver.switchTo().window(principal)
      assert.ok(guardada(relativo, frase), lerNoCofre(cofre, relativo))
    })
  }

  it('the version box in a tab, the main window closed: the sentence is kept', async () => {
    const relativo = `${BIA}/Notas.md`
    await abrirNaAba(app, 'Bia Lima', 'Notas')
    await digitarEPerguntar(VERSAO, 'Frase da aba antes da caixa.', 'Notas de hoje')
    fecharComoGerenciador('main')
    await esperar(() => !vivo(app.pid), 'the program to end')
    assert.ok(guardada(relativo, 'Frase da aba antes da caixa.'), lerNoCofre(cofre, relativo))
  })
})

// Ten minutes without input become `ms` in the page of the current window: the page's idle timers
// are armed again, with the shorter time, at its next input.
async function encurtarOcioso(driver, ms) {
  await driver.executeScript(
    `const [longo, curto] = arguments
     const armar = window.setTimeout
     window.setTimeout = (tarefa, espera, ...resto) => armar.call(window, tarefa, espera === longo ? curto : espera, ...resto)`,
    10 * 60_000,
    ms,
  )
}

// A question asked in one editor holds no other window, nor the lock. In a protected vault: the
// idle time passes while a tab asks, then while a document window asks (the idle timers of the
// pages cut short); then a sentence typed in a tab just before a question in a document window,
// and main closed by the window manager while it asks.
describe('a question in an editor holds no other window', () => {
  const SENHA = 'senha do cofre de teste'
  const BIA = 'Pacientes/Bia Lima (2024-05)'
  const VERSAO = '2024:04:01 10:30:00'
  const PERGUNTA = /^Voltar o documento para a versão de 2024:04:01 10:30:00\? /
  const OCIOSO_MS = 5000
  let app
  let raiz
  let cofre
  before(async () => {
    ;({ raiz, cofre } = cofreDaBia('e2e-pergunta-'))
    app = await iniciarApp({ config: { pasta_cofre: cofre } })
    assert.equal(typeof (await app.invocar('proteger_com_senha', { senha: SENHA })).ok, 'string')
    await app.driver.navigate().refresh()
  })
  after(async () => {
    await app?.encerrar()
    fs.rmSync(raiz, { recursive: true, force: true })
  })

  // The main page loaded afresh (its idle time counted anew), and the vault opened if locked.
  async function abrirDeNovo() {
    const { driver } = app
    await driver.navigate().refresh()
    await abrirSeTrancado(driver, SENHA)
  }

  // Opens Bia's document in its own window (the protected vault gave her folder a neutral name),
  // shows its versions and answers the window's driver handle.
  async function janelaComVersoes(documento) {
    const pasta = (await app.invocar('pacientes_cofre')).ok.find((p) => p.nome === 'Bia Lima').caminho
    const relativo = `${pasta}/${documento}.md`
    assert.equal((await app.invocar('abrir_janela', { caminho: relativo })).ok, null)
    await esperar(async () => (await janelasAbertas(app)) === 2, 'the document window')
    await irPara(app.driver, new URLSearchParams({ doc: relativo }).toString())
    await (await achar(app.driver, 'Versões')).click()
    await achar(app.driver, 'Voltar para:', 'span')
    return app.driver.getWindowHandle()
  }

  it('the idle time passes while a tab asks: the vault locks under the veil', async () => {
    const { driver } = app
    await abrirNaAba(app, 'Bia Lima', 'Notas')
    await (await achar(driver, 'Versões')).click()
    await (await achar(driver, VERSAO)).click()
    await esperarPergunta(driver, PERGUNTA)
    // The idle time is cut only now, with the question up however long that took; the pointer's
    // move is input, and the idle time counts from it.
    await encurtarOcioso(driver, OCIOSO_MS)
    await driver.actions().move({ x: 20, y: 300 }).move({ x: 30, y: 310 }).perform()
    await achar(driver, '🔒 Ruzud trancado', 'h1')
    await achar(driver, 'Ruzud escondido', 'span')
    assert.deepEqual(await textosVisiveis(driver, '[role="alertdialog"]'), [])
  })

  it('the idle time passes while a document window asks: the vault locks, the window closes, main shows the veil', async () => {
    const { driver } = app
    await abrirDeNovo()
    const principal = await driver.getWindowHandle()
    await janelaComVersoes('Janela')
    await encurtarOcioso(driver, OCIOSO_MS)
    await (await achar(driver, VERSAO)).click()
    await esperarPergunta(driver, PERGUNTA)
    // Main's idle time is cut only now, with the question up however long that took: the lock
    // comes while the document window asks.
    await driver.switchTo().window(principal)
    await encurtarOcioso(driver, OCIOSO_MS)
    await driver.actions().move({ x: 20, y: 300 }).move({ x: 30, y: 310 }).perform()
    await esperar(async () => (await janelasAbertas(app)) === 1, 'the document window to close')
    await driver.switchTo().window(principal)
    await achar(driver, '🔒 Ruzud trancado', 'h1')
    await achar(driver, 'Ruzud escondido', 'span')
  })

  it('typed in a tab, a version clicked at once in a document window, main closed while it asks: the sentence is in the file', async () => {
    const { driver } = app
    const FRASE = 'Frase da aba antes da pergunta da janela.'
    await abrirDeNovo()
    const principal = await driver.getWindowHandle()
    await abrirNaAba(app, 'Bia Lima', 'Notas')
    const janela = await janelaComVersoes('Janela')
    const versao = await achar(driver, VERSAO)
    await driver.switchTo().window(principal)
    await digitarNoEditor(app, FRASE, 'Notas de hoje')
    await driver.switchTo().window(janela)
    await driver.executeScript('const botao = arguments[0]; setTimeout(() => botao.click())', versao)
    await esperarPergunta(driver, PERGUNTA)
    fecharComoGerenciador('main')
    await esperar(() => !vivo(app.pid), 'the program to end')
    // The file is sealed: the password is taken away by the core's own router, then it is read.
    const ambiente = { ...process.env, XDG_CONFIG_HOME: path.dirname(path.dirname(app.arquivoConfig)) }
    execFileSync(path.join(BUILD, 'cofre-rotear'), ['remover_senha', JSON.stringify({ senha: SENHA })], { env: ambiente })
    assert.ok(lerNoCofre(cofre, `${BIA}/Notas.md`).includes(FRASE), lerNoCofre(cofre, `${BIA}/Notas.md`))
  })
})

// The print dialogs on screen, each by the label of the window it stands over.
const dialogosDeImpressao = () => dialogosX().map((d) => d.sobre)

// The print dialog is the one a person gets (COFRE_AUTOMACAO_DIALOGO_DE_IMPRESSAO). Cancelled, it
// leaves the keyboard in the text: Space typed next is a space at the caret, not a second press of
// "Imprimir / PDF". And it holds no window's script: in a protected vault, a sentence typed in a
// tab of main while a document window's dialog is open, then one typed in a document window while
// main's is open, each reach their file while the dialog stays; at the idle time (the page's own
// timer cut short) the vault locks and no dialog is left, and main's page then takes real keys
// again; so it does with main's dialog asking whether to replace the file it prints to, which is
// kept; and main closed by the window manager while its dialog is open closes, with the document
// window's last words saved.
describe('the print dialog holds no window', () => {
  const SENHA = 'senha do cofre de teste'
  const BIA = 'Pacientes/Bia Lima (2024-05)'
  const OCIOSO_MS = 3000
  let app
  let raiz
  let cofre
  let principal // the main window's driver handle
  before(async () => {
    ;({ raiz, cofre } = cofreDaBia('e2e-impressao-'))
    app = await iniciarApp({ config: { pasta_cofre: cofre }, ambiente: { COFRE_AUTOMACAO_DIALOGO_DE_IMPRESSAO: '1' } })
    principal = await app.driver.getWindowHandle()
    assert.equal(typeof (await app.invocar('proteger_com_senha', { senha: SENHA })).ok, 'string')
    await app.driver.navigate().refresh()
  })
  after(async () => {
    await app?.encerrar()
    fs.rmSync(raiz, { recursive: true, force: true })
  })

  // The protected vault gave Bia's folder a neutral name: the path of her document `nome`.
  const caminhoDe = async (nome) => `${(await app.invocar('pacientes_cofre')).ok.find((p) => p.nome === 'Bia Lima').caminho}/${nome}.md`

  // The main window, on the open vault, with Notas in a tab, and Janela in its own window, which
  // the driver is left in; answers that window's driver handle.
  async function notasNaAbaEJanela() {
    const { driver } = app
    await driver.switchTo().window(principal)
    await driver.navigate().refresh()
    await abrirSeTrancado(driver, SENHA)
    await abrirNaAba(app, 'Bia Lima', 'Notas')
    const janela = await caminhoDe('Janela')
    assert.equal((await app.invocar('abrir_janela', { caminho: janela })).ok, null)
    await esperar(async () => (await janelasAbertas(app)) === 2, 'the document window')
    await irPara(driver, new URLSearchParams({ doc: janela }).toString())
    await achar(driver, 'Imprimir / PDF')
    return driver.getWindowHandle()
  }

  // "Imprimir / PDF" in the current window, which the print dialog then stands over.
  async function imprimir(rotulo) {
    await (await achar(app.driver, 'Imprimir / PDF')).click()
    await esperar(() => dialogosDeImpressao().includes(rotulo), 'the print dialog over ' + rotulo)
  }

  // What the program reads in the vault's file `caminho` holds `frase`.
  const noArquivo = async (caminho, frase) => (await app.invocar('ler_documento', { caminho })).ok?.includes(frase)

  // The idle time of the main window cut short from now, and waited for: the vault locked, the
  // document window closed (a dialog over it with it), and no print dialog left.
  async function ocioso() {
    const { driver } = app
    await driver.switchTo().window(principal)
    await encurtarOcioso(driver, OCIOSO_MS)
    // Input the page counts, sent from its script: the idle timer armed again, shorter.
    await driver.executeScript("window.dispatchEvent(new MouseEvent('mousemove'))")
    await achar(driver, '🔒 Ruzud trancado', 'h1')
    await achar(driver, 'Ruzud escondido', 'span')
    await esperar(async () => (await janelasAbertas(app)) === 1, 'the document window to close')
    await esperar(() => dialogosDeImpressao().length === 0, 'no print dialog left')
  }

  // Real keys and clicks from the X server, as a user gives them: a click in the text, one on the
  // button (which takes the focus, as a click does), Escape in the dialog; then Space and a letter.
  it('"Imprimir / PDF" cancelled: Space and a letter typed next land in the text at its caret, and no second dialog opens', async () => {
    const { driver } = app
    await notasNaAbaEJanela()
    const janela = await caminhoDe('Janela')
    const rotulo = rotuloPorSha256sum(janela)
    await clicarNoFimDe(driver, rotulo, 'Janela de hoje')
    clicarReal(rotulo, await meioDoMostrado(driver, 'Imprimir / PDF', 'button'))
    const dialogo = await esperar(() => dialogosX().find((d) => d.sobre === rotulo), 'the print dialog over ' + rotulo)
    xdotool('windowfocus', '--sync', dialogo.id)
    xdotool('key', 'Escape')
    await esperar(() => dialogosDeImpressao().length === 0, 'the print dialog cancelled')
    // No window manager here gives the window its focus back as its dialog goes: given by hand.
    xdotool('windowfocus', '--sync', idDaJanelaX(rotulo))
    xdotool('type', '--delay', 40, ' z')
    // Room for a second dialog that must not come.
    await new Promise((r) => setTimeout(r, 1500))
    assert.deepEqual(dialogosDeImpressao(), [], 'no second print dialog')
    await esperar(
      () => driver.executeScript("return document.querySelector('.ProseMirror > h1').textContent === 'Janela de hoje z'"),
      'the space and the letter at the end of the heading',
    )
    await esperar(() => noArquivo(janela, '# Janela de hoje z\n'), 'the space and the letter in the file')
  })

  it("a document window's print dialog open, a sentence typed in a tab reaches its file; at the idle time the vault locks, the window and its dialog go", async () => {
    const { driver } = app
    const FRASE = 'Frase da aba com a janela imprimindo.'
    await notasNaAbaEJanela()
    const rotulo = rotuloPorSha256sum(await caminhoDe('Janela'))
    await imprimir(rotulo)
    await driver.switchTo().window(principal)
    await digitarNoEditor(app, FRASE, 'Notas de hoje')
    const notas = await caminhoDe('Notas')
    await esperar(() => noArquivo(notas, FRASE), 'the sentence in the file')
    assert.deepEqual(dialogosDeImpressao(), [rotulo], 'the dialog still open')
    await ocioso()
  })

  it("main's print dialog open, a sentence typed in a document window reaches its file; at the idle time the vault locks and the dialog is cancelled", async () => {
    const { driver } = app
    const FRASE = 'Frase da janela com a aba imprimindo.'
    const documento = await notasNaAbaEJanela()
    await driver.switchTo().window(principal)
    await imprimir('main')
    await driver.switchTo().window(documento)
    await digitarNoEditor(app, FRASE, 'Janela de hoje')
    const janela = await caminhoDe('Janela')
    await esperar(() => noArquivo(janela, FRASE), 'the sentence in the file')
    assert.deepEqual(dialogosDeImpressao(), ['main'], 'the dialog still open')
    await ocioso()
    // The page loaded again, with its own idle time: cut short, it would run out while the key
    // derivation of the password below takes its time on a loaded machine, and lock again.
    await driver.navigate().refresh()
    await esperar(() => driver.executeScript("return document.activeElement?.placeholder === 'Senha do cofre'"), 'the password field focused')
    // The dialog gone, the page takes keys again: real keys from the X server (the driver's would
    // reach a view the toolkit still held insensitive), and the password opens the vault.
    xdotool('windowfocus', '--sync', idDaJanelaX('main'))
    xdotool('type', '--delay', 40, SENHA)
    xdotool('key', 'Return')
    await campo(driver, 'Buscar paciente ou documento')
  })

  // The file printer's file named as a person names it (the file's name over the proposed one, then
  // its folder typed before it), and the print button: the dialog asks whether to replace that file.
  // The lock answers the question and the dialog as their "Cancelar"; the dialog goes once the
  // question's loop has ended, or the toolkit reports the question destroyed twice.
  it("main's print dialog asking whether to replace the file it prints to, at the idle time: the vault locks, the dialog and its question go, the file is kept", async () => {
    const { driver } = app
    const ANTES = 'impressão de antes'
    const existente = path.join(raiz, 'impressa.pdf')
    fs.writeFileSync(existente, ANTES)
    await driver.switchTo().window(principal)
    await driver.navigate().refresh()
    await abrirSeTrancado(driver, SENHA)
    await abrirNaAba(app, 'Bia Lima', 'Notas')
    await imprimir('main')
    const impressao = await focarDialogo('main')
    // In the printer list: the file printer (the only one here), then its file's button.
    xdotool('key', '--delay', 40, 'Down', 'Tab', 'space')
    const nomear = await esperar(() => dialogosX().find((d) => d.sobreId === impressao)?.id, 'the dialog naming the file')
    xdotool('windowfocus', '--sync', nomear)
    xdotool('key', 'ctrl+a')
    xdotool('type', '--delay', 40, path.basename(existente))
    xdotool('key', 'Home')
    xdotool('type', '--delay', 40, path.dirname(existente) + '/')
    xdotool('key', 'Return')
    await esperar(() => !dialogosX().some((d) => d.id === nomear), 'the file named')
    xdotool('windowfocus', '--sync', impressao)
    xdotool('key', '--delay', 40, 'shift+Tab', 'Return')
    const pergunta = await esperar(() => dialogosX().find((d) => d.sobreId === impressao)?.id, 'the question whether to replace the file')
    await ocioso()
    assert.ok(!dialogosX().some((d) => d.id === pergunta), 'the question is left')
    // Room for a print that must not come.
    await new Promise((r) => setTimeout(r, SALVARIA_MS))
    assert.equal(fs.readFileSync(existente, 'utf8'), ANTES)
    assert.deepEqual(app.falhas(), [], "the program's output")
  })

  it("main's print dialog open, main closed by the window manager: it closes, and the sentence typed in a document window just before is in the file", async () => {
    const FRASE = 'Frase da janela antes de fechar a principal.'
    const documento = await notasNaAbaEJanela()
    await app.driver.switchTo().window(principal)
    await imprimir('main')
    await app.driver.switchTo().window(documento)
    await digitarNoEditor(app, FRASE, 'Janela de hoje')
    fecharComoGerenciador('main')
    await esperar(() => !vivo(app.pid), 'the program to end')
    tirarSenha(app, SENHA)
    assert.ok(lerNoCofre(cofre, `${BIA}/Janela.md`).includes(FRASE), lerNoCofre(cofre, `${BIA}/Janela.md`))
  })
})

// The program closes a window whatever system dialog of its own is open over it: the dialog goes
// first, answered as its "Cancelar" (nothing chosen, nothing written), then the window closes as it
// would without it. Each row opens a document's own window, and its "Imagem" dialog with a click;
// the dialog is modal to that window (a letter typed there with the caret in the text reaches the
// dialog, not the text). Then one of the program's closes: protecting the vault, a rename, a
// delete, "🔒 Trancar" (the lock screen shows only once no window shows the document) and the main
// window closed by the window manager (the program then ends). The window and its dialog go, no
// anexos folder appears, and in the vault nothing is written back or split once they have gone. A
// row more: a file the page makes, its save dialog asking whether to replace a file outside the
// vault as the document is deleted: the window, the dialog and its question go, the file is kept,
// and the toolkit reports nothing in the program's output (it would, were the dialog let go while
// its question's loop still ran). Then the panel window's save dialog open as the main window
// closes: both go, the program ends and no file is saved. Last, in the protected vault, main's own
// save dialog of a file its page makes, asking whether to replace a file: the idle lock takes the
// dialog and its question down, and nothing is written, then or later.
describe('a window closes when the program closes it, with its own dialog open', () => {
  const SENHA = 'senha do cofre de teste'
  const BIA = 'Pacientes/Bia Lima (2024-05)'
  const NOMES = ['Proteger', 'Renomear', 'Apagar', 'Trancar', 'Substituir', 'Fechar']
  // The name of the file a page makes, and of the file outside the vault its save dialog is told to
  // replace, which holds DE_FORA.
  const EXISTENTE = 'existente.bin'
  const DE_FORA = 'arquivo de fora, que fica'
  let app
  let raiz
  let cofre
  let principal // the main window's driver handle
  before(async () => {
    raiz = fs.mkdtempSync(path.join(BUILD, 'e2e-fechar-com-dialogo-'))
    cofre = path.join(raiz, 'Cofre')
    fs.mkdirSync(path.join(cofre, BIA), { recursive: true })
    for (const nome of NOMES) fs.writeFileSync(path.join(cofre, BIA, `${nome}.md`), `# ${nome} de hoje\n\nTexto de ${nome}.\n`)
    app = await iniciarApp({ config: { pasta_cofre: cofre }, dialogosReais: true })
    principal = await app.driver.getWindowHandle()
  })
  after(async () => {
    await app?.encerrar()
    fs.rmSync(raiz, { recursive: true, force: true })
  })

  // The protected vault gives Bia's folder a neutral name: her folder's path as the program names it.
  const pastaDaBia = async () => (await app.invocar('pacientes_cofre')).ok.find((p) => p.nome === 'Bia Lima').caminho
  // Every file of the vault with its bytes (sealed or not), by path.
  const bytesDoCofre = () =>
    Object.fromEntries(
      fs.readdirSync(cofre, { recursive: true })
        .filter((r) => fs.statSync(path.join(cofre, r)).isFile())
        .map((r) => [r, fs.readFileSync(path.join(cofre, r)).toString('base64')]),
    )
  const semAnexos = () => !fs.readdirSync(cofre, { recursive: true }).some((r) => r.split('/').includes('anexos'))

  // Opens `caminho` in its own window from the main one and leaves the driver there, once its text
  // shows. Answers the window's label.
  async function abrirJanela(caminho) {
    const { driver } = app
    const antes = await driver.getAllWindowHandles()
    assert.equal((await app.invocar('abrir_janela', { caminho })).ok, null)
    const janela = await esperar(async () => (await driver.getAllWindowHandles()).find((h) => !antes.includes(h)), 'the document window')
    await driver.switchTo().window(janela)
    const nome = path.basename(caminho, '.md')
    await esperar(() => driver.executeScript("return document.querySelector('.tiptap')?.textContent.includes(arguments[0])", `Texto de ${nome}.`), 'the text')
    return rotuloPorSha256sum(caminho)
  }

  // Opens `caminho` in its own window from the main one, there "Imagem" and its dialog, and types a
  // real letter at the window's text. Answers the window's label and the dialog's X id.
  async function janelaComDialogo(caminho) {
    const { driver } = app
    const rotulo = await abrirJanela(caminho)
    const texto = await editoresNaTela(driver)
    await (await achar(driver, 'Imagem')).click()
    const dialogo = await focarDialogo(rotulo)
    // The caret at the end of the text, the window given the keyboard, a letter typed (the dialog
    // stands over the window's middle, where a click would meet the dialog itself).
    await driver.executeScript(
      `const texto = document.querySelector('.tiptap')
       texto.focus()
       getSelection().selectAllChildren(texto)
       getSelection().collapseToEnd()`,
    )
    xdotool('windowfocus', '--sync', idDaJanelaX(rotulo))
    xdotool('type', 'w')
    await new Promise((r) => setTimeout(r, 1000))
    assert.deepEqual(await editoresNaTela(driver), texto, 'the letter reached the text, not the dialog')
    assert.deepEqual(dialogosX().filter((d) => d.sobre === rotulo).map((d) => d.id), [dialogo])
    await driver.switchTo().window(principal)
    return { rotulo, dialogo }
  }

  // The window labelled `rotulo` and its dialog `dialogo` gone.
  const foram = ({ rotulo, dialogo }) =>
    esperar(() => !janelasX().some((j) => j.rotulo === rotulo) && !dialogosX().some((d) => d.id === dialogo), 'the window and its dialog to go')

  // A new folder outside the vault holding EXISTENTE.
  function pastaDeFora() {
    const pasta = fs.mkdtempSync(path.join(raiz, 'fora-'))
    fs.writeFileSync(path.join(pasta, EXISTENTE), DE_FORA)
    return pasta
  }

  // The page of the current window, labelled `rotulo`, makes the file EXISTENTE and hands it to the
  // web view; in the save dialog over the window, `pasta` is typed before the proposed name, as a
  // person chooses a folder, and Enter: the dialog asks whether to replace the file there. Answers
  // the dialog's and the question's X ids.
  async function perguntaDeSubstituir(rotulo, pasta) {
    const { driver } = app
    await driver.executeScript(
      `const a = document.createElement('a'); a.id = 'baixar-de-teste'; a.download = arguments[0]; a.textContent = 'Baixar'
       a.href = URL.createObjectURL(new Blob(['conteúdo do cofre'])); a.style = 'position:fixed;bottom:40px;right:0;z-index:60'
       document.body.append(a)`,
      EXISTENTE,
    )
    await driver.findElement({ id: 'baixar-de-teste' }).click()
    const dialogo = await focarDialogo(rotulo)
    xdotool('key', 'Home')
    xdotool('type', '--delay', 40, pasta + '/')
    xdotool('key', 'Return')
    const pergunta = await esperar(() => dialogosX().find((d) => d.sobreId === dialogo)?.id, 'the question whether to replace the file')
    return { dialogo, pergunta }
  }

  const LINHAS = [
    {
      nome: 'Proteger',
      async fechar() {
        assert.equal(typeof (await app.invocar('proteger_com_senha', { senha: SENHA })).ok, 'string')
        await app.driver.navigate().refresh()
      },
      async depois() {
        assert.equal(fs.existsSync(path.join(cofre, BIA)), false, 'the readable folder back')
        assert.equal((await app.invocar('ler_documento', { caminho: `${await pastaDaBia()}/Proteger.md` })).ok, '# Proteger de hoje\n\nTexto de Proteger.\n')
      },
    },
    {
      nome: 'Renomear',
      fechar: async (caminho) => assert.equal(typeof (await app.invocar('renomear_documento', { caminho, titulo: 'Renomeada' })).ok, 'string'),
      async depois(caminho, antes) {
        const pasta = path.join(cofre, path.dirname(caminho))
        const nomes = fs.readdirSync(pasta).filter((n) => n.startsWith('Renome'))
        assert.deepEqual(nomes, ['Renomeada.md'])
        assert.equal(fs.readFileSync(path.join(pasta, 'Renomeada.md')).toString('base64'), antes[caminho])
      },
    },
    {
      nome: 'Apagar',
      fechar: async (caminho) => assert.equal((await app.invocar('apagar_documento', { caminho })).ok, null),
      depois: async (caminho) => assert.equal(fs.existsSync(path.join(cofre, caminho)), false),
    },
    {
      nome: 'Trancar',
      async fechar(caminho, { rotulo }) {
        await (await achar(app.driver, '🔒 Trancar')).click()
        await campo(app.driver, 'Senha do cofre')
        assert.ok(!janelasX().some((j) => j.rotulo === rotulo), 'a window shows the document in the locked vault')
      },
      depois: async (caminho, antes) => assert.equal(fs.readFileSync(path.join(cofre, caminho)).toString('base64'), antes[caminho]),
    },
    {
      nome: 'Substituir',
      dialogo: 'save dialog asking whether to replace a file',
      async abrir(caminho) {
        const rotulo = await abrirJanela(caminho)
        this.fora = pastaDeFora()
        const aberta = { rotulo, ...(await perguntaDeSubstituir(rotulo, this.fora)) }
        await app.driver.switchTo().window(principal)
        return aberta
      },
      fechar: async (caminho) => assert.equal((await app.invocar('apagar_documento', { caminho })).ok, null),
      async depois(caminho, antes, { pergunta }) {
        assert.ok(!dialogosX().some((d) => d.id === pergunta), 'the question is left')
        assert.equal(fs.existsSync(path.join(cofre, caminho)), false)
        assert.deepEqual(fs.readdirSync(this.fora), [EXISTENTE])
        assert.equal(fs.readFileSync(path.join(this.fora, EXISTENTE), 'utf8'), DE_FORA)
        assert.deepEqual(app.falhas(), [], "the program's output")
      },
    },
    {
      nome: 'Fechar',
      async fechar() {
        fecharComoGerenciador('main')
        await esperar(() => !vivo(app.pid), 'the program to end')
      },
      async depois(caminho, antes) {
        assert.deepEqual(janelasX(), [])
        assert.equal(fs.readFileSync(path.join(cofre, caminho)).toString('base64'), antes[caminho])
      },
    },
  ]

  for (const linha of LINHAS) {
    it(`${linha.nome}: the document window and its ${linha.dialogo ?? '"Imagem" dialog'} go, nothing written back`, async () => {
      // On the open vault, which a row before may have left locked.
      await app.driver.switchTo().window(principal)
      await abrirSeTrancado(app.driver, SENHA)
      const caminho = `${linha.nome === 'Proteger' ? BIA : await pastaDaBia()}/${linha.nome}.md`
      const aberta = await (linha.abrir ? linha.abrir(caminho) : janelaComDialogo(caminho))
      const antes = bytesDoCofre()
      await linha.fechar(caminho, aberta)
      await foram(aberta)
      const depois = bytesDoCofre()
      await new Promise((r) => setTimeout(r, SALVARIA_MS))
      assert.deepEqual(bytesDoCofre(), depois, 'written after the window went')
      assert.ok(semAnexos(), 'an anexos folder')
      await linha.depois(caminho, antes, aberta)
    })
  }

  it('the panel window\'s save dialog open as the main window closes: both go, the program ends, nothing saved', async () => {
    // One program a session: the vault's is gone first (ended by the row before, or here).
    await app.encerrar()
    app = undefined
    const painel = await abrirPainel({ dialogosReais: true })
    try {
      const { app: doPainel, driver } = painel
      await driver.executeScript(
        `const [ponte, argumentos] = arguments
         import(ponte).then((m) => m.invocar('painel_salvar_arquivo', argumentos))`,
        PONTE,
        { nome: 'relatório de saída.csv', corpo: Buffer.from('a;b\n').toString('base64') },
      )
      const dialogo = await focarDialogo('painel')
      fecharComoGerenciador('main')
      await esperar(() => !vivo(doPainel.pid), 'the program to end')
      assert.deepEqual(janelasX(), [])
      assert.ok(!dialogosX().some((d) => d.id === dialogo))
      for (const pasta of [process.cwd(), os.homedir(), doPainel.pasta]) {
        assert.ok(!arquivosSob(pasta).some((r) => r.endsWith('relatório de saída.csv')), pasta)
      }
    } finally {
      await painel.encerrar()
    }
  })

  it("main's save dialog of a file its page makes, asking whether to replace a file, at the idle time: the vault locks, the dialog and its question go, nothing is written", async () => {
    await app?.encerrar()
    app = await iniciarApp({ config: { pasta_cofre: cofre }, dialogosReais: true })
    const { driver } = app
    await abrirSeTrancado(driver, SENHA)
    const fora = pastaDeFora()
    const { dialogo, pergunta } = await perguntaDeSubstituir('main', fora)
    await encurtarOcioso(driver, 3000)
    // Input the page counts, sent from its script: the idle timer armed again, shorter.
    await driver.executeScript("window.dispatchEvent(new MouseEvent('mousemove'))")
    await achar(driver, '🔒 Ruzud trancado', 'h1')
    await esperar(() => !dialogosX().some((d) => d.id === dialogo || d.id === pergunta), 'the dialog and its question to go')
    assert.deepEqual(dialogosX(), [])
    await new Promise((r) => setTimeout(r, SALVARIA_MS))
    assert.deepEqual(fs.readdirSync(fora), [EXISTENTE])
    assert.equal(fs.readFileSync(path.join(fora, EXISTENTE), 'utf8'), DE_FORA)
    assert.deepEqual(app.falhas(), [], "the program's output")
  })
})


// Every file under `pasta`, by its path. The working folder and the home are shared with the entries
// running beside this one, which remove their own folders while this walks them: a folder gone
// before it is read holds nothing to find.
function arquivosSob(pasta) {
  let entradas
  try {
    entradas = fs.readdirSync(pasta, { withFileTypes: true })
  } catch (erro) {
    if (erro.code === 'ENOENT') return []
    throw erro
  }
  return entradas.flatMap((e) => (e.isDirectory() ? arquivosSob(path.join(pasta, e.name)) : [path.join(pasta, e.name)]))
}

// The earlier versions of the vault's document `relativo`, each with its text, by file name.
function historicoNoCofre(cofre, relativo) {
  const pasta = path.join(cofre, '.historico', relativo)
  if (!fs.existsSync(pasta)) return {}
  return Object.fromEntries(fs.readdirSync(pasta).sort().map((v) => [v, fs.readFileSync(path.join(pasta, v), 'utf8')]))
}
// What every editor of the current window shows.
const editoresNaTela = (driver) => driver.executeScript(`return [...document.querySelectorAll('.ProseMirror')].map((e) => e.innerHTML)`)

// Copies the line the caret is on with real keys (for a paste typed later), leaving the caret at
// its end.
const copiarALinha = () => xdotool('key', '--delay', 40, 'shift+Home', 'ctrl+c', 'End')
// How long an autosave (one second after a change) is given to show itself in the file: a pause
// that only leaves room for a save that must not come.
const SALVARIA_MS = 2500

// A box drawn over the page (the editor's questions, the tab's notice) while the caret is in an
// editor's text: letters, BackSpace, Delete, a paste and an undo typed then with real keys reach no
// editor of the window (the one that asked, a tab beside it); the text on screen, the file and its
// history stay as they were until the box is answered. "OK" does what the box says; after
// "Cancelar" (or a notice's "OK") the next key lands where the caret was.
describe('a box over the page takes no key into the text behind it', () => {
  const BIA = 'Pacientes/Bia Lima (2024-05)'
  const VERSAO = '2024:04:01 10:30:00'
  const PERGUNTA_DA_VERSAO = /^Voltar o documento para a versão de 2024:04:01 10:30:00\? /
  const PERGUNTA_DO_DESTAQUE = /^Ainda há campos \[preencher: \.\.\.\]\./
  let app
  let raiz
  let cofre
  before(async () => {
    ;({ raiz, cofre } = cofreDaBia('e2e-caixa-teclas-'))
    fs.writeFileSync(path.join(cofre, BIA, 'Janela.md'), '# Janela de hoje\n\nTexto da janela.\n')
    fs.writeFileSync(path.join(cofre, BIA, 'Notas.md'), '# Notas de hoje\n\nTexto das notas.\n')
    fs.writeFileSync(path.join(cofre, BIA, 'Carta.md'), '# Carta de hoje\n\nTexto da carta.\n')
    fs.writeFileSync(path.join(cofre, BIA, 'Declaração.md'), '# Declaração de hoje\n\nNome: ==\\[preencher: nome do paciente\\]==\n')
    app = await iniciarApp({ config: { pasta_cofre: cofre } })
  })
  after(async () => {
    await app?.encerrar()
    fs.rmSync(raiz, { recursive: true, force: true })
  })

  const arquivo = (nome) => path.join(cofre, BIA, `${nome}.md`)
  const ler = (nome) => fs.readFileSync(arquivo(nome), 'utf8')
  const historico = (nome) => historicoNoCofre(cofre, `${BIA}/${nome}.md`)
  const naTela = () => editoresNaTela(app.driver)

  // The button `texto` of the editor showing `trecho` (a window or a tab may show two).
  const botaoDoEditor = (trecho, texto) =>
    esperar(
      () =>
        app.driver.executeScript(
          `${MOSTRADO}
           const editor = [...document.querySelectorAll('.editor')].find((e) => mostrado(e) && e.textContent.includes(arguments[0]))
           return [...(editor?.parentElement.querySelectorAll('button') ?? [])].find((b) => mostrado(b) && b.textContent.trim() === arguments[1])`,
          trecho,
          texto,
        ),
      `${texto} of the editor with ${trecho}`,
    )

  // With the box open: letters, BackSpace, Delete, a paste (of the line copied before) and an undo;
  // then a click behind the box, at the start of the text holding `atras` in the X window `rotulo`,
  // and the same keys again; then time for an autosave. Nothing of it may show on screen, in the
  // files `nomes` or in their history.
  async function teclarComACaixaAberta(nomes, rotulo, atras) {
    const antes = { tela: await naTela(), arquivos: nomes.map(ler), historicos: nomes.map(historico) }
    const teclar = () => {
      xdotool('type', '--delay', 40, 'abcdef')
      xdotool('key', '--delay', 40, 'BackSpace', 'BackSpace', 'Delete', 'ctrl+v', 'ctrl+z')
    }
    teclar()
    clicarReal(rotulo, await pontoDoTexto(app.driver, atras, 'inicio'))
    teclar()
    await new Promise((r) => setTimeout(r, SALVARIA_MS))
    assert.deepEqual(await naTela(), antes.tela)
    assert.deepEqual(nomes.map(ler), antes.arquivos)
    assert.deepEqual(nomes.map(historico), antes.historicos)
    assert.equal(await existe(app.driver, 'Alterações não salvas', 'span'), false)
  }

  // The strip of versions hidden after a restore (the text moves up as it goes).
  const semFaixaDeVersoes = () => esperar(async () => !(await existe(app.driver, 'Voltar para:', 'span')), 'the strip of versions to go')
  const responder = async (botao) => (await achar(app.driver, botao, '[role="alertdialog"] button')).click()
  const semCaixa = () => esperar(async () => (await textosVisiveis(app.driver, '[role="alertdialog"]')).length === 0, 'the box to go')

  // Opens the document's own window and goes there; answers its X label.
  async function abrirAJanela(nome) {
    const relativo = `${BIA}/${nome}.md`
    assert.equal((await app.invocar('abrir_janela', { caminho: relativo })).ok, null)
    await esperar(async () => (await janelasAbertas(app)) === 2, 'the document window')
    await irPara(app.driver, new URLSearchParams({ doc: relativo }).toString())
    return rotuloPorSha256sum(relativo)
  }
  async function fecharAJanela(rotulo, principal) {
    fecharComoGerenciador(rotulo)
    await esperar(() => idDaJanelaX(rotulo) === undefined, 'the window to close')
    await app.driver.switchTo().window(principal)
  }

  it('the version question in a document window: "OK" brings the version back, the text of before in the history; after "Cancelar" a key lands at the caret', async () => {
    const { driver } = app
    const principal = await driver.getWindowHandle()
    const rotulo = await abrirAJanela('Janela')
    await clicarNoFimDe(app.driver, rotulo, 'Texto da janela.')
    xdotool('type', '--delay', 40, ' Antes.')
    copiarALinha()
    await (await achar(driver, 'Versões')).click()
    await (await achar(driver, VERSAO)).click()
    await esperarPergunta(driver, PERGUNTA_DA_VERSAO)
    assert.equal(ler('Janela'), '# Janela de hoje\n\nTexto da janela. Antes.\n')
    await teclarComACaixaAberta(['Janela'], rotulo, 'Texto da janela.')
    await responder('OK')
    await semCaixa()
    await esperar(() => ler('Janela') === '# Janela de abril\n', 'the version in the file')
    await semFaixaDeVersoes()
    assert.ok(Object.values(historico('Janela')).includes('# Janela de hoje\n\nTexto da janela. Antes.\n'), JSON.stringify(historico('Janela')))

    await clicarNoFimDe(app.driver, rotulo, 'Janela de abril')
    await (await achar(driver, 'Versões')).click()
    await (await achar(driver, VERSAO)).click()
    await esperarPergunta(driver, PERGUNTA_DA_VERSAO)
    await teclarComACaixaAberta(['Janela'], rotulo, 'Janela de abril')
    await responder('Cancelar')
    await semCaixa()
    xdotool('type', '--delay', 40, 'Z')
    await esperar(() => ler('Janela') === '# Janela de abrilZ\n', 'the key at the caret, saved')
    await fecharAJanela(rotulo, principal)
  })

  it('"Conferi, tirar destaque" with fields left, in a document window: after "Cancelar" a key lands at the caret; "OK" takes the highlights away', async () => {
    const { driver } = app
    const principal = await driver.getWindowHandle()
    const rotulo = await abrirAJanela('Declaração')
    await clicarNoFimDe(app.driver, rotulo, 'Declaração de hoje')
    copiarALinha()
    await (await achar(driver, 'Conferi, tirar destaque')).click()
    await esperarPergunta(driver, PERGUNTA_DO_DESTAQUE)
    await teclarComACaixaAberta(['Declaração'], rotulo, 'Nome:')
    await responder('Cancelar')
    await semCaixa()
    xdotool('type', '--delay', 40, 'Z')
    const comZ = '# Declaração de hojeZ\n\nNome: ==\\[preencher: nome do paciente\\]==\n'
    await esperar(() => ler('Declaração') === comZ, 'the key at the caret, saved')

    await (await achar(driver, 'Conferi, tirar destaque')).click()
    await esperarPergunta(driver, PERGUNTA_DO_DESTAQUE)
    await teclarComACaixaAberta(['Declaração'], rotulo, 'Nome:')
    await responder('OK')
    await semCaixa()
    await esperar(() => ler('Declaração') === comZ.replaceAll('==', ''), 'the highlight taken away')
    await fecharAJanela(rotulo, principal)
  })

  // Notas in a tab, Carta in a tab beside it, both shown (unless they are already).
  async function abrirLadoALado() {
    const { driver } = app
    const mostrados = () => driver.executeScript(`${MOSTRADO}; return [...document.querySelectorAll('.tiptap')].filter(mostrado).length === 2`)
    if (await mostrados()) return
    await (await achar(driver, 'Bia Lima', 'span')).click()
    await driver.executeScript(`document.querySelector('[aria-label="Mostrar documentos"]')?.click()`)
    const linha = (nome) => `[title="${nome} (clique duplo para renomear)"]`
    await (await esperar(() => driver.executeScript(`return document.querySelector(arguments[0])`, linha('Notas.md')), 'the row of Notas')).click()
    await achar(driver, 'Notas · Bia Lima', '.dv-tab .dv-default-tab-content')
    await driver.executeScript(`document.querySelector(arguments[0]).parentElement.querySelector('[title^="Abrir ao lado"]').click()`, linha('Carta.md'))
    await esperar(mostrados, 'the two documents side by side')
  }

  it('the version question in a tab, a second tab\'s editor beside it: neither changes; "OK" brings the version back; after "Cancelar" a key lands at the caret, in the tab beside', async () => {
    const { driver } = app
    await abrirLadoALado()
    await clicarNoFimDe(app.driver, 'main', 'Texto das notas.')
    xdotool('type', '--delay', 40, ' Antes.')
    copiarALinha()
    await (await botaoDoEditor('Texto das notas.', 'Versões')).click()
    await (await achar(driver, VERSAO)).click()
    await esperarPergunta(driver, PERGUNTA_DA_VERSAO)
    assert.equal(ler('Notas'), '# Notas de hoje\n\nTexto das notas. Antes.\n')
    await teclarComACaixaAberta(['Notas', 'Carta'], 'main', 'Texto da carta.')
    await responder('OK')
    await semCaixa()
    await esperar(() => ler('Notas') === '# Notas de abril\n', 'the version in the file')
    await semFaixaDeVersoes()
    assert.ok(Object.values(historico('Notas')).includes('# Notas de hoje\n\nTexto das notas. Antes.\n'), JSON.stringify(historico('Notas')))
    assert.equal(ler('Carta'), '# Carta de hoje\n\nTexto da carta.\n')

    // The caret in the tab beside, the question in the other.
    await clicarNoFimDe(app.driver, 'main', 'Texto da carta.')
    await (await botaoDoEditor('Notas de abril', 'Versões')).click()
    await (await achar(driver, VERSAO)).click()
    await esperarPergunta(driver, PERGUNTA_DA_VERSAO)
    await teclarComACaixaAberta(['Notas', 'Carta'], 'main', 'Texto da carta.')
    await responder('Cancelar')
    await semCaixa()
    xdotool('type', '--delay', 40, 'Z')
    await esperar(() => ler('Carta') === '# Carta de hoje\n\nTexto da carta.Z\n', 'the key at the caret, saved')
    assert.equal(ler('Notas'), '# Notas de abril\n')
  })

  it('the notice of a failed "Nova janela" in a tab: keys typed at it change nothing; after its "OK" a key lands at the caret', async () => {
    const { driver } = app
    // The core refuses to open the window (as for a document that is gone meanwhile): the page's
    // call of that one command is answered with the refusal.
    await driver.executeScript(
      `const buscar = window.fetch
       window.fetch = (endereco, ...resto) =>
         String(endereco).endsWith('/abrir_janela')
           ? Promise.resolve(new Response('Documento não encontrado.', { status: 400, headers: { 'Content-Type': 'text/plain; charset=utf-8' } }))
           : buscar(endereco, ...resto)`,
    )
    await abrirLadoALado()
    const antes = ler('Carta')
    await clicarNoFimDe(app.driver, 'main', 'Texto da carta.')
    copiarALinha()
    await (await botaoDoEditor('Texto da carta.', 'Nova janela')).click()
    await esperar(async () => (await textosVisiveis(driver, '[role="alertdialog"] p')).includes('Documento não encontrado.'), 'the notice')
    await teclarComACaixaAberta(['Carta', 'Notas'], 'main', 'Notas de')
    await responder('OK')
    await semCaixa()
    xdotool('type', '--delay', 40, 'Y')
    await esperar(() => ler('Carta') === antes.replace(/\n$/, 'Y\n'), 'the key at the caret, saved')
  })
})

// A document in a tab of the main window, the caret in its text (or a word of it selected) by a
// real click, then another tab brought in front of it, in each way a tab goes behind; then
// letters, BackSpace, Delete, Enter, a paste, a cut and an undo typed with real keys: the
// document behind changes neither on screen nor in its file or history. Brought forward again, a
// click in its text puts the caret there, and the next key lands there and is saved.
// `protegido`: the vault protected with a password (its files sealed: the bytes compared are the
// sealed ones, the text saved is read through the core); `quantas`: how many of the ways are tried.
function abaAtrasSemTeclas({ protegido, quantas }) {
  const BIA = 'Pacientes/Bia Lima (2024-05)'
  const CARTA = `${BIA}/Carta.md`
  const SENHA = 'senha da aba de trás'
  let app
  let raiz
  let cofre
  before(async () => {
    ;({ raiz, cofre } = cofreDaBia('e2e-aba-atras-'))
    fs.writeFileSync(path.join(cofre, CARTA), '# Carta de hoje\n\nTexto da carta.\n')
    fs.writeFileSync(path.join(cofre, BIA, 'Notas.md'), '# Notas de hoje\n\nTexto das notas.\n')
    app = protegido ? await iniciarProtegido(cofre, SENHA) : await iniciarApp({ config: { pasta_cofre: cofre } })
  })
  after(async () => {
    await app?.encerrar()
    fs.rmSync(raiz, { recursive: true, force: true })
  })

  const cabecalho = (nome) => `${nome} · Bia Lima`
  const meioDe = (texto, seletor) => meioDoMostrado(app.driver, texto, seletor)
  // A real click in the middle of the shown element of `seletor` whose text is `texto`.
  const clicarEm = async (texto, seletor) => clicarReal('main', await meioDe(texto, seletor))
  const ABA = '.dv-tab .dv-default-tab-content'
  const clicarNaAba = (nome) => clicarEm(cabecalho(nome), ABA)
  const clicarNaLinha = (nome) => clicarEm(nome, `[title="${nome}.md (clique duplo para renomear)"]`)
  // Carta's editor, kept from its opening: what a case did to its text leaves the next case its
  // editor to find.
  let carta
  // A point of Carta's last block: the end of its last line, or the middle of its first word.
  const pontoNaCarta = (onde) =>
    app.driver.executeScript(
      `const [editor, onde] = arguments
       const bloco = editor.lastElementChild
       const intervalo = document.createRange()
       if (onde === 'fim') {
         intervalo.selectNodeContents(bloco)
         const linhas = intervalo.getClientRects()
         const linha = linhas[linhas.length - 1]
         return { x: Math.min(linha.right + 4, bloco.getBoundingClientRect().right - 2), y: linha.top + linha.height / 2 }
       }
       const texto = bloco.firstChild
       intervalo.setStart(texto, 0)
       intervalo.setEnd(texto, texto.textContent.search(/\\s|$/))
       const caixa = intervalo.getBoundingClientRect()
       return { x: caixa.left + caixa.width / 2, y: caixa.top + caixa.height / 2 }`,
      carta,
      onde,
    )
  const mostrado = (elemento) => app.driver.executeScript(`${MOSTRADO}; return mostrado(arguments[0])`, elemento)
  // Carta's tab brought forward by a click on its header. The web view misses the press of the
  // first click after a tab was dragged (it takes the button as still held), so a click that
  // brought nothing forward is made again; one more on a tab already in front changes nothing.
  const trazerACarta = (descricao) => clicarAte(() => clicarNaAba('Carta'), () => mostrado(carta), descricao, 3_000, 20)
  // The group (tab headers and content) of the tab whose header reads `titulo`, in a page script.
  const GRUPO = `const grupo = (titulo) => [...document.querySelectorAll('.dv-tab')].find((e) => e.textContent.trim() === titulo)?.closest('.dv-groupview')`
  // Whether Notas' tab is in Carta's group (`juntas`) or in another.
  const notasJunto = (juntas) =>
    app.driver.executeScript(
      `${GRUPO}
       const [notas, carta, juntas] = arguments
       return !!grupo(notas) && (grupo(notas) === grupo(carta)) === juntas`,
      cabecalho('Notas'),
      cabecalho('Carta'),
      juntas,
    )
  // Notas opened in a split beside Carta's group (a Ctrl+click on its line), then its tab dragged
  // by a real pointer onto Carta's tab header. The drop is on the tab bar: a group's content is
  // covered by its tabs' pages, which keep every tab rendered. A click or a drag the web view
  // missed on a loaded machine is made again, from where the tabs then are.
  async function arrastarNotasParaACarta() {
    const ctrlClique = async () => {
      xdotool('keydown', 'ctrl')
      try {
        await clicarNaLinha('Notas')
      } finally {
        xdotool('keyup', 'ctrl')
      }
    }
    await clicarAte(ctrlClique, () => notasJunto(false), "Notas' tab in a split beside Carta's group", 10_000, 3)
    await clicarAte(
      async () => arrastarReal('main', await meioDe(cabecalho('Notas'), ABA), await meioDe(cabecalho('Carta'), ABA)),
      () => notasJunto(true),
      "Notas' tab in Carta's group",
      10_000,
      4,
    )
  }
  // Notas renamed from the list, by its "✎" (shown while the pointer is over its line), between
  // its name and another, one way each time: the workspace opens it again in a new tab.
  let renomeadas = false
  async function renomearNotas() {
    const [de, para] = renomeadas ? ['Notas de maio', 'Notas'] : ['Notas', 'Notas de maio']
    renomeadas = !renomeadas
    const lapis = `[aria-label="Renomear ${de}"]`
    const linha = await esperar(
      () =>
        app.driver.executeScript(
          `const caixa = document.querySelector(arguments[0])?.closest('.group').getBoundingClientRect()
           return caixa && { x: caixa.left + caixa.width / 3, y: caixa.top + caixa.height / 2 }`,
          lapis,
        ),
      `the line of ${de}`,
    )
    moverReal('main', linha)
    clicarReal('main', await meioDe(null, lapis))
    await esperar(() => app.driver.executeScript(`return document.activeElement?.getAttribute('aria-label') === 'Novo nome do documento'`), 'the name field')
    xdotool('type', '--delay', 40, para)
  }

  const TECLAS = ['BackSpace', 'Delete', 'Return', 'ctrl+v', 'ctrl+x', 'ctrl+z']
  // Each way another tab comes in front of Carta's, given how to put the caret (or the word) back in
  // Carta as it was, and the keys typed then. A tab's header keeps the focus after a click, and
  // takes BackSpace and Delete itself: they close it.
  const MANEIRAS = [
    ['a click on another tab\'s header', () => clicarNaAba('Notas'), TECLAS.slice(2)],
    // Janela opens in a new tab the first time, and its open tab is brought forward the second.
    ['a document chosen in the patient\'s list', () => clicarNaLinha('Janela'), TECLAS],
    ['"Página e sessões" in the patient\'s list', () => clicarEm('Página e sessões', 'button'), TECLAS],
    [
      '"+ Documento", then "Documento em branco"',
      async () => {
        await clicarEm('+ Documento', 'button')
        await clicarEm('Documento em branco', '[role="dialog"] button')
      },
      TECLAS,
    ],
    ['Notas opened beside Carta, then its tab dragged into Carta\'s group', arrastarNotasParaACarta, TECLAS.slice(2)],
    // The click in Carta ends the renaming; the workspace closes Notas' tab and opens it again, under
    // its new name, in front of Carta. Last: a renamed file's name starts with its date, which the
    // ways above that find Notas' line by its file name do not expect.
    [
      'Notas renamed in the list, the caret put back in Carta',
      async (porNaCarta) => {
        await renomearNotas()
        await porNaCarta(true)
      },
      TECLAS,
    ],
  ]

  let preparado = false
  // Bia's documents listed, Notas and then Carta opened in tabs of one group, and a line copied
  // for the paste.
  async function preparar() {
    if (preparado) return
    preparado = true
    const { driver } = app
    await (await achar(driver, 'Bia Lima', 'span')).click()
    await driver.executeScript(`document.querySelector('[aria-label="Mostrar documentos"]')?.click()`)
    await clicarNaLinha('Notas')
    await achar(driver, cabecalho('Notas'), '.dv-tab .dv-default-tab-content')
    await clicarNoFimDe(driver, 'main', 'Texto das notas.')
    copiarALinha()
    await clicarNaLinha('Carta')
    carta = await esperar(
      () =>
        driver.executeScript(
          `${MOSTRADO}
           return [...document.querySelectorAll('.ProseMirror')].find((e) => mostrado(e) && e.textContent.includes('Texto da carta.'))`,
        ),
      'Carta in view',
    )
  }

  // What a save of Carta would change, byte for byte: its file and its history; in a protected
  // vault, whose names are sealed too, every file of the vault.
  const gravado = () =>
    protegido
      ? Object.fromEntries(
          fs.readdirSync(cofre, { recursive: true })
            .filter((r) => fs.statSync(path.join(cofre, r)).isFile())
            .map((r) => [r, fs.readFileSync(path.join(cofre, r)).toString('base64')]),
        )
      : { arquivo: fs.readFileSync(path.join(cofre, CARTA)).toString('base64'), historico: historicoNoCofre(cofre, CARTA) }
  // Carta's text as saved, in a vault without a password.
  const textoSalvo = () => fs.readFileSync(path.join(cofre, CARTA), 'utf8')

  for (const [maneira, trazerOutra, teclas] of MANEIRAS.slice(0, quantas)) {
    for (const [vez, onde] of [[0, 'the caret'], [1, 'a word selected']]) {
      it(`${onde} in Carta, then ${maneira}`, async () => {
        const { driver } = app
        await preparar()
        await trazerACarta('Carta in front')
        // The caret at the end of Carta's text (0) or a word of it selected (1) by real clicks, in
        // the editor taking keys (editable, with the focus). A click the web view missed, one that
        // came while Carta, just brought forward, was not yet editable again (it selects, but
        // takes no focus), or a double click it took as two single ones (a loaded machine may hold
        // the pointer's tool between the two), is made again.
        // `atrasBasta`: the click itself may bring another tab in front of Carta (it ends a renaming),
        // which takes the selection out of Carta as it goes; Carta behind then counts as done.
        const porNaCartaComo = async (como, atrasBasta = false) => {
          const noLugar = () =>
            driver.executeScript(
              `${MOSTRADO}
               const [carta, colapsada, atrasBasta] = arguments
               if (atrasBasta && !mostrado(carta)) return true
               const s = getSelection()
               return carta.isContentEditable && document.activeElement === carta &&
                 s.rangeCount > 0 && carta.contains(s.focusNode) && s.isCollapsed === colapsada`,
              carta,
              como === 0,
              atrasBasta,
            )
          await clicarAte(
            async () => clicarReal('main', await pontoNaCarta(como === 0 ? 'fim' : 'palavra'), como + 1),
            noLugar,
            `${como === 0 ? 'the caret' : 'a word selected'} in Carta`,
            10_000,
            5,
          )
        }
        const porNaCarta = (atrasBasta) => porNaCartaComo(vez, atrasBasta)
        await porNaCarta()
        const antes = {
          tela: await driver.executeScript('return arguments[0].innerHTML', carta),
          gravado: gravado(),
          texto: protegido ? null : textoSalvo(),
        }

        await trazerOutra(porNaCarta)
        await esperar(async () => !(await mostrado(carta)), 'Carta behind another tab')
        xdotool('type', '--delay', 40, 'abc')
        xdotool('key', '--delay', 40, ...teclas)
        await new Promise((r) => setTimeout(r, SALVARIA_MS))
        assert.equal(await driver.executeScript('return arguments[0].innerHTML', carta), antes.tela)
        assert.deepEqual(gravado(), antes.gravado)

        await trazerACarta('Carta in front again')
        await porNaCartaComo(0)
        xdotool('type', '--delay', 40, 'Z')
        // In a protected vault: the key on screen at the end of the text, and a save of it.
        const comZ = protegido
          ? async () =>
              (await driver.executeScript('return arguments[0].lastElementChild.textContent', carta)).endsWith('Z') &&
              JSON.stringify(gravado()) !== JSON.stringify(antes.gravado)
          : () => textoSalvo() === antes.texto.replace(/\n$/, 'Z\n')
        await esperar(comZ, 'the key at the caret, saved').catch(async (falha) => {
          const tela = await driver.executeScript('return arguments[0].textContent', carta)
          falha.message += `; on screen: ${JSON.stringify(tela)}` + (protegido ? '' : `; saved: ${JSON.stringify(textoSalvo())}`)
          throw falha
        })
      })
    }
  }
}

// The idle veil asks for a key; the user presses it without seeing the page. Real keys from the X
// server on the users' Brazilian ABNT2 keyboard, each the first after the veil came up (brought up
// without the ten minutes): it takes the veil away and does nothing else. In a document window with
// the caret at the end of a line, BackSpace, a letter (which the input method hands over), Enter,
// Delete, an undo (the Ctrl that wakes the window takes its Z along) and a dead accent change
// nothing on screen, in the file or its history; the next key lands at the caret, with no accent.
// The dead accents ´, ~ and ` (with Shift), whose press the input method takes before the page
// sees it and whose release comes under the key's own name, each leave the keys after them
// landing at the caret, unaccented. In the main window, Enter and Space on the focused settings
// button press nothing and BackSpace in the search field deletes nothing; once the veil is gone,
// Enter presses the button. A dead accent at a rename field holding a half-typed name renames
// nothing, and the field keeps its text, its caret and the focus.
describe('the key that wakes an idle window does nothing else', () => {
  const BIA = 'Pacientes/Bia Lima (2024-05)'
  let app
  let raiz
  let cofre
  let principal // the main window's driver handle
  before(async () => {
    // The dead keys below are those of the users' keyboard only on its own layout; elsewhere the
    // test tool lends ´ a spare key, whose press and release the engine reports alike.
    const teclado = execFileSync('setxkbmap', ['-query'], { encoding: 'utf8' })
    assert.match(teclado, /^model: +abnt2$/m, teclado)
    assert.match(teclado, /^layout: +br$/m, teclado)
    ;({ raiz, cofre } = cofreDaBia('e2e-veu-teclas-'))
    fs.writeFileSync(path.join(cofre, BIA, 'Janela.md'), '# Janela de hoje\n\nVEU\n')
    app = await iniciarApp({ config: { pasta_cofre: cofre } })
    principal = await app.driver.getWindowHandle()
  })
  after(async () => {
    await app?.encerrar()
    fs.rmSync(raiz, { recursive: true, force: true })
  })

  const semVeu = () => esperar(async () => !(await existe(app.driver, 'Ruzud escondido', 'span')), 'the veil gone')

  it('in a document window: each waking key changes nothing; the next key lands at the caret', async () => {
    const { driver } = app
    const relativo = `${BIA}/Janela.md`
    const ler = () => fs.readFileSync(path.join(cofre, relativo), 'utf8')
    assert.equal((await app.invocar('abrir_janela', { caminho: relativo })).ok, null)
    await esperar(async () => (await janelasAbertas(app)) === 2, 'the document window')
    await irPara(driver, new URLSearchParams({ doc: relativo }).toString())
    const rotulo = rotuloPorSha256sum(relativo)
    await clicarNoFimDe(driver, rotulo, 'VEU')
    // A change of this session, for the undo to take back.
    xdotool('type', '--delay', 40, '1')
    await esperar(() => ler() === '# Janela de hoje\n\nVEU1\n', 'the digit saved')
    const antes = { tela: await editoresNaTela(driver), historico: historicoNoCofre(cofre, relativo) }
    // dead_acute: the input method keeps it for the letter it accents (ç, as the cedilla input
    // method of pt_BR makes it from an accent and c): woken by it, nothing may carry it on.
    for (const tecla of ['BackSpace', 'x', 'Return', 'Delete', 'ctrl+z', 'dead_acute']) {
      await esconderPorOcioso(driver)
      xdotool('windowfocus', '--sync', idDaJanelaX(rotulo))
      xdotool('key', tecla)
      await semVeu()
      // Each on its own: an undo would take back what a key before it did.
      assert.deepEqual(await editoresNaTela(driver), antes.tela, tecla)
    }
    await new Promise((r) => setTimeout(r, SALVARIA_MS))
    assert.deepEqual(await editoresNaTela(driver), antes.tela)
    assert.equal(ler(), '# Janela de hoje\n\nVEU1\n')
    assert.deepEqual(historicoNoCofre(cofre, relativo), antes.historico)
    xdotool('type', '--delay', 40, 'ca')
    await esperar(() => ler() === '# Janela de hoje\n\nVEU1ca\n', 'the letters at the caret, without an accent, saved')
    // ~ and ` the same; the letters after each are those it would accent (ã, è).
    let texto = 'VEU1ca'
    for (const [acento, depois] of [['dead_tilde', 'ao'], ['dead_grave', 'e']]) {
      const tela = await editoresNaTela(driver)
      await esconderPorOcioso(driver)
      xdotool('windowfocus', '--sync', idDaJanelaX(rotulo))
      xdotool('key', acento)
      await semVeu()
      assert.deepEqual(await editoresNaTela(driver), tela, acento)
      xdotool('type', '--delay', 40, depois)
      texto += depois
      await esperar(() => ler() === `# Janela de hoje\n\n${texto}\n`, `after ${acento}, the letters at the caret, without an accent, saved`)
    }
    fecharComoGerenciador(rotulo)
    await esperar(() => idDaJanelaX(rotulo) === undefined, 'the window to close')
  })

  it('in the main window: a dead accent at the rename field holding a half-typed name renames nothing; the field keeps its text, caret and focus, and takes the next keys', async () => {
    const { driver } = app
    await driver.switchTo().window(principal)
    const nomes = () => fs.readdirSync(path.join(cofre, BIA)).sort()
    const antes = nomes()
    await (await achar(driver, 'Bia Lima', 'span')).click()
    await driver.executeScript(`document.querySelector('[aria-label="Mostrar documentos"]')?.click()`)
    await esperar(() => driver.executeScript(`return !!document.querySelector('[aria-label="Renomear Notas"]')`), "Notas' rename button")
    await driver.executeScript(`document.querySelector('[aria-label="Renomear Notas"]').click()`)
    const noCampo = () =>
      driver.executeScript(
        `const campo = document.activeElement
         return campo?.getAttribute('aria-label') === 'Novo nome do documento' ? [campo.value, campo.selectionStart, campo.selectionEnd] : null`,
      )
    await esperar(noCampo, 'the name field')
    xdotool('windowfocus', '--sync', idDaJanelaX('main'))
    xdotool('type', '--delay', 40, 'Parcial')
    await esperar(async () => JSON.stringify(await noCampo()) === '["Parcial",7,7]', 'the half-typed name')
    await esconderPorOcioso(driver)
    xdotool('windowfocus', '--sync', idDaJanelaX('main'))
    xdotool('key', 'dead_acute')
    await semVeu()
    // Room for a rename that must not come.
    await new Promise((r) => setTimeout(r, 1000))
    assert.deepEqual(await noCampo(), ['Parcial', 7, 7])
    assert.deepEqual(nomes(), antes)
    xdotool('type', '--delay', 40, 'mente')
    await esperar(async () => JSON.stringify(await noCampo()) === '["Parcialmente",12,12]', 'the next keys at the caret, without an accent')
    xdotool('key', 'Return')
    await esperar(() => JSON.stringify(nomes()) === JSON.stringify(antes.map((n) => (n === 'Notas.md' ? 'Parcialmente.md' : n)).sort()), 'the rename confirmed by Enter')
  })

  it('in the main window: Enter and Space on the focused settings button press nothing, BackSpace in the search field deletes nothing; afterwards Enter presses the button', async () => {
    const { driver } = app
    await driver.switchTo().window(principal)
    const configuracoes = () => existe(driver, 'Senha do cofre', 'h3')
    const busca = await campo(driver, 'Buscar paciente ou documento')
    await busca.sendKeys('bia')
    const teclas = [
      ['[aria-label="Configurações"]', 'Return'],
      ['[aria-label="Configurações"]', 'space'],
      ['[placeholder="Buscar paciente ou documento"]', 'BackSpace'],
    ]
    for (const [focado, tecla] of teclas) {
      await driver.executeScript('document.querySelector(arguments[0]).focus()', focado)
      await esconderPorOcioso(driver)
      xdotool('windowfocus', '--sync', idDaJanelaX('main'))
      xdotool('key', tecla)
      await semVeu()
      // Room for a press that must not come (two would cancel each other out: each one shows or hides).
      await new Promise((r) => setTimeout(r, 500))
      assert.equal(await configuracoes(), false, tecla)
      assert.equal(await driver.executeScript('return document.activeElement === document.querySelector(arguments[0])', focado), true, tecla)
    }
    assert.equal(await busca.getAttribute('value'), 'bia')
    await driver.executeScript(`document.querySelector('[aria-label="Configurações"]').focus()`)
    xdotool('key', 'Return')
    await esperar(configuracoes, 'the settings shown')
  })
})

// The window's host ends the key press that wakes an idle window before the keyboard's input
// method and the page see it, in every window. One table of rows, real X keys on the ABNT2 layout
// in the order the keyboard sends them, each row's waking press the first after its veil came up,
// then what the user types next, which must land as typed: AltGr held with q (which types "/")
// pressed on the right Alt key; a dead accent followed at once by another and a letter, in a
// password field holding text; a dead accent and the keys behind it typed while the window's web
// process is held; and a dead accent over a selection (the rename field opens with the whole name
// selected, a word selected in the editor), which the keys after it replace.
describe('the key that wakes an idle window reaches neither the input method nor the page', () => {
  const BIA = 'Pacientes/Bia Lima (2024-05)'
  const JANELA = `${BIA}/Janela.md`
  let painel
  let raiz
  let cofre
  before(async () => {
    const teclado = execFileSync('setxkbmap', ['-query'], { encoding: 'utf8' })
    assert.match(teclado, /^layout: +br$/m, teclado)
    ;({ raiz, cofre } = cofreDaBia('e2e-veu-metodo-'))
    fs.writeFileSync(path.join(cofre, JANELA), '# Janela de hoje\n\nVEU\n')
    painel = await abrirPainel({ config: { pasta_cofre: cofre } })
  })
  after(async () => {
    await painel?.encerrar()
    fs.rmSync(raiz, { recursive: true, force: true })
  })

  it('each waking press does nothing; the keys after it land as typed', async () => {
    const { app, driver } = painel
    const alcaDoPainel = await driver.getWindowHandle()
    const principal = (await driver.getAllWindowHandles()).find((h) => h !== alcaDoPainel)
    const ler = (relativo) => fs.readFileSync(path.join(cofre, relativo), 'utf8')
    const rotuloDoc = rotuloPorSha256sum(JANELA)
    // Every web process of the program, held and let go by signals.
    const processosWeb = () => {
      const web = filhosDe(app.pid).filter((pid) => fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0].endsWith('/WebKitWebProcess'))
      assert.notEqual(web.length, 0, 'the web processes of the program')
      return web
    }
    const noFoco = () =>
      driver.executeScript('const e = document.activeElement; return e && "value" in e ? [e.value, e.selectionStart, e.selectionEnd] : null')

    // The document window, the caret at the end of "VEU".
    await driver.switchTo().window(principal)
    assert.equal((await app.invocar('abrir_janela', { caminho: JANELA })).ok, null)
    await esperar(async () => (await driver.getAllWindowHandles()).length === 3, 'the document window')
    const documento = (await driver.getAllWindowHandles()).find((h) => h !== alcaDoPainel && h !== principal)
    await driver.switchTo().window(documento)
    await clicarNoFimDe(driver, rotuloDoc, 'VEU')

    const ALTGR_Q = [['keydown', 'ISO_Level3_Shift', 'key', 'q', 'keyup', 'ISO_Level3_Shift']]
    const ACENTO = [['key', 'dead_acute']]
    const casos = [
      {
        nome: 'document window: AltGr+q at the caret',
        alca: documento,
        rotulo: rotuloDoc,
        despertar: ALTGR_Q,
        digitar: [['type', '--delay', 40, '1']],
        feito: () => ler(JANELA) === '# Janela de hoje\n\nVEU1\n',
        visto: () => ler(JANELA),
      },
      {
        nome: "document window: ´ then ' casa' while its web process is held",
        alca: documento,
        rotulo: rotuloDoc,
        ocupar: true,
        despertar: ACENTO,
        digitar: [['type', '--delay', 100, ' casa']],
        feito: () => ler(JANELA) === '# Janela de hoje\n\nVEU1 casa\n',
        visto: () => ler(JANELA),
      },
      {
        nome: "document window: ´ over the selected word 'casa', typed over with é and ' fim'",
        alca: documento,
        rotulo: rotuloDoc,
        async preparar() {
          const ponto = await driver.executeScript(
            `const bloco = [...document.querySelectorAll('.ProseMirror > p')].find((p) => p.textContent.includes('casa'))
             const texto = bloco.firstChild
             const intervalo = document.createRange()
             intervalo.setStart(texto, texto.data.indexOf('casa') + 1)
             intervalo.setEnd(texto, texto.data.indexOf('casa') + 3)
             const r = intervalo.getBoundingClientRect()
             return { x: r.left + r.width / 2, y: r.top + r.height / 2 }`,
          )
          await clicarAte(
            async () => clicarReal(rotuloDoc, ponto, 2),
            async () => (await driver.executeScript('return getSelection().toString()')) === 'casa',
            "'casa' selected",
            10_000,
            3,
          )
        },
        despertar: ACENTO,
        digitar: [['key', 'dead_acute', 'e'], ['type', '--delay', 40, ' fim']],
        feito: () => ler(JANELA) === '# Janela de hoje\n\nVEU1 é fim\n',
        visto: () => ler(JANELA),
      },
      {
        nome: "main window: ´ at the rename field with 'Notas' selected, typed over with é and ' fim'",
        alca: principal,
        rotulo: 'main',
        async preparar() {
          await (await achar(driver, 'Bia Lima', 'span')).click()
          await driver.executeScript(`document.querySelector('[aria-label="Mostrar documentos"]')?.click()`)
          await esperar(() => driver.executeScript(`return !!document.querySelector('[aria-label="Renomear Notas"]')`), "Notas' rename button")
          await driver.executeScript(`document.querySelector('[aria-label="Renomear Notas"]').click()`)
          await esperar(async () => JSON.stringify(await noFoco()) === '["Notas",0,5]', 'the name field, its name selected')
        },
        despertar: ACENTO,
        digitar: [['key', 'dead_acute', 'e'], ['type', '--delay', 40, ' fim']],
        feito: async () => JSON.stringify(await noFoco()) === '["é fim",5,5]',
        visto: noFoco,
        async depois() {
          xdotool('key', 'Return')
          await esperar(() => fs.existsSync(path.join(cofre, BIA, 'é fim.md')), "the document renamed 'é fim'")
        },
      },
      ...[0, 2, 5].map((ms) => ({
        nome: `main window: ´ then ´ e ${ms} ms apart in "Proteger o cofre com senha" holding "ab"`,
        alca: principal,
        rotulo: 'main',
        async preparar() {
          if (!(await existe(driver, 'Proteger o cofre com senha', 'h2'))) {
            await driver.executeScript(`document.querySelector('[aria-label="Configurações"]').click()`)
            await (await achar(driver, 'Proteger com senha…')).click()
            await achar(driver, 'Proteger o cofre com senha', 'h2')
            await driver.executeScript(`document.querySelector('[role="dialog"] input[type="password"]').focus()`)
          }
          // The field holds "ab", typed.
          xdotool('windowfocus', '--sync', idDaJanelaX('main'))
          xdotool('key', 'ctrl+a', 'BackSpace')
          xdotool('type', '--delay', 40, 'ab')
          await esperar(async () => JSON.stringify(await noFoco()) === '["ab",2,2]', 'the field holding "ab"')
        },
        despertar: [['key', '--delay', ms, 'dead_acute', 'dead_acute', 'e']],
        feito: async () => JSON.stringify(await noFoco()) === '["abé",3,3]',
        visto: noFoco,
      })),
      {
        nome: 'panel window: AltGr+q in the patient search',
        alca: alcaDoPainel,
        rotulo: 'painel',
        async preparar() {
          await painel.ir('Pacientes')
          await driver.executeScript(`document.querySelector('input[placeholder="Nome ou telefone"]').focus()`)
        },
        despertar: ALTGR_Q,
        digitar: [['type', '--delay', 40, 'ana']],
        feito: async () => JSON.stringify(await noFoco()) === '["ana",3,3]',
        visto: noFoco,
      },
    ]
    for (const caso of casos) {
      await driver.switchTo().window(caso.alca)
      if (caso.preparar) await caso.preparar()
      await esconderPorOcioso(driver)
      xdotool('windowfocus', '--sync', idDaJanelaX(caso.rotulo))
      const ocupados = caso.ocupar ? processosWeb() : []
      for (const pid of ocupados) process.kill(pid, 'SIGSTOP')
      try {
        for (const teclas of caso.despertar) xdotool(...teclas)
        for (const teclas of caso.digitar ?? []) xdotool(...teclas)
      } finally {
        for (const pid of ocupados) process.kill(pid, 'SIGCONT')
      }
      await esperar(async () => !(await existe(driver, 'Ruzud escondido', 'span')), `${caso.nome}: the veil gone`)
      await esperar(caso.feito, caso.nome).catch(async (falha) => {
        falha.message += `; got ${JSON.stringify(await caso.visto())}`
        throw falha
      })
      if (caso.depois) await caso.depois()
    }
  })
})

describe('a document whose tab is behind another takes no key', () => abaAtrasSemTeclas({ protegido: false, quantas: Infinity }))
describe('a document whose tab is behind another takes no key, in a protected vault', () =>
  abaAtrasSemTeclas({ protegido: true, quantas: 1 }))

// Something new chosen in a dialog (a blank document, a template whose header the platform sends,
// a new patient) with the caret in Carta, and real keys typed at once over a second and a half on
// a loaded machine: the dialog goes before the new tab comes, and nothing typed in between lands
// in Carta, which the new tab then covers; the new document holds what was typed after it came, or
// nothing. "Cancelar", and a template already open in its own window, leave Carta taking keys.
describe('what is typed right after choosing something new lands in no document', () => {
  const { BIA, BIA_ID, CARTA, MEU, abrirNaBia } = paginaDaBia
  const TOKEN = 'token-do-que-e-novo'
  const MODELO = { id: 'dec', titulo: 'Declaração de comparecimento', base: 'Declarações', nota: '', texto: '# Declaração\n\nDeclaro que {{paciente.nome}} compareceu.\n' }
  const CABECALHO = `/api/v1/app/cabecalho/${BIA_ID}`
  // Digits: no text of the vault, the template or a new document holds one. Fifty, one each 30 ms:
  // a second and a half of typing.
  const DIGITADO = '1234567890'.repeat(5)
  let app
  let plataforma
  let cofre
  let encerrar
  before(async () => {
    ;({ app, plataforma, cofre, encerrar } = await abrirNaBia({
      prefixo: 'e2e-escolha-',
      token: TOKEN,
      modelo: MODELO,
      preparar: (pasta) => {
        fs.writeFileSync(path.join(pasta, BIA, 'Notas.md'), '# Notas de hoje\n')
        // A practice's worth of patients after Bia in the list: reading and drawing the list again, as
        // a new patient makes the workspace do, takes the time it takes in a real vault.
        for (let i = 0; i < 400; i++) fs.mkdirSync(path.join(pasta, 'Pacientes', `Paciente ${String(i).padStart(3, '0')} (2024-05)`))
      },
    }))
  })
  after(() => encerrar?.())

  const meioDe = (texto, seletor) => meioDoMostrado(app.driver, texto, seletor)
  const clicarEm = async (texto, seletor) => clicarReal('main', await meioDe(texto, seletor))
  const dialogoAberto = () => app.driver.executeScript(`return !!document.querySelector('[role="dialog"]')`)
  // A dialog opened by a real click on `botao`, made again should the web view miss it.
  const abrirDialogo = (botao) => clicarAte(() => clicarEm(botao, 'button'), dialogoAberto, `the dialog of ${botao}`, 10_000, 3)

  let carta
  const mostrado = (elemento) => app.driver.executeScript(`${MOSTRADO}; return mostrado(arguments[0])`, elemento)
  // Carta in front (opened from the list the first time, its tab's header clicked after) and the
  // caret at the end of its text by a real click, in the editor taking keys.
  async function caretNaCarta() {
    const { driver } = app
    if (!carta) {
      await clicarEm('Carta', '[title="Carta.md (clique duplo para renomear)"]')
      carta = await esperar(
        () =>
          driver.executeScript(
            `${MOSTRADO}
             return [...document.querySelectorAll('.ProseMirror')].find((e) => mostrado(e) && e.textContent.includes('Texto da carta.'))`,
          ),
        'Carta in view',
      )
    }
    await clicarAte(() => clicarEm('Carta · Bia Lima', '.dv-tab .dv-default-tab-content'), () => mostrado(carta), 'Carta in front', 3_000, 20)
    const noFim = () =>
      driver.executeScript(
        `const carta = arguments[0]
         const s = getSelection()
         return carta.isContentEditable && document.activeElement === carta && s.rangeCount > 0 && carta.contains(s.focusNode) && s.isCollapsed`,
        carta,
      )
    await clicarAte(async () => clicarReal('main', await pontoDoTexto(driver, 'Texto da carta.', 'fim')), noFim, 'the caret in Carta', 10_000, 5)
  }
  const gravado = () => ({ arquivo: fs.readFileSync(path.join(cofre, CARTA)).toString('base64'), historico: historicoNoCofre(cofre, CARTA) })
  const naTela = () => app.driver.executeScript('return arguments[0].innerHTML', carta)
  const documentosDaBia = () => fs.readdirSync(path.join(cofre, BIA)).filter((n) => n.endsWith('.md'))

  // A key typed now lands at Carta's caret, and is saved.
  async function teclaNaCarta() {
    const antes = fs.readFileSync(path.join(cofre, CARTA), 'utf8')
    xdotool('type', '--delay', 40, 'Z')
    await esperar(() => fs.readFileSync(path.join(cofre, CARTA), 'utf8') === antes.replace(/\n$/, 'Z\n'), 'the key at the caret in Carta, saved')
  }

  for (const botao of ['+ Documento', '+ Paciente']) {
    it(`"Cancelar" in the dialog of ${botao}: a key lands in Carta`, async () => {
      await caretNaCarta()
      await abrirDialogo(botao)
      await clicarEm('Cancelar', '[role="dialog"] button')
      await esperar(async () => !(await dialogoAberto()), 'the dialog gone')
      await teclaNaCarta()
    })
  }

  it('"Editar modelo" on a template already open in its own window: that window comes forward, and a key in main lands in Carta', async () => {
    assert.deepEqual((await app.invocar('abrir_janela', { caminho: MEU })).ok, null)
    await esperar(async () => (await app.driver.getAllWindowHandles()).length === 2, 'the template\'s window')
    // The new window opens over main: main is raised again for the clicks in it.
    xdotool('windowraise', idDaJanelaX('main'))
    await caretNaCarta()
    await abrirDialogo('+ Documento')
    // The row's button shows while the pointer is over the row.
    moverReal('main', await meioDe('Recibo', '[role="dialog"] .font-medium'))
    await clicarEm('Editar modelo', '[role="dialog"] button')
    await esperar(async () => !(await dialogoAberto()), 'the dialog gone')
    xdotool('windowfocus', '--sync', idDaJanelaX('main'))
    await teclaNaCarta()
    assert.equal(await existe(app.driver, 'Modelo: Recibo', '.dv-tab .dv-default-tab-content'), false)
    // Closed, so that it covers main no more.
    fecharComoGerenciador(rotuloPorSha256sum(MEU))
    await esperar(async () => (await app.driver.getAllWindowHandles()).length === 1, "the template's window closed")
  })

  // Each way: how its dialog opens and what is filled in, the choice, and what the new tab's
  // header reads.
  const MANEIRAS = [
    ['"+ Documento", then "Documento em branco"', '+ Documento', () => clicarEm('Documento em branco', '[role="dialog"] button'), 'Anotações · Bia Lima'],
    [
      '"+ Documento", then a template whose header the platform holds for three seconds',
      '+ Documento',
      () => clicarEm(MODELO.titulo, '[role="dialog"] .font-medium'),
      `${MODELO.titulo} · Bia Lima`,
    ],
    [
      '"+ Paciente", a name, then "Criar só com o nome"',
      '+ Paciente',
      async () => {
        xdotool('type', '--delay', 40, 'Caio Reis')
        await esperar(async () => (await app.driver.executeScript(`return document.activeElement?.value`)) === 'Caio Reis', 'the name typed')
        await clicarEm('Criar só com o nome', '[role="dialog"] button')
      },
      '👤 Caio Reis',
    ],
  ]
  for (const [maneira, botao, escolher, novaAba] of MANEIRAS) {
    it(`the caret in Carta, then ${maneira}, keys typed at once: Carta unchanged`, async () => {
      const { driver } = app
      await caretNaCarta()
      const antes = { tela: await naTela(), gravado: gravado(), documentos: documentosDaBia() }
      const doModelo = novaAba.startsWith(MODELO.titulo)
      if (doModelo) await plataforma.controlar('resposta', { caminho: CABECALHO, propria: true, segurar: true, vezes: 1 })
      await abrirDialogo(botao)
      const pararDeOcupar = await ocuparAMaquina()
      try {
        await escolher()
        xdotool('type', '--delay', 30, DIGITADO)
        if (doModelo) {
          await new Promise((r) => setTimeout(r, 1500))
          await plataforma.controlar('soltar', { caminho: CABECALHO })
        }
      } finally {
        pararDeOcupar()
      }
      await achar(driver, novaAba, '.dv-tab .dv-default-tab-content')
      await esperar(async () => !(await mostrado(carta)), 'Carta behind the new tab')
      await new Promise((r) => setTimeout(r, SALVARIA_MS))
      assert.equal(await naTela(), antes.tela)
      assert.deepEqual(gravado(), antes.gravado)
      // The new document holds the end of what was typed (what came after it), or nothing.
      for (const nome of documentosDaBia().filter((n) => !antes.documentos.includes(n))) {
        const digitos = fs.readFileSync(path.join(cofre, BIA, nome), 'utf8').replace(/[^0-9]/g, '')
        assert.ok(DIGITADO.endsWith(digitos), `${nome} holds ${digitos}`)
      }
      // The new tab closed, so that the tab bar stays short for the next case.
      await driver.executeScript(
        `[...document.querySelectorAll('.dv-tab')].find((t) => t.textContent.trim() === arguments[0])?.querySelector('.dv-default-tab-action')?.click()`,
        novaAba,
      )
      await esperar(async () => !(await existe(driver, novaAba, '.dv-tab .dv-default-tab-content')), 'the new tab closed')
    })
  }

  // Last: on a build that floats it, the floating tab would stay over what follows. The tab
  // library floats a tab whose header is Shift+clicked over the other groups, Carta's
  // among them, which the library still counts as in view.
  it("a Shift+click on another tab's header, then keys: Carta unchanged", async () => {
    const { driver } = app
    await clicarEm('Notas', '[title="Notas.md (clique duplo para renomear)"]')
    await achar(driver, 'Notas · Bia Lima', '.dv-tab .dv-default-tab-content')
    await caretNaCarta()
    const antes = { tela: await naTela(), gravado: gravado() }
    const cabecalho = await meioDe('Notas · Bia Lima', '.dv-tab .dv-default-tab-content')
    xdotool('keydown', 'shift')
    try {
      clicarReal('main', cabecalho)
    } finally {
      xdotool('keyup', 'shift')
    }
    await new Promise((r) => setTimeout(r, 500))
    xdotool('type', '--delay', 40, 'abc')
    await new Promise((r) => setTimeout(r, SALVARIA_MS))
    assert.equal(await naTela(), antes.tela)
    assert.deepEqual(gravado(), antes.gravado)
  })
})

// Whether the X window `id` still exists, mapped or not.
function existeJanelaX(id) {
  try {
    execFileSync('xwininfo', ['-id', id], { stdio: 'ignore' })
    return true
  } catch {
    return false
  }
}

// Launches `LANCAMENTOS_MS` after the main window is closed while its page answers the close slowly;
// each starts the program, closes it and launches it again.
function lancarAoFechar(LANCAMENTOS_MS) {
  const BIA = 'Pacientes/Bia Lima (2024-05)'
  // How long the page takes, once it has saved, to answer the host asking it to save before the
  // close, as on a slow disk; well within the 2 s a closing window waits for its page.
  const SALVAR_MS = 1600
  let raiz
  let cofre
  before(() => {
    raiz = fs.mkdtempSync(path.join(BUILD, 'e2e-fechando-'))
    cofre = path.join(raiz, 'cofre')
    fs.mkdirSync(path.join(cofre, BIA), { recursive: true })
    fs.mkdirSync(path.join(cofre, 'Encerrados'))
    fs.writeFileSync(path.join(cofre, BIA, 'Notas.md'), '# Notas\n')
  })
  after(() => fs.rmSync(raiz, { recursive: true, force: true }))

  it('ends with a main window of the program on screen every time, and the sentence typed before the close saved', async () => {
    const achados = []
    for (const [i, lancamento] of LANCAMENTOS_MS.entries()) {
      const app = await iniciarApp({ config: { pasta_cofre: cofre } })
      let segunda
      try {
        await abrirNaAba(app, 'Bia Lima', 'Notas')
        const frase = `Frase ${i} antes de fechar.`
        await digitarNoEditor(app, frase, 'Notas')
        const antiga = idDaJanelaX('main')
        await app.driver.executeScript(
          `const [salvar, demora] = [window.cofreAntesDeFechar, arguments[0]]
           window.cofreAntesDeFechar = async () => { await salvar(); await new Promise((r) => setTimeout(r, demora)) }`,
          SALVAR_MS,
        )
        // The close, as the user's: main saves every tab first, then goes.
        const fechada = app.driver.close().catch(() => {})
        await new Promise((r) => setTimeout(r, lancamento))
        segunda = spawn(EXECUTAVEL, [], { env: app.ambiente, stdio: 'ignore' })
        const saida = new Promise((r) => segunda.once('exit', r))
        await esperar(() => !existeJanelaX(antiga), 'the closing main window to go')
        await fechada
        const janela = await esperar(() => janelasX().some((j) => j.rotulo === 'main'), 'a main window').catch(() => false)
        // Whose window it is: the first program's, the launch having handed over to it and ended
        // (0), or the launch's own, running as the program.
        const dono = janela ? Number(execFileSync('xdotool', ['getwindowpid', idDaJanelaX('main')], { encoding: 'utf8' })) : null
        const lancada =
          dono === segunda.pid ? 'o programa' : await Promise.race([saida, new Promise((r) => setTimeout(() => r('sem fim'), PRAZO_DA_ESPERA_MS).unref())])
        const salvo = fs.readFileSync(path.join(cofre, BIA, 'Notas.md'), 'utf8').includes(frase)
        achados.push({ lancamento, janela, lancada, salvo })
      } finally {
        // The launch running as the program writes into the first one's folders, removed next.
        if (segunda) await encerrarPrograma(segunda.pid)
        await app.encerrar()
      }
    }
    const esperados = achados.map((a) => ({ ...a, janela: true, lancada: a.lancada === 'o programa' ? a.lancada : 0, salvo: true }))
    assert.deepEqual(achados, esperados)
  })
}

// When each launch starts, after the close: 1.0 to 1.6 s before the window goes, then as it goes
// and after, while the program ends. Each group is an entry of its own, since every launch starts
// and ends the program twice.
describe('a launch while the program is closing, well before its window goes', () => lancarAoFechar([80, 140, 200, 260, 320]))
describe('a launch while the program is closing, shortly before its window goes', () => lancarAoFechar([380, 440, 500, 560, 620]))
describe('a launch while the program is closing, as its window goes and after', () => lancarAoFechar([1450, 1600, 1750]))

// Whether the process `pid` has a connection to the session bus.
function noBarramento(pid) {
  const perguntar = (...argumentos) =>
    execFileSync('dbus-send', ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus', ...argumentos], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'ignore'],
    })
  const nomes = [...perguntar('org.freedesktop.DBus.ListNames').matchAll(/string "(:[^"]+)"/g)].map((m) => m[1])
  return nomes.some((nome) => {
    try {
      return perguntar('org.freedesktop.DBus.GetConnectionUnixProcessID', `string:${nome}`).includes(`uint32 ${pid}\n`)
    } catch {
      return false // gone meanwhile
    }
  })
}

// A protected, open vault; the main window closed while a tab and a document window hold typed
// sentences, each page answering the close slowly (main a second after its save, the document
// window's last words written only once main's window has gone); a launch meanwhile. The key may
// go only once both saves are written, and the new main must find the vault locked, as a new
// start does.
describe('a launch while the program is closing, in a protected vault', () => {
  const SENHA = 'senha do cofre que fecha'
  const BIA = 'Pacientes/Bia Lima (2024-05)'
  const MAIN_DEPOIS_DE_SALVAR_MS = 1000
  // The document window's page holds its closing save until the test has seen main go, however
  // long a loaded machine takes: the closing windows wait for their pages this long, not 2 s.
  const SALVAR_AO_FECHAR_S = '120'
  let app
  let raiz
  let cofre
  before(async () => {
    raiz = fs.mkdtempSync(path.join(BUILD, 'e2e-fechando-senha-'))
    cofre = path.join(raiz, 'cofre')
    fs.mkdirSync(path.join(cofre, BIA), { recursive: true })
    fs.mkdirSync(path.join(cofre, 'Encerrados'))
    fs.writeFileSync(path.join(cofre, BIA, 'Notas.md'), '# Notas\n')
    fs.writeFileSync(path.join(cofre, BIA, 'Janela.md'), '# Janela\n')
    app = await iniciarProtegido(cofre, SENHA, { COFRE_AUTOMACAO_SALVAR_AO_FECHAR_S: SALVAR_AO_FECHAR_S })
  })
  after(async () => {
    await app?.encerrar()
    fs.rmSync(raiz, { recursive: true, force: true })
  })

  it("the document window's last words come after main has gone; the new main window asks for the password, and both sentences typed before the close are in their files", async () => {
    const { driver } = app
    // Protecting gave the patient's folder a neutral name.
    const [{ caminho: pastaNeutra }] = (await app.invocar('pacientes_cofre')).ok
    const janela = `${pastaNeutra}/Janela.md`
    await abrirNaAba(app, 'Bia Lima', 'Notas')
    await digitarNoEditor(app, 'Frase da aba.', 'Notas')
    await driver.executeScript(
      `const [salvar, demora] = [window.cofreAntesDeFechar, arguments[0]]
       window.cofreAntesDeFechar = async () => { await salvar(); await new Promise((r) => setTimeout(r, demora)) }`,
      MAIN_DEPOIS_DE_SALVAR_MS,
    )
    assert.equal((await app.invocar('abrir_janela', { caminho: janela })).ok, null)
    await esperar(async () => (await janelasAbertas(app)) === 2, 'the document window')
    await irPara(driver, new URLSearchParams({ doc: janela }).toString())
    await digitarNoEditor(app, 'Frase da janela.', 'Janela')
    // The window's last words come as it closes, once main has gone (`window.mainFoi`, called by
    // the test): only its closing save holds them.
    const rotuloDaJanela = rotuloPorSha256sum(janela)
    await driver.executeScript(
      `const salvar = window.cofreAntesDeFechar
       window.cofreAntesDeFechar = async () => {
         await new Promise((r) => (window.mainFoi = r))
         const editor = document.querySelector('.ProseMirror')
         editor.focus()
         getSelection().selectAllChildren(editor)
         getSelection().collapseToEnd()
         document.execCommand('insertText', false, ' Frase do fim da janela.')
         await new Promise((r) => setTimeout(r))
         await salvar()
       }`,
    )

    // The close and the launch both wait for the program, stopped, so that the launch reaches it
    // while main is closing however slowly the launch starts: the launch asks the program as it
    // registers, and is on the bus just before.
    const antiga = idDaJanelaX('main')
    let segunda
    process.kill(app.pid, 'SIGSTOP')
    try {
      fecharComoGerenciador('main')
      segunda = spawn(EXECUTAVEL, [], { env: app.ambiente, stdio: 'ignore' })
      await esperar(() => noBarramento(segunda.pid), 'the launch on the session bus')
    } finally {
      process.kill(app.pid, 'SIGCONT')
    }
    const saida = new Promise((r) => segunda.once('exit', r))
    try {
      await esperar(() => !existeJanelaX(antiga), "main's window to go")
      // Main has gone; the document window is still there, its page asked to save and not yet
      // answered (the host closes the window once it has): now come its last words.
      assert.ok(idDaJanelaX(rotuloDaJanela), 'the document window, still open')
      assert.equal(await driver.executeScript('const seguir = window.mainFoi; seguir?.(); return Boolean(seguir)'), true, 'its page, asked to save')
      await esperar(() => !idDaJanelaX(rotuloDaJanela), 'the document window to go, once its page has saved')
      const nova = await esperar(() => {
        const id = idDaJanelaX('main')
        return id !== antiga && id
      }, 'a new main window')
      // The first program's: the launch came while it was closing, and handed over.
      assert.equal(Number(execFileSync('xdotool', ['getwindowpid', nova], { encoding: 'utf8' })), app.pid)
      assert.equal(await saida, 0)
      await esperar(async () => (await driver.getAllWindowHandles()).length === 1, 'one window for the driver')
      await driver.switchTo().window((await driver.getAllWindowHandles())[0])
      await achar(driver, '🔒 Ruzud trancado', 'h1')
      await campo(driver, 'Senha do cofre')
      assert.deepEqual(janelasX().map((j) => j.rotulo), ['main'])
    } finally {
      // Were the launch running as the program itself, it would write into the first one's folders.
      await encerrarPrograma(segunda.pid)
    }

    fecharComoGerenciador('main')
    await esperar(() => !vivo(app.pid), 'the program to end')
    tirarSenha(app, SENHA)
    assert.ok(lerNoCofre(cofre, `${BIA}/Notas.md`).includes('Frase da aba.'), lerNoCofre(cofre, `${BIA}/Notas.md`))
    assert.ok(lerNoCofre(cofre, `${BIA}/Janela.md`).includes('Frase da janela. Frase do fim da janela.'), lerNoCofre(cofre, `${BIA}/Janela.md`))
  })
})

// Another build holding the application id: a stand-in with GApplication's own uniqueness
// (tests/e2e/copia_de_outra_versao.py), as a build from before the launch's own method, still
// open across an upgrade ("antiga"), or as one that says it is ending and never ends ("fechando").
describe('a launch that meets another build of the program', () => {
  let pasta
  before(() => {
    pasta = fs.mkdtempSync(path.join(BUILD, 'e2e-outra-versao-'))
  })
  after(() => fs.rmSync(pasta, { recursive: true, force: true }))

  // Starts the stand-in, launches the program once it holds the id, and answers the launch's
  // status and error stream with the stand-in's lines.
  async function lancarCom(modo) {
    const copia = spawn('/usr/bin/python3', [path.join(RAIZ, 'tests', 'e2e', 'copia_de_outra_versao.py'), APLICACAO.identificador, modo], {
      stdio: ['ignore', 'pipe', 'inherit'],
    })
    let linhas = ''
    copia.stdout.on('data', (d) => (linhas += d))
    const fim = new Promise((r) => copia.once('close', r))
    try {
      await esperar(() => linhas.includes('pronta\n'), 'the stand-in holding the id')
      const ambiente = { ...process.env, XDG_CONFIG_HOME: path.join(pasta, 'config'), XDG_DATA_HOME: path.join(pasta, 'dados'), NO_AT_BRIDGE: '1' }
      const lancada = await new Promise((resolver) => {
        const processo = spawn(EXECUTAVEL, [], { env: ambiente, stdio: ['ignore', 'ignore', 'pipe'] })
        let erro = ''
        processo.stderr.on('data', (d) => (erro += d))
        // A launch that ran as the program itself would never end: it is stopped.
        const prazo = setTimeout(() => processo.kill('SIGTERM'), PRAZO_DA_ESPERA_MS)
        processo.once('close', (status) => {
          clearTimeout(prazo)
          resolver({ status, erro })
        })
      })
      // Every line the stand-in wrote is read once its output has closed.
      copia.kill('SIGTERM')
      await fim
      return { ...lancada, copia: linhas.split('\n').filter(Boolean) }
    } finally {
      copia.kill('SIGTERM')
    }
  }

  it('an older build, which knows only the toolkit\'s activation, is activated, and the launch ends with status 0', async () => {
    assert.deepEqual(await lancarCom('antiga'), { status: 0, erro: '', copia: ['pronta', 'ativada'] })
  })

  it('a build that says it is ending is waited for, never activated, and the launch says so', async () => {
    assert.deepEqual(await lancarCom('fechando'), {
      status: 101,
      erro: 'erro ao iniciar o Ruzud: o Ruzud aberto nesta sessão está fechando e não terminou\n',
      copia: ['pronta'],
    })
  })
})
