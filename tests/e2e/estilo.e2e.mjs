// The style sheet as the real engine computes it: the theme's colours and font list, the shared
// button and field classes, and the layer order that lets a utility win over a shared class.

import assert from 'node:assert/strict'
import { after, before, describe, it } from 'node:test'
import { achar, iniciarApp } from './apoio.mjs'

// The computed values of `propriedades` for a fresh element with `classes`, appended to the body
// (outside the React root); `foco` focuses it first.
const MEDIR = `const [tag, classes, propriedades, desligado, foco] = arguments;
  const e = document.createElement(tag);
  e.className = classes;
  if (desligado) e.disabled = true;
  if (tag === 'input') e.value = 'abc';
  document.body.append(e);
  if (foco) e.focus();
  const estilo = getComputedStyle(e);
  const medidas = Object.fromEntries(propriedades.map((p) => [p, estilo.getPropertyValue(p)]));
  e.remove();
  return medidas`

const juntar = (nomes, valores) => Object.fromEntries(nomes.map((n, i) => [n, valores[i]]))

describe('style sheet', () => {
  let app
  before(async () => {
    app = await iniciarApp({ disco: '1' })
    await achar(app.driver, 'Escolher a pasta do cofre')
  })
  after(async () => app?.encerrar())

  const medir = (tag, classes, propriedades, { desligado = false, foco = false } = {}) =>
    app.driver.executeScript(MEDIR, tag, classes, propriedades, desligado, foco)

  it('gives the page its background, text colour, font list and full height', async () => {
    const pagina = await app.driver.executeScript(`const b = getComputedStyle(document.body);
      return [b.backgroundColor, b.color, b.fontFamily, b.colorScheme,
              document.documentElement.offsetHeight === innerHeight, document.getElementById('raiz').offsetHeight === innerHeight]`)
    assert.deepEqual(pagina, [
      'rgb(247, 248, 248)',
      'rgb(27, 31, 31)',
      'ui-sans-serif, system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif',
      'light',
      true,
      true,
    ])
  })

  it('defines both colour scales as variables', async () => {
    const escalas = await app.driver.executeScript(`const raiz = getComputedStyle(document.documentElement);
      return ['marca', 'tinta'].map((n) => [50, 100, 200, 300, 400, 500, 600, 700, 800, 900]
        .map((s) => raiz.getPropertyValue('--color-' + n + '-' + s).trim()))`)
    assert.deepEqual(escalas, [
      ['#effaf8', '#d7f2ed', '#b0e4da', '#7fcfc1', '#4db3a4', '#2f978a', '#237a71', '#1f625c', '#1c4f4b', '#1a413e'],
      ['#f7f8f8', '#eef0f0', '#dde1e1', '#c3c9c9', '#98a1a1', '#6f7979', '#566060', '#434b4b', '#2d3333', '#1b1f1f'],
    ])
  })

  it('btn: the shared button, and its three variants', async () => {
    const base = [
      'display', 'align-items', 'justify-content', 'column-gap', 'height', 'padding-left', 'padding-right',
      'border-top-left-radius', 'font-size', 'line-height', 'font-weight', 'white-space', 'transition-duration',
      'transition-timing-function',
    ]
    assert.deepEqual(
      await medir('button', 'btn btn-primario', base),
      juntar(base, [
        'inline-flex', 'center', 'center', '8px', '36px', '12px', '12px', '8px', '14px', '20px', '500', 'nowrap',
        '0.15s', 'cubic-bezier(0.4, 0, 0.2, 1)',
      ]),
    )
    const variantes = [
      ['btn btn-primario', ['rgb(31, 98, 92)', 'rgb(255, 255, 255)', '0px']],
      ['btn btn-secundario', ['rgb(255, 255, 255)', 'rgb(67, 75, 75)', '1px', 'rgb(221, 225, 225)']],
      ['btn btn-fantasma', ['rgba(0, 0, 0, 0)', 'rgb(67, 75, 75)', '0px']],
    ]
    for (const [classes, esperado] of variantes) {
      const cores = ['background-color', 'color', 'border-top-width', 'border-top-color'].slice(0, esperado.length)
      assert.deepEqual(await medir('button', classes, cores), juntar(cores, esperado), classes)
    }
  })

  it('a disabled button keeps its colours at half opacity with the not-allowed cursor', async () => {
    const medido = await medir('button', 'btn btn-primario', ['background-color', 'opacity', 'cursor'], { desligado: true })
    assert.deepEqual(medido, { 'background-color': 'rgb(31, 98, 92)', opacity: '0.5', cursor: 'not-allowed' })
  })

  it('campo: the one-line field, its focus ring, and the monospace and capitals utilities on it', async () => {
    const propriedades = [
      'height', 'width', 'border-top-width', 'border-top-color', 'border-top-left-radius', 'background-color',
      'padding-left', 'font-size', 'line-height', 'outline-style', 'box-shadow',
    ]
    const largura = await app.driver.executeScript('return document.body.clientWidth + "px"')
    assert.deepEqual(
      await medir('input', 'campo', propriedades),
      juntar(propriedades, [
        '36px', largura, '1px', 'rgb(221, 225, 225)', '8px', 'rgb(255, 255, 255)', '12px', '14px', '20px', 'none', 'none',
      ]),
    )
    const focado = await medir('input', 'campo', ['border-top-color', 'outline-style', 'box-shadow'], { foco: true })
    assert.deepEqual(focado, {
      'border-top-color': 'rgb(47, 151, 138)',
      'outline-style': 'none',
      'box-shadow': 'rgb(215, 242, 237) 0px 0px 0px 2px',
    })
    const mono = await medir('input', 'campo font-mono uppercase', ['font-family', 'text-transform'])
    assert.equal(mono['text-transform'], 'uppercase')
    assert.match(mono['font-family'], /^ui-monospace, /)
  })

  it('puts the shared classes in the components layer, before the utilities', async () => {
    const camadas = await app.driver.executeScript(`const nomes = [];
      const ordem = [];
      for (const folha of document.styleSheets) for (const regra of folha.cssRules) {
        if (regra instanceof CSSLayerStatementRule) ordem.push(...regra.nameList);
        if (regra instanceof CSSLayerBlockRule && !ordem.includes(regra.name)) ordem.push(regra.name);
        if (regra instanceof CSSLayerBlockRule && regra.name === 'components')
          for (const dentro of regra.cssRules) if (dentro.selectorText) nomes.push(dentro.selectorText);
      }
      return { ordem, nomes }`)
    // Layers rank by their first appearance; later ones win.
    const ordem = camadas.ordem.filter((n) => ['theme', 'base', 'components', 'utilities'].includes(n))
    assert.deepEqual(ordem, ['theme', 'base', 'components', 'utilities'])
    for (const classe of ['.btn', '.btn-primario', '.btn-secundario', '.btn-fantasma', '.campo']) {
      assert.ok(camadas.nomes.includes(classe), classe)
    }
  })
})
