import { afterEach, describe, expect, it, vi } from 'vitest'
import { dataBr, hojeIso, lerNomeDocumento, nomeSemSufixo, normalizarBusca } from './nomes'

describe('lerNomeDocumento', () => {
  it.each([
    ['2024-03-05 Laudo psicológico.md', 'Laudo psicológico', '05/03/2024', '2024-03-05'],
    ['2024-03-05 Laudo.PDF', 'Laudo', '05/03/2024', '2024-03-05'],
    ['2024-03-05 Foto.JpEg', 'Foto', '05/03/2024', '2024-03-05'],
    ['2024-03-05 Planilha.docx', 'Planilha.docx', '05/03/2024', '2024-03-05'],
    ['2024-03-05.md', '2024-03-05', '', ''],
    ['2024-03-05    Anamnese.md', 'Anamnese', '05/03/2024', '2024-03-05'],
    ['2024-03-05\tAnamnese.md', 'Anamnese', '05/03/2024', '2024-03-05'],
    ['2024-03-05 .md', '', '05/03/2024', '2024-03-05'],
    ['2024-13-45 Sem calendário.md', 'Sem calendário', '45/13/2024', '2024-13-45'],
    ['Declaração 2024-03-05.md', 'Declaração 2024-03-05', '', ''],
    ['24-03-05 Curto.md', '24-03-05 Curto', '', ''],
    ['Relatório.md.md', 'Relatório.md', '', ''],
    ['imagem.webp', 'imagem', '', ''],
    ['sem extensão', 'sem extensão', '', ''],
  ])('%j', (nome, titulo, data, iso) => {
    expect(lerNomeDocumento(nome)).toEqual({ titulo, data, iso })
  })
})

describe('dataBr', () => {
  it.each([
    ['2024-03-05', '05/03/2024'],
    ['2024-03-05T10:20:30-03:00', '05/03/2024'],
    ['', ''],
    [undefined, ''],
    [null, ''],
  ])('%j', (valor, esperado) => {
    expect(dataBr(valor)).toBe(esperado)
  })
})

describe('nomeSemSufixo', () => {
  it.each([
    ['Ana Souza (2024-03)', 'Ana Souza'],
    ['Ana Souza (2024-03) 2', 'Ana Souza'],
    ['Ana Souza (2024-03) 12', 'Ana Souza'],
    ['Ana Souza   (2024-03)', 'Ana Souza'],
    ['Ana Souza(2024-03)', 'Ana Souza'],
    ['Ana Souza (2024-03)  2', 'Ana Souza (2024-03)  2'],
    ['Ana Souza (2024-03) x', 'Ana Souza (2024-03) x'],
    ['Ana (2024-03) Souza', 'Ana (2024-03) Souza'],
    ['Ana Souza (2024-3)', 'Ana Souza (2024-3)'],
    ['Ana Souza', 'Ana Souza'],
  ])('%j', (nome, esperado) => {
    expect(nomeSemSufixo(nome)).toBe(esperado)
  })
})

describe('hojeIso', () => {
  afterEach(() => {
    vi.useRealTimers()
    vi.unstubAllEnvs()
  })

  // Just after local midnight the universal time may still be on the day before, or already past.
  it.each([
    ['America/Sao_Paulo', '2024-03-10T03:00:01Z', '2024-03-10'],
    ['America/Sao_Paulo', '2024-03-10T02:59:59Z', '2024-03-09'],
    ['Asia/Tokyo', '2024-12-31T15:00:00Z', '2025-01-01'],
    ['Pacific/Kiritimati', '2024-02-28T10:30:00Z', '2024-02-29'],
    ['UTC', '2024-01-05T00:00:00Z', '2024-01-05'],
  ])('in %s at %s', (fuso, instante, esperado) => {
    vi.stubEnv('TZ', fuso)
    vi.useFakeTimers({ toFake: ['Date'] })
    vi.setSystemTime(new Date(instante))
    expect(hojeIso()).toBe(esperado)
  })
})

describe('normalizarBusca', () => {
  it.each([
    ['Ação', 'acao'],
    ['JOÃO CÂMARA', 'joao camara'],
    ['Çãõüñ', 'caoun'],
    ['Évolução: 12/03', 'evolucao: 12/03'],
    // A decomposed "é" is two code points: the mark alone stays, since dropping it would move
    // every later position.
    ['e\u0301', 'e\u0301'],
    ['\u0301', '\u0301'],
    ['ﬁ', 'ﬁ'],
    ['', ''],
  ])('%j', (texto, esperado) => {
    expect(normalizarBusca(texto)).toBe(esperado)
  })

  it('keeps the positions of a precomposed Latin text', () => {
    const texto = 'Relatório de avaliação psicológica — Conceição Ávila'
    const dobrado = normalizarBusca(texto)
    expect(dobrado.length).toBe(texto.length)
    expect(texto.slice(dobrado.indexOf('conceicao'), dobrado.indexOf('conceicao') + 9)).toBe('Conceição')
  })
})
