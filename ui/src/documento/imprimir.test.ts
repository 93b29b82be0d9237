// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { imprimirElemento } from './imprimir'

const marcas = (elemento: HTMLElement) => [elemento.classList.contains('imprimir-esta'), document.body.classList.contains('imprimindo')]

describe('imprimirElemento', () => {
  let elemento: HTMLElement
  let marcasNaImpressao: boolean[] | undefined
  beforeEach(() => {
    vi.useFakeTimers()
    elemento = document.createElement('div')
    document.body.append(elemento)
    marcasNaImpressao = undefined
    vi.spyOn(window, 'print').mockImplementation(() => {
      marcasNaImpressao = marcas(elemento)
    })
  })
  afterEach(() => {
    vi.useRealTimers()
    vi.restoreAllMocks()
    elemento.remove()
  })

  it('marks the element and the body while printing, until a second after the print call', () => {
    imprimirElemento(elemento)
    expect(marcasNaImpressao).toEqual([true, true])
    vi.advanceTimersByTime(999)
    expect(marcas(elemento)).toEqual([true, true])
    vi.advanceTimersByTime(1)
    expect(marcas(elemento)).toEqual([false, false])
  })

  it('"afterprint" removes the marks first; the later clean-up finds nothing, and a second print is its own', () => {
    const removido = vi.spyOn(window, 'removeEventListener')
    imprimirElemento(elemento)
    window.dispatchEvent(new Event('afterprint'))
    expect(marcas(elemento)).toEqual([false, false])
    expect(removido).toHaveBeenCalledWith('afterprint', expect.any(Function))
    vi.advanceTimersByTime(1000)
    expect(marcas(elemento)).toEqual([false, false])

    imprimirElemento(elemento)
    expect(marcasNaImpressao).toEqual([true, true])
    vi.advanceTimersByTime(1000)
    expect(marcas(elemento)).toEqual([false, false])
  })

  it('without an element it does nothing', () => {
    imprimirElemento(null)
    imprimirElemento(undefined)
    expect(window.print).not.toHaveBeenCalled()
    expect(document.body.className).toBe('')
  })
})
