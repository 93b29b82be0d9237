// The main window's first screens on the real application: the first run, the disk warning, the
// error bar, the top bar and the settings. Folder dialogs and the disk probe are answered by the
// test (--automacao), but for the system's own folder dialog answered with real keys; screenshots
// go to build/e2e.

import assert from 'node:assert/strict'
import fs from 'node:fs'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import {
  APLICACAO,
  BUILD,
  achar,
  barraDeErro,
  dialogosX,
  digitarCaminho,
  esperar,
  existe,
  focarDialogo,
  fotografar,
  iniciarApp,
  removerPasta,
  xdotool,
} from './apoio.mjs'

const textoDe = (driver, seletor) =>
  driver.executeScript('return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent)', seletor)
const configuracoes = (app) => JSON.parse(fs.readFileSync(app.arquivoConfig, 'utf8'))
const naAreaDeTrabalho = (driver) => driver.executeScript("return document.querySelector('#raiz main') !== null")

describe('first run', () => {
  let app
  let raiz
  before(async () => {
    raiz = fs.mkdtempSync(path.join(BUILD, 'e2e-primeira-'))
    fs.mkdirSync(path.join(raiz, 'Vazia'))
    app = await iniciarApp({ disco: '1' })
  })
  after(async () => {
    await app?.encerrar()
    removerPasta(raiz)
  })

  it('shows the folder question with its texts under the top bar', async () => {
    await achar(app.driver, 'Onde guardar os seus documentos?', 'h1')
    assert.deepEqual(await textoDe(app.driver, '#raiz p'), [
      'O cofre é uma pasta comum do seu computador. Os documentos ficam nela, em arquivos que abrem em qualquer editor. O servidor da Quintara nunca recebe nem lê nada dessa pasta.',
      'Dica de backup: escolha uma pasta dentro do OneDrive, Google Drive ou Dropbox. A guarda por 5 anos é sua responsabilidade (Resolução CFP 06/2019).',
    ])
    assert.deepEqual(await textoDe(app.driver, '#raiz p b'), ['nunca recebe nem lê'])
    assert.ok(await existe(app.driver, 'protótipo 0.1.0', 'span'))
    assert.equal(await naAreaDeTrabalho(app.driver), false)
    await fotografar(app.driver, 'primeira-vez')
  })

  it('a cancelled picker leaves the screen with no message; a chosen folder leads to the workspace', async () => {
    const escolhida = path.join(raiz, 'Vazia')
    app.responder(null)
    await (await achar(app.driver, 'Escolher a pasta do cofre')).click()
    await esperar(() => app.respostasPendentes() === 0, 'the cancel to be taken')
    app.responder(escolhida)
    await (await achar(app.driver, 'Escolher a pasta do cofre')).click()
    await esperar(() => naAreaDeTrabalho(app.driver), 'the workspace area')
    assert.equal(await existe(app.driver, 'Onde guardar os seus documentos?'), false)
    // The error bar stays until "Fechar": had the cancel shown anything, it would still be here.
    assert.equal(await barraDeErro(app.driver), null)
    assert.equal(configuracoes(app).pasta_cofre, escolhida)
    for (const sub of ['Pacientes', 'Encerrados', 'Modelos/Meus modelos']) {
      assert.ok(fs.statSync(path.join(escolhida, sub)).isDirectory(), sub)
    }
  })

  it('a vault folder that is gone: the workspace, the core’s sentence in the error bar, "Fechar" clears it', async () => {
    fs.rmSync(path.join(raiz, 'Vazia'), { recursive: true })
    await app.driver.navigate().refresh()
    const frase = 'A pasta do cofre não foi encontrada. Ela foi movida ou o disco está desconectado?'
    await esperar(async () => (await barraDeErro(app.driver)) === frase, 'the sentence in the error bar')
    assert.ok(await naAreaDeTrabalho(app.driver))
    await fotografar(app.driver, 'barra-de-erro')
    await (await achar(app.driver, 'Fechar')).click()
    await esperar(async () => (await barraDeErro(app.driver)) === null, 'the error bar to go')
  })
})

