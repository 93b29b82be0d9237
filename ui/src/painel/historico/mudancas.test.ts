import { describe, expect, it } from 'vitest'
import { mudancasDaEntrada, textoDoValor } from './mudancas'

describe('textoDoValor', () => {
  it.each([
    [undefined, 'vazio'],
    [null, 'vazio'],
    ['', 'vazio'],
    [' ', ' '],
    [0, '0'],
    [false, 'false'],
    ['Ana', 'Ana'],
    [12.5, '12.5'],
    [{ a: 1, b: [2, null] }, '{"a":1,"b":[2,null]}'],
    [[], '[]'],
    [{}, '{}'],
  ])('%j gives %j', (valor, texto) => {
    expect(textoDoValor(valor)).toBe(texto)
  })
})

const linhas = (entrada: Parameters<typeof mudancasDaEntrada>[0]) =>
  mudancasDaEntrada(entrada).map((m) => `${m.campo}: ${textoDoValor(m.antes)} → ${textoDoValor(m.depois)}`)

const onze = (sufixo: string) => Object.fromEntries(Array.from({ length: 11 }, (_, i) => [`c${i + 1}`, `${sufixo}${i + 1}`]))

describe('the change list of an entry', () => {
  it.each([
    ['only the bookkeeping changed', { id: 'a', clinica_id: 'c', criado_em: '1', atualizado_em: '1', nome: 'Ana' }, { id: 'b', clinica_id: 'd', criado_em: '2', atualizado_em: '2', nome: 'Ana' }, []],
    ['null to the empty text is a change', { obs: null }, { obs: '' }, ['obs: vazio → vazio']],
    ['a field missing before', { nome: 'Ana' }, { nome: 'Ana', telefone: '85999990000' }, ['telefone: vazio → 85999990000']],
    ['nothing before: every field but the bookkeeping', null, { id: 'x', nome: 'Ana', ativo: true }, ['nome: vazio → Ana', 'ativo: vazio → true']],
    ['objects compared by their JSON text', { regra: { a: 1 }, lista: [1, 2] }, { regra: { a: 1 }, lista: [2, 1] }, ['lista: [1,2] → [2,1]']],
    ['1 and "1" differ', { n: 1 }, { n: '1' }, ['n: 1 → 1']],
    [
      'eleven changes: the first eight in the order of the new record',
      onze('x'),
      onze('y'),
      ['c1: x1 → y1', 'c2: x2 → y2', 'c3: x3 → y3', 'c4: x4 → y4', 'c5: x5 → y5', 'c6: x6 → y6', 'c7: x7 → y7', 'c8: x8 → y8'],
    ],
  ])('update: %s', (_caso, antes, depois, esperado) => {
    expect(linhas({ acao: 'update', antes, depois })).toEqual(esperado)
  })

  it('unchanged fields do not count towards the eight', () => {
    const antes = { ...onze('x'), a: 1, b: 2, c: 3 }
    const depois = { a: 1, b: 2, c: 3, ...onze('y') }
    expect(linhas({ acao: 'update', antes, depois })).toHaveLength(8)
    expect(linhas({ acao: 'update', antes, depois })[0]).toBe('c1: x1 → y1')
  })

  it.each(['insert', 'delete'])('%s never lists fields', (acao) => {
    expect(linhas({ acao, antes: { nome: 'Ana' }, depois: { nome: 'Bia' } })).toEqual([])
    expect(linhas({ acao, antes: null, depois: { nome: 'Bia' } })).toEqual([])
  })
})
