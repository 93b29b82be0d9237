// Printing in the real program: under automation, COFRE_AUTOMACAO_IMPRESSAO makes every print of
// a page write that PDF file without a dialog. What the page marks for printing is checked in the
// file with poppler's tools: the paper, the text, and the pixels. A letter prints the same from a
// tab of the main window, among other tabs, as from a document window the program opens itself.
// And once through the print dialog a person gets, answered with real keys, to a file.

import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import {
  abrirNaAba,
  achar,
  dialogosX,
  esconderPorOcioso,
  esperar,
  focarDialogo,
  iniciarApp,
  pdfInteiro,
  removerPasta,
  veuAoImprimir,
  xdotool,
} from './apoio.mjs'
import { pngDeUmaCor } from './pixels.mjs'

const PARAGRAFOS = 40

// A letter long enough for two pages: a letterhead above the title, a highlighted value, place and
// date, and a signature line.
const CARTA = [
  'Clínica Ruzud\\',
  'Rua das Flores, 10',
  '',
  '# Declaração',
  '',
  'Declaro que ==Ana Souza== esteve em atendimento nesta data.',
  '',
  ...Array.from({ length: PARAGRAFOS }, (_, i) => `Parágrafo ${i + 1} do texto da declaração, escrito para encher a página.\n`),
  'São Paulo, 2 de maio de 2026',
  '',
  '________________ Beatriz Lima',
  '',
].join('\n')

// A one-page letter of the same parts, with lines long enough to fill the text column.
const PARAGRAFOS_CURTA = Array.from(
  { length: 6 },
  (_, i) => `Parágrafo ${i + 1} do atestado, com uma linha longa o bastante para chegar à margem direita da folha impressa.`,
)
const CARTA_CURTA = [
  'Clínica Ruzud\\',
  'Rua das Flores, 10',
  '',
  '# Atestado',
  '',
  ...PARAGRAFOS_CURTA.flatMap((p) => [p, '']),
  'São Paulo, 2 de maio de 2026',
  '',
  '________________ Beatriz Lima',
  '',
].join('\n')

// A letter written in another editor, with HTML: a letterhead, a table, details, a comment (the
// writer's note, never printed) and a place-and-date line; an item whose summary and body stand
// inline, a table nested in a cell, and a table line with the vault's logo and a link.
const LOCAL_E_DATA = '<p align="right">Belo Horizonte, 18 de julho de 2025.</p>'
const LOGO_DO_COFRE = 'anexos/logo.png'
const SITE = 'https://institutodovale.exemplo'
const CARTA_HTML = [
  '<div align="center">',
  '<strong>Consultório Ruzud</strong><br>',
  'Rua das Flores, 10',
  '</div>',
  '',
  '# Declaração',
  '',
  'Declaro que Ana Souza compareceu à consulta nesta data.',
  '',
  '- Documentos entregues: <details><summary>receitas</summary>2 vias</details>',
  '',
  `| ![Logo](${LOGO_DO_COFRE}) | Instituto do Vale · [site](${SITE}) |`,
  '| :---: | --- |',
  '| CRP 04/1234 | Atendimento<br>infantil |',
  '',
  '<table>',
  '<tr><td>Atenção</td><td>',
  '<table>',
  '<tr><td>Seletiva</td><td>TAS</td></tr>',
  '<tr><td>Sustentada</td><td>CPT-II</td></tr>',
  '</table>',
  '</td></tr>',
  '</table>',
  '',
  '<table>',
  '<tr><th>Dose</th><th>Horário</th></tr>',
  '<tr><td>500 mg</td><td>8h</td></tr>',
  '</table>',
  '',
  '<details>',
  '<summary>Orientações ao paciente</summary>',
  'Tomar após as refeições.',
  '</details>',
  '',
  '<!-- não imprimir: conferir o convênio -->',
  '',
  LOCAL_E_DATA,
  '',
  '________________ Beatriz Lima',
  '',
].join('\n')

// Lab results written in another editor: a letterhead with a logo from the web, links in a
// contact line, an exponent in a line of Markdown and in an HTML table with a caption.
const LOGO = 'https://clinicaviverbem.exemplo/img/logo.png'
const EMAIL = 'mailto:contato@viverbem.exemplo'
const AGENDA = 'https://viverbem.exemplo/agenda'
const LEGENDA = 'Tabela 1 — Hemograma'
const CARTA_RESULTADOS = [
  `<div align="center"><img src="${LOGO}" width="120"><br><b>Clínica Viver Bem</b></div>`,
  '',
  '# Resultados de exames',
  '',
  `<p>Contato: <a href="${EMAIL}">e-mail da clínica</a> · <a href="${AGENDA}">agenda on-line</a></p>`,
  '',
  'Referência dos leucócitos: 4,0 a 11,0 x 10<sup>3</sup>/µL.',
  '',
  '<table>',
  `<caption>${LEGENDA}</caption>`,
  '<tr><th>Exame</th><th>Resultado</th></tr>',
  '<tr><td>Leucócitos</td><td>7,2 x 10<sup>3</sup>/µL</td></tr>',
  '<tr><td>Hemoglobina</td><td>13,5 g/dL</td></tr>',
  '</table>',
  '',
].join('\n')

const COR_DO_LOGO = [200, 30, 40]

// 20 mm side margins and an 18 mm top margin of an A4 page, in points.
const MARGEM_LADO = 56.7
const MARGEM_TOPO = 51
const LARGURA_A4 = 595.3
const ALTURA_A4 = 841.9

// The document window of `caminho`, opened by the program and made the driver's window.
async function abrirJanelaDo(app, caminho) {
  assert.deepEqual((await app.invocar('abrir_janela', { caminho })).ok, null)
  await esperar(async () => {
    for (const alca of await app.driver.getAllWindowHandles()) {
      await app.driver.switchTo().window(alca)
      if (new URL(await app.driver.getCurrentUrl()).searchParams.get('doc') === caminho) return true
    }
    return false
  }, `the window of ${caminho}`)
}

