// @vitest-environment jsdom
import { act, cleanup, fireEvent } from '@testing-library/react'
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest'
import { botao, campo, chegar, instalarPlataforma, renderizarNaSessao, secaoComTitulo } from '../../teste/plataformaNaTela'
import type { MesImposto } from './regras'
import { TelaImposto } from './TelaImposto'

// jsdom has no modal dialogs: the kit's dialog falls back to the open attribute.
beforeAll(() => {
  HTMLDialogElement.prototype.showModal = undefined as never
})
beforeEach(() => {
  // 10 March 2026, noon in Fortaleza: the years offered are 2025 and 2026.
  vi.useFakeTimers({ now: new Date('2026-03-10T15:00:00Z'), toFake: ['Date'] })
})
afterEach(() => {
  cleanup()
  vi.useRealTimers()
})

const mes = (inicio: string, mais: Partial<MesImposto> = {}): MesImposto => ({
  mes: inicio, receita: 1000, receita_painel: 1000, ajuste: 0, despesas_mes: 0, opcao: 'simplificado', deducoes_legais: 0, simplificado: 200,
  base: 800, imposto_tabela: 0, reducao: 0, imposto: 0, acumulado: 0, darf: null, vencimento: `${inicio.slice(0, 7)}-28`, darf_pago_em: null,
  saldo_despesas: 0, inss: 0, dependentes: 0, pensao: 0, ...mais,
})
const ANO = {
  2026: { ano: 2026, clinica_pj: false, despesas: [], meses: [mes('2026-01-01'), mes('2026-02-01', { darf: 120, vencimento: '2026-03-31' }), mes('2026-03-01')] },
  2025: { ano: 2025, clinica_pj: false, despesas: [], meses: [mes('2025-12-01')] },
}

// A reply the test lets go when it wants.
function segurado() {
  let soltar = () => {}
  const rota = () => new Promise((resolver) => (soltar = () => resolver({})))
  return { rota, soltar: () => soltar() }
}

const dialogo = () => document.querySelector('dialog[open]') as HTMLElement | null
const clicar = async (texto: string, dentro: ParentNode = document.body) => {
  fireEvent.click(botao(texto, dentro))
  await chegar()
}
const linha = (rotulo: string) => [...document.querySelectorAll('tr')].find((tr) => tr.querySelector('td')?.textContent === rotulo)!

