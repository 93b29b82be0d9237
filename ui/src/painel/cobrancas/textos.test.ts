import { describe, expect, it } from 'vitest'
import { mesAntes, nomeDoMes, situacaoLembrete, textoMensalidadesGeradas, textoReferente } from './textos'
import { lerDocumento } from './leitores'

const HOJE = '2026-04-20'

describe('textoReferente', () => {
  it.each([
    [{ competencia: null, sessoes: ['2026-03-05', '2026-03-12', '2026-03-19'] }, 'sessões de 05/03, 12/03 e 19/03'],
    [{ competencia: null, sessoes: ['2026-03-05', '2026-03-12'] }, 'sessões de 05/03 e 12/03'],
    [{ competencia: null, sessoes: ['2026-03-05'] }, 'sessão de 05/03'],
    [{ competencia: null, sessoes: [] }, 'sessão de —'],
    [{ competencia: '2026-03', sessoes: ['2026-03-05'] }, 'mensalidade de março'],
    [{ competencia: '2025-12', sessoes: [] }, 'mensalidade de dezembro de 2025'],
  ])('%j → %s', (cobranca, texto) => {
    expect(textoReferente(cobranca, HOJE)).toBe(texto)
  })
})

describe('months counted back', () => {
  it.each([
    ['2026-01-15', 1, '2025-12'],
    ['2026-01-15', 6, '2025-07'],
    ['2026-03-31', 1, '2026-02'],
    ['2026-03', 0, '2026-03'],
    ['2026-03', 14, '2025-01'],
  ])('%s − %i → %s', (data, n, mes) => {
    expect(mesAntes(data, n)).toBe(mes)
  })

  it('names a month with its year', () => {
    expect(nomeDoMes('2025-12')).toBe('dezembro de 2025')
  })
})

describe('the composed plurals at 1 and 2', () => {
  it.each([
    [textoMensalidadesGeradas(1), '1 mensalidade gerada.'],
    [textoMensalidadesGeradas(2), '2 mensalidades geradas.'],
    [textoMensalidadesGeradas(0), 'Nenhuma mensalidade nova: ou já foram geradas, ou ninguém com mensalidade foi atendido nesse mês.'],
  ])('%s', (texto, esperado) => {
    expect(texto).toBe(esperado)
  })
})

describe('reminder situations', () => {
  it.each([
    ['pendente', 'na fila', 'azul'],
    ['cancelada', 'não saiu', 'cinza'],
    ['adiada', 'adiada', 'cinza'],
  ])('%s', (status, texto, cor) => {
    expect(situacaoLembrete(status)).toEqual({ texto, cor })
  })
})

// The settings' document reads back as typed, and an emptied one as none. (The due days, read by
// the kit's whole-number field, are tried on the form.)
describe('the settings document read back', () => {
  it.each([
    ['', null],
    ['123.456.789-01', '123.456.789-01'],
  ])('%j → %j', (texto, valor) => {
    expect(lerDocumento(texto)).toBe(valor)
  })
})
