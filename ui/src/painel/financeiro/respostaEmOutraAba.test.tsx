// @vitest-environment jsdom
// The finance screen with its real tabs: a change answered after the user left its tab (and came
// back to it, built afresh) still reloads what the screen shows once the answer is in.
import { act, cleanup, fireEvent, screen } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { adiado } from '../../teste/nucleoFalso'
import { esperarPlataforma, euDeTeste, montarTela, rotulado, type Plataforma } from '../../teste/painel'
import { hojeNoFuso } from '../kit'
import { mes, profissional } from './exemplos'
import { mesDe } from './meses'
import { TelaFinanceiro } from './TelaFinanceiro'

afterEach(cleanup)

const RESPONSAVEL = { ...euDeTeste(), acesso: { ...euDeTeste().acesso, papel: 'responsavel' as const } }
const MES = mesDe(hojeNoFuso())
const aba = (nome: string) => fireEvent.click(screen.getByRole('tab', { name: nome }))
const clicar = (texto: string, dentro: ParentNode = document) => {
  const achados = [...dentro.querySelectorAll('button')].filter((b) => b.textContent?.trim() === texto)
  if (achados.length !== 1) throw new Error(`${achados.length} buttons read ${JSON.stringify(texto)}`)
  fireEvent.click(achados[0])
}
const digitar = (rotulo: string, texto: string) => fireEvent.change(rotulado(rotulo), { target: { value: texto } })

let plataforma: Plataforma
// The answer held, and the moment it was let go (how many requests came before).
let resposta: ReturnType<typeof adiado<unknown>>
let antes: number
const responder = async (pedidos: unknown[], valor: unknown = {}) => {
  antes = pedidos.length
  await act(async () => resposta.resolver(valor))
  await esperarPlataforma()
}

beforeEach(() => {
  resposta = adiado<unknown>()
  plataforma = {
    [`GET /financeiro?mes=${MES}`]: mes({ mes: MES }),
    'GET /profissionais': [{ id: 'p1', nome_exibicao: 'Ana Lima', nivel: 3, duracao_padrao_min: 50 }],
  }
})

describe('a change answered after its finance tab was left and shown again', () => {
  it('"Novo convênio": the plan is listed once after the answer, and what was typed in the tab shown since stays', async () => {
    const convenios: { id: string; nome: string; valor_pago_sessao: number | null }[] = []
    plataforma['GET /financeiro/regras'] = () => ({ regras: [], pode_editar: true, convenios })
    plataforma['POST /financeiro/convenios'] = (corpo: unknown) =>
      resposta.promessa.then((valor) => {
        const { nome, valor_pago_sessao } = corpo as { nome: string; valor_pago_sessao: number | null }
        convenios.push({ id: `cv${convenios.length + 1}`, nome, valor_pago_sessao })
        return valor
      })
    const tela = await montarTela(<TelaFinanceiro />, plataforma, RESPONSAVEL)
    aba('Repasse e convênios')
    await esperarPlataforma()
    digitar('Novo convênio', 'Amil')
    clicar('Adicionar')
    await esperarPlataforma()
    aba('Resumo do mês')
    await esperarPlataforma()
    aba('Repasse e convênios')
    await esperarPlataforma()
    // Built afresh before the answer: no plan yet, an empty form, typed into now.
    expect(screen.getByText('Nenhum convênio cadastrado: todos os atendimentos contam como particulares.')).toBeTruthy()
    digitar('Novo convênio', 'Bradesco')
    digitar('Paga por sessão (R$)', '12,')

    await responder(tela.pedidos)
    expect(tela.pedidos.slice(antes).map((p) => `${p.metodo} ${p.caminho}`)).toContain('GET /financeiro/regras')
    expect(screen.getAllByText('Amil')).toHaveLength(1)
    expect([rotulado('Novo convênio').value, rotulado('Paga por sessão (R$)').value]).toEqual(['Bradesco', '12,'])
    expect(tela.escritas().map((p) => p.corpo)).toEqual([{ nome: 'Amil', valor_pago_sessao: null }])
  })

  it('a step of a batch answered after its dialog closed and the tab was left and shown again: the batches are loaded again after it', async () => {
    let enviado: string | null = null
    plataforma['GET /financeiro/faturamento'] = () => ({
      responsavel: true,
      pendentes: [],
      lotes: [
        {
          id: 'amil', competencia: '2026-03', convenio: 'Amil', profissional: null, itens: 1, valor: 150, valor_pago: null,
          enviado_em: enviado, previsto_em: enviado && '2999-01-01', pago_em: null, glosado: 0, em_recurso: 0,
        },
      ],
    })
    plataforma['GET /financeiro/faturamento/lotes/amil'] = () => ({
      lote: { id: 'amil', convenio: 'Amil', competencia: '2026-03', profissional: null, enviado_em: enviado, protocolo: null, previsto_em: null, pago_em: null, valor_pago: null },
      itens: [],
    })
    plataforma['PUT /financeiro/faturamento/lotes/amil/envio'] = (corpo: unknown) =>
      resposta.promessa.then((valor) => ((enviado = (corpo as { enviado_em: string }).enviado_em), valor))
    const tela = await montarTela(<TelaFinanceiro />, plataforma, RESPONSAVEL)
    aba('Faturamento de convênios')
    await esperarPlataforma()
    expect(screen.getByText('montado, falta enviar')).toBeTruthy()
    clicar('Abrir')
    await esperarPlataforma()
    clicar('Marcar como enviado')
    await esperarPlataforma()
    fireEvent.click(document.querySelector('dialog [aria-label="Fechar"]')!)
    aba('Resumo do mês')
    await esperarPlataforma()
    aba('Faturamento de convênios')
    await esperarPlataforma()
    expect(screen.getByText('montado, falta enviar')).toBeTruthy()

    await responder(tela.pedidos)
    expect(tela.pedidos.slice(antes).map((p) => `${p.metodo} ${p.caminho}`)).toContain('GET /financeiro/faturamento')
    expect(screen.getByText('enviado')).toBeTruthy()
    expect(screen.queryByText('montado, falta enviar')).toBeNull()
  })
  it('a settlement answered on "Faturamento de convênios", where the month is not loaded: the batches are loaded again after it', async () => {
    plataforma[`GET /financeiro?mes=${MES}`] = mes({ mes: MES, pode_acertar: true, mes_fechado: true, profissionais: [profissional()] })
    plataforma['GET /financeiro/faturamento'] = { responsavel: true, pendentes: [], lotes: [] }
    plataforma['POST /financeiro/acerto'] = () => resposta.promessa
    const tela = await montarTela(<TelaFinanceiro />, plataforma, RESPONSAVEL)
    clicar('Marcar como feito')
    await esperarPlataforma()
    aba('Faturamento de convênios')
    await esperarPlataforma()

    await responder(tela.pedidos)
    expect(tela.pedidos.slice(antes).map((p) => `${p.metodo} ${p.caminho}`)).toEqual(['GET /financeiro/faturamento'])
  })
})
