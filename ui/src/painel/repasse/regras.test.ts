import { describe, expect, it } from 'vitest'
import { descricaoDaRegra } from './regras'

describe('descricaoDaRegra', () => {
  it.each([
    ['percentual', 12.5, 'clínica fica com 12,5% de cada atendimento'],
    ['percentual', 30, 'clínica fica com 30% de cada atendimento'],
    ['valor_fixo_sessao', 40, 'clínica fica com R$ 40,00 por atendimento'],
    ['aluguel_sala_mensal', 1200.5, 'aluguel de sala de R$ 1.200,50 por mês (o resto é do profissional)'],
  ])('%s %s', (tipo, valor, texto) => {
    expect(descricaoDaRegra(tipo, valor).replace(/\u00a0/g, ' ')).toBe(texto)
  })
})
