// Images that come from another program of the desktop, as the desktop really hands them over:
// programa-de-fora (built beside the program) owns the system clipboard with an image, as a
// screenshot tool does, or with files, as a file manager copies them, or is the source of a drag
// of files; the clicks, the keys (Ctrl+V, Shift+Insert, the context menu's) and the drag are real
// X input (xdotool).
// Each image is stored under "anexos" beside the document as itself, its link inserted at the
// caret and saved, and no address of a file of this computer reaches the document. What must not
// change: text from another program still pastes as text, and keys typed while the paste waits for
// it come after it; a template stores nothing; the page's own copy and its own drags store nothing.

import assert from 'node:assert/strict'
import { execFileSync, spawn } from 'node:child_process'
import fs from 'node:fs'
import path from 'node:path'
import readline from 'node:readline'
import { after, afterEach, before, it } from 'node:test'
import {
  BUILD,
  abrirNaAba,
  MOSTRADO,
  arrastarNaTela,
  arrastarReal,
  clicarAte,
  clicarNoFimDe,
  describe,
  esconderPorOcioso,
  esperar,
  existe,
  iniciarApp,
  iniciarProtegido,
  menuMostrado,
  naTela,
  pausa,
  removerPasta,
  rotuloPorSha256sum,
  xdotool,
} from './apoio.mjs'
import { lerPng, pngDe } from './pixels.mjs'

const PROGRAMA_DE_FORA = path.join(BUILD, 'programa-de-fora')
const PACIENTE = 'Pacientes/Ana Lima (2024-05)'
// The document `documento` of a patient of its own: each case stores into an "anexos" of its own.
const doPaciente = (nome, documento) => `Pacientes/${nome} (2024-05)/${documento}.md`
const MODELO = 'Modelos/Meus modelos/Atestado.md'
// How long a change is given to show itself in the file (the autosave comes one second after it):
// a pause that only leaves room for a save or a store that must not come.
const SALVARIA_MS = 2500

// A BMP file (24-bit, bottom-up rows padded to four bytes) of 2 x 2 pixels.
function bmp() {
  const linha = Buffer.from([0, 0, 255, 0, 255, 0, 0, 0])
  const pixels = Buffer.concat([linha, linha])
  const cabecalho = Buffer.alloc(54)
  cabecalho.write('BM', 0, 'latin1')
  cabecalho.writeUInt32LE(54 + pixels.length, 2)
  cabecalho.writeUInt32LE(54, 10)
  cabecalho.writeUInt32LE(40, 14)
  cabecalho.writeInt32LE(2, 18)
  cabecalho.writeInt32LE(2, 22)
  cabecalho.writeUInt16LE(1, 26)
  cabecalho.writeUInt16LE(24, 28)
  cabecalho.writeUInt32LE(pixels.length, 34)
  return Buffer.concat([cabecalho, pixels])
}

// The source images, each of its own size and colours.
const XADREZ = { largura: 7, altura: 5, cor: (x, y) => ((x + y) % 2 ? [200, 30, 40] : [20, 120, 220]) }
const LISTRAS = { largura: 4, altura: 9, cor: (x, y) => (y < 3 ? [250, 250, 0] : y < 6 ? [0, 160, 60] : [90, 0, 120]) }
const FAIXA = { largura: 12, altura: 3, cor: (x) => [x * 20, 255 - x * 20, 128] }
const bytesDe = (imagem) => pngDe(imagem.largura, imagem.altura, imagem.cor)

// Whether the PNG `bytes` shows `imagem`: its size from its header, then every pixel.
function mostraAImagem(bytes, imagem) {
  assert.ok(bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])), 'a PNG')
  assert.deepEqual([bytes.readUInt32BE(16), bytes.readUInt32BE(20)], [imagem.largura, imagem.altura], 'the size put')
  const { rgba } = lerPng(bytes)
  for (let y = 0; y < imagem.altura; y++) {
    for (let x = 0; x < imagem.largura; x++) {
      const p = (y * imagem.largura + x) * 4
      assert.deepEqual([...rgba.subarray(p, p + 3)], imagem.cor(x, y), `the pixel ${x},${y}`)
    }
  }
}

