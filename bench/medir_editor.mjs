// The editor on a long document, in the real program (run by bench/editor.sh under Xvfb): a
// generated 200 KB Markdown document with headings, lists, highlights and 40 images is opened in
// its window, saved, typed into, then opened again in a tab of the main window. Prints figures only.
//
//   time to open: from `abrir_janela` in the main window to the text in an editable editor,
//     painted (two animation frames later), seen by polling every 5 ms; with it, when the new
//     window's page started and when the editor's steps marked themselves in the page (marks
//     named "cofre:…", if the build has them), and when the last of the 40 images was shown;
//   one autosave: the editor's Markdown serialised plus `salvar_documento` answered;
//   typing: 200 characters as WebDriver key events at the end of a paragraph in the middle,
//     the longest time from a key press to the next animation frame and the longest gap
//     between two frames while typing;
//   the same document in a tab: from the click on it in the patient's list to the same
//     editable, painted editor in the tab, measured as the window is.

import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import zlib from 'node:zlib'
import { achar, iniciarApp } from '../tests/e2e/apoio.mjs'

const NOME_DO_PACIENTE = 'Paciente da bancada'
const PACIENTE = `Pacientes/${NOME_DO_PACIENTE}`
const DOCUMENTO = `${PACIENTE}/2024-05-01 Prontuário longo.md`
const VEZES_SALVAR = 10

const TABELA_CRC = Array.from({ length: 256 }, (_, n) => {
  let c = n
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1
  return c >>> 0
})
function crc32(bytes) {
  let c = 0xffffffff
  for (const b of bytes) c = TABELA_CRC[(c ^ b) & 0xff] ^ (c >>> 8)
  return (c ^ 0xffffffff) >>> 0
}

// A small RGB PNG of one colour.
function png(largura, altura, [r, g, b]) {
  const pedaco = (tipo, dados) => {
    const cabeca = Buffer.alloc(8)
    cabeca.writeUInt32BE(dados.length)
    cabeca.write(tipo, 4, 'latin1')
    const crc = Buffer.alloc(4)
    crc.writeUInt32BE(crc32(Buffer.concat([cabeca.subarray(4), dados])))
    return Buffer.concat([cabeca, dados, crc])
  }
  const ihdr = Buffer.alloc(13)
  ihdr.writeUInt32BE(largura)
  ihdr.writeUInt32BE(altura, 4)
  ihdr.set([8, 2, 0, 0, 0], 8)
  const linha = Buffer.concat([Buffer.from([0]), Buffer.from(Array.from({ length: largura }, () => [r, g, b]).flat())])
  const crus = Buffer.concat(Array.from({ length: altura }, () => linha))
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pedaco('IHDR', ihdr),
    pedaco('IDAT', zlib.deflateSync(crus)),
    pedaco('IEND', Buffer.alloc(0)),
  ])
}

const PALAVRAS = ('paciente relata ansiedade sono irregular trabalho família escola atenção memória humor tristeza ' +
  'alegria medo respiração rotina alimentação sessão retorno evolução melhora queixa histórico avaliação ' +
  'escuta acolhimento vínculo sonho lembrança infância relacionamento luto mudança conflito autoestima').split(' ')

// The same text every run: sections of headings, paragraphs with highlights, nested lists, and an
// image in every few sections until 40 are placed; about 200 KB.
function gerarDocumento(pasta) {
  let semente = 7
  const palavra = () => PALAVRAS[(semente = (semente * 1103515245 + 12345) % 2147483648) % PALAVRAS.length]
  const frase = (n) => Array.from({ length: n }, palavra).join(' ')
  const partes = ['# Prontuário longo\n']
  let imagens = 0
  for (let secao = 1; partes.join('\n').length < 200_000; secao++) {
    partes.push(`## Sessão ${secao}\n`)
    partes.push(`${frase(40)} ==${frase(3)}== ${frase(30)} **${frase(2)}** ${frase(20)}.\n`)
    partes.push(`- ${frase(8)}\n  - ${frase(6)}\n  - ${frase(6)}\n- ${frase(10)}\n`)
    partes.push(`${frase(50)}.\n`)
    if (secao % 3 === 0 && imagens < 40) {
      imagens++
      const nome = `Imagem ${String(imagens).padStart(2, '0')}.png`
      fs.writeFileSync(path.join(pasta, 'anexos', nome), png(160, 120, [imagens * 6, 120, 200 - imagens * 4]))
      partes.push(`Figura ${imagens}: ![](anexos/${encodeURI(nome)})\n`)
    }
  }
  return { texto: partes.join('\n'), imagens }
}

