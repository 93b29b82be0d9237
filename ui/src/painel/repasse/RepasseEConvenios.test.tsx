// @vitest-environment jsdom
import { cleanup, fireEvent } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { adiado } from '../../teste/nucleoFalso'
import { esperarPlataforma, montarTela, rotulado } from '../../teste/painel'
import { RepasseEConvenios } from './RepasseEConvenios'

afterEach(cleanup)

const REGRAS = { regras: [], pode_editar: true, convenios: [{ id: 'cv1', nome: 'Unimed', valor_pago_sessao: 150 }] }
const PROFISSIONAIS = [
  { id: 'p1', nome_exibicao: 'Ana Lima', nivel: 3, duracao_padrao_min: 50 },
  { id: 'p2', nome_exibicao: 'Bruno Reis', nivel: 3, duracao_padrao_min: 50 },
]

const digitar = (rotulo: string, texto: string) => fireEvent.change(rotulado(rotulo), { target: { value: texto } })
const clicar = (texto: string) => fireEvent.click([...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === texto)!)
const hoje = () => new Intl.DateTimeFormat('en-CA', { timeZone: 'America/Fortaleza' }).format(new Date())
const primeiroDoMes = () => `${hoje().slice(0, 8)}01`

describe('RepasseEConvenios: what is typed while a form is being saved', () => {
  // Each row: the form filled and sent (its answer held), a field changed while it is out, the
  // form as it reads after the answer and the tab's reload, and what its next send carries.
  it.each([
    {
      formulario: 'Novo convênio',
      rota: 'POST /financeiro/convenios',
      preencher: () => digitar('Novo convênio', 'Amil'),
      enviar: 'Adicionar',
      durante: () => digitar('Paga por sessão (R$)', '150,50'),
      depois: () => {
        expect(rotulado('Novo convênio').value).toBe('')
        expect(rotulado('Paga por sessão (R$)').value).toBe('150,5')
        digitar('Novo convênio', 'Bradesco')
      },
      corpos: [
        { nome: 'Amil', valor_pago_sessao: null },
        { nome: 'Bradesco', valor_pago_sessao: 150.5 },
      ],
    },
    {
      // The tab's reload takes the form away and back: an amount still being typed comes back with it.
      formulario: 'Novo convênio, its amount half-typed,',
      rota: 'POST /financeiro/convenios',
      preencher: () => digitar('Novo convênio', 'Amil'),
      enviar: 'Adicionar',
      durante: () => digitar('Paga por sessão (R$)', '150,'),
      depois: () => {
        expect(rotulado('Novo convênio').value).toBe('')
        expect(rotulado('Paga por sessão (R$)').value).toBe('150,')
        digitar('Paga por sessão (R$)', '150,5')
        digitar('Novo convênio', 'Bradesco')
      },
      corpos: [
        { nome: 'Amil', valor_pago_sessao: null },
        { nome: 'Bradesco', valor_pago_sessao: 150.5 },
      ],
    },
    {
      formulario: 'Nova regra',
      rota: 'POST /financeiro/regras',
      preencher: () => (digitar('Profissional', 'p2'), digitar('Clínica fica com (%)', '12,5')),
      enviar: 'Salvar regra',
      durante: () => digitar('Vale para', 'cv1'),
      depois: () => {
        expect(rotulado('Profissional').value).toBe('p1')
        expect(rotulado('Clínica fica com (%)').value).toBe('')
        expect(rotulado('Vale para').value).toBe('cv1')
        digitar('Clínica fica com (%)', '20')
      },
      corpos: [
        { profissional_id: 'p2', convenio_id: null, tipo: 'percentual', valor: 12.5, vigencia_inicio: primeiroDoMes() },
        { profissional_id: 'p1', convenio_id: 'cv1', tipo: 'percentual', valor: 20, vigencia_inicio: primeiroDoMes() },
      ],
    },
    {
      // The tab's reload takes the form away and back: a date still being typed comes back with it.
      formulario: 'Nova regra, its start date half-typed,',
      rota: 'POST /financeiro/regras',
      preencher: () => (digitar('Profissional', 'p2'), digitar('Clínica fica com (%)', '12,5')),
      enviar: 'Salvar regra',
      durante: () => digitar('A partir de', '01/02'),
      depois: () => {
        expect(rotulado('A partir de').value).toBe('01/02')
        expect(rotulado('Clínica fica com (%)').value).toBe('')
        digitar('A partir de', '01/02/2027')
        digitar('Clínica fica com (%)', '20')
      },
      corpos: [
        { profissional_id: 'p2', convenio_id: null, tipo: 'percentual', valor: 12.5, vigencia_inicio: primeiroDoMes() },
        { profissional_id: 'p1', convenio_id: null, tipo: 'percentual', valor: 20, vigencia_inicio: '2027-02-01' },
      ],
    },
  ])('$formulario keeps, unsaved, what was typed during its save', async ({ rota, preencher, enviar, durante, depois, corpos }) => {
    // The platform takes the first send late, and the tab's reload after it too.
    let primeira: ReturnType<typeof adiado<unknown>> | null = adiado<unknown>()
    let recarga: ReturnType<typeof adiado<unknown>> | null = null
    const tela = await montarTela(<RepasseEConvenios />, {
      'GET /financeiro/regras': () => recarga?.promessa ?? REGRAS,
      'GET /profissionais': PROFISSIONAIS,
      [rota]: () => primeira?.promessa ?? {},
    })
    preencher()
    clicar(enviar)
    await esperarPlataforma()
    durante()
    recarga = adiado<unknown>()
    primeira.resolver({})
    primeira = null
    await esperarPlataforma()
    // While it reloads the whole tab reads "Carregando": the forms are not on screen.
    expect(document.querySelector('form')).toBeNull()
    recarga.resolver(REGRAS)
    recarga = null
    await esperarPlataforma()
    depois()
    clicar(enviar)
    await esperarPlataforma()
    expect(tela.escritas().map((p) => p.corpo)).toEqual(corpos)
  })
})