// The other program: started in `modo` with `argumentos`, answered once it owns what it offers
// (for a drag source, with the middle of its window on the screen). Its lines are kept; `parar`
// closes its input, on which it ends; `pausar` stops it, so that it answers no one until
// `continuar`.
const deFora = []
async function iniciarDeFora(modo, ...argumentos) {
  const processo = spawn(PROGRAMA_DE_FORA, [modo, ...argumentos], { stdio: ['pipe', 'pipe', 'inherit'] })
  const linhas = []
  readline.createInterface({ input: processo.stdout }).on('line', (l) => linhas.push(l))
  let saida = null
  processo.on('exit', (codigo) => (saida = codigo))
  const outro = {
    linhas,
    parar: async () => {
      processo.stdin.end()
      await esperar(() => saida !== null, 'programa-de-fora to end', 30_000)
      assert.equal(saida, 0, 'programa-de-fora ended well')
    },
    pausar: () => processo.kill('SIGSTOP'),
    continuar: () => processo.kill('SIGCONT'),
    matar: () => {
      if (saida !== null) return
      processo.kill('SIGTERM')
      // A stopped program takes the end only once it goes on.
      processo.kill('SIGCONT')
    },
  }
  deFora.push(outro)
  const pronto = await esperar(() => {
    if (saida !== null) throw new Error(`programa-de-fora ${modo} ended with ${saida} before it was ready`)
    return linhas.find((l) => l.startsWith('pronto'))
  }, `programa-de-fora ${modo} ready`)
  const [, x, y] = pronto.split(' ').map(Number)
  outro.ponto = { x, y }
  return outro
}

// What the clipboard's owner gives as `alvo`, read as another program would.
const daAreaDeTransferencia = (alvo) => execFileSync(PROGRAMA_DE_FORA, ['ler', alvo])

// A real drag of the files of `outro`, a drag source, onto `para` (a point of the screen). A drag
// the display lost on a loaded machine (it ends without a drop) is made again, three times in all.
async function arrastarDeFora(outro, para) {
  for (let vez = 1; ; vez++) {
    const fins = outro.linhas.filter((l) => l.startsWith('fim')).length
    await arrastarNaTela(outro.ponto, para)
    const fim = await esperar(() => outro.linhas.filter((l) => l.startsWith('fim'))[fins], 'the drag to end')
    if (fim === 'fim ok') return
    if (vez === 3) throw new Error(`the drag ended without a drop three times: ${outro.linhas.join(' | ')}`)
  }
}

// The system's text of the error `codigo` in the program's language, as the C library gives it to
// python3 (a language the system lacks leaves the C library's own, as it does for the program).
const DIZER_O_ERRO = `import locale, os, sys
try:
    locale.setlocale(locale.LC_ALL, "")
except locale.Error:
    pass
print(os.strerror(int(sys.argv[1])))`
const textoDoSistema = (codigo, ambiente) =>
  execFileSync('python3', ['-c', DIZER_O_ERRO, String(codigo)], { env: ambiente, encoding: 'utf8' }).trim()

// The vault, the program and the documents of one suite. Each case opens a document of its own in
// the document's own window.
function comOPrograma(iniciar) {
  const contexto = {}
  before(async () => {
    contexto.raiz = fs.mkdtempSync(path.join(BUILD, 'e2e-imagens-de-fora-'))
    contexto.cofre = path.join(contexto.raiz, 'Cofre')
    contexto.fora = path.join(contexto.raiz, 'Área de trabalho')
    fs.mkdirSync(path.join(contexto.cofre, PACIENTE), { recursive: true })
    fs.mkdirSync(path.join(contexto.cofre, path.dirname(MODELO)), { recursive: true })
    fs.mkdirSync(path.join(contexto.cofre, 'Encerrados'))
    fs.mkdirSync(contexto.fora)
    contexto.app = await iniciar(contexto)
    contexto.principal = await contexto.app.driver.getWindowHandle()
  })
  // A case that failed half-way leaves neither the other program nor its document window to the next.
  afterEach(async () => {
    for (const outro of deFora.splice(0)) outro.matar()
    const { driver } = contexto.app
    try {
      for (const janela of await driver.getAllWindowHandles()) {
        if (janela === contexto.principal) continue
        await driver.switchTo().window(janela)
        await driver.close()
      }
      await driver.switchTo().window(contexto.principal)
    } catch {
      // the session is gone: the next case fails on its own
    }
  })
  after(async () => {
    await contexto.app?.encerrar()
    if (contexto.raiz) removerPasta(contexto.raiz)
  })
  return contexto
}