// Polls `condicao` every 5 ms (the tests' own wait polls every 100 ms, too coarse for a figure).
async function esperar(condicao, descricao, limite) {
  const fim = performance.now() + limite
  while (performance.now() < fim) {
    const valor = await condicao()
    if (valor) return valor
    await new Promise((r) => setTimeout(r, 5))
  }
  throw new Error('gave up waiting for ' + descricao)
}

const mediana = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)]
const ms = (v) => `${v.toFixed(1)} ms`

const raiz = fs.mkdtempSync(path.join(os.tmpdir(), 'cofre-bancada-editor-'))
const cofre = path.join(raiz, 'Cofre')
fs.mkdirSync(path.join(cofre, PACIENTE, 'anexos'), { recursive: true })
const { texto, imagens } = gerarDocumento(path.join(cofre, PACIENTE))
fs.writeFileSync(path.join(cofre, DOCUMENTO), texto)

// The bridge module of the build under test, named by the page itself: another build's front end
// has other file names than this checkout's ui/dist.
const PONTE = "return document.querySelector('link[rel=modulepreload][href*=\"/ponte-\"]').getAttribute('href')"

// An editable editor holding the text, in a part of the page that is shown.
const EDITOR_PRONTO = `const e = [...document.querySelectorAll('.tiptap')].find((e) => e.getClientRects().length > 0)
  return !!e && e.isContentEditable && e.childElementCount > 100`

async function esperarEditorPintado(d) {
  await esperar(
    async () => {
      try {
        return await d.executeScript(EDITOR_PRONTO)
      } catch {
        return false
      }
    },
    'the text in the editor',
    60_000,
  )
  await d.executeAsyncScript('const pronto = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(pronto))')
}

// The page's own marks and its start, in ms after `inicioNoRelogio` (a time of Date.now()).
async function marcasDaPagina(d, inicioNoRelogio) {
  const { origem, marcas } = await d.executeScript(
    "return { origem: performance.timeOrigin, marcas: performance.getEntriesByType('mark').map((m) => [m.name, m.startTime]) }",
  )
  return [['page started', 0], ...marcas].map(([nome, t]) => [nome, origem + t - inicioNoRelogio])
}

// When every image of the editor has been shown, in ms after `inicio` (performance.now() here).
async function imagensMostradas(d, inicio) {
  await esperar(
    () => d.executeScript("return [...document.querySelectorAll('.tiptap img')].filter((i) => i.complete && i.naturalWidth > 0).length >= arguments[0]", imagens),
    'the images',
    60_000,
  )
  return performance.now() - inicio
}

