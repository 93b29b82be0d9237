// Times the workspace in the real program on the benchmark vault (bench/espaco.sh runs it): the
// patient list's first paint after the page loads, the search from its last keystroke to the
// painted hits with the 300 ms wait taken out, and a 50-page PDF from the click to its first
// painted page. Prints the median and the worst of each.

import fs from 'node:fs'
import path from 'node:path'
import { PONTE, achar, esperar, iniciarApp } from '../tests/e2e/apoio.mjs'
import { pdfDePaginas } from '../tests/e2e/pdf_de_teste.mjs'

const [cofre, vezesTexto = '7'] = process.argv.slice(2)
const vezes = Number(vezesTexto)
const CONSULTAS = ['evolucao', 'ansiedade sono', 'anamnese', 'respiracao diafragmatica', 'luto perda']

const mediana = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)]
const mostrar = (nome, v, meta) =>
  console.log(`${nome.padEnd(44)} median ${mediana(v).toFixed(0).padStart(5)} ms   worst ${Math.max(...v).toFixed(0).padStart(5)} ms   goal ≤${meta} ms`)

// From the start of the page's navigation to the frame after the first patient row is in the DOM.
const LISTA = `const pronto = arguments[0]
  const olhar = () => {
    if (document.querySelector('aside button[title="Abrir a página do paciente"]')) {
      requestAnimationFrame(() => requestAnimationFrame(() => pronto(performance.now())))
    } else requestAnimationFrame(olhar)
  }
  olhar()`

// The whole query lands in the field as its last keystroke would; then the frame after its hits.
const BUSCA = `const [consulta, pronto] = arguments
  const campo = document.querySelector('[placeholder="Buscar paciente ou documento"]')
  const definir = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set
  const achados = () => [...document.querySelectorAll('aside h3')].find((h) => h.textContent.startsWith('Nos documentos'))
  definir.call(campo, '')
  campo.dispatchEvent(new Event('input', { bubbles: true }))
  // The previous hits go with the emptied field once its effects ran: a frame or a few.
  const vazio = () => {
    if (achados()) return requestAnimationFrame(vazio)
    definir.call(campo, consulta)
    campo.dispatchEvent(new Event('input', { bubbles: true }))
    const inicio = performance.now()
    const olhar = () => {
      if (achados()) requestAnimationFrame(() => pronto(performance.now() - inicio - 300))
      else requestAnimationFrame(olhar)
    }
    olhar()
  }
  requestAnimationFrame(vazio)`

// The pdf.js worker's start alone: from its creation to its first message, which it sends once
// its module has loaded; then it is ended.
const TRABALHADOR = `const [endereco, pronto] = arguments
  const inicio = performance.now()
  const trabalhador = new Worker(endereco, { type: 'module' })
  trabalhador.onmessage = () => {
    pronto(performance.now() - inicio)
    trabalhador.terminate()
  }`

// A click on the PDF's row, then the frame in which page 1's canvas holds its drawing.
const PDF = `const [pronto] = arguments
  const linha = [...document.querySelectorAll('aside div.truncate')].find((d) => d.textContent === '📄 Cinquenta páginas')
  const inicio = performance.now()
  linha.click()
  const olhar = () => {
    const tela = [...document.querySelectorAll('canvas[data-pagina="1"]')].find((c) => c.getClientRects().length)
    if (tela && tela.width > 0) {
      const pixel = tela.getContext('2d').getImageData(Math.floor(tela.width / 2), Math.floor(tela.height / 2), 1, 1).data
      if (pixel[3] > 0) return pronto(performance.now() - inicio)
    }
    requestAnimationFrame(olhar)
  }
  olhar()`

const TRABALHADOR_PDF = '/assets/' + fs.readdirSync(path.join(import.meta.dirname, '..', 'ui', 'dist', 'assets')).find((n) => /^pdf\.worker.*\.mjs$/.test(n))

