// Printing in the real program: under automation, COFRE_AUTOMACAO_IMPRESSAO makes every print of
// a page write that PDF file without a dialog. What the page marks for printing is checked in the
// file with poppler's tools: the paper, the text, and the pixels. The print is made in a document
// window, one the program opens itself.

import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import { achar, esperar, iniciarApp, removerPasta } from './apoio.mjs'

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

// The pixels of a binary PPM (P6) image.
function lerPpm(arquivo) {
  const dados = fs.readFileSync(arquivo)
  const cabecalho = dados.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/)
  assert.ok(cabecalho, 'a PPM image')
  const [largura, altura] = [Number(cabecalho[1]), Number(cabecalho[2])]
  return { largura, altura, pixels: dados.subarray(cabecalho[0].length) }
}

describe('printing to the automation PDF', () => {
  let app
  let pasta
  let pdf
  const documento = 'Pacientes/Ana Souza/Declaração.md'
  before(async () => {
    pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'cofre-impressao-'))
    pdf = path.join(pasta, 'impressao.pdf')
    const cofre = path.join(pasta, 'Cofre')
    fs.mkdirSync(path.join(cofre, path.dirname(documento)), { recursive: true })
    fs.writeFileSync(path.join(cofre, documento), CARTA)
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

  it('writes an A4 PDF of the marked element only: its text, within the margins, without the highlight', async () => {
    assert.deepEqual((await app.invocar('abrir_janela', { caminho: documento })).ok, null)
    await esperar(async () => {
      for (const alca of await app.driver.getAllWindowHandles()) {
        await app.driver.switchTo().window(alca)
        if ((await app.driver.getCurrentUrl()).includes('?doc=')) return true
      }
      return false
    }, 'the document window')
    await esperar(() => app.driver.executeScript("return document.querySelector('.tiptap mark') !== null"), 'the letter in the editor')
    // What the window shows besides the letter must not print: the toolbar and the bars around.
    const daJanela = (await app.driver.executeScript(
      "const c = document.querySelector('#raiz').cloneNode(true); c.querySelector('.editor').remove(); return c.innerText"))
      .split('\n')
      .map((linha) => linha.trim())
      // The formatting buttons' single letters occur in any text.
      .filter((linha) => linha.length >= 3)
    assert.ok(daJanela.length > 0)
    // On screen the value is highlighted and the letter takes its layout.
    assert.deepEqual(
      await app.driver.executeScript(`return [getComputedStyle(document.querySelector('.tiptap mark')).backgroundColor,
        ...['.folha-timbre', '.folha-local-data', '.folha-assinatura'].map((s) => document.querySelector('.tiptap ' + s)?.textContent)]`),
      ['rgb(254, 243, 198)', 'Clínica RuzudRua das Flores, 10', 'São Paulo, 2 de maio de 2026', '________________ Beatriz Lima'],
    )
    await (await achar(app.driver, 'Imprimir / PDF')).click()
    const info = await esperar(() => {
      try {
        return execFileSync('pdfinfo', [pdf], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
      } catch {
        return null
      }
    }, 'a complete PDF')

    assert.match(info, /^Page size:\s+595(\.\d+)? x 84[12](\.\d+)? pts \(A4\)$/m)
    assert.match(info, /^Pages:\s+2$/m)

    const texto = execFileSync('pdftotext', [pdf, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ')
    for (const trecho of ['Clínica Ruzud', 'DECLARAÇÃO', 'Declaro que Ana Souza esteve', `Parágrafo ${PARAGRAFOS} do texto`, 'Beatriz Lima']) {
      assert.ok(texto.includes(trecho), `the PDF holds ${JSON.stringify(trecho)}`)
    }
    for (const trecho of ['Imprimir', 'Salvar como modelo', 'Versões', ...daJanela]) {
      assert.ok(!texto.includes(trecho), `the PDF holds nothing of ${JSON.stringify(trecho)}`)
    }

    // The text fills the page inside 20 mm side margins (56.7 pt): the justified body text starts
    // at the left margin and ends at the right one, not at the screen sheet's padding.
    const caixas = execFileSync('pdftotext', ['-bbox', '-f', '1', '-l', '1', pdf, '-'], { encoding: 'utf8' })
    const palavras = [...caixas.matchAll(/xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</g)].map((m) => ({
      xMin: Number(m[1]),
      yMin: Number(m[2]),
      xMax: Number(m[3]),
      palavra: m[5],
    }))
    const paragrafo = palavras.filter((p) => p.palavra === 'Parágrafo')
    assert.ok(paragrafo.length > 5)
    for (const p of paragrafo) assert.ok(Math.abs(p.xMin - 56.7) < 1.5, `"Parágrafo" starts at ${p.xMin} pt`)
    const topo = Math.min(...palavras.map((p) => p.yMin))
    assert.ok(topo >= 51 && topo < 60, `the first line starts below the 18 mm top margin, at ${topo} pt`)

    // No pixel of the highlight's colours (amber 100 and its amber 300 line), and a white page.
    const imagem = path.join(pasta, 'pagina')
    execFileSync('pdftoppm', ['-r', '60', '-f', '1', '-l', '1', pdf, imagem])
    const { largura, altura, pixels } = lerPpm(`${imagem}-1.ppm`)
    const perto = (i, [r, g, b]) => Math.abs(pixels[i] - r) + Math.abs(pixels[i + 1] - g) + Math.abs(pixels[i + 2] - b) < 24
    let amarelos = 0
    let escuros = 0
    for (let i = 0; i < largura * altura * 3; i += 3) {
      if (perto(i, [0xfe, 0xf3, 0xc6]) || perto(i, [0xff, 0xd2, 0x36])) amarelos++
      if (pixels[i] + pixels[i + 1] + pixels[i + 2] < 200) escuros++
    }
    assert.equal(amarelos, 0)
    assert.ok(escuros > 500, 'the page shows text')
    assert.deepEqual([...pixels.subarray(0, 3)], [255, 255, 255])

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
    await esperar(() => {
      try {
        return execFileSync('pdfinfo', [pdf], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
      } catch {
        return null
      }
    }, 'a complete PDF')
    const texto = execFileSync('pdftotext', [pdf, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ')
    assert.ok(texto.includes('Encaminho Ana Souza ao serviço de neurologia para avaliação.'), texto)
    assert.ok(texto.includes('São Paulo, 3 de maio de 2026'), texto)
    for (const trecho of ['hospital.exemplo', 'Neurologia infantil', '](', 'compartilhar', 'nota privada', '<!--', '-->']) {
      assert.ok(!texto.includes(trecho), `the PDF holds nothing of ${JSON.stringify(trecho)}`)
    }
    const imagem = path.join(pasta, 'encaminhamento')
    execFileSync('pdftoppm', ['-r', '60', '-f', '1', '-l', '1', pdf, imagem])
    const { largura, altura, pixels } = lerPpm(`${imagem}-1.ppm`)
    let amarelos = 0
    for (let i = 0; i < largura * altura * 3; i += 3) {
      const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]]
      if (r > 200 && g > 190 && b < 210 && r - b > 40) amarelos++
    }
    assert.equal(amarelos, 0, 'the highlight prints as plain text')
  })
})
