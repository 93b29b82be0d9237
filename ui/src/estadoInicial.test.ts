// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest'
import { anteciparEstado, tomarEstado } from './estadoInicial'
import { ESTADO_BASE, adiado, instalarNucleoFalso } from './teste/nucleoFalso'

afterEach(() => {
  vi.unstubAllGlobals()
  window.history.replaceState(null, '', '/')
})

describe('the state asked ahead', () => {
  it('is asked once, in the main window only, and taken once', async () => {
    for (const [consulta, pergunta] of [
      ['', true],
      ['?painel=1', false],
      ['?doc=Pacientes%2Fa.md', false],
    ] as const) {
      window.history.replaceState(null, '', '/index.html' + consulta)
      const nucleo = instalarNucleoFalso({ estado: () => ESTADO_BASE })
      anteciparEstado()
      expect(nucleo.nomes()).toEqual(pergunta ? ['estado'] : [])
      expect(await tomarEstado()).toEqual(ESTADO_BASE)
      expect(nucleo.nomes()).toEqual(['estado'])
      // Later reloads ask afresh.
      await tomarEstado()
      expect(nucleo.nomes()).toEqual(['estado', 'estado'])
    }
  })

  // An early failure left unhandled would be reported before the root exists (the runner fails
  // on it too); the root reports it when it takes the answer.
  it('keeps a failure for whoever takes it', async () => {
    const resposta = adiado()
    instalarNucleoFalso({ estado: () => resposta.promessa })
    anteciparEstado()
    resposta.rejeitar('O núcleo falhou.')
    await new Promise((r) => setTimeout(r, 10))
    await expect(tomarEstado()).rejects.toBe('O núcleo falhou.')
  })
})
