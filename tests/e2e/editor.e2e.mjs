// The document editor in a document window of the real program: autosave, Ctrl+S (an untouched
// file of another tool's shape is not rewritten), versions and their restore (which keeps the text
// it replaces, in a plain and a protected vault), pasted and imported images, the window itself,
// and locking from the main window with text not yet saved. Saves are observed twice: the page's
// own requests (a wrapper around its fetch) and the bytes on disk.

import assert from 'node:assert/strict'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import { Lexer } from 'marked'
import { By, Key } from 'selenium-webdriver'
import {
  abrirNaAba,
  achar,
  campo,
  clicarNoFimDe,
  clicarReal,
  dialogosX,
  digitarCaminho,
  esperar,
  focarDialogo,
  idDaJanelaX,
  iniciarApp,
  janelasX,
  pausa,
  rotuloPorSha256sum,
  xdotool,
} from './apoio.mjs'
import { lerPng, pngDeUmaCor } from './pixels.mjs'

const PACIENTE = 'Pacientes/Ana Lima (2024-05)'
// A 1 x 1 PNG.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64')

// Records every salvar_documento the page sends, with its text and the moment it went, and every
// key pressed in the page with its moment (performance.now(), one clock for both).
const ESPIAR = `if (!window.salvos) {
    window.salvos = []
    window.salvosEm = []
    window.teclas = []
    addEventListener('keydown', (e) => window.teclas.push({ tecla: e.key, em: performance.now() }), true)
    const original = window.fetch
    window.fetch = (url, init) => {
      if (String(url).endsWith('/salvar_documento')) {
        window.salvos.push(JSON.parse(init.body).conteudo)
        window.salvosEm.push(performance.now())
      }
      return original(url, init)
    }
  }`

// Records every text the save status shows from now on.
const ACOMPANHAR_STATUS = `window.statusVistos = []
  const barra = document.querySelector('.editor').parentElement.firstElementChild
  new MutationObserver(() => {
    for (const s of barra.querySelectorAll('span')) window.statusVistos.push(s.textContent)
  }).observe(document.body, { subtree: true, childList: true, characterData: true })`

// Puts the cursor at the end of the last paragraph.
const CURSOR_NO_FIM = `const editavel = document.querySelector('.tiptap')
  editavel.focus()
  const paragrafos = editavel.querySelectorAll(':scope > p')
  const faixa = document.createRange()
  faixa.selectNodeContents(paragrafos[paragrafos.length - 1])
  faixa.collapse(false)
  getSelection().removeAllRanges()
  getSelection().addRange(faixa)`


// Whether the editor holds the page's selection as its own (it takes it on the page's
// selectionchange, which comes later).
const SELECAO_TOMADA = `const vista = document.querySelector('.tiptap').editor.view
  const s = getSelection()
  const [a, b] = [vista.posAtDOM(s.anchorNode, s.anchorOffset), vista.posAtDOM(s.focusNode, s.focusOffset)]
  return vista.state.selection.from === Math.min(a, b) && vista.state.selection.to === Math.max(a, b)`

