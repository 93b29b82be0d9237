import { describe, expect, it } from 'vitest'
import { proximoPasso, zoomDaLargura } from './zoom'

describe('the fit to width', () => {
  // An A4 page is 595 units wide: 793.135 CSS pixels at zoom 1.
  const A4 = 595 * 1.333
  it.each([
    [832, A4, '101%'],
    [250, A4, '30%'],
    [10_000, A4, '300%'],
    [0, A4, '100%'],
    [832, 0, '100%'],
  ])('an area %i wide and a page %f wide show %s', (area, pagina, texto) => {
    expect(Math.round(zoomDaLargura(area, pagina) * 100) + '%').toBe(texto)
  })
})

describe('the zoom steps', () => {
  it.each([
    [0.83, -1, 0.75],
    [0.83, 1, 1.25],
    [0.46, -1, 0.5],
    [0.46, 1, 0.75],
    [0.5, -1, 0.5],
    [3, 1, 3],
    [1, 1, 1.25],
    [1, -1, 0.75],
    [1.1, 1, 1.5],
    [1.009, 1, 1.25],
    [0.3, 1, 0.75],
    [3.5, -1, 2],
  ] as const)('from %f, %i gives %f', (zoom, direcao, esperado) => {
    expect(proximoPasso(zoom, direcao)).toBe(esperado)
  })
})
