import { describe, expect, it } from 'vitest'
import { valorPorExtenso } from './extenso'

describe('valorPorExtenso', () => {
  it.each([
    [0, 'zero reais'],
    [1, 'um real'],
    [0.01, 'um centavo'],
    [0.5, 'cinquenta centavos'],
    [0.29, 'vinte e nove centavos'],
    [0.004, 'zero reais'],
    [0.005, 'um centavo'],
    [1.01, 'um real e um centavo'],
    [2.5, 'dois reais e cinquenta centavos'],
    [15, 'quinze reais'],
    [21, 'vinte e um reais'],
    [90, 'noventa reais'],
    [100, 'cem reais'],
    [101, 'cento e um reais'],
    [150, 'cento e cinquenta reais'],
    [999.99, 'novecentos e noventa e nove reais e noventa e nove centavos'],
    [1000, 'mil reais'],
    [1001, 'mil e um reais'],
    [1100, 'mil e cem reais'],
    [1150.5, 'mil cento e cinquenta reais e cinquenta centavos'],
    [2001, 'dois mil e um reais'],
    [21_345, 'vinte e um mil trezentos e quarenta e cinco reais'],
    [100_000, 'cem mil reais'],
    [999_999, 'novecentos e noventa e nove mil novecentos e noventa e nove reais'],
    // One million and above: whole millions take "de"; the last group joins as below a thousand.
    [1_000_000, 'um milhão de reais'],
    [2_000_000, 'dois milhões de reais'],
    [1_000_001, 'um milhão e um reais'],
    [1_000_000.5, 'um milhão de reais e cinquenta centavos'],
    [1_500_000, 'um milhão e quinhentos mil reais'],
    [1_001_000, 'um milhão e mil reais'],
    [1_234_567.89, 'um milhão duzentos e trinta e quatro mil quinhentos e sessenta e sete reais e oitenta e nove centavos'],
    [3_000_000_000, 'três bilhões de reais'],
    [1_000_200_000, 'um bilhão e duzentos mil reais'],
    // A refund: the words of the absolute value after "menos"; what rounds to nothing is zero.
    [-50, 'menos cinquenta reais'],
    [-1, 'menos um real'],
    [-1150.5, 'menos mil cento e cinquenta reais e cinquenta centavos'],
    [-0.004, 'zero reais'],
  ])('%s → %s', (valor, texto) => {
    expect(valorPorExtenso(valor)).toBe(texto)
  })
})