const app = await iniciarApp({ config: { pasta_cofre: cofre } })
try {
  const d = app.driver
  const ponte = await d.executeScript(PONTE)
  const principal = await d.getWindowHandle()
  const inicio = performance.now()
  const inicioNoRelogio = Date.now()
  const aberta = await d.executeAsyncScript(
    `const [ponte, caminho, pronto] = arguments
     import(ponte).then((m) => m.invocar('abrir_janela', { caminho })).then(() => pronto(null), (e) => pronto(String(e)))`,
    ponte,
    DOCUMENTO,
  )
  if (aberta !== null) throw new Error('abrir_janela failed: ' + aberta)
  const janela = await esperar(async () => (await d.getAllWindowHandles()).find((h) => h !== principal), 'the window', 60_000)
  await d.switchTo().window(janela)
  await esperarEditorPintado(d)
  const abrir = performance.now() - inicio
  const passos = await marcasDaPagina(d, inicioNoRelogio)
  const imagensNaJanela = await imagensMostradas(d, inicio)

  // One autosave, as the editor does it: the whole text serialised, then salvar_documento.
  const salvar = []
  const serializar = []
  for (let i = 0; i < VEZES_SALVAR; i++) {
    const [s, t] = await d.executeAsyncScript(
      `const [ponte, caminho, i, pronto] = arguments
       const editor = document.querySelector('.tiptap').editor
       import(ponte).then(async ({ invocar }) => {
         const t0 = performance.now()
         const conteudo = editor.getMarkdown().replace(/\\n+$/, '') + '\\n' + '.'.repeat(i + 1) + '\\n'
         const t1 = performance.now()
         await invocar('salvar_documento', { caminho, conteudo })
         pronto([t1 - t0, performance.now() - t0])
       })`,
      ponte,
      DOCUMENTO,
      i,
    )
    serializar.push(s)
    salvar.push(t)
  }

  // Typing at the end of a paragraph in the middle of the document.
  await d.executeScript(`
    const editavel = document.querySelector('.tiptap')
    editavel.focus()
    const paragrafos = editavel.querySelectorAll(':scope > p')
    const faixa = document.createRange()
    faixa.selectNodeContents(paragrafos[Math.floor(paragrafos.length / 2)])
    faixa.collapse(false)
    getSelection().removeAllRanges()
    getSelection().addRange(faixa)
    window.medida = { teclas: [], quadros: [], ligado: true }
    addEventListener('keydown', (e) => {
      const t = performance.now()
      requestAnimationFrame((q) => window.medida.teclas.push(q - t))
    }, true)
    let anterior = performance.now()
    const quadro = (q) => {
      window.medida.quadros.push(q - anterior)
      anterior = q
      if (window.medida.ligado) requestAnimationFrame(quadro)
    }
    requestAnimationFrame(quadro)`)
  const digitado = 'Paciente relata melhora do sono e da rotina; '.repeat(5).slice(0, 200)
  await d.actions().sendKeys(digitado).perform()
  await esperar(async () => (await d.executeScript('return window.medida.teclas.length')) >= digitado.length, 'the key frames', 60_000)
  const medida = await d.executeScript('window.medida.ligado = false; return window.medida')
  const quadros = medida.quadros.slice(1)


  // The same document in a tab of the main window, once its window has closed (saving first).
  await d.close()
  await d.switchTo().window(principal)
  await esperar(async () => (await d.getAllWindowHandles()).length === 1, 'the window to close', 60_000)
  await (await achar(d, NOME_DO_PACIENTE, 'span')).click()
  const item = await achar(d, 'Prontuário longo', 'div.truncate')
  const inicioDaAba = performance.now()
  await item.click()
  await esperarEditorPintado(d)
  const abrirNaAba = performance.now() - inicioDaAba
  const imagensNaAba = await imagensMostradas(d, inicioDaAba)

  console.log(`document: ${(Buffer.byteLength(texto) / 1024).toFixed(0)} KB, ${imagens} images; ${os.cpus().length} cores, load average ${os.loadavg()[0].toFixed(1)}, Xvfb`)
  console.log(`open in its window (abrir_janela to an editable, painted editor): ${ms(abrir)}   goal 300 ms; ` +
    `in a tab of the main window (click to the same): ${ms(abrirNaAba)}`)
  console.log(`  in the window: ${passos.map(([nome, t]) => `${nome.replace(/^cofre:/, '')} ${t.toFixed(0)}`).join(', ')}, ` +
    `painted ${abrir.toFixed(0)}, all images shown ${imagensNaJanela.toFixed(0)}; in the tab: all images shown ${imagensNaAba.toFixed(0)}`)
  console.log(`autosave (serialise + salvar_documento), ${VEZES_SALVAR} runs: median ${ms(mediana(salvar))}, ` +
    `max ${ms(Math.max(...salvar))} (serialise alone: median ${ms(mediana(serializar))})   goal 50 ms`)
  console.log(`typing ${digitado.length} characters: key to next frame median ${ms(mediana(medida.teclas))}, ` +
    `worst ${ms(Math.max(...medida.teclas))}; worst gap between frames ${ms(Math.max(...quadros))}   goal 16 ms`)
} finally {
  await app.encerrar()
  fs.rmSync(raiz, { recursive: true, force: true })
}