// The document `relativo` written with `texto` before the program shows it.
function escrever(contexto, relativo, texto) {
  fs.mkdirSync(path.join(contexto.cofre, path.dirname(relativo)), { recursive: true })
  fs.writeFileSync(path.join(contexto.cofre, relativo), texto)
}
const lerArquivo = (contexto, relativo) => fs.readFileSync(path.join(contexto.cofre, relativo), 'utf8')

// A file outside the vault, as on the user's desktop; answers its path.
function naAreaDeTrabalho(contexto, nome, bytes) {
  const caminho = path.join(contexto.fora, nome)
  fs.writeFileSync(caminho, bytes)
  return caminho
}

// Opens `relativo` in its own window from the main window and goes there, once its text is
// shown; answers the window's X label.
async function abrir(contexto, relativo, inicio) {
  const { driver } = contexto.app
  await driver.switchTo().window(contexto.principal)
  const antes = await driver.getAllWindowHandles()
  const aberta = await contexto.app.invocar('abrir_janela', { caminho: relativo })
  assert.equal(aberta.ok, null, aberta.erro)
  const nova = await esperar(async () => (await driver.getAllWindowHandles()).find((h) => !antes.includes(h)), 'the window')
  await driver.switchTo().window(nova)
  await esperar(
    () => driver.executeScript("return document.querySelector('.tiptap')?.textContent.includes(arguments[0])", inicio),
    'the text ' + inicio,
  )
  return rotuloPorSha256sum(relativo)
}

// Closes the current document window (it saves first) and waits until it has gone.
async function fechar(contexto) {
  const { driver } = contexto.app
  const antes = (await driver.getAllWindowHandles()).length
  await driver.close()
  await driver.switchTo().window(contexto.principal)
  await esperar(async () => (await driver.getAllWindowHandles()).length < antes, 'the window to close')
}

// The files under `anexos` beside the document `relativo`, by name; none when the folder is absent.
function anexosDe(contexto, relativo) {
  const pasta = path.join(contexto.cofre, path.dirname(relativo), 'anexos')
  if (!fs.existsSync(pasta)) return {}
  return Object.fromEntries(fs.readdirSync(pasta).sort().map((n) => [n, fs.readFileSync(path.join(pasta, n))]))
}
// Every folder named anexos in the vault.
const pastasDeAnexos = (contexto) =>
  fs.readdirSync(contexto.cofre, { recursive: true }).filter((r) => path.basename(r) === 'anexos').sort()

// The names of the images the saved text `texto` links, in its order, decoded.
const imagensLigadas = (texto) => [...texto.matchAll(/!\[\]\(anexos\/([^)]+)\)/g)].map((m) => decodeURI(m[1]))

// The editor's status line (its save state or its failure), in the current window.
const statusDoEditor = (driver) =>
  driver.executeScript("return document.querySelector('.editor')?.parentElement.firstElementChild.querySelector('span.text-xs')?.textContent ?? ''")

// Waits for the saved file `relativo` to answer `condicao`; a wait that gives up says what the
// file, the status line and the folder hold.
async function esperarOArquivo(contexto, relativo, ler, condicao, descricao) {
  try {
    return await esperar(async () => {
      const texto = await ler()
      return condicao(texto) && texto
    }, descricao)
  } catch (falha) {
    const status = await statusDoEditor(contexto.app.driver).catch((f) => `(not read: ${f.message})`)
    falha.message += `; the file holds ${JSON.stringify(fs.readFileSync(path.join(contexto.cofre, relativo), 'utf8'))}, the status line reads ${JSON.stringify(
      status,
    )}, anexos holds ${JSON.stringify(Object.keys(anexosDe(contexto, relativo)))}`
    throw falha
  }
}

// Nothing of a file of this computer in the saved text: no file: address, no path of the test's folders.
function semEnderecoLocal(contexto, texto) {
  assert.ok(!/file:/i.test(texto), `a file: address in ${JSON.stringify(texto)}`)
  assert.ok(!texto.includes(contexto.raiz) && !texto.includes('/tmp/'), `a local path in ${JSON.stringify(texto)}`)
}

// A real click at the end of `trecho`, then the real paste key `tecla`.
async function colarNoFimDe(contexto, rotulo, trecho, tecla = 'ctrl+v') {
  await clicarNoFimDe(contexto.app.driver, rotulo, trecho)
  xdotool('key', tecla)
}

