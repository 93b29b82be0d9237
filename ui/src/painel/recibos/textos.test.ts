import { describe, expect, it } from 'vitest'
import {
  dataPorExtenso, formatarDocumento, referenciaDoComprovante, textoGuardados, textoGuardar, textoJaEmitidas,
  textoJaExportadas, textoLidas, textoMarcados, textoNoArquivo, textoSemRecibo,
} from './textos'

describe('the composed plurals at 1 and 2', () => {
  it.each([
    [textoSemRecibo(1), '1 pagamento sem recibo do Receita Saúde'],
    [textoSemRecibo(2), '2 pagamentos sem recibo do Receita Saúde'],
    [textoNoArquivo(1), 'recibo no arquivo, somando'],
    [textoNoArquivo(2), 'recibos no arquivo, somando'],
    [textoNoArquivo(0), 'recibos no arquivo, somando'],
    [textoJaExportadas(1), '1 já foi para um arquivo antes: confira no Carnê-Leão para não emitir em dobro.'],
    [textoJaExportadas(2), '2 já foram para um arquivo antes: confira no Carnê-Leão para não emitir em dobro.'],
    [textoJaEmitidas(1), '1 deste mês já tem recibo e não entra de novo.'],
    [textoJaEmitidas(2), '2 deste mês já têm recibo e não entram de novo.'],
    [textoMarcados(1), '1 recibo marcado como emitido.'],
    [textoMarcados(2), '2 recibos marcados como emitidos.'],
    [textoMarcados(0), 'Não havia recibos do arquivo para marcar.'],
    [textoLidas(1, 1, 0), '1 recibo no arquivo · 1 bateu com pagamentos'],
    [textoLidas(2, 2, 1), '2 recibos no arquivo · 2 bateram com pagamentos · 1 sem pagamento correspondente'],
    [textoLidas(0, 0, 0), '0 recibos no arquivo · 0 bateram com pagamentos'],
    [textoGuardados(1), 'Pronto: 1 pagamento com recibo guardado.'],
    [textoGuardados(2), 'Pronto: 2 pagamentos com recibo guardado.'],
    [textoGuardar(1), 'Guardar 1 recibo'],
    [textoGuardar(2), 'Guardar 2 recibos'],
    [referenciaDoComprovante(null, ['2026-03-05'], '', '05/03/2026'), 'atendimento em 05/03/2026'],
    [referenciaDoComprovante(null, ['2026-03-05', '2026-03-12'], '', '05/03/2026, 12/03/2026'), 'atendimentos em 05/03/2026, 12/03/2026'],
    [referenciaDoComprovante('2026-03', ['2026-03-05'], 'mensalidade de março', '05/03/2026'), 'mensalidade de março, com 1 atendimento (05/03/2026)'],
    [
      referenciaDoComprovante('2026-03', ['2026-03-05', '2026-03-12'], 'mensalidade de março', '05/03/2026, 12/03/2026'),
      'mensalidade de março, com 2 atendimentos (05/03/2026, 12/03/2026)',
    ],
  ])('%s', (texto, esperado) => {
    expect(texto).toBe(esperado)
  })
})

describe('documents and dates on the receipt', () => {
  it.each([
    ['12345678901', 'CPF 123.456.789-01'],
    ['123.456.789-01', 'CPF 123.456.789-01'],
    ['12345678000199', 'CNPJ 12.345.678/0001-99'],
    ['1234', '1234'],
    ['RG 12.345', 'RG 12.345'],
  ])('%s → %s', (documento, texto) => {
    expect(formatarDocumento(documento)).toBe(texto)
  })

  it('writes the payment day long', () => {
    expect(dataPorExtenso('2026-03-05')).toBe('5 de março de 2026')
  })
})