describe('TelaImposto, answers that come after the user moved on', () => {
  it('"Já paguei" answered after the year changed reloads the year shown, whose data stays', async () => {
    const darf = segurado()
    const p = instalarPlataforma({
      'GET /carne-leao?ano=2026': ANO[2026],
      'GET /carne-leao?ano=2025': ANO[2025],
      'PUT /carne-leao/mes/2026-02-01/darf': darf.rota,
    })
    await renderizarNaSessao(<TelaImposto />)
    await clicar('Já paguei')
    fireEvent.change(campo('Ano'), { target: { value: '2025' } })
    await chegar()
    darf.soltar()
    await chegar()
    expect(p.pedidos.map((q) => `${q.metodo} ${q.caminho}`)).toEqual([
      'GET /carne-leao?ano=2026',
      'PUT /carne-leao/mes/2026-02-01/darf',
      'GET /carne-leao?ano=2025',
      'GET /carne-leao?ano=2025',
    ])
    expect(campo<HTMLSelectElement>('Ano').value).toBe('2025')
    expect(document.body.textContent).toContain('Meses de 2025')
    expect(linha('dez/2025')).toBeTruthy()
  })

  it("a month saved late reloads the screen and leaves another month's dialog open", async () => {
    const salvar = segurado()
    const p = instalarPlataforma({ 'GET /carne-leao?ano=2026': ANO[2026], 'PUT /carne-leao/mes/2026-01-01': salvar.rota })
    await renderizarNaSessao(<TelaImposto />)
    await clicar('Detalhes', linha('jan/2026'))
    await clicar('Salvar', dialogo()!)
    await clicar('✕', dialogo()!)
    await clicar('Detalhes', linha('fev/2026'))
    const leituras = () => p.pedidos.filter((q) => q.metodo === 'GET').length
    const antes = leituras()
    salvar.soltar()
    await chegar()
    expect(leituras()).toBe(antes + 1)
    expect(dialogo()?.querySelector('h2')?.textContent).toBe('Carnê-Leão de fevereiro de 2026')
  })

  it('a month saved while its dialog is open closes it', async () => {
    instalarPlataforma({ 'GET /carne-leao?ano=2026': ANO[2026], 'PUT /carne-leao/mes/2026-01-01': {} })
    await renderizarNaSessao(<TelaImposto />)
    await clicar('Detalhes', linha('jan/2026'))
    await clicar('Salvar', dialogo()!)
    expect(dialogo()).toBeNull()
  })

  it('what is typed while a month is being saved stays in its open dialog, unsaved, and the next save sends it', async () => {
    const respostas: (() => void)[] = []
    const p = instalarPlataforma({
      'GET /carne-leao?ano=2026': ANO[2026],
      'PUT /carne-leao/mes/2026-01-01': () => new Promise((r) => respostas.push(() => r({}))),
    })
    await renderizarNaSessao(<TelaImposto />)
    await clicar('Detalhes', linha('jan/2026'))
    fireEvent.change(campo('Dependentes', dialogo()!), { target: { value: '2' } })
    await clicar('Salvar', dialogo()!)
    fireEvent.change(campo('INSS pago como autônomo', dialogo()!), { target: { value: '150,50' } })
    await act(async () => respostas.shift()!())
    await chegar()
    expect(dialogo()?.querySelector('h2')?.textContent).toBe('Carnê-Leão de janeiro de 2026')
    expect(['Dependentes', 'INSS pago como autônomo'].map((r) => campo<HTMLInputElement>(r, dialogo()!).value)).toEqual(['2', '150,50'])

    await clicar('Salvar', dialogo()!)
    await act(async () => respostas.shift()!())
    await chegar()
    expect(p.escritas().map((e) => e.corpo)).toEqual([
      { ajuste: 0, inss: 0, dependentes: 2, pensao: 0 },
      { ajuste: 0, inss: 150.5, dependentes: 2, pensao: 0 },
    ])
    expect(dialogo()).toBeNull()
  })
  it.each([
    ['Ajuste de recebimentos', '-'],
    ['Pensão alimentícia paga', '12,'],
  ])('"%s" half-typed (%s) while the month is being saved keeps the dialog open with it', async (rotulo, texto) => {
    let soltar = () => {}
    instalarPlataforma({
      'GET /carne-leao?ano=2026': ANO[2026],
      'PUT /carne-leao/mes/2026-01-01': () => new Promise((r) => (soltar = () => r({}))),
    })
    await renderizarNaSessao(<TelaImposto />)
    await clicar('Detalhes', linha('jan/2026'))
    fireEvent.change(campo('Dependentes', dialogo()!), { target: { value: '2' } })
    await clicar('Salvar', dialogo()!)
    fireEvent.change(campo(rotulo, dialogo()!), { target: { value: texto } })
    await act(async () => soltar())
    await chegar()
    expect(campo<HTMLInputElement>(rotulo, dialogo()!).value).toBe(texto)
  })

  it('typing while "DARF pago hoje" is out keeps the dialog open with it, for the next save', async () => {
    const respostas: (() => void)[] = []
    const p = instalarPlataforma({
      'GET /carne-leao?ano=2026': ANO[2026],
      'PUT /carne-leao/mes/2026-02-01/darf': () => new Promise((r) => respostas.push(() => r({}))),
      'PUT /carne-leao/mes/2026-02-01': {},
    })
    await renderizarNaSessao(<TelaImposto />)
    await clicar('Detalhes', linha('fev/2026'))
    await clicar('DARF pago hoje', dialogo()!)
    fireEvent.change(campo('INSS pago como autônomo', dialogo()!), { target: { value: '150,50' } })
    await act(async () => respostas.shift()!())
    await chegar()
    expect(campo<HTMLInputElement>('INSS pago como autônomo', dialogo()!).value).toBe('150,50')
    await clicar('Salvar', dialogo()!)
    expect(p.escritas().map((e) => e.corpo)).toEqual([{ pago_em: '2026-03-10' }, { ajuste: 0, inss: 150.5, dependentes: 0, pensao: 0 }])
    expect(dialogo()).toBeNull()
  })
})