// A real click at the end of `trecho`, then a real right-click there, past the text (on no word),
// and the menu's paste item chosen with the keys: with nothing selected, Cut and Copy before it
// are greyed out, and Down skips them. A right-click missed on a loaded machine is made again.
async function colarPeloMenu(contexto, rotulo, trecho) {
  await clicarNoFimDe(contexto.app.driver, rotulo, trecho)
  await clicarAte(() => xdotool('click', 3), menuMostrado, 'the context menu', 10_000, 3)
  xdotool('key', 'Down', 'Return')
}

// The middle of the document's heading in the current window.
const meioDoTitulo = (driver) =>
  esperar(
    () =>
      driver.executeScript(
        `${MOSTRADO}
         const titulo = [...document.querySelectorAll('.ProseMirror > h1')].find(mostrado)
         const caixa = titulo?.getBoundingClientRect()
         return caixa && { x: caixa.left + Math.min(caixa.width / 2, 60), y: caixa.top + caixa.height / 2 }`,
      ),
    'the heading',
  )

// The cases follow one another in one program: a paste after another program's earlier paste is
// still taken as coming from another program.
describe('images from another program reach the document', () => {
  // Shown in a tab of the main window: its patient is in the vault when the program starts.
  const BITMAP = doPaciente('Carla Dias', 'Bitmap')
  const contexto = comOPrograma((c) => {
    escrever(c, BITMAP, '# Bitmap\n\nAntes.\n')
    return iniciarApp({ config: { pasta_cofre: c.cofre } })
  })
  const ler = (relativo) => () => lerArquivo(contexto, relativo)

  it('an image on the clipboard, as a screenshot tool leaves it, pasted with Ctrl+V: stored as the PNG offered, linked at the caret', async () => {
    const relativo = doPaciente('Bruno Reis', 'Captura')
    escrever(contexto, relativo, '# Captura de tela\n\nAntes.\n')
    const fonte = naAreaDeTrabalho(contexto, 'captura.png', bytesDe(XADREZ))
    const outro = await iniciarDeFora('imagem', fonte)
    const oferecido = daAreaDeTransferencia('image/png')
    const rotulo = await abrir(contexto, relativo, 'Antes.')
    await colarNoFimDe(contexto, rotulo, 'Antes.')
    const texto = await esperarOArquivo(contexto, relativo, ler(relativo), (t) => imagensLigadas(t).length > 0, 'the saved link')
    const guardadas = anexosDe(contexto, relativo)
    assert.deepEqual(Object.keys(guardadas).length, 1)
    const [nome] = Object.keys(guardadas)
    assert.match(nome, /^Imagem \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.png$/)
    assert.ok(guardadas[nome].equals(oferecido), 'the stored bytes are the image/png the clipboard offers')
    mostraAImagem(guardadas[nome], XADREZ)
    assert.equal(texto, `# Captura de tela\n\nAntes.![](anexos/${encodeURI(nome)})\n`)
    semEnderecoLocal(contexto, texto)
    await esperar(
      () => contexto.app.driver.executeScript("const i = document.querySelector('img.imagem-cofre'); return i?.complete && i.naturalWidth === 7"),
      'the image shown',
    )
    await outro.parar()
    await fechar(contexto)
  })

  it('an image offered only as image/bmp and image/tiff, pasted in a tab of the main window, is stored as a PNG of the same pixels', async () => {
    const relativo = BITMAP
    const outro = await iniciarDeFora('imagem-bmp-tiff', naAreaDeTrabalho(contexto, 'listras.png', bytesDe(LISTRAS)))
    await abrirNaAba(contexto.app, 'Carla Dias', 'Bitmap')
    await colarNoFimDe(contexto, 'main', 'Antes.')
    const texto = await esperarOArquivo(contexto, relativo, ler(relativo), (t) => imagensLigadas(t).length > 0, 'the saved link')
    const guardadas = anexosDe(contexto, relativo)
    const [nome, ...outros] = Object.keys(guardadas)
    assert.deepEqual(outros, [])
    assert.match(nome, /\.png$/)
    mostraAImagem(guardadas[nome], LISTRAS)
    assert.equal(texto, `# Bitmap\n\nAntes.![](anexos/${encodeURI(nome)})\n`)
    await outro.parar()
  })

  // The paste keys and the context menu's paste item take copied files alike.
  for (const [como, paciente, nomes, colar] of [
    ['Ctrl+V', 'Davi Souza', ['raio x.png', 'ecografia.png'], (rotulo) => colarNoFimDe(contexto, rotulo, 'Resultados')],
    ['Shift+Insert', 'Marta Vieira', ['tomografia.png'], (rotulo) => colarNoFimDe(contexto, rotulo, 'Resultados', 'shift+Insert')],
    ["the context menu's paste item", 'Nelson Pires', ['ressonancia.png'], (rotulo) => colarPeloMenu(contexto, rotulo, 'Resultados')],
  ]) {
    it(`${nomes.length} image file(s) copied in a file manager, pasted with ${como}: stored byte for byte, linked at the caret in their order`, async () => {
      const relativo = doPaciente(paciente, 'Exames')
      escrever(contexto, relativo, '# Exames\n\nResultados: e mais.\n')
      const fontes = nomes.map((nome, i) => naAreaDeTrabalho(contexto, nome, bytesDe([LISTRAS, FAIXA][i])))
      const outro = await iniciarDeFora('arquivos', ...fontes)
      const rotulo = await abrir(contexto, relativo, 'Resultados')
      await colar(rotulo)
      const texto = await esperarOArquivo(contexto, relativo, ler(relativo), (t) => imagensLigadas(t).length >= fontes.length, 'the saved links')
      const ligadas = imagensLigadas(texto)
      const guardadas = anexosDe(contexto, relativo)
      assert.deepEqual(Object.keys(guardadas).sort(), [...ligadas].sort(), 'each stored file linked once')
      fontes.forEach((fonte, i) => assert.ok(guardadas[ligadas[i]].equals(fs.readFileSync(fonte)), `link ${i + 1} is file ${i + 1}, byte for byte`))
      assert.equal(texto, `# Exames\n\nResultados: e mais.${ligadas.map((n) => `![](anexos/${encodeURI(n)})`).join('')}\n`)
      semEnderecoLocal(contexto, texto)
      await outro.parar()
      await fechar(contexto)
    })
  }

  for (const [modo, paciente] of [
    ['arrastar-uri', 'Elisa Prado'],
    ['arrastar-gerenciador', 'Fábio Nunes'],
  ]) {
    it(`an image file dragged in (${modo}) onto the heading: stored, linked at the caret, the heading untouched`, async () => {
      const relativo = doPaciente(paciente, 'Ferida')
      escrever(contexto, relativo, '# Ferida na perna\n\nFoto de hoje:\n')
      const fonte = naAreaDeTrabalho(contexto, `ferida ${modo}.png`, bytesDe(FAIXA))
      const outro = await iniciarDeFora(modo, fonte)
      const rotulo = await abrir(contexto, relativo, 'Foto de hoje')
      await clicarNoFimDe(contexto.app.driver, rotulo, 'Foto de hoje')
      await arrastarDeFora(outro, naTela(rotulo, await meioDoTitulo(contexto.app.driver)))
      assert.ok(outro.linhas.includes('entregue text/uri-list'), outro.linhas.join(' | '))
      const texto = await esperarOArquivo(contexto, relativo, ler(relativo), (t) => imagensLigadas(t).length > 0, 'the saved link')
      const guardadas = anexosDe(contexto, relativo)
      const [nome, ...outros] = Object.keys(guardadas)
      assert.deepEqual(outros, [])
      assert.ok(guardadas[nome].equals(fs.readFileSync(fonte)), 'the stored file is the dragged one, byte for byte')
      assert.equal(texto, `# Ferida na perna\n\nFoto de hoje:![](anexos/${encodeURI(nome)})\n`)
      semEnderecoLocal(contexto, texto)
      await outro.parar()
      await fechar(contexto)
    })
  }

  it('a BMP file copied: the core\'s sentence in the status line, nothing stored or inserted', async () => {
    const relativo = doPaciente('Gina Alves', 'Desenho')
    const original = '# Desenho\n\nAntes.\n'
    escrever(contexto, relativo, original)
    const outro = await iniciarDeFora('arquivos', naAreaDeTrabalho(contexto, 'desenho.bmp', bmp()))
    const rotulo = await abrir(contexto, relativo, 'Antes.')
    await colarNoFimDe(contexto, rotulo, 'Antes.')
    const frase = 'O arquivo não é uma imagem PNG, JPG, GIF ou WebP.'
    await esperarOArquivo(contexto, relativo, () => statusDoEditor(contexto.app.driver), (s) => s.includes(frase), 'the sentence in the status line')
    await pausa(SALVARIA_MS)
    assert.equal(lerArquivo(contexto, relativo), original)
    assert.deepEqual(anexosDe(contexto, relativo), {})
    await outro.parar()
    await fechar(contexto)
  })

  it('two files copied, the first gone before the paste: the system\'s sentence, nothing inserted, the other file stored', async () => {
    const relativo = doPaciente('Hugo Lopes', 'Fotos')
    const original = '# Fotos\n\nAntes.\n'
    escrever(contexto, relativo, original)
    const sumida = naAreaDeTrabalho(contexto, 'sumida.png', bytesDe(XADREZ))
    const ficou = naAreaDeTrabalho(contexto, 'ficou.png', bytesDe(FAIXA))
    const outro = await iniciarDeFora('arquivos', sumida, ficou)
    fs.rmSync(sumida)
    const rotulo = await abrir(contexto, relativo, 'Antes.')
    await colarNoFimDe(contexto, rotulo, 'Antes.')
    const frase = `${textoDoSistema(2, contexto.app.ambiente)} (${sumida})`
    await esperarOArquivo(contexto, relativo, () => statusDoEditor(contexto.app.driver), (s) => s.includes(frase), `"${frase}" in the status line`)
    await esperar(() => Object.keys(anexosDe(contexto, relativo)).length === 1, 'the other file stored')
    await pausa(SALVARIA_MS)
    assert.equal(lerArquivo(contexto, relativo), original)
    const guardadas = Object.values(anexosDe(contexto, relativo))
    assert.equal(guardadas.length, 1)
    assert.ok(guardadas[0].equals(fs.readFileSync(ficou)), 'the file stored is the one still there')
    await outro.parar()
    await fechar(contexto)
  })
})