describe('RepasseEConvenios: "Encerrar" of a rule', () => {
  const aberta = { id: 'r1', profissional: 'Ana Lima', convenio: 'Unimed', tipo: 'percentual', valor: 12.5, vigencia_inicio: '2026-01-01', vigencia_fim: null }
  const linha = 'Ana Lima · atendimentos Unimed: clínica fica com 12,5% de cada atendimentodesde 01/01/2026'

  // Each row: the platform's answer to the end, the rule's line after it, the loads of the tab and
  // the message shown under the rule.
  it.each([
    ['ended: the tab reloads and the rule reads its end date, with no button', {}, `${linha} até ${hoje().split('-').reverse().join('/')}`, 2, null],
    ['refused: the message under the rule, which keeps its button', [409, { mensagem: 'A regra já entrou num mês fechado.' }], `${linha}A regra já entrou num mês fechado.Encerrar`, 1, 'A regra já entrou num mês fechado.'],
  ])('%s', async (_caso, resposta, depois, cargas, mensagem) => {
    // The platform ends the rule today (the end date is its own).
    let regras: object[] = [aberta]
    const tela = await montarTela(<RepasseEConvenios />, {
      'GET /financeiro/regras': () => ({ ...REGRAS, regras }),
      'GET /profissionais': PROFISSIONAIS,
      'DELETE /financeiro/regras/r1': () => {
        if (!Array.isArray(resposta)) regras = [{ ...aberta, vigencia_fim: hoje() }]
        return resposta
      },
    })
    expect(document.querySelector('li')!.textContent).toBe(`${linha}Encerrar`)
    clicar('Encerrar')
    await esperarPlataforma()
    expect(tela.escritas()).toEqual([{ metodo: 'DELETE', caminho: '/financeiro/regras/r1', corpo: undefined }])
    expect(document.querySelector('li')!.textContent).toBe(depois)
    expect(tela.pedidos.filter((p) => p.caminho === '/financeiro/regras')).toHaveLength(cargas)
    expect(document.querySelector('li [role=alert]')?.textContent ?? null).toBe(mensagem)
  })
})