// The system's own folder dialog, as a person answers it with the keyboard: Escape closes it and
// the first run stays as it was; the folder's path typed (its "/" opens the dialog's location
// field) and Enter open the vault there. What the page's escolher_pasta was answered is noted
// beside what the page shows.
describe('first run, in the real folder dialog', () => {
  let app
  let raiz
  before(async () => {
    raiz = fs.mkdtempSync(path.join(BUILD, 'e2e-dialogo-'))
    fs.mkdirSync(path.join(raiz, 'Cofre escolhido'))
    app = await iniciarApp({ disco: '1', dialogosReais: true })
    await achar(app.driver, 'Onde guardar os seus documentos?', 'h1')
    await app.driver.executeScript(
      `window.pastasEscolhidas = []
       const original = window.fetch
       window.fetch = async (...pedido) => {
         const resposta = await original(...pedido)
         if (String(pedido[0]).endsWith('/escolher_pasta')) {
           const corpo = await resposta.clone().text()
           window.pastasEscolhidas.push(resposta.ok ? JSON.parse(corpo) : { erro: corpo })
         }
         return resposta
       }`,
    )
  })
  after(async () => {
    await app?.encerrar()
    removerPasta(raiz)
  })

  // "Escolher a pasta do cofre", its dialog (an X id) answered by `responder` until it has gone:
  // the answer the page was given.
  async function escolherComTeclas(responder) {
    const antes = await app.driver.executeScript('return window.pastasEscolhidas.length')
    await (await achar(app.driver, 'Escolher a pasta do cofre')).click()
    await responder(await focarDialogo('main'))
    const [resposta] = await esperar(async () => {
      const novas = await app.driver.executeScript('return window.pastasEscolhidas.slice(arguments[0])', antes)
      return novas.length > 0 && novas
    }, 'the answer of escolher_pasta')
    return resposta
  }

  it('Escape leaves the first run with no message and no folder; a path typed and Enter open the vault there', async () => {
    const cancelar = async (dialogo) => {
      xdotool('key', 'Escape')
      await esperar(() => !dialogosX().some((d) => d.id === dialogo), 'the dialog to close')
    }
    assert.equal(await escolherComTeclas(cancelar), null)
    assert.ok(await existe(app.driver, 'Onde guardar os seus documentos?', 'h1'))
    assert.equal(await barraDeErro(app.driver), null)
    assert.equal(fs.existsSync(app.arquivoConfig) ? configuracoes(app).pasta_cofre : null, null)

    const escolhida = path.join(raiz, 'Cofre escolhido')
    assert.equal(await escolherComTeclas((dialogo) => digitarCaminho(dialogo, escolhida)), escolhida)
    await esperar(() => naAreaDeTrabalho(app.driver), 'the workspace area')
    assert.equal(await barraDeErro(app.driver), null)
    assert.equal(configuracoes(app).pasta_cofre, escolhida)
    for (const sub of ['Pacientes', 'Encerrados', 'Modelos/Meus modelos']) {
      assert.ok(fs.statSync(path.join(escolhida, sub)).isDirectory(), sub)
    }
  })
})

