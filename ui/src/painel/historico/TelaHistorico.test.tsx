// @vitest-environment jsdom
import { cleanup, fireEvent, screen } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { campo, chegar, instalarPlataforma, renderizarNaSessao } from '../../teste/plataformaNaTela'
import type { EntradaAuditoria } from './mudancas'
import { TelaHistorico } from './TelaHistorico'

afterEach(cleanup)

const entrada = (id: string, acao: string, tabela: string, antes: EntradaAuditoria['antes'], depois: EntradaAuditoria['depois']): EntradaAuditoria => ({
  id,
  criado_em: '2026-12-10T12:30:00-03:00',
  quem: 'Helena Prado',
  acao,
  tabela,
  antes,
  depois,
})

const TUDO = [
  entrada('1', 'update', 'consulta', { status: 'agendada', obs: null, atualizado_em: 'a' }, { status: 'confirmada', obs: '', atualizado_em: 'b' }),
  entrada('2', 'insert', 'paciente', null, { nome: 'Ana' }),
  entrada('3', 'delete', 'tabela_nova', { nome: 'x' }, null),
]

describe('TelaHistorico', () => {
  it('lists each entry with its author, action and kind, and an update\'s changes', async () => {
    instalarPlataforma({ 'GET /auditoria?limite=200': TUDO })
    await renderizarNaSessao(<TelaHistorico />)
    const itens = [...document.querySelectorAll('li.px-4')]
    expect(itens.map((li) => [...li.querySelectorAll(':scope > div > span')].slice(1).map((s) => s.textContent))).toEqual([
      ['Helena Prado', 'alterou', 'Consulta'],
      ['Helena Prado', 'criou', 'Paciente'],
      ['Helena Prado', 'apagou', 'tabela_nova'],
    ])
    expect(itens.map((li) => [...li.querySelectorAll('ul li')].map((l) => l.textContent))).toEqual([
      ['status: agendada → confirmada', 'obs: vazio → vazio'],
      [],
      [],
    ])
  })

  it('a kind chosen reloads with it; an empty list says so', async () => {
    const p = instalarPlataforma({ 'GET /auditoria?limite=200': TUDO, 'GET /auditoria?limite=200&tabela=pedido_remarcacao': [] })
    await renderizarNaSessao(<TelaHistorico />)
    const mostrar = campo('Mostrar') as HTMLSelectElement
    expect([...mostrar.options].slice(0, 3).map((o) => o.textContent)).toEqual(['Tudo', 'Consulta', 'Paciente'])
    expect(mostrar.options).toHaveLength(17)
    fireEvent.change(mostrar, { target: { value: 'pedido_remarcacao' } })
    await chegar()
    expect(p.pedidos.map((r) => r.caminho)).toEqual(['/auditoria?limite=200', '/auditoria?limite=200&tabela=pedido_remarcacao'])
    expect(screen.getByText('Nada registrado ainda.')).toBeTruthy()
  })

  it('a failed load offers another try', async () => {
    instalarPlataforma({ 'GET /auditoria?limite=200': { status: 403, corpo: { mensagem: 'Só o responsável vê o histórico.' } } })
    await renderizarNaSessao(<TelaHistorico />)
    expect(document.querySelector('[role=alert]')?.textContent).toBe('Só o responsável vê o histórico.Tentar de novo')
  })
})
