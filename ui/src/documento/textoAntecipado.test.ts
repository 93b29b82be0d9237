// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest'
import { adiado, instalarNucleoFalso } from '../teste/nucleoFalso'
import { anteciparTexto, lerTexto } from './textoAntecipado'

afterEach(() => {
  vi.unstubAllGlobals()
  window.history.replaceState(null, '', '/')
})

describe("a document window's text asked ahead", () => {
  it('is asked once, in the window of a text only, and taken once by its own path', async () => {
    for (const [consulta, pergunta] of [
      ['?doc=Pacientes%2Fa.md', true],
      ['?doc=Pacientes%2Fa.PDF', false],
      ['', false],
      ['?painel=1', false],
    ] as const) {
      window.history.replaceState(null, '', '/index.html' + consulta)
      const nucleo = instalarNucleoFalso({ ler_documento: ({ caminho }) => `texto de ${caminho}` })
      anteciparTexto()
      expect(nucleo.nomes()).toEqual(pergunta ? ['ler_documento'] : [])
      // Another path is read for itself and leaves nothing behind.
      expect(await lerTexto('Pacientes/b.md')).toBe('texto de Pacientes/b.md')
      expect(await lerTexto('Pacientes/a.md')).toBe('texto de Pacientes/a.md')
      expect(nucleo.enviados.map((e) => e.argumentos.caminho)).toEqual(
        pergunta ? ['Pacientes/a.md', 'Pacientes/b.md', 'Pacientes/a.md'] : ['Pacientes/b.md', 'Pacientes/a.md'],
      )
    }
  })

  it('keeps a failure for the editor that takes it', async () => {
    window.history.replaceState(null, '', '/index.html?doc=Pacientes%2Fa.md')
    const resposta = adiado()
    instalarNucleoFalso({ ler_documento: () => resposta.promessa })
    anteciparTexto()
    resposta.rejeitar('Documento não encontrado.')
    await new Promise((r) => setTimeout(r, 10))
    await expect(lerTexto('Pacientes/a.md')).rejects.toBe('Documento não encontrado.')
  })
})