describe('TelaImposto, "Dependentes"', () => {
  // Only digits can be typed; a count past what a number holds exactly is refused, naming the
  // field, and nothing is sent.
  it.each([
    { caso: '400 digits', texto: '9'.repeat(400), enviado: undefined },
    { caso: 'one past the exact whole numbers', texto: '9007199254740993', enviado: undefined },
    { caso: 'the largest exact whole number', texto: '9007199254740991', enviado: 9007199254740991 },
    { caso: 'a count typed with letters', texto: '3 filhos', enviado: 3 },
  ])('$caso', async ({ texto, enviado }) => {
    const p = instalarPlataforma({ 'GET /carne-leao?ano=2026': ANO[2026], 'PUT /carne-leao/mes/2026-01-01': {} })
    await renderizarNaSessao(<TelaImposto />)
    await clicar('Detalhes', linha('jan/2026'))
    fireEvent.change(campo('Dependentes', dialogo()!), { target: { value: texto } })
    await clicar('Salvar', dialogo()!)
    if (enviado === undefined) {
      expect(p.escritas()).toEqual([])
      // The reason under the field, and the form's sentence naming it.
      expect([...dialogo()!.querySelectorAll('[role=alert]')].map((a) => a.textContent)).toEqual([
        `${texto} é grande demais para enviar.`,
        `Confira o campo "Dependentes": ${texto} é grande demais para enviar.`,
      ])
    } else {
      expect(p.escritas().map((e) => e.corpo)).toEqual([{ ajuste: 0, inss: 0, dependentes: enviado, pensao: 0 }])
      expect(dialogo()).toBeNull()
    }
  })
})

describe('TelaImposto, "Apagar" of an expense', () => {
  const ALUGUEL = { id: 'd1', data: '2026-02-05', categoria: 'aluguel', descricao: 'Aluguel de fevereiro', valor: 1500 }
  const INTERNET = { id: 'd2', data: '2026-02-10', categoria: 'internet_telefone', descricao: null, valor: 120.5 }
  const livro = () =>
    [...secaoComTitulo('Livro-caixa de 2026').querySelectorAll('tbody tr')].map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent!.replace(/\u00a0/g, ' ')))

  // Each row: the platform's refusal (none: deleted), the cash book after it, its notices and the
  // loads of the year.
  it.each([
    ['deleted at once: the year read again without it', null, [['10/02/2026', 'Internet e telefone', '', 'R$ 120,50', 'Apagar'], ['Total do ano', 'R$ 120,50', '']], 2],
    [
      'refused: its message, and the expense stays',
      'Despesa de mês já declarado.',
      [['05/02/2026', 'Aluguel do consultório', 'Aluguel de fevereiro', 'R$ 1.500,00', 'Apagar'], ['10/02/2026', 'Internet e telefone', '', 'R$ 120,50', 'Apagar'], ['Total do ano', 'R$ 1.620,50', '']],
      1,
    ],
  ])('%s', async (_caso, recusa, depois, cargas) => {
    let despesas = [ALUGUEL, INTERNET]
    const p = instalarPlataforma({
      'GET /carne-leao?ano=2026': () => ({ ...ANO[2026], despesas }),
      'DELETE /carne-leao/despesas/d1': () => {
        if (recusa) return { status: 409, corpo: { mensagem: recusa } }
        despesas = [INTERNET]
        return {}
      },
    })
    await renderizarNaSessao(<TelaImposto />)
    await clicar('Apagar', linha('05/02/2026'))
    expect(p.escritas()).toEqual([{ metodo: 'DELETE', caminho: '/carne-leao/despesas/d1', corpo: undefined }])
    expect(livro()).toEqual(depois)
    expect([...secaoComTitulo('Livro-caixa de 2026').querySelectorAll('[role=alert]')].map((a) => a.textContent)).toEqual(recusa ? [recusa] : [])
    expect(p.pedidos.filter((q) => q.metodo === 'GET')).toHaveLength(cargas)
  })
})