describe('the disk warning', () => {
  // The probe reads dm-crypt under "/": the warning names LUKS and takes the generic way to turn
  // encryption on, never another system's settings.
  const casos = [
    ['0', 'A criptografia do disco (LUKS) está desligada.', 'Nenhum volume LUKS (dm-crypt) foi encontrado sob o sistema de arquivos raiz (/).'],
    ['', 'A criptografia do disco (LUKS) está desligada.', 'Nenhum volume LUKS (dm-crypt) foi encontrado sob o sistema de arquivos raiz (/).'],
    ['7', 'A criptografia do disco (LUKS) não pôde ser conferida.', 'Não foi possível ler o estado (código 7).'],
  ]
  for (const [sonda, negrito, detalhe] of casos) {
    it(`shows for the probe's ${JSON.stringify(sonda)}`, async () => {
      const app = await iniciarApp({ disco: sonda })
      try {
        await achar(app.driver, 'Onde guardar os seus documentos?', 'h1')
        const aviso = await esperar(
          () => app.driver.executeScript("return document.querySelector('#raiz .bg-amber-50')?.textContent"),
          'the warning',
        )
        assert.equal(
          aviso,
          `${negrito} Se este computador for perdido ou roubado, os documentos podem ser lidos. Para ligar: ` +
            `a criptografia de disco do sistema. ${detalhe}`,
        )
        assert.deepEqual(await textoDe(app.driver, '#raiz .bg-amber-50 b'), [negrito])
        await fotografar(app.driver, 'aviso-disco-' + (sonda || 'vazio'))
      } finally {
        await app.encerrar()
      }
    })
  }

  it('does not show when the disk is encrypted', async () => {
    const app = await iniciarApp({ disco: '1' })
    try {
      await achar(app.driver, 'Onde guardar os seus documentos?', 'h1')
      // protecao_disco is sent with the first estado; its answer has arrived once a later
      // command from the page has answered too, since both are answered on the main thread in
      // the order they were sent.
      assert.equal((await app.invocar('protecao_disco')).ok.estado, 'ligada')
      await fotografar(app.driver, 'sem-aviso-disco')
      assert.equal(await app.driver.executeScript("return document.querySelector('#raiz .bg-amber-50')"), null)
    } finally {
      await app.encerrar()
    }
  })
})

describe('the failure display', () => {
  // WebKit's error stacks hold call frames only: the error's own "Name: message" must come first.
  const casos = [
    ['an uncaught error', "setTimeout(() => { throw new TypeError('x não é uma função') })", 'TypeError: x não é uma função'],
    ['an unhandled rejection', "Promise.reject(new RangeError('fora do intervalo'))", 'RangeError: fora do intervalo'],
    ['a rejection with a text', "Promise.reject('A frase do núcleo.')", 'A frase do núcleo.'],
  ]
  let app
  before(async () => {
    app = await iniciarApp({ disco: '1' })
    await achar(app.driver, 'Onde guardar os seus documentos?', 'h1')
  })
  after(async () => {
    await app?.encerrar()
  })

  for (const [nome, falha, inicio] of casos) {
    it(`shows ${nome} in an empty root with its message`, async () => {
      await app.driver.executeScript(`document.getElementById('raiz').replaceChildren(); ${falha}`)
      const texto = await esperar(
        () => app.driver.executeScript("return document.querySelector('#raiz > pre')?.textContent"),
        'the failure display',
      )
      assert.ok(texto.startsWith(`Algo deu errado ao abrir esta janela.\n\n${inicio}`), texto)
      if (nome === 'an uncaught error') await fotografar(app.driver, 'falha-da-janela')
    })
  }

  it('leaves a window that shows something as it is', async () => {
    await app.driver.navigate().refresh()
    await achar(app.driver, 'Onde guardar os seus documentos?', 'h1')
    await app.driver.executeScript("setTimeout(() => { throw new TypeError('depois') })")
    // A command answered afterwards: the error event was handled before it.
    await app.invocar('estado')
    assert.equal(await app.driver.executeScript("return document.querySelector('#raiz > pre')"), null)
    assert.ok(await existe(app.driver, 'Onde guardar os seus documentos?', 'h1'))
  })
})

