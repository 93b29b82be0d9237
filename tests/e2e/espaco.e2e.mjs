// The workspace in the real program on a generated vault: the search with its marks and count,
// a late reply that must not win, the patient page and its timeline, sessions, notes and images,
// an image opened from its thumbnail in the viewer's tab, rename and delete reaching the disk,
// closing a patient, the dialogs, the tab area's split, its splitter under the settings and the
// dialogs, and a tab of the old vault while another vault folder is chosen. Screenshots go to
// build/e2e.

import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import { Key } from 'selenium-webdriver'
import {
  MOSTRADO,
  RAIZ,
  achar,
  arrastarReal,
  barraDeErro,
  clicarAte,
  esperar,
  existe,
  fotografar,
  iniciarApp,
  pausa,
  removerPasta,
  textosVisiveis,
} from './apoio.mjs'
import { pdfDePaginas } from './pdf_de_teste.mjs'
import { pngDe } from './pixels.mjs'

// A 1×1 PNG.
const PNG = Buffer.from(
  '89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d4944415478da63f8ffff3f0005fe02fea7d6a4a40000000049454e44ae426082',
  'hex',
)
const hoje = () => execFileSync('date', ['+%F'], { encoding: 'utf8' }).trim()
const br = (iso) => `${iso.slice(8, 10)}/${iso.slice(5, 7)}/${iso.slice(0, 4)}`

const PACIENTE = 'Ana Teste (2024-05)'
const PASTA = `Pacientes/${PACIENTE}`

// The texts of the elements of `seletor`, visible ones only.
const clicarPorScript = (driver, seletor) =>
  driver.executeScript('const e = document.querySelector(arguments[0]); e.click(); return !!e', seletor)
const digitarNaBusca = async (driver, texto) => {
  const campo = await driver.executeScript(`return document.querySelector('[placeholder="Buscar paciente ou documento"]')`)
  // Escape empties the field; the driver's own clearing is not an input event React sees.
  await campo.sendKeys(Key.ESCAPE)
  if (texto) await campo.sendKeys(texto)
}
const titulosDasAbas = (driver) => textosVisiveis(driver, '.dv-tab .dv-default-tab-content')
// A button of the patient page whose heading is `nome` (hidden tabs stay rendered).
const botaoDaPagina = (driver, nome, texto) =>
  esperar(
    () =>
      driver.executeScript(
        `const h = [...document.querySelectorAll('h1')].find((e) => e.textContent === arguments[0])
         return h && [...h.parentElement.querySelectorAll('button')].find((b) => b.textContent === arguments[1])`,
        nome,
        texto,
      ),
    `${texto} on the page of ${nome}`,
  )
const grupos = (driver) => driver.executeScript("return document.querySelectorAll('.dv-groupview').length")
// What the pointer meets on the one splitter of the tab area: at its middle or, given the heading
// of something drawn over the window (a dialog's title, the settings' section), at the middle of
// where the splitter and that thing cross. That thing is the nearest element around the heading
// with a stacking level of its own: a dialog's darkened layer, the settings popover. `onde` is
// "divisor" for the splitter, "por cima" for that thing or what it holds, else the element met;
// `x` and `y` the point asked, `meio` the splitter's middle across.
const noDivisor = (driver, texto) =>
  driver.executeScript(
    `${MOSTRADO}
     const divisores = [...document.querySelectorAll('.dv-sash')].filter((s) => s.getBoundingClientRect().width * s.getBoundingClientRect().height > 0)
     if (divisores.length !== 1) return { onde: divisores.length + ' splitters' }
     const [divisor] = divisores
     const d = divisor.getBoundingClientRect()
     let area = { left: d.left, right: d.right, top: d.top, bottom: d.bottom }
     let capa = null
     if (arguments[0]) {
       const rotulo = [...document.querySelectorAll('h2, h3')].find((e) => e.textContent === arguments[0] && mostrado(e))
       if (!rotulo) return { onde: 'no ' + arguments[0] }
       for (capa = rotulo; capa && getComputedStyle(capa).zIndex === 'auto'; capa = capa.parentElement);
       const c = capa.getBoundingClientRect()
       area = { left: Math.max(d.left, c.left), right: Math.min(d.right, c.right), top: Math.max(d.top, c.top), bottom: Math.min(d.bottom, c.bottom) }
       if (area.left >= area.right || area.top >= area.bottom) return { onde: 'apart from ' + arguments[0] }
     }
     const x = (area.left + area.right) / 2, y = (area.top + area.bottom) / 2
     const achado = document.elementFromPoint(x, y)
     const onde = achado === divisor ? 'divisor' : capa?.contains(achado) ? 'por cima' : achado?.tagName + '.' + achado?.className
     return { onde, x, y, meio: (d.left + d.right) / 2 }`,
    texto,
  )