// The pixels of a binary PPM (P6) image.
function lerPpm(arquivo) {
  const dados = fs.readFileSync(arquivo)
  const cabecalho = dados.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/)
  assert.ok(cabecalho, 'a PPM image')
  const [largura, altura] = [Number(cabecalho[1]), Number(cabecalho[2])]
  return { largura, altura, pixels: dados.subarray(cabecalho[0].length) }
}

// What the next print writes: waited for, read with poppler's tools (its text, each page's words
// with their boxes in points, each page's pixels at 60 dpi), then removed for the print after it.
async function lerImpressao(pdf, pasta) {
  const info = await pdfInteiro(pdf)
  const texto = execFileSync('pdftotext', [pdf, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ')
  const paginas = execFileSync('pdftotext', ['-bbox', pdf, '-'], { encoding: 'utf8' })
    .split('<page ')
    .slice(1)
    .map((pagina) =>
      [...pagina.matchAll(/xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</g)].map((m) => ({
        xMin: Number(m[1]),
        yMin: Number(m[2]),
        xMax: Number(m[3]),
        yMax: Number(m[4]),
        palavra: m[5],
      })),
    )
  const imagem = path.join(pasta, 'pagina')
  execFileSync('pdftoppm', ['-r', '60', pdf, imagem])
  const imagens = paginas.map((_, i) => {
    const arquivo = fs.readdirSync(pasta).find((n) => new RegExp(`^pagina-0*${i + 1}\\.ppm$`).test(n))
    const lida = lerPpm(path.join(pasta, arquivo))
    fs.rmSync(path.join(pasta, arquivo))
    return lida
  })
  fs.rmSync(pdf)
  return { info, texto, paginas, imagens }
}

// A print of CARTA as it must be: on two A4 pages the letter's parts, nothing of the window around
// it (`daJanela`, the window's texts the letter does not hold), and the text filling the page inside
// 20 mm side margins (56.7 pt): the justified body text starts at the left margin, not at the
// screen sheet's padding.
function conferirCarta({ info, texto, paginas }, daJanela) {
  assert.match(info, /^Page size:\s+595(\.\d+)? x 84[12](\.\d+)? pts \(A4\)$/m)
  assert.match(info, /^Pages:\s+2$/m)
  for (const trecho of ['Clínica Ruzud', 'DECLARAÇÃO', 'Declaro que Ana Souza esteve', `Parágrafo ${PARAGRAFOS} do texto`, 'Beatriz Lima']) {
    assert.ok(texto.includes(trecho), `the PDF holds ${JSON.stringify(trecho)}`)
  }
  for (const trecho of ['Imprimir', 'Salvar como modelo', 'Versões', ...daJanela]) {
    assert.ok(!texto.includes(trecho), `the PDF holds nothing of ${JSON.stringify(trecho)}`)
  }
  const paragrafo = paginas[0].filter((p) => p.palavra === 'Parágrafo')
  assert.ok(paragrafo.length > 5)
  for (const p of paragrafo) assert.ok(Math.abs(p.xMin - MARGEM_LADO) < 1.5, `"Parágrafo" starts at ${p.xMin} pt`)
}

// The places of a page, in points, where a pixel is not white: a grey block below or around the
// text, or anything printed in the margins, shows here.
function manchasForaDoTexto({ largura, altura, pixels }, palavras) {
  const ponto = 72 / 60
  const fimDoTexto = Math.max(...palavras.map((p) => p.yMax))
  const manchas = []
  for (let y = 0; y < altura; y++) {
    for (let x = 0; x < largura; x++) {
      const [xPt, yPt] = [x * ponto, y * ponto]
      const fora = yPt < MARGEM_TOPO - 4 || yPt > fimDoTexto + 4 || xPt < MARGEM_LADO - 4 || xPt > LARGURA_A4 - MARGEM_LADO + 4
      const i = (y * largura + x) * 3
      if (fora && pixels[i] + pixels[i + 1] + pixels[i + 2] < 3 * 255) manchas.push([Math.round(xPt), Math.round(yPt)])
    }
  }
  return manchas
}

// Clicks the "Imprimir / PDF" of the tab holding the editing area `editor`, not that of a document
// open beside it: the nearest one among the editor's ancestors. The page's own click, which is no
// input to its idle timer and reaches the button under the idle veil too.
const imprimirDaAba = (driver, editor) =>
  driver.executeScript(
    `let e = arguments[0]
     while (![...e.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Imprimir / PDF')) e = e.parentElement
     ;[...e.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Imprimir / PDF').click()`,
    editor,
  )

// The texts of a window besides its letter's editing area `editor`, shown or in a hidden tab, that
// the letter does not hold (the formatting buttons' single letters occur in any text).
const textosForaDaCarta = async (driver, editor, carta) =>
  (
    await driver.executeScript(
      `const [editor] = arguments
       const textos = []
       const nos = document.createTreeWalker(document.querySelector('#raiz'), NodeFilter.SHOW_TEXT)
       while (nos.nextNode()) if (!editor.contains(nos.currentNode)) textos.push(nos.currentNode.data.trim())
       return textos`,
      editor,
    )
  ).filter((texto) => texto.length >= 3 && !carta.includes(texto))

describe('printing to the automation PDF', () => {
  let app
  let pasta
  let pdf
  const documento = 'Pacientes/Ana Souza/Declaração.md'
  const atestado = 'Pacientes/Ana Souza/Atestado.md'
  const timbrada = 'Pacientes/Ana Souza/Carta timbrada.md'
  const resultados = 'Pacientes/Ana Souza/Resultados.md'
  // The document `nome` of the patient's page opened in a tab of the main window, made the
  // driver's window: that window's handle and the tab's editing area, once it holds `trecho`.
  const abaDo = async (nome, trecho) => {
    const { driver } = app
    const principal = await esperar(async () => {
      for (const alca of await driver.getAllWindowHandles()) {
        await driver.switchTo().window(alca)
        if (!new URL(await driver.getCurrentUrl()).searchParams.get('doc')) return alca
      }
      return null
    }, 'the main window')
    await driver.executeScript(`document.querySelector(arguments[0]).click()`, `[title="${nome} (clique duplo para renomear)"]`)
    const editor = await esperar(
      () => driver.executeScript(`return [...document.querySelectorAll('.editor')].find((e) => e.textContent.includes(arguments[0]))`, trecho),
      `${nome} in its tab`,
    )
    return { principal, editor }
  }
  const janelaDo = (caminho) => abrirJanelaDo(app, caminho)
  before(async () => {
    pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'cofre-impressao-'))
    pdf = path.join(pasta, 'impressao.pdf')
    const cofre = path.join(pasta, 'Cofre')
    fs.mkdirSync(path.join(cofre, path.dirname(documento)), { recursive: true })
    fs.writeFileSync(path.join(cofre, documento), CARTA)
    fs.writeFileSync(path.join(cofre, atestado), CARTA_CURTA)
    fs.writeFileSync(path.join(cofre, timbrada), CARTA_HTML)
    fs.mkdirSync(path.join(cofre, path.dirname(timbrada), 'anexos'))
    fs.writeFileSync(path.join(cofre, path.dirname(timbrada), LOGO_DO_COFRE), pngDeUmaCor(80, 40, COR_DO_LOGO))
    fs.writeFileSync(path.join(cofre, resultados), CARTA_RESULTADOS)
    fs.writeFileSync(path.join(cofre, 'Pacientes/Ana Souza/Relatório.md'), '# Relatório\n\nEvolução do acompanhamento.\n')
    app = await iniciarApp({ config: { pasta_cofre: cofre }, disco: '1', ambiente: { COFRE_AUTOMACAO_IMPRESSAO: pdf } })
    await esperar(() => app.driver.executeScript("return document.querySelector('#raiz header') !== null"), 'the main window')
  })
  after(async () => {
    await app?.encerrar()
    if (pasta) removerPasta(pasta)
  })

  it('shows the page sheet and the letter\'s parts on screen by the own rules, over the reset', async () => {
    const medidas = await app.driver.executeScript(`
      const area = document.createElement('div');
      area.style.width = '1000px';
      area.innerHTML = '<div class="editor"><div class="tiptap"><p class="folha-timbre">Clínica</p><h1>Título</h1>' +
        '<p>Texto <mark>Ana</mark></p><ul><li><p>item</p></li></ul><p class="folha-local-data">Cidade</p>' +
        '<p class="folha-assinatura">________ Nome</p></div></div>';
      document.body.append(area);
      const estilo = (seletor) => getComputedStyle(area.querySelector(seletor));
      const folha = estilo('.tiptap'), timbre = estilo('.folha-timbre');
      const resultado = {
        folha: [area.querySelector('.tiptap').offsetWidth, folha.padding, folha.backgroundColor, folha.fontFamily, folha.fontSize, folha.lineHeight],
        paragrafo: [estilo('p:not([class])').textAlign, estilo('p:not([class])').marginTop],
        titulo: [estilo('h1').textTransform, estilo('h1').textAlign, estilo('h1').fontSize],
        timbre: [timbre.textAlign, timbre.fontSize, timbre.marginTop, timbre.borderBottom],
        localData: [estilo('.folha-local-data').textAlign, estilo('.folha-local-data').marginTop],
        assinatura: [estilo('.folha-assinatura').maxWidth, estilo('.folha-assinatura').marginTop, estilo('.folha-assinatura').textAlign],
        destaque: [estilo('mark').backgroundColor, estilo('mark').boxShadow],
        lista: estilo('ul').listStyleType,
        mesa: estilo('.editor').backgroundColor,
      };
      area.remove();
      return resultado`)
    assert.deepEqual(medidas, {
      folha: [794, '64px 76px 72px', 'rgb(255, 255, 255)', 'Cambria, Georgia, "Times New Roman", serif', '15.5px', '26.35px'],
      paragrafo: ['justify', '10px'],
      titulo: ['uppercase', 'center', '18.4px'],
      timbre: ['center', '12.5px', '0px', '2px solid rgb(31, 98, 92)'],
      localData: ['right', '40px'],
      assinatura: ['416px', '48px', 'center'],
      destaque: ['rgb(254, 243, 198)', 'rgb(255, 210, 54) 0px -2px 0px 0px inset'],
      lista: 'disc',
      mesa: 'rgb(238, 240, 240)',
    })
  })

  it('prints a letter from a tab of the main window, beside other tabs, as from its document window: one page, whole lines, at the margins, nothing else', async () => {
    const { driver } = app
    // The letter in a tab, behind it the patient's page, and a second document beside.
    await (await achar(driver, 'Ana Souza', 'span')).click()
    await achar(driver, 'Ana Souza', 'h1')
    await driver.executeScript(`document.querySelector('[aria-label="Mostrar documentos"]')?.click()`)
    const linha = (nome) => `[title="${nome} (clique duplo para renomear)"]`
    await (await esperar(() => driver.executeScript(`return document.querySelector(arguments[0])`, linha('Atestado.md')), 'the letter\'s row')).click()
    await achar(driver, 'Atestado · Ana Souza', '.dv-tab .dv-default-tab-content')
    await driver.executeScript(`document.querySelector(arguments[0]).parentElement.querySelector('[title^="Abrir ao lado"]').click()`, linha('Relatório.md'))
    await esperar(() => driver.executeScript("return document.querySelectorAll('.dv-groupview').length === 2 && document.querySelectorAll('.tiptap').length === 2"), 'the second document beside')
    const editorDaCarta = () =>
      driver.executeScript(`return [...document.querySelectorAll('.editor')].find((e) => e.textContent.includes('Parágrafo 1 do atestado'))`)
    const editor = await esperar(editorDaCarta, 'the letter in its tab')
    const naTela = () => driver.executeScript('const r = arguments[0].getBoundingClientRect(); return [r.left, r.top, r.width, r.height]', editor)
    const antes = await naTela()
    assert.ok(antes[0] > 250, `the letter's tab is right of the patient column, at ${antes[0]} px`)
    const foraDaCarta = await textosForaDaCarta(driver, editor, CARTA_CURTA)
    assert.ok(['Relatório', 'Evolução do acompanhamento.', 'Página e sessões'].every((t) => foraDaCarta.includes(t)), foraDaCarta.join(' | '))

    // Its own "Imprimir / PDF", not the one of the document beside.
    await imprimirDaAba(driver, editor)
    const daAba = await lerImpressao(pdf, pasta)
    await esperar(() => driver.executeScript("return document.querySelectorAll('.imprimindo, .imprimir-esta').length === 0"), 'the print marks to go')
    // The tab area is laid out again as before the print.
    assert.deepEqual(await naTela(), antes)

    // The window closed below lingers while its page saves, still listed among the driver's.
    const principal = await driver.getWindowHandle()
    await janelaDo(atestado)
    await esperar(() => driver.executeScript("return document.querySelector('.tiptap .folha-assinatura') !== null"), 'the letter in its window')
    await (await achar(driver, 'Imprimir / PDF')).click()
    const daJanela = await lerImpressao(pdf, pasta)
    await driver.close()
    await driver.switchTo().window(principal)

    for (const [onde, impressao] of [['tab', daAba], ['document window', daJanela]]) {
      assert.match(impressao.info, /^Pages:\s+1$/m, onde)
      const palavras = impressao.paginas[0]
      // Every line whole, the place and date line included.
      for (const trecho of [...PARAGRAFOS_CURTA, 'Clínica Ruzud', 'ATESTADO', 'São Paulo, 2 de maio de 2026', '________________ Beatriz Lima']) {
        assert.ok(impressao.texto.includes(trecho), `the ${onde}'s PDF holds ${JSON.stringify(trecho)}`)
      }
      for (const trecho of foraDaCarta) assert.ok(!impressao.texto.includes(trecho), `the ${onde}'s PDF holds nothing of ${JSON.stringify(trecho)}`)
      // The text fills the page inside its margins: the justified lines from the left margin to
      // the right one, place and date at the right one, the first line below the top margin.
      const inicios = palavras.filter((p) => p.palavra === 'Parágrafo')
      assert.equal(inicios.length, PARAGRAFOS_CURTA.length)
      for (const p of inicios) assert.ok(Math.abs(p.xMin - MARGEM_LADO) < 1.5, `"Parágrafo" starts at ${p.xMin} pt in the ${onde}'s PDF`)
      const direita = Math.max(...palavras.map((p) => p.xMax))
      assert.ok(Math.abs(direita - (LARGURA_A4 - MARGEM_LADO)) < 1.5, `the text ends at ${direita} pt in the ${onde}'s PDF`)
      assert.ok(Math.abs(palavras.find((p) => p.palavra === '2026').xMax - direita) < 0.5, `place and date end at the right margin in the ${onde}'s PDF`)
      const topo = Math.min(...palavras.map((p) => p.yMin))
      assert.ok(topo >= MARGEM_TOPO && topo < 60, `the first line starts at ${topo} pt in the ${onde}'s PDF`)
      assert.deepEqual(manchasForaDoTexto(impressao.imagens[0], palavras).slice(0, 5), [], `the ${onde}'s page is white outside its text`)
    }
    // The same sheet from both: the same words at the same places.
    assert.deepEqual(daAba.paginas, daJanela.paginas)
  })

  it('writes an A4 PDF of the marked element only: its text, within the margins, without the highlight', async () => {
    await janelaDo(documento)
    const editor = await esperar(
      () => app.driver.executeScript("return document.querySelector('.tiptap mark') && document.querySelector('.editor')"),
      'the letter in the editor',
    )
    // What the window shows besides the letter must not print: the toolbar and the bars around.
    const daJanela = await textosForaDaCarta(app.driver, editor, CARTA)
    assert.ok(daJanela.length > 0)
    // On screen the value is highlighted and the letter takes its layout.
    assert.deepEqual(
      await app.driver.executeScript(`return [getComputedStyle(document.querySelector('.tiptap mark')).backgroundColor,
        ...['.folha-timbre', '.folha-local-data', '.folha-assinatura'].map((s) => document.querySelector('.tiptap ' + s)?.textContent)]`),
      ['rgb(254, 243, 198)', 'Clínica RuzudRua das Flores, 10', 'São Paulo, 2 de maio de 2026', '________________ Beatriz Lima'],
    )
    await (await achar(app.driver, 'Imprimir / PDF')).click()
    const impressao = await lerImpressao(pdf, pasta)
    const { paginas, imagens } = impressao
    conferirCarta(impressao, daJanela)

    const palavras = paginas[0]
    const topo = Math.min(...palavras.map((p) => p.yMin))
    assert.ok(topo >= MARGEM_TOPO && topo < 60, `the first line starts below the 18 mm top margin, at ${topo} pt`)

    // No pixel of the highlight's colours (amber 100 and its amber 300 line), and a white page.
    const { largura, altura, pixels } = imagens[0]
    const perto = (i, [r, g, b]) => Math.abs(pixels[i] - r) + Math.abs(pixels[i + 1] - g) + Math.abs(pixels[i + 2] - b) < 24
    let amarelos = 0
    let escuros = 0
    for (let i = 0; i < largura * altura * 3; i += 3) {
      if (perto(i, [0xfe, 0xf3, 0xc6]) || perto(i, [0xff, 0xd2, 0x36])) amarelos++
      if (pixels[i] + pixels[i + 1] + pixels[i + 2] < 200) escuros++
    }
    assert.equal(amarelos, 0)
    assert.ok(escuros > 500, 'the page shows text')
    // Both pages white outside their text: the last one too, below its end.
    for (const [i, imagem] of imagens.entries()) assert.deepEqual(manchasForaDoTexto(imagem, paginas[i]).slice(0, 5), [], `page ${i + 1}`)

    // The marks are gone once the print is over.
    await esperar(
      () => app.driver.executeScript("return document.querySelectorAll('.imprimindo, .imprimir-esta').length === 0"),
      'the print marks to go',
    )
  })

  it('prints a link as its text only, no comment, and a highlight as plain text', async () => {
    const carta = 'Pacientes/Ana Souza/Encaminhamento.md'
    fs.writeFileSync(path.join(pasta, 'Cofre', carta), [
      'Encaminho ==Ana Souza== ao [serviço de neurologia](https://hospital.exemplo.org.br/neuro "Neurologia infantil") <!-- não compartilhar com a escola --> para avaliação.',
      '',
      '<!--',
      'nota privada: rever em junho',
      '-->',
      '',
      'São Paulo, 3 de maio de 2026',
      '',
    ].join('\n'))
    fs.rmSync(pdf, { force: true })
    assert.deepEqual((await app.invocar('abrir_janela', { caminho: carta })).ok, null)
    await esperar(async () => {
      for (const alca of await app.driver.getAllWindowHandles()) {
        await app.driver.switchTo().window(alca)
        if (decodeURIComponent(await app.driver.getCurrentUrl()).includes('Encaminhamento')) return true
      }
      return false
    }, 'the letter\'s window')
    await esperar(() => app.driver.executeScript("return document.querySelector('.tiptap mark') !== null"), 'the letter in the editor')
    // On screen the comments are there, muted.
    assert.deepEqual(
      await app.driver.executeScript("return [...document.querySelectorAll('.tiptap .trecho-html, .tiptap .bloco-guardado')].map((e) => getComputedStyle(e).display)"),
      ['inline', 'block'],
    )
    await (await achar(app.driver, 'Imprimir / PDF')).click()
    const { texto, imagens } = await lerImpressao(pdf, pasta)
    assert.ok(texto.includes('Encaminho Ana Souza ao serviço de neurologia para avaliação.'), texto)
    assert.ok(texto.includes('São Paulo, 3 de maio de 2026'), texto)
    for (const trecho of ['hospital.exemplo', 'Neurologia infantil', '](', 'compartilhar', 'nota privada', '<!--', '-->']) {
      assert.ok(!texto.includes(trecho), `the PDF holds nothing of ${JSON.stringify(trecho)}`)
    }
    const { largura, altura, pixels } = imagens[0]
    let amarelos = 0
    for (let i = 0; i < largura * altura * 3; i += 3) {
      const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]]
      if (r > 200 && g > 190 && b < 210 && r - b > 40) amarelos++
    }
    assert.equal(amarelos, 0, 'the highlight prints as plain text')
  })

  it('prints a letter\'s HTML as on screen, its comment left out, from a tab and from its window, and its place and date can be edited', async () => {
    const { driver } = app
    // The vault's logo in the table's line, read and shown as the image.
    const logoMostrado = () =>
      driver.executeScript("const img = document.querySelector('.tiptap pre img.imagem-cofre'); return img !== null && img.complete && img.naturalWidth === 80")
    const { principal, editor } = await abaDo('Carta timbrada.md', 'Orientações ao paciente')
    await esperar(logoMostrado, 'the logo in the tab')
    await imprimirDaAba(driver, editor)
    const daAba = await lerImpressao(pdf, pasta)

    await janelaDo(timbrada)
    await esperar(() => driver.executeScript("return document.querySelector('.tiptap .folha-assinatura') !== null"), 'the letter in its window')
    await esperar(logoMostrado, 'the logo in the window')
    await (await achar(driver, 'Imprimir / PDF')).click()
    const daJanela = await lerImpressao(pdf, pasta)

    for (const [onde, impressao] of [['tab', daAba], ['document window', daJanela]]) {
      for (const trecho of ['Consultório Ruzud', 'Rua das Flores, 10', 'DECLARAÇÃO', 'Orientações ao paciente', 'Tomar após as refeições.', 'Belo Horizonte, 18 de julho de 2025.', 'Beatriz Lima',
        'Documentos entregues: receitas 2 vias', 'Instituto do Vale · site']) {
        assert.ok(impressao.texto.includes(trecho), `the ${onde}'s PDF holds ${JSON.stringify(trecho)}: ${impressao.texto}`)
      }
      const palavras = impressao.paginas.flat().map((p) => p.palavra)
      for (const celula of ['Dose', 'Horário', 'Seletiva', 'TAS', 'Sustentada', 'CPT-II', 'Atendimento', 'infantil']) {
        assert.ok(palavras.includes(celula), `the ${onde}'s PDF holds the word ${celula}: ${palavras.join(' ')}`)
      }
      for (const trecho of ['conferir', 'convênio', '<!--', '<p', '<br', 'align', 'summary', LOGO_DO_COFRE, 'institutodovale', '](']) {
        assert.ok(!impressao.texto.includes(trecho), `the ${onde}'s PDF holds nothing of ${JSON.stringify(trecho)}`)
      }
      // The logo drawn: a block of its colour, as wide and high as the image at 60 dpi.
      const [r, g, b] = COR_DO_LOGO
      const doLogo = impressao.imagens.reduce((soma, { pixels }) => {
        for (let i = 0; i < pixels.length; i += 3) if (Math.abs(pixels[i] - r) + Math.abs(pixels[i + 1] - g) + Math.abs(pixels[i + 2] - b) < 30) soma++
        return soma
      }, 0)
      assert.ok(doLogo > 300, `the ${onde}'s PDF draws the logo: ${doLogo} pixels of its colour`)
    }

    // The place and date is text of the letter: typed into, it is saved, and the rest of the
    // file stays as it was written.
    await driver.executeScript(`const linha = [...document.querySelectorAll('.tiptap > p')].find((p) => p.textContent.startsWith('Belo Horizonte'))
      document.querySelector('.tiptap').focus()
      const faixa = document.createRange()
      faixa.selectNodeContents(linha)
      faixa.collapse(false)
      getSelection().removeAllRanges()
      getSelection().addRange(faixa)`)
    await driver.actions().sendKeys(' Revisto').perform()
    const arquivo = path.join(pasta, 'Cofre', timbrada)
    const esperado = CARTA_HTML.replace(LOCAL_E_DATA, 'Belo Horizonte, 18 de julho de 2025. Revisto')
    await esperar(() => fs.readFileSync(arquivo, 'utf8') === esperado, `the file to hold the edit: ${JSON.stringify(esperado)}`)
    await driver.close()
    await driver.switchTo().window(principal)
  })

  it('shows and prints a results letter\'s exponents raised without their tags and its table\'s caption; typed into, it keeps the logo, the links, the caption and the exponents', async () => {
    const { driver } = app
    const { editor } = await abaDo('Resultados.md', 'Hemoglobina')
    // Each exponent's foot stands above that of the digit before it, and no tag shows; the
    // caption stands above the table; the logo shows its note.
    const tela = await driver.executeScript(
      `const [editor, legendaDaTabela] = arguments
       const acima = [...editor.querySelectorAll('.tiptap sup')].map((sup) => {
         let texto = sup.previousSibling
         while (texto && (texto.nodeType !== 3 || texto.data === '')) texto = texto.previousSibling ?? texto.parentNode.previousSibling
         const antes = document.createRange()
         antes.setStart(texto, texto.data.length - 1)
         antes.setEnd(texto, texto.data.length)
         return [sup.textContent, antes.toString(), antes.getBoundingClientRect().bottom - sup.getBoundingClientRect().bottom]
       })
       const legenda = [...editor.querySelectorAll('.tiptap > p')].find((p) => p.textContent === legendaDaTabela)
       const tabela = editor.querySelector('.tiptap pre')
       return {
         acima,
         texto: editor.innerText,
         legendaAcima: legenda ? tabela.getBoundingClientRect().top - legenda.getBoundingClientRect().bottom : null,
         logo: [...editor.querySelectorAll('img.imagem-cofre')].map((img) => [img.alt, img.getAttribute('src')]),
       }`,
      editor,
      LEGENDA,
    )
    assert.equal(tela.acima.length, 2, JSON.stringify(tela.acima))
    for (const [expoente, base, altura] of tela.acima) {
      assert.deepEqual([expoente, base], ['3', '0'])
      assert.ok(altura >= 3, `the exponent's foot stands ${altura} px above its base's`)
    }
    for (const trecho of ['<sup', 'sup>', '<td', '<caption', LOGO]) assert.ok(!tela.texto.includes(trecho), `the editor shows ${JSON.stringify(trecho)}`)
    assert.ok(tela.legendaAcima !== null && tela.legendaAcima >= 0, `the caption above the table: ${tela.legendaAcima}`)
    assert.deepEqual(tela.logo, [['[imagem de fora do cofre não é mostrada]', null]])

    await imprimirDaAba(driver, editor)
    const { texto, paginas } = await lerImpressao(pdf, pasta)
    for (const trecho of [LEGENDA, 'Clínica Viver Bem', 'Contato: e-mail da clínica · agenda on-line', 'Leucócitos', 'Hemoglobina']) {
      assert.ok(texto.includes(trecho), `the PDF holds ${JSON.stringify(trecho)}: ${texto}`)
    }
    for (const trecho of ['sup>', '<sup', 'caption', 'viverbem.exemplo']) assert.ok(!texto.includes(trecho), `the PDF holds nothing of ${JSON.stringify(trecho)}`)
    // Printed raised too: each "3" of an exponent stands above the foot of the "10" before it.
    const palavras = paginas.flat()
    const pares = palavras.flatMap((base) => {
      const expoente = palavras.find((p) => p.palavra.startsWith('3') && Math.abs(p.xMin - base.xMax) < 2 && Math.abs(p.yMax - base.yMax) < 8)
      return base.palavra.endsWith('10') && expoente ? [[base, expoente]] : []
    })
    assert.equal(pares.length, 2, JSON.stringify(palavras.filter((p) => /10|3/.test(p.palavra))))
    for (const [base, expoente] of pares) {
      assert.ok(base.yMax - expoente.yMax > 2, `the exponent's foot at ${expoente.yMax} pt, its base's at ${base.yMax} pt`)
    }

    // Typed into in the clinic's name and in a cell of the table.
    const digitarDepois = async (trecho, teclas) => {
      await driver.executeScript(
        `const [editor, trecho] = arguments
         const nos = document.createTreeWalker(editor.querySelector('.tiptap'), NodeFilter.SHOW_TEXT)
         while (nos.nextNode() && !nos.currentNode.data.includes(trecho));
         editor.querySelector('.tiptap').focus()
         const faixa = document.createRange()
         faixa.setStart(nos.currentNode, nos.currentNode.data.indexOf(trecho) + trecho.length)
         getSelection().removeAllRanges()
         getSelection().addRange(faixa)`,
        editor,
        trecho,
      )
      await driver.actions().sendKeys(teclas).perform()
    }
    await digitarDepois('Viver Bem', ' Ltda.')
    await digitarDepois('13,5 g/dL', ' (jejum)')
    const arquivo = path.join(pasta, 'Cofre', resultados)
    const salvo = await esperar(() => {
      const lido = fs.readFileSync(arquivo, 'utf8')
      return lido.includes('Viver Bem Ltda.') && lido.includes('13,5 g/dL (jejum)') ? lido : null
    }, 'the file to hold both edits')
    for (const trecho of [`](${LOGO})`, EMAIL, AGENDA, LEGENDA, '4,0 a 11,0 x 10<sup>3</sup>/µL', '7,2 x 10<sup>3</sup>/µL']) {
      assert.ok(salvo.includes(trecho), `the file holds ${JSON.stringify(trecho)}: ${salvo}`)
    }
  })

  // The print dialog holds no script of the page, so the idle veil may come up while it is open
  // (in a vault without a password it is all the idle time does): the print is still the sheet.
  it('prints a tab\'s document, not the idle veil, when the veil is up', async () => {
    const { driver } = app
    const { editor } = await abaDo('Relatório.md', 'Evolução do acompanhamento.')
    await esconderPorOcioso(driver)
    assert.ok(await veuAoImprimir(driver, () => imprimirDaAba(driver, editor)), 'the veil up as the print began')
    const { texto } = await lerImpressao(pdf, pasta)
    for (const trecho of ['escondido', 'sem uso']) assert.ok(!texto.includes(trecho), `the PDF holds ${JSON.stringify(trecho)}: ${texto}`)
    for (const trecho of ['RELATÓRIO', 'Evolução do acompanhamento.']) assert.ok(texto.includes(trecho), `the PDF holds ${JSON.stringify(trecho)}: ${texto}`)
  })
})