describe('the document editor in its window', () => {
  let app
  let cofre
  let principal
  const arquivo = (relativo) => path.join(cofre, relativo)

  before(async () => {
    cofre = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'cofre-editor-')), 'Cofre')
    fs.mkdirSync(arquivo(PACIENTE), { recursive: true })
    app = await iniciarApp({ config: { pasta_cofre: cofre } })
    principal = await app.driver.getWindowHandle()
  })
  after(async () => {
    await app?.encerrar()
    fs.rmSync(path.dirname(cofre), { recursive: true, force: true })
  })

  async function ok(comando, argumentos) {
    const r = await app.invocar(comando, argumentos)
    assert.ok(!('erro' in r), `${comando}: ${r.erro}`)
    return r.ok
  }

  // Opens `relativo` in its window from the main window and goes there, once its text is shown.
  async function abrir(relativo) {
    await app.driver.switchTo().window(principal)
    const antes = await app.driver.getAllWindowHandles()
    await ok('abrir_janela', { caminho: relativo })
    const nova = await esperar(async () => (await app.driver.getAllWindowHandles()).find((h) => !antes.includes(h)), 'the window')
    await app.driver.switchTo().window(nova)
    await esperar(async () => app.driver.executeScript("return document.querySelector('.tiptap')?.textContent.length > 0"), 'the text')
    await app.driver.executeScript(ESPIAR)
    return nova
  }

  // Closes the current document window (it saves first) and waits until it has gone.
  async function fecharEsta() {
    const antes = (await app.driver.getAllWindowHandles()).length
    await app.driver.close()
    await app.driver.switchTo().window(principal)
    await esperar(async () => (await app.driver.getAllWindowHandles()).length < antes, 'the window to close')
  }


  // Types a sentence, waits for its save, types another two seconds later and, before it is
  // saved, returns to the one earlier version. Answers once the restored text is saved.
  async function digitarEVoltar(relativo, original) {
    await abrir(relativo)
    await app.driver.executeScript(CURSOR_NO_FIM)
    await digitar(' Primeira frase.')
    await esperar(async () => (await salvos()).length === 1, 'the first save')
    await pausa(2000)
    await app.driver.executeScript(CURSOR_NO_FIM)
    await digitar(' Segunda frase.')
    await (await achar(app.driver, 'Versões')).click()
    await achar(app.driver, 'Voltar para:', 'span')
    await app.driver.executeScript("document.querySelector('button.btn-secundario').click()")
    await (await achar(app.driver, 'OK')).click()
    await esperar(async () => (await salvos()).at(-1) === original, 'the save of the restored text')
    await esperar(async () => /^Salvo às/.test(await status()), '"Salvo às"')
  }

  // The texts of the document's versions, each file read as `ler` reads it.
  const versoesDe = (relativo, ler = (f) => fs.readFileSync(f, 'utf8')) => {
    const historico = path.join(cofre, '.historico', relativo)
    return fs.readdirSync(historico).map((nome) => ler(path.join(historico, nome)))
  }

  const salvos = () => app.driver.executeScript('return window.salvos')
  const status = () =>
    app.driver.executeScript("return document.querySelector('.editor').parentElement.firstElementChild.querySelector('span.text-xs')?.textContent")
  const digitar = (texto) => app.driver.actions().sendKeys(texto).perform()

  it('opens with "Salvo às", sends nothing until a change, and undo right after opening changes nothing', async () => {
    const relativo = `${PACIENTE}/2024-05-02 Evolução.md`
    fs.writeFileSync(arquivo(relativo), '# Evolução\n\nPrimeira linha.\n')
    await abrir(relativo)
    assert.match(await status(), /^Salvo às \d\d:\d\d$/)
    await app.driver.executeScript(CURSOR_NO_FIM)
    await app.driver.actions().keyDown(Key.CONTROL).sendKeys('z').keyUp(Key.CONTROL).perform()
    await pausa(1500)
    assert.deepEqual(await salvos(), [])
    assert.equal(await app.driver.executeScript("return document.querySelector('.tiptap').textContent"), 'EvoluçãoPrimeira linha.')
    assert.equal(fs.readFileSync(arquivo(relativo), 'utf8'), '# Evolução\n\nPrimeira linha.\n')
    await fecharEsta()
  })

  it('typing saves once, a second after the last key, with the Markdown of the text', async () => {
    const relativo = `${PACIENTE}/2024-05-03 Relatório.md`
    fs.writeFileSync(arquivo(relativo), '# Relatório\n\nTexto com ==destaque==.\n')
    await abrir(relativo)
    await app.driver.executeScript(CURSOR_NO_FIM)
    await app.driver.executeScript(ACOMPANHAR_STATUS)
    // Three pieces 300 ms apart, as one sequence of the driver's keys; when keys and saves went is
    // read in the page, so a loaded machine, slow to answer the test, changes nothing checked.
    await app.driver.actions().sendKeys(' Mais').pause(300).sendKeys(' um *pouco*').pause(300).sendKeys(' & fim').perform()
    // "*pouco*" typed becomes italic text; "&" is written as a character reference.
    const esperado = '# Relatório\n\nTexto com ==destaque==. Mais um *pouco* &amp; fim\n'
    await esperar(async () => (await salvos()).at(-1) === esperado, 'the save of the whole text')
    await pausa(1500) // room for another save, which must not come
    assert.equal(fs.readFileSync(arquivo(relativo), 'utf8'), esperado)
    assert.match(await status(), /^Salvo às \d\d:\d\d$/)
    // Nothing is sent while typing goes on, and a quiet second is saved once: every save went a
    // second or more after the key before it, with a key since the save before. With keys less
    // than a second apart, as here, that is the one save of the whole text.
    const { teclas, salvosEm, statusVistos } = await app.driver.executeScript(
      'return { teclas: window.teclas, salvosEm: window.salvosEm, statusVistos: window.statusVistos }',
    )
    for (const [i, em] of salvosEm.entries()) {
      const ultima = teclas.filter((t) => t.em < em).at(-1)?.em ?? -Infinity
      assert.ok(em - ultima >= 999, `save ${i + 1} went ${Math.round(em - ultima)} ms after a key`)
      assert.ok(i === 0 || ultima > salvosEm[i - 1], `save ${i + 1} came with no key since the one before`)
    }
    const mudou = statusVistos.indexOf('Alterações não salvas')
    assert.ok(mudou >= 0 && statusVistos.slice(mudou).some((t) => /^Salvo às/.test(t)), JSON.stringify(statusVistos))

    // Ctrl+S with nothing changed sends the same text at once; the file stays as it is.
    const inode = fs.statSync(arquivo(relativo)).ino
    const autosalvos = salvosEm.length
    await app.driver.actions().keyDown(Key.CONTROL).sendKeys('s').keyUp(Key.CONTROL).perform()
    await esperar(async () => (await salvos()).length === autosalvos + 1, 'the Ctrl+S save')
    assert.deepEqual((await salvos()).slice(autosalvos - 1), [esperado, esperado])
    assert.equal(fs.statSync(arquivo(relativo)).ino, inode, 'an unchanged text is not written')

    // Ctrl+S right after typing saves at once, before the second has passed.
    await app.driver.actions().sendKeys('!').keyDown(Key.CONTROL).sendKeys('s').keyUp(Key.CONTROL).perform()
    const comExclamacao = esperado.replace(/\n$/, '!\n')
    assert.equal((await salvos())[autosalvos + 1], comExclamacao)
    await esperar(() => fs.readFileSync(arquivo(relativo), 'utf8') === comExclamacao, 'the file')
    await fecharEsta()
  })

  it('a file with CRLF line ends, no final line break and a lazy quote, saved with Ctrl+S without a change, is never rewritten', async () => {
    const relativo = `${PACIENTE}/2024-05-03 Declaração.md`
    const original = '# Declaração\r\n\r\n> > - Ver se fez a tarefa\r\n> >   de casa\r\ncontinuação preguiçosa.\r\n\r\nDeclaro para os devidos fins.'
    fs.writeFileSync(arquivo(relativo), original)
    const antes = fs.statSync(arquivo(relativo))
    await abrir(relativo)
    await app.driver.executeScript(ACOMPANHAR_STATUS)
    await app.driver.actions().keyDown(Key.CONTROL).sendKeys('s').keyUp(Key.CONTROL).perform()
    await esperar(
      async () => (await app.driver.executeScript('return window.statusVistos')).includes('Salvando…') && /^Salvo às/.test(await status()),
      'the Ctrl+S save answered',
    )
    assert.deepEqual(await salvos(), [original])
    await fecharEsta()
    assert.equal(fs.readFileSync(arquivo(relativo), 'utf8'), original)
    const depois = fs.statSync(arquivo(relativo))
    assert.deepEqual([depois.ino, depois.mtimeMs], [antes.ino, antes.mtimeMs], 'the file was not written')
    assert.ok(!fs.existsSync(path.join(cofre, '.historico', relativo)), 'no version kept: nothing was replaced')
  })

  it('lists twelve of fifteen versions, newest first, and restores one without "Alterações não salvas"', async () => {
    const relativo = `${PACIENTE}/2024-05-04 Laudo.md`
    fs.writeFileSync(arquivo(relativo), '# Laudo\n\nAtual.\n')
    const historico = path.join(cofre, '.historico', relativo)
    fs.mkdirSync(historico, { recursive: true })
    for (let dia = 1; dia <= 15; dia++) {
      const d = String(dia).padStart(2, '0')
      fs.writeFileSync(path.join(historico, `2024-04-${d}_10-30-00.md`), `# Laudo\n\nVersão do dia ${d}.\n`)
    }
    await abrir(relativo)
    await (await achar(app.driver, 'Versões')).click()
    await achar(app.driver, 'Voltar para:', 'span')
    const rotulos = await app.driver.executeScript(
      "return [...document.querySelectorAll('button.btn-secundario')].map((b) => b.textContent)",
    )
    assert.deepEqual(rotulos, Array.from({ length: 12 }, (_, i) => `2024:04:${String(15 - i).padStart(2, '0')} 10:30:00`))

    // Declining changes nothing; accepting replaces the text and saves it.
    await app.driver.executeScript(ACOMPANHAR_STATUS)
    await (await achar(app.driver, '2024:04:10 10:30:00')).click()
    await (await achar(app.driver, 'Cancelar')).click()
    await pausa(300)
    assert.deepEqual(await salvos(), [])
    await (await achar(app.driver, '2024:04:10 10:30:00')).click()
    await (await achar(app.driver, 'OK')).click()
    await esperar(async () => (await salvos()).length === 1, 'the save of the restored text')
    await esperar(async () => /^Salvo às/.test(await status()), '"Salvo às"')
    assert.equal(fs.readFileSync(arquivo(relativo), 'utf8'), '# Laudo\n\nVersão do dia 10.\n')
    // The strip hides once the save's answer is back, a render after "Salvo às" shows.
    await esperar(
      async () => (await app.driver.executeScript("return document.querySelector('button.btn-secundario')")) === null,
      'the strip to hide',
    )
    const vistos = await app.driver.executeScript('return window.statusVistos')
    assert.ok(!vistos.includes('Alterações não salvas'), JSON.stringify(vistos))
    await pausa(1200)
    assert.equal((await salvos()).length, 1, 'the restore starts no autosave')
    await fecharEsta()
  })

  it('typed, saved, typed again two seconds later, then back to the version: the second sentence is kept', async () => {
    const relativo = `${PACIENTE}/2024-05-10 Parecer.md`
    const original = '# Parecer\n\nInício.\n'
    fs.writeFileSync(arquivo(relativo), original)
    await digitarEVoltar(relativo, original)
    assert.equal(fs.readFileSync(arquivo(relativo), 'utf8'), original)
    assert.deepEqual(versoesDe(relativo).sort(), [original, '# Parecer\n\nInício. Primeira frase. Segunda frase.\n'])
    await fecharEsta()
  })

  it('stores a pasted PNG under "anexos", shows it, and saves the link', async () => {
    const relativo = `${PACIENTE}/2024-05-05 Fotos.md`
    fs.writeFileSync(arquivo(relativo), '# Fotos\n\nAntes.\n')
    await abrir(relativo)
    await app.driver.executeScript(CURSOR_NO_FIM)
    await app.driver.executeScript(
      `const dados = new DataTransfer()
       dados.items.add(new File([new Uint8Array(arguments[0])], 'colada.png', { type: 'image/png' }))
       const evento = new Event('paste', { bubbles: true, cancelable: true })
       Object.defineProperty(evento, 'clipboardData', { value: dados })
       document.querySelector('.tiptap').dispatchEvent(evento)`,
      [...PNG],
    )
    // Shown once the core has answered, so the image is whole on disk by then: the core claims
    // the name with an empty file before it writes the bytes.
    await esperar(
      async () => app.driver.executeScript("const i = document.querySelector('img.imagem-cofre'); return i?.complete && i.naturalWidth === 1"),
      'the image shown',
    )
    const anexos = arquivo(`${PACIENTE}/anexos`)
    const [nome, ...outros] = fs.readdirSync(anexos)
    assert.deepEqual(outros, [])
    assert.match(nome, /^Imagem \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.png$/)
    assert.ok(fs.readFileSync(path.join(anexos, nome)).equals(PNG), 'the stored bytes are the pasted ones')
    const link = `![](anexos/${encodeURI(nome)})`
    await esperar(() => fs.readFileSync(arquivo(relativo), 'utf8') === `# Fotos\n\nAntes.${link}\n`, 'the saved link')
    await fecharEsta()
  })

  // A web page's image copied by the engine comes as HTML whose image has an object address and
  // no file: the image is drawn again into a PNG of its own, stored and linked; the rest of that
  // HTML is not pasted.
  it('a pasted web image with an object address is stored as a PNG of its pixels, and only it is pasted', async () => {
    const relativo = `${PACIENTE}/2024-05-05 Recorte.md`
    fs.writeFileSync(arquivo(relativo), '# Recorte\n\nAntes.\n')
    const anexos = arquivo(`${PACIENTE}/anexos`)
    const antes = fs.existsSync(anexos) ? fs.readdirSync(anexos) : []
    await abrir(relativo)
    await app.driver.executeScript(CURSOR_NO_FIM)
    await app.driver.executeScript(
      `const endereco = URL.createObjectURL(new Blob([new Uint8Array(arguments[0])], { type: 'image/png' }))
       const dados = new DataTransfer()
       dados.setData('text/html', '<p>Texto de fora</p><img alt="foto" src="' + endereco + '">')
       dados.setData('text/plain', 'Texto de fora')
       const evento = new Event('paste', { bubbles: true, cancelable: true })
       Object.defineProperty(evento, 'clipboardData', { value: dados })
       document.querySelector('.tiptap').dispatchEvent(evento)`,
      [...pngDeUmaCor(3, 2, [200, 30, 40])],
    )
    await esperar(
      async () => app.driver.executeScript("const i = document.querySelector('img.imagem-cofre'); return i?.complete && i.naturalWidth === 3"),
      'the image shown',
    )
    const [nome, ...outros] = fs.readdirSync(anexos).filter((n) => !antes.includes(n))
    assert.deepEqual(outros, [])
    assert.match(nome, /^Imagem \d{4}-\d\d-\d\d \d\d-\d\d-\d\d( \d+)?\.png$/)
    const { largura, altura, rgba } = lerPng(fs.readFileSync(path.join(anexos, nome)))
    assert.deepEqual([largura, altura], [3, 2])
    for (let p = 0; p < largura * altura; p++) assert.deepEqual([...rgba.subarray(p * 4, p * 4 + 4)], [200, 30, 40, 255], `pixel ${p}`)
    const esperado = `# Recorte\n\nAntes.![](anexos/${encodeURI(nome)})\n`
    await esperar(() => fs.readFileSync(arquivo(relativo), 'utf8') === esperado, 'the saved link, and nothing else pasted')
    await fecharEsta()
  })

  it('an imported image whose name has ")" is linked with %28/%29 and shows again after a reload', async () => {
    const relativo = `${PACIENTE}/2024-05-06 Exame.md`
    fs.writeFileSync(arquivo(relativo), '# Exame\n\nResultado:\n')
    const fora = path.join(path.dirname(cofre), 'exame (1).png')
    fs.writeFileSync(fora, PNG)
    app.responder([fora])
    await abrir(relativo)
    await app.driver.executeScript(CURSOR_NO_FIM)
    await (await achar(app.driver, 'Imagem')).click()
    const esperado = '# Exame\n\nResultado:![](anexos/exame%20%281%29.png)\n'
    await esperar(() => fs.readFileSync(arquivo(relativo), 'utf8') === esperado, 'the saved link')
    assert.ok(fs.readFileSync(arquivo(`${PACIENTE}/anexos/exame (1).png`)).equals(PNG))
    await app.driver.navigate().refresh()
    await esperar(
      async () => app.driver.executeScript("const i = document.querySelector('img.imagem-cofre'); return i?.complete && i.naturalWidth === 1"),
      'the image after the reload',
    )
    await fecharEsta()
    assert.equal(fs.readFileSync(arquivo(relativo), 'utf8'), esperado, 'an unchanged reload writes nothing')
  })

  it('the window: title, size, minimum size; a second abrir_janela keeps one window; closing saves', async () => {
    const relativo = `${PACIENTE}/2024-05-07 Atestado.md`
    fs.writeFileSync(arquivo(relativo), '# Atestado\n\nTexto.\n')
    await abrir(relativo)
    const rotulo = rotuloPorSha256sum(relativo)
    assert.deepEqual(janelasX().filter((j) => j.rotulo === rotulo), [
      { titulo: '2024-05-07 Atestado · Ruzud Quintara', rotulo, largura: 860, altura: 900 },
    ])
    await app.driver.manage().window().setRect({ width: 300, height: 200 })
    await esperar(async () => janelasX().find((j) => j.rotulo === rotulo)?.largura === 480, 'the minimum size')
    assert.equal(janelasX().find((j) => j.rotulo === rotulo).altura, 400)
    const esta = await app.driver.getWindowHandle()
    await app.driver.switchTo().window(principal)
    await ok('abrir_janela', { caminho: relativo })
    assert.equal((await app.driver.getAllWindowHandles()).length, 2)

    // Typed and closed at once, well within the second: the text is saved as the window closes.
    await app.driver.switchTo().window(esta)
    await app.driver.executeScript(CURSOR_NO_FIM)
    await digitar(' Assinado.')
    await app.driver.close()
    await app.driver.switchTo().window(principal)
    await esperar(async () => !janelasX().some((j) => j.rotulo === rotulo), 'the window to close')
    assert.equal(fs.readFileSync(arquivo(relativo), 'utf8'), '# Atestado\n\nTexto. Assinado.\n')
  })

  it('a letter from another editor: after a real edit and autosave the file differs only by what was typed', async () => {
    const relativo = `${PACIENTE}/2024-05-09 Encaminhamento.md`
    const original = fs.readFileSync(new URL('../markdown/carta-encaminhamento.md', import.meta.url), 'utf8')
    fs.writeFileSync(arquivo(relativo), original)
    await abrir(relativo)
    // On screen a link is its text only, and a comment is shown muted.
    assert.deepEqual(
      await app.driver.executeScript(`const folha = document.querySelector('.tiptap')
        return [folha.textContent.includes('clinica.exemplo.com.br/protocolos'), folha.textContent.includes('descritas no protocolo de triagem e foram'),
          folha.querySelector('.bloco-guardado')?.textContent]`),
      [false, true, '<!-- não compartilhar com a escola -->'],
    )

    // Typed at the end of the paragraph that holds a link with its title.
    await app.driver.executeScript(`const paragrafo = [...document.querySelectorAll('.tiptap > p')].find((p) => p.textContent.includes('protocolo de triagem'))
      document.querySelector('.tiptap').focus()
      const faixa = document.createRange()
      faixa.selectNodeContents(paragrafo)
      faixa.collapse(false)
      getSelection().removeAllRanges()
      getSelection().addRange(faixa)`)
    await digitar(' Segue o laudo.')
    const editado = original.replace('e foram confirmadas pela escola.', 'e foram confirmadas pela escola. Segue o laudo.')
    assert.notEqual(editado, original)
    await esperar(() => fs.readFileSync(arquivo(relativo), 'utf8') === editado, 'the file with the typed words only')

    // A paragraph typed with a first-line indent of four blanks, at the end.
    await app.driver.executeScript(CURSOR_NO_FIM)
    await digitar('    Recuo de primeira linha.')
    const comRecuo = editado.replace(/\n$/, '\n\n&#32;   Recuo de primeira linha.\n')
    await esperar(() => fs.readFileSync(arquivo(relativo), 'utf8') === comRecuo, 'the indented paragraph saved')
    await fecharEsta()
    await abrir(relativo)
    assert.deepEqual(
      await app.driver.executeScript(`return [[...document.querySelectorAll('.tiptap > p')].some((p) => p.textContent === '    Recuo de primeira linha.'),
        document.querySelector('.tiptap pre:not(.tabela-em-texto)')]`),
      [true, null],
    )
    await fecharEsta()
    assert.equal(fs.readFileSync(arquivo(relativo), 'utf8'), comRecuo, 'opening and closing writes nothing')
  })

  it('a copy of its own text pastes with its link and address; the same HTML from a page or from another window pastes as the text it shows', async () => {
    const relativo = `${PACIENTE}/2024-05-10 Retorno.md`
    const outro = `${PACIENTE}/2024-05-11 Resumo.md`
    const linha = 'Ver [o laudo](https://exemplo.org/laudo) em <https://exemplo.org/b>.'
    fs.writeFileSync(arquivo(relativo), `# Retorno\n\n${linha}\n\nFim.\n`)
    fs.writeFileSync(arquivo(outro), '# Resumo\n\nFim.\n')
    const janela = await abrir(relativo)
    // The paragraph after the heading selected as the user would, and copied.
    await app.driver.executeScript(`const editavel = document.querySelector('.tiptap')
      editavel.focus()
      const faixa = document.createRange()
      faixa.selectNodeContents(editavel.querySelector(':scope > p'))
      getSelection().removeAllRanges()
      getSelection().addRange(faixa)`)
    await esperar(() => app.driver.executeScript(SELECAO_TOMADA), 'the editor to take the selection')
    const copia = await app.driver.executeScript(`const dados = new DataTransfer()
      const evento = new Event('copy', { bubbles: true, cancelable: true })
      Object.defineProperty(evento, 'clipboardData', { value: dados })
      document.querySelector('.tiptap').dispatchEvent(evento)
      return dados.getData('text/html')`)
    assert.match(copia, /exemplo\.org\/laudo/)
    // At the end of the text, once the editor has taken the new selection from the page.
    const colar = async (html) => {
      await app.driver.executeScript(CURSOR_NO_FIM)
      await esperar(() => app.driver.executeScript(SELECAO_TOMADA), 'the editor to take the selection')
      await app.driver.executeScript(
        `const dados = new DataTransfer()
        dados.setData('text/html', arguments[0])
        const evento = new Event('paste', { bubbles: true, cancelable: true })
        Object.defineProperty(evento, 'clipboardData', { value: dados })
        document.querySelector('.tiptap').dispatchEvent(evento)`,
        html,
      )
    }
    await colar(copia)
    const comCopia = `# Retorno\n\n${linha}\n\nFim.${linha}\n`
    await esperar(() => fs.readFileSync(arquivo(relativo), 'utf8') === comCopia, 'the copy pasted with its link and address')

    // A page can write everything in the copy but the value this window drew when it started.
    const forjada = copia.replace(/ data-copia-do-editor="[^"]*"/g, '')
    await colar(forjada)
    const comForjada = comCopia.replace(/\n$/, 'Ver o laudo em https://exemplo.org/b.\n')
    await esperar(() => fs.readFileSync(arquivo(relativo), 'utf8') === comForjada, 'the forged copy pasted as its text')
    await fecharEsta()

    await abrir(outro)
    await colar(copia)
    await esperar(
      () => fs.readFileSync(arquivo(outro), 'utf8') === '# Resumo\n\nFim.Ver o laudo em https://exemplo.org/b.\n',
      'the copy of another window pasted as its text',
    )
    assert.notEqual(await app.driver.getWindowHandle(), janela)
    await fecharEsta()
  })

  it('in a letterhead table, a click right of the vault\'s logo and one Backspace take the logo only: the row keeps its text and link, and reads as a table', async () => {
    const relativo = `${PACIENTE}/2024-05-12 Declaração.md`
    const logo = '![Logo](anexos/logo.png)'
    const original = [
      `| ${logo} | Instituto do Vale · [site](https://institutodovale.exemplo) |`,
      '| :---: | --- |',
      '| CRP 04/1234 | Atendimento infantil |',
      '',
      '# Declaração',
      '',
      'Declaro que Ana compareceu.',
      '',
    ].join('\n')
    fs.mkdirSync(arquivo(`${PACIENTE}/anexos`), { recursive: true })
    fs.writeFileSync(arquivo(`${PACIENTE}/anexos/logo.png`), pngDeUmaCor(80, 40, [200, 30, 40]))
    fs.writeFileSync(arquivo(relativo), original)
    await abrir(relativo)
    await esperar(
      async () => app.driver.executeScript("const i = document.querySelector('.tiptap pre img.imagem-cofre'); return i?.complete && i.naturalWidth === 80"),
      'the logo shown',
    )
    // A real click a few pixels right of the logo, then the key.
    const imagem = await app.driver.findElement(By.css('.tiptap pre img.imagem-cofre'))
    const { width } = await imagem.getRect()
    await app.driver.actions().move({ origin: imagem, x: Math.ceil(width / 2) + 3, y: 0 }).click().perform()
    await app.driver.actions().sendKeys(Key.BACK_SPACE).perform()
    await esperar(() => fs.readFileSync(arquivo(relativo), 'utf8') !== original, 'the save')
    const salvo = fs.readFileSync(arquivo(relativo), 'utf8')
    assert.equal(salvo, original.replace(logo, ''))
    // As a standard reader reads the file: the table whole, with its link.
    const [tabela] = new Lexer({ gfm: true }).lex(salvo)
    assert.equal(tabela.type, 'table', salvo)
    assert.deepEqual(
      [tabela.header.map((c) => c.text), ...tabela.rows.map((linha) => linha.map((c) => c.text))],
      [['', 'Instituto do Vale · [site](https://institutodovale.exemplo)'], ['CRP 04/1234', 'Atendimento infantil']],
    )
    assert.equal(tabela.header[1].tokens.find((t) => t.type === 'link')?.href, 'https://institutodovale.exemplo')
    await fecharEsta()
  })

  it('locking from the main window saves the text not yet saved in a document window first', async () => {
    // Key derivation takes seconds, and longer on a busy machine.
    await app.driver.manage().setTimeouts({ script: 300_000 })
    await ok('proteger_com_senha', { senha: 'senha muito boa 1' })
    // Protecting gives the patient folder a neutral name.
    const [{ caminho: pasta }] = await ok('pacientes_cofre')
    const relativo = `${pasta}/2024-05-08 Sigilo.md`
    await ok('salvar_documento', { caminho: relativo, conteudo: '# Sigilo\n\nCifrado.\n' })
    await app.driver.navigate().refresh()
    await abrir(relativo)
    await app.driver.executeScript(CURSOR_NO_FIM)
    await digitar(' Digitado antes de trancar.')
    await app.driver.switchTo().window(principal)
    await (await achar(app.driver, '🔒 Trancar')).click()
    await esperar(async () => (await app.driver.getAllWindowHandles()).length === 1, 'the document window to close')
    await esperar(async () => (await app.invocar('estado')).ok.senha === 'trancado', 'the lock')
    await ok('abrir_cofre', { senha: 'senha muito boa 1' })
    assert.equal(await ok('ler_documento', { caminho: relativo }), '# Sigilo\n\nCifrado. Digitado antes de trancar.\n')
  })

  it('in the protected vault, back to a version keeps the second sentence too, read once the password is removed', async () => {
    const [{ caminho: pasta }] = await ok('pacientes_cofre')
    const relativo = `${pasta}/2024-05-11 Parecer sigiloso.md`
    const original = '# Parecer sigiloso\n\nInício.\n'
    await ok('salvar_documento', { caminho: relativo, conteudo: original })
    await digitarEVoltar(relativo, original)
    assert.ok(versoesDe(relativo, (f) => fs.readFileSync(f, 'latin1')).every((t) => t.startsWith('QNCOFRE1')), 'sealed versions')
    await fecharEsta()
    await ok('remover_senha', { senha: 'senha muito boa 1' })
    // The folder takes a readable name again, and its history goes with it.
    const [{ caminho: pastaLegivel }] = await ok('pacientes_cofre')
    assert.notEqual(pastaLegivel, pasta)
    const legivel = `${pastaLegivel}/2024-05-11 Parecer sigiloso.md`
    assert.equal(fs.readFileSync(arquivo(legivel), 'utf8'), original)
    assert.deepEqual(versoesDe(legivel).sort(), [original, '# Parecer sigiloso\n\nInício. Primeira frase. Segunda frase.\n'])
  })
})