// Every folder and file under `pasta`, files with their bytes.
const fotografia = (pasta) =>
  Object.fromEntries(
    fs.readdirSync(pasta, { recursive: true }).sort().map((relativo) => {
      const caminho = path.join(pasta, relativo)
      return [relativo, fs.statSync(caminho).isDirectory() ? 'pasta' : fs.readFileSync(caminho, 'latin1')]
    }),
  )
const CONGELADO = 'A pasta do cofre está sendo trocada: este documento não aceita alterações agora.'

describe('the workspace on a generated vault', () => {
  let app
  let raiz
  let cofre
  before(async () => {
    raiz = fs.mkdtempSync(path.join(os.tmpdir(), 'cofre-espaco-'))
    cofre = path.join(raiz, 'Cofre')
    execFileSync('python3', [path.join(RAIZ, 'bench', 'gerar_cofre.py'), cofre, '--pacientes', '40', '--documentos', '1400'])
    const pasta = path.join(cofre, PASTA)
    fs.mkdirSync(path.join(pasta, 'Sessões', '2024-05-01'), { recursive: true })
    fs.mkdirSync(path.join(pasta, 'Sessões', 'Supervisão'), { recursive: true })
    fs.writeFileSync(path.join(pasta, 'Sessões', '2024-05-01', 'Evolução.md'), '# Evolução · 01/05/2024\n\nPrimeira escuta.\n')
    fs.writeFileSync(path.join(pasta, 'Sessões', '2024-05-01', 'foto.png'), PNG)
    fs.writeFileSync(path.join(pasta, '2024-05-02 Declaração.md'), '# Declaração\n\nDeclaro.\n')
    fs.writeFileSync(path.join(pasta, 'Relatório.md'), '# Relatório\n')
    fs.utimesSync(path.join(pasta, 'Relatório.md'), new Date('2024-05-03T12:00:00'), new Date('2024-05-03T12:00:00'))
    fs.writeFileSync(path.join(pasta, '2024-03-01 Exame.pdf'), pdfDePaginas([[595, 842]]))
    fs.writeFileSync(path.join(raiz, 'importada.png'), pngDe(7, 5, (x, y) => [x * 30, y * 50, 90]))
    app = await iniciarApp({ config: { pasta_cofre: cofre } })
    await achar(app.driver, 'Nenhum documento aberto', 'p')
  })
  after(async () => {
    await app?.encerrar()
    removerPasta(raiz)
  })

  it('searching "evolucao" marks "Evolução" and counts "(200+)"', async () => {
    const { driver } = app
    await digitarNaBusca(driver, 'evolucao')
    await achar(driver, 'Nos documentos (200+)', 'h3')
    // The list draws its hits a few at a time: wait for the marked ones rather than read them
    // together with the heading.
    const marcas = await esperar(async () => {
      const lidas = await textosVisiveis(driver, 'mark')
      return lidas.length > 0 && lidas
    }, 'the marked hits')
    assert.ok(marcas.every((m) => m.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase() === 'evolucao'), marcas.join())
    assert.ok(marcas.includes('Evolução'))
    await fotografar(driver, 'espaco-busca')
  })

  it('a late reply for an earlier text does not replace the newer hits', async () => {
    const { driver } = app
    await digitarNaBusca(driver, '')
    // The page's own fetch holds back the reply for "declaracao" until the test lets it go, once
    // the newer hits are shown, and notes when that request went out and when its reply was read.
    await driver.executeScript(`
      if (!window.__buscaLenta) {
        const lenta = (window.__buscaLenta = { enviada: false, lida: false })
        const solta = new Promise((r) => (lenta.soltar = r))
        const original = window.fetch
        window.fetch = async (url, init) => {
          const resposta = await original(url, init)
          if (!String(url).endsWith('/buscar') || JSON.parse(init.body).termo !== 'declaracao') return resposta
          lenta.enviada = true
          await solta
          const texto = resposta.text.bind(resposta)
          resposta.text = () => texto().finally(() => (lenta.lida = true))
          return resposta
        }
      }`)
    await digitarNaBusca(driver, 'declaracao')
    await esperar(() => driver.executeScript('return window.__buscaLenta.enviada'), 'the search for "declaracao" sent')
    await digitarNaBusca(driver, 'primeira escuta')
    await esperar(async () => (await textosVisiveis(driver, 'mark')).includes('Primeira'), 'the newer hits')
    await driver.executeScript('window.__buscaLenta.soltar()')
    await esperar(() => driver.executeScript('return window.__buscaLenta.lida'), 'the late reply read')
    // Two frames later whatever the late reply changed is on screen.
    await driver.executeAsyncScript('const pronto = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(pronto))')
    assert.ok(await existe(driver, 'Nos documentos (1)', 'h3'))
    assert.deepEqual(await textosVisiveis(driver, 'mark'), ['Primeira', 'escuta'])
    await digitarNaBusca(driver, '')
  })

  it('opens a patient: the page, its timeline in order, and the filters', async () => {
    const { driver } = app
    await digitarNaBusca(driver, 'ana teste')
    await (await achar(driver, 'Ana Teste', 'span')).click()
    await achar(driver, '👤 Ana Teste', '.dv-tab .dv-default-tab-content')
    await achar(driver, 'Ana Teste', 'h1')
    const entradas = async () => textosVisiveis(driver, 'ol > li h3, ol > li > button')
    await esperar(async () => (await entradas()).length === 5, 'five timeline entries')
    assert.deepEqual(
      (await entradas()).map((t) => t.replace(/\s+/g, ' ')),
      [
        'DocumentoRelatório03/05/2024',
        'DocumentoDeclaração02/05/2024',
        'Sessão · 01/05/2024',
        'PDFExame01/03/2024',
        'Sessão · Supervisão',
      ],
    )
    assert.deepEqual(await textosVisiveis(driver, 'button.rounded-full'), ['Tudo', 'Evolução 1', 'Anotação 0', 'Documento 2', 'PDF 1', 'Imagem 1'])
    await (await achar(driver, 'Imagem 1')).click()
    await esperar(async () => (await entradas()).length === 1, 'the image filter')
    assert.deepEqual(await entradas(), ['Sessão · 01/05/2024'])
    await (await achar(driver, 'Imagem 1')).click()
    await esperar(async () => (await entradas()).length === 5, 'all entries again')
    await digitarNaBusca(driver, '')
    await fotografar(driver, 'espaco-paciente')
  })

  it('a new session, its progress note in a tab, and an image imported into it', async () => {
    const { driver } = app
    await (await achar(driver, '+ Sessão')).click()
    await (await achar(driver, 'Criar')).click()
    const sessao = path.join(cofre, PASTA, 'Sessões', hoje())
    await esperar(() => fs.existsSync(sessao), 'the session folder')
    await achar(driver, `Sessão · ${br(hoje())}`, 'h3')
    const botaoDaSessao = (texto) =>
      driver.executeScript(
        `const h = [...document.querySelectorAll('ol > li h3')].find((e) => e.textContent === arguments[0])
         return [...h.parentElement.querySelectorAll('button')].find((b) => b.textContent === arguments[1])`,
        `Sessão · ${br(hoje())}`,
        texto,
      )
    await (await botaoDaSessao('+ Evolução')).click()
    await esperar(() => fs.existsSync(path.join(sessao, 'Evolução.md')), 'the note on disk')
    await achar(driver, `Evolução ${br(hoje()).slice(0, 5)} · Ana Teste`, '.dv-tab .dv-default-tab-content')
    await fotografar(driver, 'espaco-documento')
    await (await achar(driver, '👤 Ana Teste', '.dv-tab .dv-default-tab-content')).click()
    // The page reads the session again once its note is made.
    await esperar(async () => (await botaoDaSessao('+ Evolução')) === null, 'the session with its note')
    app.responder([path.join(raiz, 'importada.png')])
    // The page is still settling into its tab's layer after the switch: a click from the page itself.
    await driver.executeScript('arguments[0].click()', await botaoDaSessao('+ Imagem'))
    await esperar(() => fs.existsSync(path.join(sessao, 'importada.png')), 'the imported image')
    await esperar(
      () => driver.executeScript("return !!document.querySelector('button[title=\"importada.png\"] img')"),
      'the thumbnail',
    )
  })

  it('the imported image opens from its thumbnail in a tab of its own, drawn at its size', async () => {
    const { driver } = app
    const miniatura = await esperar(() => driver.executeScript(`return document.querySelector('button[title="importada.png"]')`), 'the thumbnail')
    await miniatura.click()
    await achar(driver, `importada ${br(hoje()).slice(0, 5)} · Ana Teste`, '.dv-tab .dv-default-tab-content')
    // The viewer's image, under the bar with its buttons, once drawn.
    const tamanho = await esperar(
      () =>
        driver.executeScript(
          `${MOSTRADO}
           const botao = [...document.querySelectorAll('button')].find((b) => mostrado(b) && b.textContent === 'Tamanho real')
           const imagem = botao?.parentElement.parentElement.querySelector('img')
           return imagem?.complete && imagem.naturalWidth > 0 && mostrado(imagem) ? [imagem.naturalWidth, imagem.naturalHeight] : null`,
        ),
      'the image drawn in its tab',
    )
    assert.deepEqual(tamanho, [7, 5])
    await fotografar(driver, 'espaco-imagem')
  })

  it('rename and delete from the list change the disk', async () => {
    const { driver } = app
    const pasta = path.join(cofre, PASTA)
    await esperar(() => driver.executeScript(`return !!document.querySelector('[aria-label="Renomear Declaração"]')`), 'the unfolded folder')
    await clicarPorScript(driver, '[aria-label="Renomear Declaração"]')
    // The field opens focused with its title selected: the keys go to it as they come.
    assert.equal(
      await driver.executeScript(`const e = document.activeElement; return e.getAttribute('aria-label') + '|' + e.value.slice(e.selectionStart, e.selectionEnd)`),
      'Novo nome do documento|Declaração',
    )
    await driver.actions().sendKeys('Atestado de comparecimento', Key.ENTER).perform()
    await esperar(() => fs.existsSync(path.join(pasta, '2024-05-02 Atestado de comparecimento.md')), 'the renamed file')
    assert.equal(fs.existsSync(path.join(pasta, '2024-05-02 Declaração.md')), false)
    await esperar(() => driver.executeScript(`return !!document.querySelector('[aria-label="Apagar Relatório"]')`), 'the row')
    await clicarPorScript(driver, '[aria-label="Apagar Relatório"]')
    await achar(driver, 'Apagar documento?', 'h2')
    await fotografar(driver, 'dialogo-confirmacao')
    await (await achar(driver, 'Apagar', '[role="dialog"] button')).click()
    await esperar(() => !fs.existsSync(path.join(pasta, 'Relatório.md')), 'the deleted file to go')
    // Until the confirmation has gone, it takes the next click meant for the page under it.
    await esperar(async () => !(await existe(driver, 'Apagar documento?', 'h2')), 'the confirmation to close')
    assert.equal(await barraDeErro(driver), null)
  })

  it('the dialogs: a new patient without sign-in, and a blank new document that opens in a tab', async () => {
    const { driver } = app
    await (await achar(driver, '+ Paciente')).click()
    await achar(driver, 'Novo paciente no cofre', 'h2')
    const campo = await driver.executeScript(`return document.querySelector('[placeholder="Nome do paciente"]')`)
    await campo.sendKeys('Bruno Sem Painel')
    await fotografar(driver, 'dialogo-novo-paciente')
    await (await achar(driver, 'Criar só com o nome')).click()
    await achar(driver, '👤 Bruno Sem Painel', '.dv-tab .dv-default-tab-content')
    const criada = fs.readdirSync(path.join(cofre, 'Pacientes')).find((n) => n.startsWith('Bruno Sem Painel ('))
    assert.ok(criada)
    assert.equal(JSON.parse(fs.readFileSync(path.join(cofre, 'Pacientes', criada, '.cofre.json'), 'utf8')).paciente_id, null)
    await (await botaoDaPagina(driver, 'Bruno Sem Painel', '+ Documento')).click()
    await achar(driver, 'Novo documento', 'h2')
    await achar(driver, 'Meus modelos', 'h3')
    await fotografar(driver, 'dialogo-novo-documento')
    await (await achar(driver, 'Documento em branco')).click()
    await achar(driver, 'Anotações · Bruno Sem Painel', '.dv-tab .dv-default-tab-content')
    assert.ok(fs.existsSync(path.join(cofre, 'Pacientes', criada, `${hoje()} Anotações.md`)))
  })

  it('a tab dragged to the right side of its group splits the area', async () => {
    const { driver } = app
    assert.equal(await grupos(driver), 1)
    const partiu = await driver.executeScript(`
      const aba = [...document.querySelectorAll('.dv-tab')].find((t) => t.textContent.includes('Anotações · Bruno Sem Painel'))
      const conteudo = aba.closest('.dv-groupview').querySelector('.dv-content-container')
      const caixa = conteudo.getBoundingClientRect()
      const x = caixa.right - 10, y = caixa.top + caixa.height / 2
      const dados = new DataTransfer()
      const evento = (tipo, alvo, cx, cy) => alvo.dispatchEvent(new DragEvent(tipo, { bubbles: true, cancelable: true, dataTransfer: dados, clientX: cx, clientY: cy }))
      evento('dragstart', aba, 10, 10)
      evento('dragenter', conteudo, x, y)
      evento('dragover', conteudo, x, y)
      evento('dragover', conteudo, x, y)
      evento('drop', conteudo, x, y)
      evento('dragend', aba, x, y)
      return true`)
    assert.ok(partiu)
    await esperar(async () => (await grupos(driver)) === 2, 'two groups side by side')
    await fotografar(driver, 'espaco-dividido')
  })

  it('the splitter is dragged with the real pointer, but not under the settings or a dialog', async () => {
    const { driver } = app
    const arrastarDivisor = async (para) => {
      const { x, y } = await noDivisor(driver)
      await arrastarReal('main', { x, y }, { x: x + para, y })
    }
    const meio = async () => (await noDivisor(driver)).meio
    const levarDivisor = (destino) =>
      clicarAte(
        () => meio().then((agora) => arrastarDivisor(destino - agora)),
        async () => Math.abs((await meio()) - destino) < 8,
        `the splitter dragged to ${destino}`,
        10_000,
        3,
      )
    // Free, it goes where it is dragged: under the settings popover, near the window's right edge.
    const antes = await meio()
    const destino = (await driver.executeScript('return innerWidth')) - 200
    assert.ok(destino - antes > 100, `${antes} → ${destino}`)
    await levarDivisor(destino)

    await (await achar(driver, '⚙')).click()
    await achar(driver, 'Senha do cofre', 'h3')
    assert.equal((await noDivisor(driver, 'Senha do cofre')).onde, 'por cima', 'the settings')
    await (await achar(driver, 'Proteger com senha…')).click()
    await achar(driver, 'Proteger o cofre com senha', 'h2')
    await fotografar(driver, 'espaco-dividido-sob-caixa')
    assert.equal((await noDivisor(driver, 'Proteger o cofre com senha')).onde, 'por cima', 'the password box')
    // Where the splitter shows, the box's layer takes the press: nothing behind it moves.
    const parado = await meio()
    await arrastarDivisor(-150)
    assert.equal(await meio(), parado)
    assert.ok(await existe(driver, 'Proteger o cofre com senha', 'h2'))
    await (await achar(driver, 'Cancelar', '[role="dialog"] button')).click()
    await esperar(async () => (await noDivisor(driver)).onde === 'divisor', 'the splitter free again')

    await (await achar(driver, '+ Paciente')).click()
    await achar(driver, 'Novo paciente no cofre', 'h2')
    assert.equal((await noDivisor(driver, 'Novo paciente no cofre')).onde, 'por cima', 'the new-patient dialog')
    await (await achar(driver, 'Cancelar', '[role="dialog"] button')).click()
    await esperar(async () => (await noDivisor(driver)).onde === 'divisor', 'the splitter free again')
    await levarDivisor(antes)
  })

  it('closing a patient moves the folder to "Encerrados" and reopens its page there', async () => {
    const { driver } = app
    await (await achar(driver, '👤 Ana Teste', '.dv-tab .dv-default-tab-content')).click()
    await driver.executeScript('arguments[0].click()', await botaoDaPagina(driver, 'Ana Teste', 'Inativar'))
    await achar(driver, 'Inativar paciente?', 'h2')
    await (await achar(driver, 'Inativar', '[role="dialog"] button')).click()
    await esperar(() => fs.existsSync(path.join(cofre, 'Encerrados', PACIENTE)), 'the folder under Encerrados')
    assert.equal(fs.existsSync(path.join(cofre, PASTA)), false, 'old folder')
    await achar(driver, 'Inativo', 'span')
    const titulos = await titulosDasAbas(driver)
    assert.ok(titulos.includes('👤 Ana Teste'), titulos.join())
    assert.ok(!titulos.some((t) => t.startsWith('Evolução')), titulos.join())
    const inativos = fs.readdirSync(path.join(cofre, 'Encerrados')).length
    assert.ok(await existe(driver, `▸ Inativos (${inativos})`, 'button'), `${inativos} closed`)
    await fotografar(driver, 'espaco')
  })

  it('"Trocar pasta": a cancelled picker gives the tab back; keys sent after the answer reach neither vault', async () => {
    const { driver } = app
    const criada = fs.readdirSync(path.join(cofre, 'Pacientes')).find((n) => n.startsWith('Bruno Sem Painel ('))
    const relativo = path.join('Pacientes', criada, `${hoje()} Anotações.md`)
    const noPrimeiro = () => fs.readFileSync(path.join(cofre, relativo), 'utf8')
    // The other vault holds a document at the same path, and already has what a chosen folder gets.
    const outro = path.join(raiz, 'Outro')
    fs.mkdirSync(path.join(outro, path.dirname(relativo)), { recursive: true })
    fs.mkdirSync(path.join(outro, 'Encerrados'))
    fs.mkdirSync(path.join(outro, 'Modelos', 'Meus modelos'), { recursive: true })
    fs.writeFileSync(path.join(outro, 'LEIA-ME.md'), '# Outro cofre\n')
    fs.writeFileSync(path.join(outro, relativo), '# Anotações do outro cofre\n')
    const antes = fotografia(outro)

    // Keys go to the tab's editor as a user's would: the focus taken from the button, the caret at
    // the end of its text.
    const NA_ABA = `document.activeElement?.blur()
      const editavel = [...document.querySelectorAll('.tiptap')].find((e) => e.querySelector('h1')?.textContent === 'Anotações')
      if (editavel) {
        editavel.focus()
        const faixa = document.createRange()
        faixa.selectNodeContents(editavel.lastElementChild ?? editavel)
        faixa.collapse(false)
        getSelection().removeAllRanges()
        getSelection().addRange(faixa)
      }`
    await (await achar(driver, 'Anotações · Bruno Sem Painel', '.dv-tab .dv-default-tab-content')).click()
    const digitarNaAba = async (texto) => {
      await driver.executeScript(NA_ABA)
      await driver.actions().sendKeys(texto).perform()
    }
    // Notes whether the frozen editor said so.
    await driver.executeScript(`window.congeladoVisto = false
      new MutationObserver(() => {
        if ([...document.querySelectorAll('[role="status"]')].some((e) => e.textContent === arguments[0])) window.congeladoVisto = true
      }).observe(document.body, { subtree: true, childList: true })`, CONGELADO)

    app.responder(null)
    await (await achar(driver, '⚙')).click()
    await (await achar(driver, 'Trocar pasta')).click()
    await esperar(() => app.respostasPendentes() === 0, 'the picker cancelled')
    await esperar(async () => !(await existe(driver, CONGELADO, 'div')), 'the tab given back')
    assert.ok(await driver.executeScript('return window.congeladoVisto'), 'the tab was frozen while the picker was open')
    await digitarNaAba('Depois de cancelar.')
    await esperar(() => noPrimeiro().includes('Depois de cancelar.'), 'the keys saved into the first vault')

    // The picker answers from the queue as soon as it is asked: the page itself types 30 ms and
    // 150 ms after it asks, while the core is still taking the folder and after. The driver's own
    // keys would come too late to be timed so closely.
    await driver.executeScript(`window.teclasDepois = []
      const original = window.fetch
      window.fetch = (url, init) => {
        if (!String(url).endsWith('/escolher_pasta')) return original(url, init)
        for (const [ms, texto] of [[30, 'Tecla30'], [150, 'Tecla150']]) {
          setTimeout(() => {
            ${NA_ABA}
            if (!editavel) return window.teclasDepois.push(texto + ': no tab')
            window.teclasDepois.push(texto + ': ' + (document.execCommand('insertText', false, texto) ? 'typed' : 'refused'))
          }, ms)
        }
        return original(url, init)
      }`)
    app.responder(outro)
    await (await achar(driver, 'Trocar pasta')).click()
    await esperar(() => JSON.parse(fs.readFileSync(app.arquivoConfig, 'utf8')).pasta_cofre === outro, 'the other folder')
    await esperar(async () => !(await titulosDasAbas(driver)).includes('Anotações · Bruno Sem Painel'), 'the tab to go')
    // Long enough for an autosave or a late closing save to have been written.
    await pausa(1500)
    // Refused by the frozen tab, or sent when the tab had gone with the old workspace.
    const teclas = await driver.executeScript('return window.teclasDepois')
    assert.equal(teclas.length, 2)
    assert.ok(teclas.every((t) => /: (refused|no tab)$/.test(t)), teclas.join(', '))
    assert.deepEqual(fotografia(outro), antes, 'the other vault is as it was')
    assert.ok(!noPrimeiro().includes('Tecla'), noPrimeiro())
    assert.ok(noPrimeiro().includes('Depois de cancelar.'))
  })
})