// The other suites print with the declared fonts of the end-to-end run (tests/e2e/fontes.conf).
// Here the program gets the fonts of the machine it runs on, as a user's desktop gives them (a
// print stack's Nimbus Roman, a metric-compatible Liberation Serif, or DejaVu Serif alone may then
// take the sheet's "Times New Roman"), and the checks are those that hold with any font: A4 pages,
// every word inside the margins, the lines of the body from the left margin and the justified ones
// to the right one, nothing drawn outside the text, and the letter's words in their order. A PDF
// writer may draw a font as Type 3 glyphs, one by one, and a reader of such a page finds spaces
// between the letters of a spaced-out title: the words are looked for in the text with its spaces
// taken out, and in capitals, as the title prints.
describe('printing with the fonts of the machine', () => {
  let app
  let pasta
  let pdf
  // Each letter, with `justificada` when its body's lines reach the right margin.
  const cartas = [
    { caminho: 'Pacientes/Ana Souza/Declaração.md', carta: CARTA, justificada: false },
    { caminho: 'Pacientes/Ana Souza/Atestado.md', carta: CARTA_CURTA, justificada: true },
  ]
  // The words a reader sees of a letter's Markdown: without its marks (a line's closing "\", a
  // title's "#", a highlight's "=="), in capitals.
  const palavrasDa = (carta) =>
    carta
      .replace(/\\$/gm, '')
      .replace(/^# /gm, '')
      .replaceAll('==', '')
      .toLocaleUpperCase('pt-BR')
      .split(/\s+/)
      .filter(Boolean)
  before(async () => {
    pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'cofre-impressao-fontes-'))
    pdf = path.join(pasta, 'impressao.pdf')
    const cofre = path.join(pasta, 'Cofre')
    fs.mkdirSync(path.join(cofre, 'Pacientes/Ana Souza'), { recursive: true })
    for (const { caminho, carta } of cartas) fs.writeFileSync(path.join(cofre, caminho), carta)
    // Without the run's FONTCONFIG_FILE the program reads the system's own font configuration.
    app = await iniciarApp({ config: { pasta_cofre: cofre }, disco: '1', ambiente: { COFRE_AUTOMACAO_IMPRESSAO: pdf, FONTCONFIG_FILE: undefined } })
  })
  after(async () => {
    await app?.encerrar()
    if (pasta) removerPasta(pasta)
  })

  it('prints each letter on A4 pages, inside the margins, with all its words in order', async () => {
    const { driver } = app
    // Each letter's window, closed below, lingers while its page saves, still listed among the
    // driver's: the driver goes back to the main window by its own handle.
    const principal = await driver.getWindowHandle()
    for (const { caminho, carta, justificada } of cartas) {
      await abrirJanelaDo(app, caminho)
      await esperar(() => driver.executeScript("return document.querySelector('.tiptap .folha-assinatura') !== null"), 'the letter in its window')
      await (await achar(driver, 'Imprimir / PDF')).click()
      await pdfInteiro(pdf)
      // Every page's size (pdfinfo gives only the first one's unless asked for a range).
      const tamanhos = execFileSync('pdfinfo', ['-f', '1', '-l', '9999', pdf], { encoding: 'utf8' }).match(/^Page\s+\d+ size:.*$/gm)
      const { texto, paginas, imagens } = await lerImpressao(pdf, pasta)
      await driver.close()
      await driver.switchTo().window(principal)

      assert.equal(tamanhos.length, paginas.length, caminho)
      for (const tamanho of tamanhos) assert.match(tamanho, /size:\s+595(\.\d+)? x 84[12](\.\d+)? pts \(A4\)$/, caminho)
      const semEspacos = texto.replace(/\s+/g, '').toLocaleUpperCase('pt-BR')
      let desde = 0
      for (const palavra of palavrasDa(carta)) {
        const onde = semEspacos.indexOf(palavra, desde)
        assert.ok(onde >= 0, `${caminho}: the PDF holds ${JSON.stringify(palavra)} after what came before it: ${texto}`)
        desde = onde + palavra.length
      }
      for (const [i, palavras] of paginas.entries()) {
        const pagina = `${caminho}, page ${i + 1}`
        assert.ok(palavras.length > 0, pagina)
        for (const p of palavras) {
          const dentro = p.xMin > MARGEM_LADO - 1.5 && p.xMax < LARGURA_A4 - MARGEM_LADO + 1.5 && p.yMin >= MARGEM_TOPO && p.yMax < ALTURA_A4 - MARGEM_TOPO
          assert.ok(dentro, `${pagina}: ${JSON.stringify(p)} inside the margins`)
        }
        const inicios = palavras.filter((p) => p.palavra === 'Parágrafo')
        for (const p of inicios) assert.ok(Math.abs(p.xMin - MARGEM_LADO) < 1.5, `${pagina}: "Parágrafo" starts at ${p.xMin} pt`)
        assert.deepEqual(manchasForaDoTexto(imagens[i], palavras).slice(0, 5), [], `${pagina} is white outside its text`)
      }
      assert.ok(paginas[0].some((p) => p.palavra === 'Parágrafo'), caminho)
      if (justificada) {
        const direita = Math.max(...paginas[0].map((p) => p.xMax))
        assert.ok(Math.abs(direita - (LARGURA_A4 - MARGEM_LADO)) < 1.5, `${caminho}: the text ends at ${direita} pt`)
      }
    }
  })
})

