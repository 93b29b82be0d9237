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

  it('marks the element and the body while printing, and keeps the marks until "afterprint", however long the print takes', () => {
    imprimirElemento(elemento)
    expect(marcasNaImpressao).toEqual([true, true])
    window.dispatchEvent(new Event('beforeprint'))
    vi.advanceTimersByTime(60_000)
    expect(marcas(elemento)).toEqual([true, true])
    window.dispatchEvent(new Event('afterprint'))
    expect(marcas(elemento)).toEqual([false, false])
  })

  it('"afterprint" removes the marks and its listener; a second print is its own', () => {
    const removido = vi.spyOn(window, 'removeEventListener')
    imprimirElemento(elemento)
    window.dispatchEvent(new Event('afterprint'))
    expect(marcas(elemento)).toEqual([false, false])
    expect(removido).toHaveBeenCalledWith('afterprint', expect.any(Function))

    imprimirElemento(elemento)
    expect(marcasNaImpressao).toEqual([true, true])
    window.dispatchEvent(new Event('afterprint'))
    expect(marcas(elemento)).toEqual([false, false])
  })

  it('a print that never started (its dialog cancelled) keeps its marks only until the next print, which marks its own element alone', () => {
    const outro = document.createElement('div')
    document.body.append(outro)
    imprimirElemento(elemento)
    vi.advanceTimersByTime(60_000)
    expect(marcas(elemento)).toEqual([true, true])

    let marcadosNaSegunda: Element[] = []
    vi.mocked(window.print).mockImplementation(() => {
      marcadosNaSegunda = [...document.querySelectorAll('.imprimir-esta')]
    })
    imprimirElemento(outro)
    expect(marcadosNaSegunda).toEqual([outro])
    window.dispatchEvent(new Event('afterprint'))
    expect([...marcas(elemento), ...marcas(outro)]).toEqual([false, false, false, false])
    outro.remove()
  })

  it('without an element it does nothing', () => {
    imprimirElemento(null)
    imprimirElemento(undefined)
    expect(window.print).not.toHaveBeenCalled()
    expect(document.body.className).toBe('')
  })
})
