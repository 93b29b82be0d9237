import { describe, expect, it } from 'vitest'
import { linhasPassadas, type LinhaRecibos } from './AvisoRecibos'
import { mesesDoArquivo } from './DialogoReceitaSaude'

const linha = (mes: string) => ({ mes }) as LinhaRecibos

describe('the months the receipts ask about', () => {
  it("leaves the current month's payments out of the banner", () => {
    expect(linhasPassadas([linha('2026-04'), linha('2026-03'), linha('2025-12')], '2026-04-20').map((l) => l.mes)).toEqual(['2026-03', '2025-12'])
  })

  it.each([
    ['2026-03', 13, '2026-04', '2025-04'],
    // A month from the banner more than a year back is still offered, first.
    ['2025-01', 14, '2025-01', '2025-04'],
  ])('offers %s among %i months, from %s to %s', (escolhido, quantos, primeiro, ultimo) => {
    const meses = mesesDoArquivo(escolhido, '2026-04-20')
    expect([meses.length, meses[0], meses[meses.length - 1]]).toEqual([quantos, primeiro, ultimo])
    expect(meses).toContain(escolhido)
  })
})