// The print dialog a person gets (COFRE_AUTOMACAO_DIALOGO_DE_IMPRESSAO), answered with the keyboard
// by its structure, whatever the language of its words: in the printer list, which has the keyboard
// when the dialog opens, Down takes the first printer (in the virtual session, with no print server,
// the file printer is the only one); Tab and Space open the file's button, the toolkit's save dialog,
// where the file's path is typed over the name and Enter names it; back in the list, Enter on the
// chosen printer presses the dialog's print button, Escape closes the dialog. The pages are read
// back from that file.
describe('printing through the real print dialog', () => {
  let app
  let pasta
  before(async () => {
    pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'cofre-impressao-dialogo-'))
    const cofre = path.join(pasta, 'Cofre')
    fs.mkdirSync(path.join(cofre, 'Pacientes/Ana Souza'), { recursive: true })
    fs.writeFileSync(path.join(cofre, 'Pacientes/Ana Souza/Declaração.md'), CARTA)
    app = await iniciarApp({ config: { pasta_cofre: cofre }, disco: '1', ambiente: { COFRE_AUTOMACAO_DIALOGO_DE_IMPRESSAO: '1' } })
  })
  after(async () => {
    await app?.encerrar()
    if (pasta) removerPasta(pasta)
  })

  it('the file printer, the file named and the print button: the letter on two A4 pages at the margins, nothing else of the window', async () => {
    const { driver } = app
    const impressa = path.join(pasta, 'declaracao-impressa.pdf')
    await abrirNaAba(app, 'Ana Souza', 'Declaração')
    const editor = await esperar(
      () => driver.executeScript("return document.querySelector('.tiptap')?.textContent.includes('Beatriz Lima') && document.querySelector('.editor')"),
      'the letter in the editor',
    )
    const daJanela = await textosForaDaCarta(driver, editor, CARTA)
    await imprimirNoArquivo(driver, impressa, 'Return')

    conferirCarta(await lerImpressao(impressa, pasta), daJanela)
  })

  // What shows that nothing was printed: a print made after it through the dialog is written whole,
  // and the first file never appears.
  it('Escape, with the file printer and its file chosen, closes the dialog and prints nothing', async () => {
    const { driver } = app
    const cancelada = path.join(pasta, 'cancelada.pdf')
    const impressa = path.join(pasta, 'depois-da-cancelada.pdf')
    await abrirNaAba(app, 'Ana Souza', 'Declaração')
    await esperar(() => driver.executeScript("return document.querySelector('.tiptap')?.textContent.includes('Beatriz Lima')"), 'the letter in the editor')
    await imprimirNoArquivo(driver, cancelada, 'Escape')
    await imprimirNoArquivo(driver, impressa, 'Return')
    assert.match(await pdfInteiro(impressa), /Pages:\s+2\n/)
    assert.equal(fs.existsSync(cancelada), false, 'no file of the cancelled print')
  })

  // "Imprimir / PDF" in the current window, the file printer and `arquivo` chosen in the dialog,
  // then `tecla` in the printer list: Return prints, Escape cancels. Answers once the dialog has gone.
  async function imprimirNoArquivo(driver, arquivo, tecla) {
    await (await achar(driver, 'Imprimir / PDF')).click()
    const impressao = await focarDialogo('main')
    xdotool('key', '--delay', 40, 'Down', 'Tab', 'space')
    const nomear = await esperar(() => dialogosX().find((d) => d.sobreId === impressao)?.id, 'the dialog naming the file')
    xdotool('windowfocus', '--sync', nomear)
    xdotool('key', 'ctrl+a')
    xdotool('type', '--delay', 40, arquivo)
    xdotool('key', 'Return')
    await esperar(() => !dialogosX().some((d) => d.id === nomear), 'the file named')
    xdotool('windowfocus', '--sync', impressao)
    xdotool('key', '--delay', 40, 'shift+Tab', tecla)
    await esperar(() => dialogosX().length === 0, 'the print dialog to close')
  }
})