describe('what must not change', () => {
  // Keys typed after a paste wait for it far longer than any case waits for them, so that a paste
  // that held them until its deadline shows: they must go on once the paste has reached the page.
  const contexto = comOPrograma(() =>
    iniciarApp({ config: { pasta_cofre: contexto.cofre }, ambiente: { COFRE_AUTOMACAO_TECLAS_RETIDAS_S: '600' } }),
  )
  const ler = (relativo) => () => lerArquivo(contexto, relativo)

  it('text from another program pastes as text, and nothing is stored', async () => {
    const relativo = doPaciente('Iara Melo', 'Recado')
    escrever(contexto, relativo, '# Recado\n\nAntes.\n')
    const outro = await iniciarDeFora('texto', ' Recado de outro programa')
    const rotulo = await abrir(contexto, relativo, 'Antes.')
    await colarNoFimDe(contexto, rotulo, 'Antes.')
    await esperarOArquivo(contexto, relativo, ler(relativo), (t) => t === '# Recado\n\nAntes. Recado de outro programa\n', 'the pasted text saved')
    assert.deepEqual(anexosDe(contexto, relativo), {})
    await outro.parar()
    await fechar(contexto)
  })

  // The idle veil asks for a key: Ctrl+V pressed to take it away pastes nothing, though the host
  // takes the V for itself before the page sees it (the Ctrl woke the window).
  it("Ctrl+V that takes the idle veil away stores and inserts nothing, another program's image or text", async () => {
    const relativo = doPaciente('Olga Prado', 'Véu')
    const original = '# Véu\n\nAntes.\n'
    escrever(contexto, relativo, original)
    const fonte = naAreaDeTrabalho(contexto, 'sob o veu.png', bytesDe(XADREZ))
    const rotulo = await abrir(contexto, relativo, 'Antes.')
    const { driver } = contexto.app
    await clicarNoFimDe(driver, rotulo, 'Antes.')
    for (const [modo, oferecido] of [['imagem', fonte], ['texto', ' colado sob o véu']]) {
      const outro = await iniciarDeFora(modo, oferecido)
      await esconderPorOcioso(driver)
      xdotool('key', 'ctrl+v')
      await esperar(async () => !(await existe(driver, 'Ruzud escondido', 'span')), 'the veil gone')
      await pausa(SALVARIA_MS)
      assert.equal(lerArquivo(contexto, relativo), original, modo)
      assert.deepEqual(anexosDe(contexto, relativo), {}, modo)
      assert.equal(await driver.executeScript("return document.querySelector('.ProseMirror').innerHTML"), '<h1>Véu</h1><p>Antes.</p>', modo)
      await outro.parar()
    }
    await fechar(contexto)
  })

  it('letters typed right after Ctrl+V, while the owner of the text is late in answering, follow the pasted text in their order', async () => {
    const relativo = doPaciente('Lúcia Neves', 'Ditado')
    escrever(contexto, relativo, '# Ditado\n\nAntes.\n')
    const outro = await iniciarDeFora('texto', ' colado')
    const rotulo = await abrir(contexto, relativo, 'Antes.')
    // The page takes its time over Control, as on a loaded machine: the web view hands the key,
    // which the page leaves unhandled, back to the window only after Ctrl+V has begun the hold,
    // and the key typed right after the paste must not be passed by for it.
    await contexto.app.driver.executeScript(`window.addEventListener('keydown', (evento) => {
      if (evento.key !== 'Control') return
      const fim = Date.now() + 300
      while (Date.now() < fim) {}
    }, true)`)
    await clicarNoFimDe(contexto.app.driver, rotulo, 'Antes.')
    // Stopped, the owner answers the program's question only once it goes on: the pause leaves
    // the letters room to reach the page first (keys it sees only after the owner goes on are
    // held behind the paste all the same).
    outro.pausar()
    try {
      xdotool('key', 'ctrl+v', 'space', 'f', 'i', 'm')
      await pausa(500)
    } finally {
      outro.continuar()
    }
    const texto = await esperarOArquivo(contexto, relativo, ler(relativo), (t) => t.includes('fim'), 'the pasted text and the letters saved')
    assert.equal(texto, '# Ditado\n\nAntes. colado fim\n')
    await outro.parar()
    await fechar(contexto)
  })

  it('in a template, neither an image pasted nor a file dropped stores anything', async () => {
    const original = '# Atestado\n\nAtesto que {{paciente}} esteve aqui.\n'
    escrever(contexto, MODELO, original)
    const fonte = naAreaDeTrabalho(contexto, 'modelo.png', bytesDe(XADREZ))
    const antes = pastasDeAnexos(contexto)
    const imagem = await iniciarDeFora('imagem', fonte)
    const rotulo = await abrir(contexto, MODELO, 'esteve aqui')
    await colarNoFimDe(contexto, rotulo, 'esteve aqui')
    await pausa(SALVARIA_MS)
    assert.equal(lerArquivo(contexto, MODELO), original)
    await imagem.parar()
    const arrasto = await iniciarDeFora('arrastar-gerenciador', fonte)
    await arrastarDeFora(arrasto, naTela(rotulo, await meioDoTitulo(contexto.app.driver)))
    await pausa(SALVARIA_MS)
    assert.deepEqual(pastasDeAnexos(contexto), antes)
    await arrasto.parar()
    await fechar(contexto)
  })

  it("the page's own copy of a text/uri-list naming an image file, pasted, stores nothing", async () => {
    const relativo = doPaciente('João Rocha', 'Cópia')
    const original = '# Cópia\n\nLinha copiada.\n'
    escrever(contexto, relativo, original)
    const fonte = naAreaDeTrabalho(contexto, 'da pagina.png', bytesDe(XADREZ))
    const rotulo = await abrir(contexto, relativo, 'Linha copiada.')
    const { driver } = contexto.app
    await driver.executeScript(
      `document.addEventListener('copy', (evento) => {
         evento.clipboardData.setData('text/uri-list', arguments[0])
         evento.preventDefault()
         window.copiou = true
       }, { once: true })`,
      'file://' + encodeURI(fonte),
    )
    await clicarNoFimDe(driver, rotulo, 'Linha copiada.')
    xdotool('key', '--delay', 40, 'shift+Home', 'ctrl+c', 'End')
    await esperar(() => driver.executeScript('return window.copiou === true'), "the page's copy")
    xdotool('key', 'ctrl+v')
    await pausa(SALVARIA_MS)
    assert.deepEqual(anexosDe(contexto, relativo), {})
    const texto = lerArquivo(contexto, relativo)
    assert.deepEqual(imagensLigadas(texto), [])
    semEnderecoLocal(contexto, texto)
    await fechar(contexto)
  })

  it('an image of the document dragged within its text moves, and nothing new is stored', async () => {
    const relativo = doPaciente('Karina Luz', 'Mover')
    escrever(contexto, relativo, '# Mover\n\n![](anexos/foto.png)\n\nDepois da foto.\n')
    escrever(contexto, path.join(path.dirname(relativo), 'anexos', 'foto.png'), bytesDe(XADREZ))
    const rotulo = await abrir(contexto, relativo, 'Depois da foto.')
    const { driver } = contexto.app
    const imagem = await esperar(
      () =>
        driver.executeScript(
          `const i = document.querySelector('img.imagem-cofre')
           if (!i?.complete || i.naturalWidth !== 7) return null
           const caixa = i.getBoundingClientRect()
           return { x: caixa.left + caixa.width / 2, y: caixa.top + caixa.height / 2 }`,
        ),
      'the image shown',
    )
    const depois = await esperar(
      () =>
        driver.executeScript(
          `const p = [...document.querySelectorAll('.ProseMirror > p')].find((e) => e.textContent.includes('Depois'))
           const intervalo = document.createRange()
           intervalo.selectNodeContents(p)
           const caixa = intervalo.getBoundingClientRect()
           return { x: caixa.right - 2, y: caixa.top + caixa.height / 2 }`,
        ),
      'the end of the text',
    )
    // The drag moves the image once it has taken; a press the web view missed is made again.
    // A drag the web view missed on a loaded machine (the text unchanged after 10 s) is made again.
    const movida = () => /Depois da foto\.!\[\]\(anexos\/foto\.png\)/.test(lerArquivo(contexto, relativo))
    await clicarAte(() => arrastarReal(rotulo, imagem, depois), movida, 'the image moved after the text', 10_000, 3).catch((falha) => {
      falha.message += `; the file holds ${JSON.stringify(lerArquivo(contexto, relativo))}`
      throw falha
    })
    await pausa(SALVARIA_MS)
    assert.deepEqual(Object.keys(anexosDe(contexto, relativo)), ['foto.png'])
    const texto = lerArquivo(contexto, relativo)
    assert.deepEqual(imagensLigadas(texto), ['foto.png'])
    semEnderecoLocal(contexto, texto)
    await fechar(contexto)
  })
})

