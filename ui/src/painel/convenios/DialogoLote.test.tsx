// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { esperarRespostas } from '../../teste/tela'
import { configurarApi } from '../api/api'
import { DialogoLote } from './DialogoLote'

// The platform behind the dialog: one batch, sent and unpaid; the payment answers what the test sets.
let pedidos: { metodo: string; caminho: string; corpo: unknown }[]
let respostaPagamento: { status: number; corpo: unknown }
// When set, the payment's answer waits for it.
let pagamentoSegurado: Promise<void> | null
// When set, the batch's loads wait for it and answer what it gives: the batch, or a failure.
let recargaSegurada: Promise<{ status: number; corpo: unknown }> | null
// What the batch's loads answer otherwise.
let carregado: unknown
// The answer to an item's step (it may change what the batch's loads answer).
let passoDoItem: () => { status: number; corpo: unknown }

const detalhe = {
  lote: { id: 'l1', convenio: 'Unimed', competencia: '2026-03', profissional: 'Ana Lima', enviado_em: '2026-04-01', protocolo: null, previsto_em: '2026-05-01', pago_em: null, valor_pago: null },
  itens: [
    { id: 'i1', dia: '2026-03-02', hora: '09:00', paciente: 'Carla', carteirinha: '1', profissional: 'Ana Lima', valor: 212.5, situacao: 'aguardando', valor_glosa: null, motivo_glosa: null, recurso_em: null },
    { id: 'i2', dia: '2026-03-09', hora: '09:00', paciente: null, carteirinha: null, profissional: 'Ana Lima', valor: 87.5, situacao: 'aguardando', valor_glosa: null, motivo_glosa: null, recurso_em: null },
  ],
}

beforeEach(() => {
  pedidos = []
  respostaPagamento = { status: 200, corpo: {} }
  pagamentoSegurado = null
  recargaSegurada = null
  carregado = detalhe
  passoDoItem = () => ({ status: 200, corpo: {} })
  configurarApi({
    baseURL: '',
    fetch: async (recurso, opcoes) => {
      const caminho = String(recurso).replace('/api/v1', '')
      const metodo = opcoes?.method ?? 'GET'
      pedidos.push({ metodo, caminho, corpo: opcoes?.body ? JSON.parse(String(opcoes.body)) : undefined })
      if (metodo === 'PUT' && caminho.endsWith('/pagamento')) {
        await pagamentoSegurado
        return new Response(JSON.stringify(respostaPagamento.corpo), { status: respostaPagamento.status })
      }
      if (metodo === 'PUT' && caminho.startsWith('/financeiro/faturamento/itens/')) {
        const { status, corpo } = passoDoItem()
        return new Response(JSON.stringify(corpo), { status })
      }
      if (recargaSegurada) {
        const { status, corpo } = await recargaSegurada
        return new Response(JSON.stringify(corpo), { status })
      }
      return new Response(JSON.stringify(carregado), { status: 200 })
    },
  })
})
afterEach(cleanup)

async function abrirPagamento() {
  render(<DialogoLote id="l1" aoFechar={() => {}} aoMudar={() => {}} />)
  await esperarRespostas()
  fireEvent.click(screen.getByText('Registrar pagamento'))
  const glosado = screen.getAllByLabelText('glosado')[1]
  fireEvent.click(glosado)
  fireEvent.change(screen.getByLabelText('Valor glosado'), { target: { value: '37,5' } })
  fireEvent.change(screen.getByLabelText('Motivo da glosa'), { target: { value: 'guia sem assinatura' } })
  fireEvent.change(screen.getByLabelText('Valor recebido'), { target: { value: '1.250' } })
}

const texto = () => document.querySelector('dialog')!.textContent!.replace(/\u00a0/g, ' ')