const pacientes = ['Pacientes', 'Encerrados'].flatMap((area) => fs.readdirSync(path.join(cofre, area)))
// A folder of its own that the list shows first, holding the 50-page PDF.
const caminhoDoPdf = 'Pacientes/AAA Bancada do PDF (2024-01)/2024-01-01 Cinquenta páginas.pdf'
fs.mkdirSync(path.dirname(path.join(cofre, caminhoDoPdf)), { recursive: true })
fs.writeFileSync(path.join(cofre, caminhoDoPdf), pdfDePaginas(Array.from({ length: 50 }, () => [595, 842])))

const app = await iniciarApp({ config: { pasta_cofre: cofre } })
try {
  const { driver } = app
  await driver.manage().setTimeouts({ script: 60_000 })
  await achar(driver, 'Nenhum documento aberto', 'p')

  const lista = []
  for (let i = 0; i < vezes; i++) {
    await driver.navigate().refresh()
    lista.push(await driver.executeAsyncScript(LISTA))
  }

  const busca = []
  await driver.executeAsyncScript(BUSCA, CONSULTAS[0]) // the first search warms the disk cache
  for (let i = 0; i < vezes; i++) {
    for (const consulta of CONSULTAS) busca.push(await driver.executeAsyncScript(BUSCA, consulta))
  }

  // The core's share: the same commands timed from the page, without any drawing.
  const comando = `const [ponte, nome, argumentos, pronto] = arguments
    import(ponte).then(async (m) => { const inicio = performance.now(); await m.invocar(nome, argumentos); pronto(performance.now() - inicio) })`
  const nucleoLista = []
  const nucleoBusca = []
  for (let i = 0; i < vezes; i++) {
    nucleoLista.push(await driver.executeAsyncScript(comando, PONTE, 'pacientes_cofre', {}))
    for (const termo of CONSULTAS) nucleoBusca.push(await driver.executeAsyncScript(comando, PONTE, 'buscar', { termo }))
  }

  const pdf = []
  // The search field still holds the last query: empty it, then unfold the first folder.
  await driver.executeScript(`const campo = document.querySelector('[placeholder="Buscar paciente ou documento"]')
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(campo, '')
    campo.dispatchEvent(new Event('input', { bubbles: true }))`)
  await esperar(() => driver.executeScript(`const b = document.querySelector('aside button[aria-label="Mostrar documentos"]'); b?.click(); return !!b`), 'the first folder')
  await esperar(() => driver.executeScript(`return [...document.querySelectorAll('aside div.truncate')].some((d) => d.textContent === '📄 Cinquenta páginas')`), 'the PDF row')
  for (let i = 0; i < vezes; i++) {
    pdf.push(await driver.executeAsyncScript(PDF))
    await driver.executeScript(`[...document.querySelectorAll('.dv-tab')].find((t) => t.textContent.startsWith('Cinquenta páginas'))?.querySelector('.dv-default-tab-action')?.click()`)
    await driver.sleep(300)
  }
  // The PDF's two waits before pdf.js can parse it, each alone: the core's reading of the bytes,
  // and the start of a pdf.js worker (the viewer starts both at once).
  const nucleoPdf = []
  const trabalhadorPdf = []
  for (let i = 0; i < vezes; i++) {
    nucleoPdf.push(await driver.executeAsyncScript(comando, PONTE, 'ler_pdf', { caminho: caminhoDoPdf }))
    trabalhadorPdf.push(await driver.executeAsyncScript(TRABALHADOR, TRABALHADOR_PDF))
  }

  console.log(`workspace on ${pacientes.length} patients, ${vezes} runs each (${busca.length} searches)`)
  mostrar('patient list, page load to first paint', lista, 300)
  mostrar('  of which pacientes_cofre alone', nucleoLista, 300)
  mostrar('search, last keystroke to painted hits - 300', busca, 150)
  mostrar('  of which buscar alone', nucleoBusca, 150)
  mostrar('50-page PDF, click to first painted page', pdf, 500)
  mostrar('  of which ler_pdf alone', nucleoPdf, 500)
  mostrar("  of which a pdf.js worker's start alone", trabalhadorPdf, 500)
} finally {
  await app.encerrar()
}