describe('the top bar and the settings', () => {
  let app
  let raiz
  before(async () => {
    raiz = fs.mkdtempSync(path.join(BUILD, 'e2e-barra-'))
    fs.mkdirSync(path.join(raiz, 'Cofre', 'Pacientes'), { recursive: true })
    fs.writeFileSync(path.join(raiz, 'um-arquivo'), '')
    app = await iniciarApp({ config: { pasta_cofre: path.join(raiz, 'Cofre') }, disco: '1' })
    await achar(app.driver, 'protótipo 0.1.0', 'span')
  })
  after(async () => {
    await app?.encerrar()
    removerPasta(raiz)
  })

  const abrir = async () => (await achar(app.driver, '⚙')).click()
  const endereco = () => app.driver.executeScript("return document.getElementById('config-endereco')")

  it('shows the product, the version and the sign-in; signing in opens the platform in the browser and waits', async () => {
    const cabecalho = await app.driver.executeScript("return document.querySelector('#raiz header').textContent")
    assert.equal(cabecalho, 'Ruzud Quintaraprotótipo 0.1.0Entrar com a conta do painel⚙')
    await (await achar(app.driver, 'Entrar com a conta do painel')).click()
    // The stand-in browser only notes the address: the built-in platform is never reached, and
    // the sign-in goes on waiting while the rest of the window stays usable.
    const botao = await achar(app.driver, 'Esperando o navegador…')
    assert.equal(await botao.isEnabled(), false)
    const [aberto] = await esperar(async () => app.navegador.abertos().length > 0 && app.navegador.abertos(), 'the browser')
    assert.match(aberto, /^https:\/\/[^/]+\/app\/conectar\?porta=[1-9][0-9]*&estado=[\w-]{32}&desafio=[\w-]{43}$/)
    assert.ok(aberto.startsWith(APLICACAO.servidor_padrao + '/app/conectar?'))
    assert.equal(await barraDeErro(app.driver), null)
  })

  it('the settings store an https address as its origin', async () => {
    await abrir()
    await achar(app.driver, 'Endereço do painel', 'label')
    await fotografar(app.driver, 'configuracoes')
    const campo = await endereco()
    await campo.clear()
    await campo.sendKeys('  https://painel.exemplo.com.br:443/entrar?x=1 ')
    await (await achar(app.driver, 'Salvar')).click()
    await esperar(async () => !(await existe(app.driver, 'Endereço do painel', 'label')), 'the popover to close')
    assert.equal(configuracoes(app).servidor, 'https://painel.exemplo.com.br')
    assert.equal((await app.invocar('estado')).ok.servidor, 'https://painel.exemplo.com.br')
  })

  it('refuses http://exemplo.com with the core’s sentence and stays open', async () => {
    await abrir()
    const campo = await endereco()
    assert.equal(await campo.getAttribute('value'), 'https://painel.exemplo.com.br')
    await campo.clear()
    await campo.sendKeys('http://exemplo.com')
    await (await achar(app.driver, 'Salvar')).click()
    const frase = 'Use um endereço https:// (http só para teste no próprio computador).'
    await esperar(async () => (await barraDeErro(app.driver)) === frase, 'the refusal')
    assert.ok(await existe(app.driver, 'Endereço do painel', 'label'))
    assert.equal(configuracoes(app).servidor, 'https://painel.exemplo.com.br')
    await fotografar(app.driver, 'configuracoes-erro')
    await abrir()
    await (await achar(app.driver, 'Fechar')).click()
  })

  it('the reminders tick persists', async () => {
    await abrir()
    const caixa = await app.driver.executeScript("return document.querySelector('#raiz input[type=checkbox]')")
    assert.equal(await caixa.isSelected(), true)
    await caixa.click()
    await (await achar(app.driver, 'Salvar')).click()
    await esperar(() => configuracoes(app).avisos === false, 'the reminders switched off')
    await app.driver.navigate().refresh()
    await abrir()
    const depois = await app.driver.executeScript("return document.querySelector('#raiz input[type=checkbox]')")
    assert.equal(await depois.isSelected(), false)
    await abrir()
  })

  it('a "Trocar pasta" that fails shows the sentence; the folder stays', async () => {
    const impossivel = path.join(raiz, 'um-arquivo', 'Cofre')
    app.responder(impossivel)
    await abrir()
    await (await achar(app.driver, 'Trocar pasta')).click()
    const texto = await esperar(() => barraDeErro(app.driver), 'the failure in the error bar')
    assert.ok(texto.includes(impossivel), texto)
    assert.equal(configuracoes(app).pasta_cofre, path.join(raiz, 'Cofre'))
    assert.ok(await existe(app.driver, 'Trocar pasta', 'button'), 'the popover stays open')
    // The popover lies over the right end of the error bar, where "Fechar" is.
    await abrir()
    await (await achar(app.driver, 'Fechar')).click()
  })
})
