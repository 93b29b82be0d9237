import { describe, expect, it } from 'vitest'
import { contarTipos, entradasDaLinha, type Filtro } from './linhaDoTempo'
import type { EntradaDocumento, ItemSessao, Sessao } from './tipos'

const P = 'Pacientes/Ana (2024-05)'
const item = (sessao: string, nome: string, tipo: ItemSessao['tipo']): ItemSessao => ({
  caminho: `${P}/Sessões/${sessao}/${nome}`,
  nome,
  tipo,
  alterado_em: '',
})
const sessao = (nome: string, data: string, rotulo: string, itens: ItemSessao[]): Sessao => ({
  caminho: `${P}/Sessões/${nome}`,
  data,
  rotulo,
  itens,
})
const doc = (nome: string, alterado_em = '2024-05-03T09:00:00-03:00'): EntradaDocumento => ({
  caminho: `${P}/${nome}`,
  nome,
  tipo: nome.endsWith('.pdf') ? 'pdf' : 'md',
  alterado_em,
})

// As the core sends them: sessions by date, then label, descending; documents by name descending.
const sessoes = [
  sessao('2024-05-01 2', '2024-05-01', '2', [item('2024-05-01 2', 'foto.png', 'imagem')]),
  sessao('2024-05-01', '2024-05-01', '', [
    item('2024-05-01', 'Evolução.md', 'evolucao'),
    item('2024-05-01', 'Carta.md', 'documento'),
    item('2024-05-01', 'exame.pdf', 'pdf'),
  ]),
  sessao('Supervisão', '', 'Supervisão', []),
]
const docs = [doc('Relatório.md'), doc('2024-05-01.pdf', '2024-04-20T08:00:00-03:00'), doc('2024-05-01 Declaração.md')]

const rotulos = (filtro: Filtro) =>
  entradasDaLinha(sessoes, docs, filtro).map((e) => (e.sessao ? 'S ' + e.sessao.caminho.split('/').pop() : 'D ' + e.doc.nome))

describe('the timeline', () => {
  it('puts sessions before documents of the same day, undated sessions last; a document without a date prefix by its last change', () => {
    expect(rotulos('todos')).toEqual([
      'D Relatório.md', // 2024-05-03 by its last change
      'S 2024-05-01 2',
      'S 2024-05-01',
      'D 2024-05-01 Declaração.md',
      'D 2024-05-01.pdf', // a date alone is not a dated title: dated by its last change, 2024-04-20
      'S Supervisão',
    ])
  })

  it.each([
    ['imagem', ['S 2024-05-01 2']],
    ['evolucao', ['S 2024-05-01']],
    ['anotacao', []],
    ['documento', ['D Relatório.md', 'S 2024-05-01', 'D 2024-05-01 Declaração.md']],
    ['pdf', ['S 2024-05-01', 'D 2024-05-01.pdf']],
  ] as [Filtro, string[]][])('filter %s keeps %j', (filtro, esperado) => {
    expect(rotulos(filtro)).toEqual(esperado)
  })

  it('counts every kind whatever the filter', () => {
    expect(contarTipos(sessoes, docs)).toEqual({ evolucao: 1, anotacao: 0, documento: 3, pdf: 2, imagem: 1 })
  })
})