// The system's own open dialog, as a person answers it with the keyboard: "Imagem" in a document's
// tab, the image's path typed (its "/" opens the dialog's location field) and Enter store the image
// in "anexos" beside the document, under its own name, and link it where the caret stood.
describe('an image chosen in the real open dialog', () => {
  let app
  let pasta
  const documento = () => path.join(pasta, 'Cofre', PACIENTE, 'Foto.md')
  before(async () => {
    pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'cofre-editor-dialogo-'))
    fs.mkdirSync(path.join(pasta, 'Cofre', PACIENTE), { recursive: true })
    fs.writeFileSync(documento(), '# Foto\n\nAntes.\n')
    fs.writeFileSync(path.join(pasta, 'retrato.png'), PNG)
    app = await iniciarApp({ config: { pasta_cofre: path.join(pasta, 'Cofre') }, dialogosReais: true })
  })
  after(async () => {
    await app?.encerrar()
    if (pasta) fs.rmSync(pasta, { recursive: true, force: true })
  })

  it('"Imagem", the file\'s path typed and Enter: the image stored under "anexos" and linked at the caret', async () => {
    await abrirNaAba(app, 'Ana Lima', 'Foto')
    await esperar(() => app.driver.executeScript("return document.querySelector('.tiptap')?.textContent.includes('Antes.')"), 'the text')
    await app.driver.executeScript(CURSOR_NO_FIM)
    await (await achar(app.driver, 'Imagem')).click()
    await digitarCaminho(await focarDialogo('main'), path.join(pasta, 'retrato.png'))
    const esperado = '# Foto\n\nAntes.![](anexos/retrato.png)\n'
    await esperar(() => fs.readFileSync(documento(), 'utf8') === esperado, 'the saved link')
    const anexos = path.join(pasta, 'Cofre', PACIENTE, 'anexos')
    assert.deepEqual(fs.readdirSync(anexos), ['retrato.png'])
    assert.ok(fs.readFileSync(path.join(anexos, 'retrato.png')).equals(PNG), 'the stored bytes are the chosen file\'s')
  })

  // In a document's own window the dialog is that window's (WM_TRANSIENT_FOR, which a window
  // manager keeps it over and gives the front back to), modal to it alone. In it, a folder's path typed and Enter show
  // that folder, whose first image Tab and Down select; then Escape: the page is answered with
  // nothing, and nothing is stored or inserted. With real keys and clicks: a click in the text, one
  // on "Imagem" (which takes the focus, as a click does); then Space and a letter, which land in the
  // text at its caret, not on the button.
  it('"Imagem" in a document window, an image selected and Escape: the dialog was over that window, nothing stored, the next keys at the caret', async () => {
    const { driver } = app
    const relativo = `${PACIENTE}/Carta.md`
    fs.writeFileSync(path.join(pasta, 'Cofre', relativo), '# Carta\n\nPrezada.\n')
    const escolhas = path.join(pasta, 'escolhas')
    fs.mkdirSync(escolhas)
    fs.writeFileSync(path.join(escolhas, 'retrato.png'), PNG)
    fs.writeFileSync(path.join(escolhas, 'paisagem.png'), PNG)
    const anexos = path.join(pasta, 'Cofre', PACIENTE, 'anexos')
    const guardados = fs.existsSync(anexos) ? fs.readdirSync(anexos) : []
    const principal = await driver.getWindowHandle()
    const antes = await driver.getAllWindowHandles()
    assert.equal((await app.invocar('abrir_janela', { caminho: relativo })).ok, null)
    const documento = await esperar(async () => (await driver.getAllWindowHandles()).find((h) => !antes.includes(h)), 'the window')
    await driver.switchTo().window(documento)
    await esperar(() => driver.executeScript("return document.querySelector('.tiptap')?.textContent.includes('Prezada.')"), 'the text')
    await driver.executeScript(
      `window.importadas = []
       const original = window.fetch
       window.fetch = async (...pedido) => {
         const resposta = await original(...pedido)
         if (String(pedido[0]).endsWith('/importar_imagens')) {
           window.importadas.push(resposta.ok ? await resposta.clone().json() : { erro: await resposta.clone().text() })
         }
         return resposta
       }`,
    )
    const rotulo = rotuloPorSha256sum(relativo)
    await clicarNoFimDe(driver, rotulo, 'Prezada.')
    const botao = await achar(driver, 'Imagem')
    clicarReal(
      rotulo,
      await driver.executeScript('const c = arguments[0].getBoundingClientRect(); return { x: c.left + c.width / 2, y: c.top + c.height / 2 }', botao),
    )
    const dialogo = await focarDialogo(rotulo)
    // Modal to its window only: the main window still takes keys meanwhile, in its search field.
    await driver.switchTo().window(principal)
    await driver.executeScript('arguments[0].focus()', await campo(driver, 'Buscar paciente ou documento'))
    xdotool('windowfocus', '--sync', idDaJanelaX('main'))
    xdotool('key', 'ctrl+a')
    xdotool('type', '--delay', 40, 'carta')
    await esperar(async () => (await campo(driver, 'Buscar paciente ou documento')).getAttribute('value').then((v) => v === 'carta'), 'the keys in the main window')
    await driver.switchTo().window(documento)
    xdotool('windowfocus', '--sync', dialogo)
    // The "/" opens the location field; the rest follows once it has the keyboard. The folder's two
    // images share no beginning, so nothing completes the path to a file that Enter would open.
    xdotool('type', '/')
    await pausa(300)
    xdotool('type', '--delay', 40, escolhas.slice(1) + '/')
    xdotool('key', 'Return')
    // Room for the folder's list to be read before Tab takes the keyboard to it and Down selects its
    // first line.
    await pausa(1000)
    xdotool('key', '--delay', 300, 'Tab', 'Down', 'Escape')
    await esperar(() => !dialogosX().some((d) => d.id === dialogo), 'the dialog to close')
    assert.deepEqual(await esperar(() => driver.executeScript('return window.importadas.length > 0 && window.importadas'), 'the answer of importar_imagens'), [[]])
    // No window manager here gives the window its focus back as its dialog goes: given by hand.
    xdotool('windowfocus', '--sync', idDaJanelaX(rotulo))
    xdotool('type', '--delay', 40, ' z')
    const arquivo = path.join(pasta, 'Cofre', relativo)
    await esperar(() => fs.readFileSync(arquivo, 'utf8') === '# Carta\n\nPrezada. z\n', 'the space and the letter after the caret, saved')
    assert.deepEqual(dialogosX(), [], 'no second dialog')
    assert.deepEqual(fs.existsSync(anexos) ? fs.readdirSync(anexos) : [], guardados)
    await driver.close()
    await driver.switchTo().window(principal)
  })
})
