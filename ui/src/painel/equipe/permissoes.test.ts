import { describe, expect, it } from 'vitest'
import { niveisEspecificos, nivelDaClinica, nivelMostrado, permissoesParaSalvar } from './permissoes'
import type { Permissao } from './tipos'

const clinica = (nivel: number): Permissao => ({ escopo: 'clinica', escopo_id: null, nivel })
const de = (id: string, nivel: number): Permissao => ({ escopo: 'profissional', escopo_id: id, nivel })

describe('the agenda permissions sent', () => {
  it.each([
    ['all zeros: the empty list', 0, { a: 0, b: 0 }, []],
    ['nothing chosen anywhere', 0, {}, []],
    ['only the clinic', 2, {}, [clinica(2)]],
    ['a specific level below the clinic is covered by it', 2, { a: 1 }, [clinica(2)]],
    ['a specific level equal to the clinic is covered by it', 2, { a: 2 }, [clinica(2)]],
    ['a specific level above the clinic', 1, { a: 3, b: 1 }, [clinica(1), de('a', 3)]],
    ['specific levels without a clinic level', 0, { b: 2, a: 1 }, [de('a', 1), de('b', 2)]],
    ['a professional not shown is dropped', 0, { a: 1, fora: 3 }, [de('a', 1)]],
  ])('%s', (_caso, geral, especificos, esperado) => {
    expect(permissoesParaSalvar(geral, especificos, ['a', 'b'])).toEqual(esperado)
  })

  it('reads the stored list back: clinic level 2 shows a stored 1 as 2', () => {
    const guardadas = [de('a', 1), clinica(2), de('b', 3)]
    const geral = nivelDaClinica(guardadas)
    const especificos = niveisEspecificos(guardadas)
    expect([geral, nivelMostrado(geral, especificos, 'a'), nivelMostrado(geral, especificos, 'b'), nivelMostrado(geral, especificos, 'c')]).toEqual([2, 2, 3, 2])
    expect(nivelDaClinica([de('a', 3)])).toBe(0)
  })
})