describe('an image pasted into a protected vault', () => {
  const SENHA = 'senha das imagens de fora'
  const contexto = comOPrograma((c) => iniciarProtegido(c.cofre, SENHA))

  it('is stored sealed, shown on the page, and linked at the caret', async () => {
    // Protecting gives the patient folder a neutral name.
    const [{ caminho: pasta }] = (await contexto.app.invocar('pacientes_cofre')).ok
    const relativo = `${pasta}/Protegido.md`
    const salvo = await contexto.app.invocar('salvar_documento', { caminho: relativo, conteudo: '# Protegido\n\nAntes.\n' })
    assert.ok(!('erro' in salvo), salvo.erro)
    const fonte = naAreaDeTrabalho(contexto, 'captura.png', bytesDe(XADREZ))
    const outro = await iniciarDeFora('imagem', fonte)
    const rotulo = await abrir(contexto, relativo, 'Antes.')
    await colarNoFimDe(contexto, rotulo, 'Antes.')
    const lerPeloNucleo = async () => (await contexto.app.invocar('ler_documento', { caminho: relativo })).ok ?? ''
    const texto = await esperarOArquivo(contexto, relativo, lerPeloNucleo, (t) => imagensLigadas(t).length > 0, 'the saved link')
    const guardadas = anexosDe(contexto, relativo)
    const [nome, ...outros] = Object.keys(guardadas)
    assert.deepEqual(outros, [])
    assert.equal(texto, `# Protegido\n\nAntes.![](anexos/${encodeURI(nome)})\n`)
    semEnderecoLocal(contexto, texto)
    assert.equal(guardadas[nome].subarray(0, 8).toString('latin1'), 'QNCOFRE1', 'the stored image is sealed')
    assert.ok(!guardadas[nome].includes(fs.readFileSync(fonte)), 'the image is not in the clear')
    assert.equal(fs.readFileSync(path.join(contexto.cofre, relativo)).subarray(0, 8).toString('latin1'), 'QNCOFRE1', 'the document is sealed')
    await esperar(
      () => contexto.app.driver.executeScript("const i = document.querySelector('img.imagem-cofre'); return i?.complete && i.naturalWidth === 7"),
      'the image shown',
    )
    await outro.parar()
    await fechar(contexto)
  })
})