describe('DialogoLote payment', () => {
  it('a refused payment keeps the form open with its entries and shows the message', async () => {
    respostaPagamento = { status: 409, corpo: { mensagem: 'O lote já foi pago.' } }
    await abrirPagamento()
    expect(texto()).toContain('Esperado sem as glosas: R$ 262,50 diferença de R$ 987,50')
    fireEvent.click(screen.getByText('Salvar pagamento'))
    await esperarRespostas()
    expect(screen.getByRole('alert').textContent).toBe('O lote já foi pago.')
    expect((screen.getByLabelText('Valor glosado') as HTMLInputElement).value).toBe('37,5')
    expect((screen.getByLabelText('Valor recebido') as HTMLInputElement).value).toBe('1.250')
    expect(pedidos.filter((p) => p.metodo === 'GET')).toHaveLength(1)
  })

  it('an accepted payment sends the read amounts, closes the form and reloads the batch', async () => {
    await abrirPagamento()
    fireEvent.click(screen.getByText('Salvar pagamento'))
    await esperarRespostas()
    const pagamento = pedidos.find((p) => p.metodo === 'PUT')!
    expect(pagamento.caminho).toBe('/financeiro/faturamento/lotes/l1/pagamento')
    expect(pagamento.corpo).toMatchObject({ valor_pago: 1250, glosas: [{ item_id: 'i2', valor_glosa: 37.5, motivo: 'guia sem assinatura' }] })
    expect(screen.queryByText('Salvar pagamento')).toBeNull()
    expect(pedidos.filter((p) => p.metodo === 'GET')).toHaveLength(2)
  })

  it('takes no typing while a step is out: what it sent is what the batch becomes', async () => {
    let soltar!: () => void
    pagamentoSegurado = new Promise<void>((r) => (soltar = r))
    await abrirPagamento()
    fireEvent.click(screen.getByText('Salvar pagamento'))
    expect(['Valor recebido', 'Valor glosado', 'Motivo da glosa'].map((r) => screen.getByLabelText(r).matches(':disabled'))).toEqual([true, true, true])
    soltar()
    await esperarRespostas()
    expect(screen.queryByText('Salvar pagamento')).toBeNull()
  })

  it.each([
    ['Valor recebido', '1.2.3', 'Confira o campo "Valor recebido": 1.2.3 não é um valor válido (por exemplo 1.234,50 ou 150,50).', '12.5', { valor_pago: 12.5 }],
    ['Valor glosado', '37,,5', 'Confira o campo "Valor glosado de 09/03/2026 09:00": 37,,5 não é um valor válido (por exemplo 1.234,50 ou 150,50).', '', { glosas: [{ item_id: 'i2', valor_glosa: 0, motivo: 'guia sem assinatura' }] }],
  ])('%s showing %j sends nothing and names the field; corrected, the amount shown is sent', async (rotulo, digitado, frase, corrigido, enviado) => {
    await abrirPagamento()
    fireEvent.change(screen.getByLabelText(rotulo), { target: { value: digitado } })
    fireEvent.click(screen.getByText('Salvar pagamento'))
    await esperarRespostas()
    expect(screen.getAllByRole('alert').map((a) => a.textContent)).toContain(frase)
    expect(pedidos.filter((p) => p.metodo === 'PUT')).toEqual([])
    fireEvent.change(screen.getByLabelText(rotulo), { target: { value: corrigido } })
    fireEvent.click(screen.getByText('Salvar pagamento'))
    await esperarRespostas()
    expect(pedidos.find((p) => p.metodo === 'PUT')!.corpo).toMatchObject(enviado)
  })

  const pagoLote = { ...detalhe, lote: { ...detalhe.lote, pago_em: '2026-05-02', valor_pago: 1250 } }
  it.each([
    ['answers the paid batch', { status: 200, corpo: pagoLote }, 'Desfazer pagamento'],
    ['fails', { status: 503, corpo: { mensagem: 'Servidor indisponível.' } }, 'Servidor indisponível.'],
  ])('a second "Salvar pagamento" before the batch has reloaded sends nothing; the reload %s and the dialog is free again', async (_, recarga, mostrado) => {
    let recarregar!: (resposta: { status: number; corpo: unknown }) => void
    await abrirPagamento()
    recargaSegurada = new Promise((r) => (recarregar = r))
    fireEvent.click(screen.getByText('Salvar pagamento'))
    await esperarRespostas()
    const segundo = screen.queryByText('Salvar pagamento')
    if (segundo) fireEvent.click(segundo)
    await esperarRespostas()
    expect(pedidos.filter((p) => p.metodo === 'PUT')).toHaveLength(1)

    recarregar(recarga)
    await esperarRespostas()
    expect(texto()).toContain(mostrado)
    expect(screen.queryByText('Salvar pagamento')).toBeNull()
    expect(document.querySelector('dialog fieldset')!.matches(':disabled')).toBe(false)
    expect(pedidos.filter((p) => p.metodo === 'PUT')).toHaveLength(1)
  })
})

describe('DialogoLote appeal', () => {
  const emRecurso = (situacao: string) => ({
    lote: { ...detalhe.lote, pago_em: '2026-05-02', valor_pago: 262.5 },
    itens: [
      { ...detalhe.itens[0], situacao: 'pago' },
      { ...detalhe.itens[1], situacao, valor_glosa: 37.5, motivo_glosa: 'guia sem assinatura', recurso_em: '2026-05-10' },
    ],
  })
  const situacaoDoRecurso = () => document.querySelectorAll('dialog tbody tr')[1].querySelectorAll('td')[3].textContent!.replace(/\u00a0/g, ' ')

  // Each row: the platform's refusal (none: taken), the denied item's situation after it and the
  // loads of the batch.
  it.each([
    ['taken: the batch reloads and the item reads recovered, with no step left', null, 'recuperadoR$ 37,50: guia sem assinatura · recurso em 10/05/2026', 2],
    ['refused: the message, and the item still in appeal with its steps', 'O recurso já foi respondido.', 'em recursoR$ 37,50: guia sem assinatura · recurso em 10/05/2026RecuperadoMantida', 1],
  ])('"Recuperado" of a denied item: %s', async (_caso, recusa, depois, cargas) => {
    carregado = emRecurso('recurso')
    passoDoItem = () => {
      if (recusa) return { status: 409, corpo: { mensagem: recusa } }
      carregado = emRecurso('recuperado')
      return { status: 200, corpo: {} }
    }
    render(<DialogoLote id="l1" aoFechar={() => {}} aoMudar={() => {}} />)
    await esperarRespostas()
    fireEvent.click(screen.getByText('Recuperado'))
    await esperarRespostas()
    await esperarRespostas()
    expect(pedidos.filter((p) => p.metodo !== 'GET')).toEqual([{ metodo: 'PUT', caminho: '/financeiro/faturamento/itens/i2', corpo: { situacao: 'recuperado' } }])
    expect(situacaoDoRecurso()).toBe(depois)
    expect(screen.queryAllByRole('alert').map((a) => a.textContent)).toEqual(recusa ? [recusa] : [])
    expect(pedidos.filter((p) => p.metodo === 'GET')).toHaveLength(cargas)
  })
})
