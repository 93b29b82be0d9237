// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react'
import type { ReactNode } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { configurarApi } from '../api/api'
import { ProvedorTela } from '../api/ganchos'
import { formatarDinheiro, hojeNoFuso } from '../kit'
import { ProvedorNavegacao } from '../navegacao'
import { ContextoSessao, type Eu } from '../sessao'
import { sairParaAutorizacao } from './autorizacao'
import { ComoCobrar } from './ComoCobrar'
import { ConfigurarCobranca } from './ConfigurarCobranca'
import { ContaMercadoPago } from './ContaMercadoPago'
import { DialogoLembrar } from './DialogoLembrar'
import { ListaCobrancas } from './ListaCobrancas'
import { TelaCobrancas } from './TelaCobrancas'
import { mesAntes } from './textos'
import type { Cobranca } from './tipos'

// Leaving the window for the provider's page is what the card's answer does; here it is recorded.
vi.mock('./autorizacao', async (original) => ({ ...(await original<typeof import('./autorizacao')>()), sairParaAutorizacao: vi.fn() }))

const EU = {
  login: { nome: 'Helena', email: 'h@exemplo.com.br', doisFatores: true },
  acesso: { usuario_id: 'u', nome: 'Helena', papel: 'profissional', profissional_id: 'p1', clinica_id: 'c', clinica_nome: 'Aurora' },
  acessos: [],
  exige2fa: false,
} as Eu

// The platform behind the API client: "METHOD /path" → reply (a function may hold it back; a
// Response is answered as it is).
let rotas: Record<string, unknown | (() => Promise<unknown>)>
let enviados: { chave: string; corpo: unknown }[]

beforeEach(() => {
  enviados = []
  configurarApi({
    baseURL: '',
    fetch: async (recurso, opcoes) => {
      const chave = `${opcoes?.method ?? 'GET'} ${String(recurso).replace('/api/v1', '')}`
      enviados.push({ chave, corpo: opcoes?.body ? JSON.parse(String(opcoes.body)) : undefined })
      const rota = rotas[chave]
      const valor = typeof rota === 'function' ? await (rota as () => Promise<unknown>)() : rota
      if (valor instanceof Response) return valor
      return new Response(JSON.stringify(valor ?? { mensagem: 'Rota desconhecida.' }), { status: rota === undefined ? 404 : 200 })
    },
  })
})
afterEach(() => {
  cleanup()
  window.history.replaceState(null, '', '/')
})

const montar = (filho: ReactNode) =>
  render(
    <ContextoSessao.Provider value={{ eu: EU, recarregar: async () => {} }}>
      <ProvedorNavegacao caminho="/cobrancas" ir={() => {}}>
        <ProvedorTela>{filho}</ProvedorTela>
      </ProvedorNavegacao>
    </ContextoSessao.Provider>,
  )

// The three switches start alike: each one turned writes the opposite of the other two, so a switch
// that also wrote another's key shows in the body it sends.
const configuracao = (mudar: { configurado?: boolean; regua_dias?: number[]; formas?: number } = {}) => ({
  configurado: mudar.configurado ?? true,
  politica: { ligado: true, modo: 'por_sessao', valor_mensal: null, dias_vencimento: 5, regua_dias: mudar.regua_dias ?? [0, 3], cobra_falta: true, mostrar_valor: true },
  profissional: { nome_exibicao: 'Dra. Helena', valor_padrao_sessao: 150, documento_fiscal: null },
  formas: Array.from({ length: mudar.formas ?? 0 }, (_, i) => ({ id: `f${i}`, tipo: 'link', link_pagamento: `https://pagar.exemplo.com/${i}` })),
})

const selecionado = (rotulo: string) => {
  const campo = screen.getByLabelText(rotulo) as HTMLSelectElement
  return campo.options[campo.selectedIndex].text
}

describe('the charge settings form', () => {
  it.each([
    [[0, 3, 7], 'No vencimento, 3 e 7 dias depois'],
    [[], 'Nenhum automático (só quando eu pedir)'],
    [[0], 'Só no dia do vencimento'],
    [[1, 2], 'No vencimento e 3 dias depois'],
  ])('shows the schedule %j as %s', async (regua_dias, texto) => {
    rotas = { 'GET /profissionais/p1/cobranca': configuracao({ regua_dias }) }
    montar(<ComoCobrar profissional="p1" />)
    await screen.findByText('Como cobrar')
    expect(selecionado('Quando lembrar')).toBe(texto)
  })

  it('saves an unconfigured professional as loaded, an unknown schedule unchanged', async () => {
    rotas = { 'GET /profissionais/p1/cobranca': configuracao({ configurado: false, regua_dias: [1, 2] }), 'PUT /profissionais/p1/cobranca': {} }
    montar(<ComoCobrar profissional="p1" />)
    await screen.findByText(/A cobrança ainda não está ligada para Dra. Helena/)
    fireEvent.click(screen.getByRole('button', { name: 'Salvar' }))
    await screen.findByText('Configuração salva.')
    const salvo = enviados.find((e) => e.chave.startsWith('PUT'))!.corpo as { politica: { regua_dias: number[] } }
    expect(salvo.politica.regua_dias).toEqual([1, 2])
  })

  it('reads an emptied price as null and letters in the due days as 0; "Salvar" waits for a change once configured', async () => {
    rotas = { 'GET /profissionais/p1/cobranca': configuracao(), 'PUT /profissionais/p1/cobranca': {} }
    montar(<ComoCobrar profissional="p1" />)
    const salvar = await screen.findByRole('button', { name: 'Salvar' })
    expect(salvar).toHaveProperty('disabled', true)
    fireEvent.change(screen.getByLabelText('Valor da sessão (R$)'), { target: { value: '' } })
    const dias = screen.getByLabelText('Vence quantos dias depois') as HTMLInputElement
    fireEvent.change(dias, { target: { value: 'abc' } })
    expect(salvar).toHaveProperty('disabled', false)
    // Left, the field shows the number it holds.
    fireEvent.blur(dias)
    expect(dias.value).toBe('0')
    fireEvent.click(salvar)
    await screen.findByText('Configuração salva.')
    const salvo = enviados.find((e) => e.chave.startsWith('PUT'))!.corpo as { valor_padrao_sessao: unknown; politica: { dias_vencimento: unknown } }
    expect([salvo.valor_padrao_sessao, salvo.politica.dias_vencimento]).toEqual([null, 0])
  })

  // Text with digits in it is a number typed: one the field cannot send as it reads is named, never
  // sent as 0 nor as the digits left once the rest is dropped ("1,5" as 15).
  it.each([
    ['400 digits', '9'.repeat(400)],
    ['a decimal comma', '1,5'],
    ['a sign', '-5'],
    ['days and hours', '1d12h'],
  ])('due days of %s send nothing and say why under the field', async (_caso, digitos) => {
    rotas = { 'GET /profissionais/p1/cobranca': configuracao(), 'PUT /profissionais/p1/cobranca': {} }
    montar(<ComoCobrar profissional="p1" />)
    const salvar = await screen.findByRole('button', { name: 'Salvar' })
    const dias = screen.getByLabelText('Vence quantos dias depois') as HTMLInputElement
    fireEvent.change(screen.getByLabelText('Valor da sessão (R$)'), { target: { value: '200' } })
    fireEvent.change(dias, { target: { value: digitos } })
    fireEvent.click(salvar)
    await act(async () => {})
    fireEvent.blur(dias)
    expect(enviados.filter((e) => !e.chave.startsWith('GET'))).toEqual([])
    expect([dias.value, dias.validationMessage]).toEqual([digitos, 'Use um número inteiro de 0 a 30.'])
    expect(screen.getAllByRole('alert').map((a) => a.textContent)).toEqual([`${digitos} não é um número inteiro de 0 a 30.`])
  })

  it('after a save whose reload fails: the error, the saved values on screen, and the next save sends them', async () => {
    rotas = { 'GET /profissionais/p1/cobranca': configuracao(), 'PUT /profissionais/p1/cobranca': {} }
    montar(<ComoCobrar profissional="p1" />)
    const salvar = await screen.findByRole('button', { name: 'Salvar' })
    delete rotas['GET /profissionais/p1/cobranca']
    fireEvent.change(screen.getByLabelText('Valor da sessão (R$)'), { target: { value: '200' } })
    fireEvent.click(salvar)
    await screen.findByText('Rota desconhecida.')
    expect(screen.getByText('Configuração salva.')).toBeTruthy()
    expect(screen.getByLabelText('Valor da sessão (R$)')).toHaveProperty('value', '200')
    fireEvent.change(screen.getByLabelText('Vence quantos dias depois'), { target: { value: '7' } })
    fireEvent.click(salvar)
    await waitFor(() => expect(enviados.filter((e) => e.chave.startsWith('PUT'))).toHaveLength(2))
    const [, segundo] = enviados.filter((e) => e.chave.startsWith('PUT')).map((e) => e.corpo as { valor_padrao_sessao: unknown; politica: { dias_vencimento: unknown } })
    expect([segundo.valor_padrao_sessao, segundo.politica.dias_vencimento]).toEqual([200, 7])
  })

  // Each field of the form, changed on a configured professional with no payment method, and the
  // PUT it gives: what was loaded, with that field's key changed alone.
  const digitar = (rotulo: string, valor: string, dentro: HTMLElement = document.body) =>
    fireEvent.change(within(dentro).getByLabelText(rotulo), { target: { value: valor } })
  const escolher = (rotulo: string, valor: string) => fireEvent.change(screen.getByLabelText(rotulo), { target: { value: valor } })
  const alternar = (rotulo: string) => fireEvent.click(screen.getByRole('switch', { name: rotulo }))
  // A payment method of the kind picked in "+ Adicionar", its fields filled as given.
  const adicionar = (tipo: string, titulo: string, campos: Record<string, string>) => {
    escolher('Adicionar forma de pagamento', tipo)
    const grupo = screen.getByRole('group', { name: titulo })
    for (const [rotulo, valor] of Object.entries(campos)) digitar(rotulo, valor, grupo)
  }
  // A method added on the screen: its kind, the fields typed, every other field null.
  const forma = (tipo: string, campos: Record<string, string>) => ({
    tipo,
    chave_pix: null,
    favorecido: null,
    cidade: null,
    banco: null,
    agencia: null,
    conta: null,
    link_pagamento: null,
    ...campos,
  })
  const CAMPOS: { caso: string; editar: () => void; politica?: object; raiz?: object }[] = [
    {
      caso: '"Forma de cobrar" monthly, with "Mensalidade (R$)"',
      editar: () => {
        escolher('Forma de cobrar', 'mensal')
        digitar('Mensalidade (R$)', '480')
      },
      politica: { modo: 'mensal', valor_mensal: 480 },
    },
    { caso: '"Quando lembrar" at 0, 3 and 7 days', editar: () => escolher('Quando lembrar', '0,3,7'), politica: { regua_dias: [0, 3, 7] } },
    { caso: '"Quando lembrar" on the due day only', editar: () => escolher('Quando lembrar', '0'), politica: { regua_dias: [0] } },
    { caso: '"Quando lembrar" never by itself', editar: () => escolher('Quando lembrar', ''), politica: { regua_dias: [] } },
    { caso: 'automatic reminders switched off', editar: () => alternar('Mandar lembretes de pagamento automáticos'), politica: { ligado: false } },
    { caso: 'missed sessions no longer charged', editar: () => alternar('Cobrar falta sem aviso'), politica: { cobra_falta: false } },
    { caso: 'the amount left out of the message', editar: () => alternar('Mostrar o valor na mensagem'), politica: { mostrar_valor: false } },
    {
      caso: 'a Pix method added',
      editar: () => adicionar('pix', 'Pix', { 'Chave Pix': 'helena@exemplo.com.br', 'Nome de quem recebe': 'Helena Prado', Cidade: 'Fortaleza' }),
      raiz: { formas: [forma('pix', { chave_pix: 'helena@exemplo.com.br', favorecido: 'Helena Prado', cidade: 'Fortaleza' })] },
    },
    {
      caso: 'a bank transfer added',
      editar: () =>
        adicionar('dados_bancarios', 'Transferência', { Banco: '001', Agência: '1234-5', Conta: '98765-4', 'Nome de quem recebe': 'Helena Prado' }),
      raiz: { formas: [forma('dados_bancarios', { banco: '001', agencia: '1234-5', conta: '98765-4', favorecido: 'Helena Prado' })] },
    },
    {
      caso: 'a payment link added',
      editar: () => adicionar('link', 'Link de pagamento', { 'Link (https://...)': 'https://pagar.exemplo.com/helena' }),
      raiz: { formas: [forma('link', { link_pagamento: 'https://pagar.exemplo.com/helena' })] },
    },
    { caso: 'the receipt\'s document typed', editar: () => digitar('CPF ou CNPJ de quem recebe', '123.456.789-09'), raiz: { documento_fiscal: '123.456.789-09' } },
    {
      caso: 'the receipt\'s document typed and emptied',
      editar: () => {
        digitar('CPF ou CNPJ de quem recebe', '1')
        digitar('CPF ou CNPJ de quem recebe', '')
      },
      raiz: { documento_fiscal: null },
    },
  ]
  it.each(CAMPOS)('$caso: the PUT holds it', async ({ editar, politica, raiz }) => {
    rotas = { 'GET /profissionais/p1/cobranca': configuracao(), 'PUT /profissionais/p1/cobranca': {} }
    montar(<ComoCobrar profissional="p1" />)
    const salvar = await screen.findByRole('button', { name: 'Salvar' })
    editar()
    fireEvent.click(salvar)
    await screen.findByText('Configuração salva.')
    const carregado = configuracao()
    expect(enviados.filter((e) => e.chave.startsWith('PUT'))).toEqual([
      {
        chave: 'PUT /profissionais/p1/cobranca',
        corpo: {
          politica: { ...carregado.politica, ...politica },
          valor_padrao_sessao: carregado.profissional.valor_padrao_sessao,
          documento_fiscal: carregado.profissional.documento_fiscal,
          formas: carregado.formas,
          ...raiz,
        },
      },
    ])
  })

  it('offers to add a payment method only below five', async () => {
    rotas = { 'GET /profissionais/p1/cobranca': configuracao({ formas: 5 }) }
    montar(<ComoCobrar profissional="p1" />)
    await screen.findByText('Onde o paciente paga')
    expect(screen.queryByLabelText('Adicionar forma de pagamento')).toBeNull()
    fireEvent.click(screen.getAllByRole('button', { name: 'Remover' })[0])
    expect(screen.getByLabelText('Adicionar forma de pagamento')).toBeTruthy()
  })
})

describe('the payment account card', () => {
  const profissionais = [
    { id: 'p1', nome_exibicao: 'Dra. Helena', nivel: 3, duracao_padrao_min: 50 },
    { id: 'p2', nome_exibicao: 'Dr. Caio', nivel: 3, duracao_padrao_min: 50 },
  ]
  const saidas = () => vi.mocked(sairParaAutorizacao).mock.calls.map(([endereco]) => endereco)
  beforeEach(() => vi.mocked(sairParaAutorizacao).mockClear())

  it.each([
    ['the card still shown leaves for the provider', false, 'https://mp.exemplo.com/autorizar', ['https://mp.exemplo.com/autorizar']],
    ['an answer after another professional was chosen leaves for nothing', true, 'https://mp.exemplo.com/autorizar', []],
    ['an address not over https opens nothing and says so', false, 'http://mp.exemplo.com/autorizar', []],
  ])('"Conectar Mercado Pago": %s', async (_caso, trocar, url, esperadas) => {
    let soltar = () => {}
    rotas = {
      'GET /profissionais': profissionais,
      'GET /mercado-pago/contas': { disponivel: true, contas: [] },
      'GET /profissionais/p1/cobranca': configuracao(),
      'GET /profissionais/p2/cobranca': configuracao(),
      'POST /mercado-pago/conectar': () => new Promise((resolver) => (soltar = () => resolver({ url }))),
    }
    montar(<ConfigurarCobranca />)
    fireEvent.click(await screen.findByRole('button', { name: 'Conectar Mercado Pago' }))
    if (trocar) {
      fireEvent.change(screen.getByLabelText('Profissional'), { target: { value: 'p2' } })
      await screen.findByRole('button', { name: 'Conectar Mercado Pago' })
    }
    await act(async () => soltar())
    await waitFor(() => expect(enviados.filter((e) => e.chave.startsWith('POST'))).toEqual([{ chave: 'POST /mercado-pago/conectar', corpo: { profissional: 'p1' } }]))
    expect(saidas()).toEqual(esperadas)
    if (url.startsWith('http:')) expect((await screen.findByRole('alert')).textContent).toBe('O endereço de conexão recebido não é seguro (https). Nada foi aberto.')
  })

  // Each row: the platform's refusal of the disconnection (none: done), the card after it, and the
  // loads of the accounts.
  it.each([
    ['done: the question goes and the card offers to connect again', null, 'Conectar Mercado Pago', 2],
    [
      'refused: the question stays, with the message',
      'O Mercado Pago não respondeu.',
      'Desconectar? Os próximos lembretes voltam a usar a sua chave Pix, sem baixa automática.DesconectarVoltarO Mercado Pago não respondeu.',
      1,
    ],
  ])('"Desconectar", asked and confirmed: %s', async (_caso, recusa, depois, cargas) => {
    let contas = [{ profissional_id: 'p1', teste: false, conectado_em: '2026-11-02T10:00:00Z', ultimo_erro: null }]
    rotas = {
      'GET /mercado-pago/contas': () => ({ disponivel: true, contas }),
      'DELETE /mercado-pago/contas/p1': () => {
        if (recusa) return new Response(JSON.stringify({ mensagem: recusa }), { status: 502 })
        contas = []
        return {}
      },
    }
    montar(<ContaMercadoPago profissional="p1" />)
    fireEvent.click(await screen.findByRole('button', { name: 'Desconectar' }))
    const cartao = document.querySelector('section')!
    expect(enviados.filter((e) => !e.chave.startsWith('GET'))).toEqual([])
    expect(cartao.textContent).toContain('Desconectar? Os próximos lembretes voltam a usar a sua chave Pix, sem baixa automática.')
    // The question takes the place of the first button: the one "Desconectar" now is its answer.
    fireEvent.click(within(cartao).getByRole('button', { name: 'Desconectar' }))
    await waitFor(() => expect(enviados.filter((e) => e.chave === 'GET /mercado-pago/contas')).toHaveLength(cargas))
    await waitFor(() => expect(cartao.textContent).toContain(depois))
    expect(enviados.filter((e) => !e.chave.startsWith('GET'))).toEqual([{ chave: 'DELETE /mercado-pago/contas/p1', corpo: undefined }])
  })
})

describe('the reminder dialog', () => {
  const cobranca = { id: 'c1', paciente: 'Ana', competencia: null, sessoes: [], valor: 100 } as unknown as Cobranca
  const previa = (pode: boolean) => ({ destino: 'paciente', nome: 'Ana', telefone: '85 99999-0000', pode, motivo: pode ? null : 'Já saiu um lembrete hoje.', texto: 'Olá', pix: null })

  it('keeps "Pôr na fila" off while the preview loads and when it may not go', async () => {
    let soltar: (v: unknown) => void = () => {}
    rotas = { 'GET /cobrancas/c1/lembrete': () => new Promise((r) => (soltar = r)) }
    montar(<DialogoLembrar cobranca={cobranca} aoFechar={() => {}} aoMudar={() => {}} aoPorNaFila={() => {}} />)
    const botao = screen.getByRole('button', { name: 'Pôr na fila' })
    expect(botao).toHaveProperty('disabled', true)
    await act(async () => soltar(previa(false)))
    await screen.findByText('Já saiu um lembrete hoje.')
    expect(botao).toHaveProperty('disabled', true)
  })

  it('enables it once the preview says it may go', async () => {
    rotas = { 'GET /cobrancas/c1/lembrete': previa(true) }
    montar(<DialogoLembrar cobranca={cobranca} aoFechar={() => {}} aoMudar={() => {}} aoPorNaFila={() => {}} />)
    await screen.findByText('Olá')
    expect(screen.getByRole('button', { name: 'Pôr na fila' })).toHaveProperty('disabled', false)
  })
})

describe('the open charges list', () => {
  const cobranca = (id: string, paciente: string) => ({
    id, paciente_id: `pac-${id}`, paciente, profissional_id: 'p1', profissional: 'Dra. Helena', competencia: null, sessoes: ['2026-03-05'], valor: 150,
  })

  it("a reminder queued late reloads the list and leaves another patient's reminder dialog open", async () => {
    let soltar = () => {}
    const lista = { totais: { aberto: 300, atrasado: 0, recebido_mes: 0 }, cobrancas: [cobranca('c0', 'Ana Souza'), cobranca('c1', 'Bruno Lima')] }
    const previa = (nome: string) => ({ destino: 'paciente', nome, telefone: '85 99999-0000', pode: true, motivo: null, texto: `Olá, ${nome}`, pix: null })
    rotas = {
      'GET /cobrancas?situacao=abertas': lista,
      'GET /cobrancas/c0/lembrete': previa('Ana Souza'),
      'GET /cobrancas/c1/lembrete': previa('Bruno Lima'),
      'POST /cobrancas/c0/lembrete': () => new Promise((resolver) => (soltar = () => resolver({}))),
    }
    montar(<ListaCobrancas situacao="abertas" profissional="" oferecidos={[{ id: 'p1', nome_exibicao: 'Dra. Helena' }]} />)
    const lembrar = async (nome: string) => {
      fireEvent.click(within((await screen.findByText(nome)).closest('tr')!).getByText('Lembrar'))
      await screen.findByText(`Olá, ${nome}`)
    }
    await lembrar('Ana Souza')
    fireEvent.click(screen.getByRole('button', { name: 'Pôr na fila' }))
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }))
    await lembrar('Bruno Lima')
    const listas = () => enviados.filter((e) => e.chave === 'GET /cobrancas?situacao=abertas').length
    const antes = listas()
    await act(async () => soltar())
    await waitFor(() => expect(listas()).toBe(antes + 1))
    expect(screen.getByText('Olá, Bruno Lima')).toBeTruthy()
    expect(screen.queryByText('Lembrete posto na fila.', { exact: false })).toBeNull()
    expect(enviados.filter((e) => e.chave.startsWith('POST')).map((e) => e.chave)).toEqual(['POST /cobrancas/c0/lembrete'])
  })

  it('monthly fees generated after their dialog was closed still reload the list', async () => {
    let soltar = () => {}
    rotas = {
      'GET /cobrancas?situacao=abertas': { totais: { aberto: 150, atrasado: 0, recebido_mes: 0 }, cobrancas: [cobranca('c0', 'Ana Souza')] },
      'POST /cobrancas/mensalidades': () => new Promise((resolver) => (soltar = () => resolver({ criadas: 1 }))),
    }
    montar(<ListaCobrancas situacao="abertas" profissional="" oferecidos={[{ id: 'p1', nome_exibicao: 'Dra. Helena' }]} />)
    await screen.findByText('Ana Souza')
    fireEvent.click(screen.getByRole('button', { name: 'Gerar mensalidades' }))
    fireEvent.click(screen.getByRole('button', { name: 'Gerar' }))
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }))
    const listas = () => enviados.filter((e) => e.chave === 'GET /cobrancas?situacao=abertas').length
    const antes = listas()
    await act(async () => soltar())
    await waitFor(() => expect(listas()).toBe(antes + 1))
    expect(document.querySelector('dialog[open]')).toBeNull()
  })

  it('a refused "Pago" shows the platform\'s message and leaves the list as it was', async () => {
    rotas = { 'GET /cobrancas?situacao=abertas': { totais: { aberto: 150, atrasado: 0, recebido_mes: 0 }, cobrancas: [cobranca('c0', 'Ana Souza')] } }
    montar(<ListaCobrancas situacao="abertas" profissional="" oferecidos={[{ id: 'p1', nome_exibicao: 'Dra. Helena' }]} />)
    fireEvent.click(within((await screen.findByText('Ana Souza')).closest('tr')!).getByText('Pago'))
    expect((await screen.findByRole('alert')).textContent).toBe('Rota desconhecida.')
    expect(enviados.map((e) => e.chave).filter((c) => c.includes('abertas') || c.startsWith('POST'))).toEqual(['GET /cobrancas?situacao=abertas', 'POST /cobrancas/c0/pagar'])
  })

  it('"Gerar mensalidades" takes no other choice while its request is out', async () => {
    let soltar = () => {}
    rotas = {
      'GET /cobrancas?situacao=abertas': { totais: { aberto: 0, atrasado: 0, recebido_mes: 0 }, cobrancas: [] },
      'POST /cobrancas/mensalidades': () => new Promise((resolver) => (soltar = () => resolver({ criadas: 2 }))),
    }
    const oferecidos = [{ id: 'p1', nome_exibicao: 'Dra. Helena' }, { id: 'p2', nome_exibicao: 'Dr. Caio' }]
    montar(<ListaCobrancas situacao="abertas" profissional="" oferecidos={oferecidos} />)
    fireEvent.click(await screen.findByRole('button', { name: 'Gerar mensalidades' }))
    fireEvent.click(screen.getByRole('button', { name: 'Gerar' }))
    expect([screen.getByLabelText('Profissional'), screen.getByLabelText('Mês')].map((c) => c.matches(':disabled'))).toEqual([true, true])
    await act(async () => soltar())
    expect(await screen.findByText('2 mensalidades geradas.')).toBeTruthy()
    expect(document.querySelector('dialog[open]')).toBeNull()
  })

  it('keeps each "Pago" busy until its own answer: one ending frees no other', async () => {
    const soltar: Record<string, () => void> = {}
    const segurar = (id: string) => () => new Promise((resolver) => (soltar[id] = () => resolver({})))
    rotas = {
      'GET /cobrancas?situacao=abertas': { totais: { aberto: 300, atrasado: 0, recebido_mes: 0 }, cobrancas: [cobranca('c0', 'Ana Souza'), cobranca('c1', 'Bruno Lima')] },
      'POST /cobrancas/c0/pagar': segurar('c0'),
      'POST /cobrancas/c1/pagar': segurar('c1'),
    }
    montar(<ListaCobrancas situacao="abertas" profissional="" oferecidos={[{ id: 'p1', nome_exibicao: 'Dra. Helena' }]} />)
    await screen.findByText('Bruno Lima')
    const pago = (nome: string) => screen.getByText(nome).closest('tr')!.querySelector('button') as HTMLButtonElement
    fireEvent.click(pago('Ana Souza'))
    fireEvent.click(pago('Bruno Lima'))
    await waitFor(() => expect(Object.keys(soltar)).toEqual(['c0', 'c1']))

    await act(async () => soltar.c0())
    await screen.findByText('Pagamento de Ana Souza registrado.', { exact: false })
    expect([pago('Ana Souza').disabled, pago('Bruno Lima').disabled]).toEqual([false, true])
    fireEvent.click(pago('Bruno Lima'))
    await act(async () => soltar.c1())
    await screen.findByText('Pagamento de Bruno Lima registrado.', { exact: false })
    expect(enviados.filter((e) => e.chave.startsWith('POST')).map((e) => e.chave)).toEqual(['POST /cobrancas/c0/pagar', 'POST /cobrancas/c1/pagar'])
  })
})

describe('the charges screen', () => {
  it('shows only its header and the empty state without a professional at level 3', async () => {
    rotas = { 'GET /profissionais': [{ id: 'p1', nome_exibicao: 'Dra. Helena', nivel: 2, duracao_padrao_min: 50 }] }
    montar(<TelaCobrancas />)
    await screen.findByText('Você não cuida das cobranças de nenhum profissional.')
    expect(screen.queryByRole('tablist')).toBeNull()
  })

  it.each([
    ['cancelado', 'A conexão com o Mercado Pago foi cancelada. Nada mudou.'],
    ['outro', null],
  ])('opens on "Configurar" with the return value %s, and drops it from the address', async (valor, aviso) => {
    window.history.replaceState(null, '', `/index.html?painel=1&mp=${valor}`)
    rotas = { 'GET /profissionais': [{ id: 'p1', nome_exibicao: 'Dra. Helena', nivel: 3, duracao_padrao_min: 50 }] }
    montar(<TelaCobrancas />)
    await screen.findByRole('tablist')
    expect(screen.getByRole('tab', { selected: true }).textContent).toBe('Configurar')
    expect(screen.queryByText('A conexão com o Mercado Pago foi cancelada. Nada mudou.')?.textContent ?? null).toBe(aviso)
    expect(window.location.search).toBe('?painel=1')
    await waitFor(() => expect(enviados.some((e) => e.chave === 'GET /profissionais/p1/cobranca')).toBe(true))
  })
})

// A change answered after the user moved to another tab: the tab shown then is loaded again once
// the answer is in, and so is the banner over it.
describe('the charges screen, a change answered on another tab', () => {
  const MES = mesAntes(hojeNoFuso(), 2)
  const aba = (nome: string) => fireEvent.click(screen.getByRole('tab', { name: nome }))
  const linhaDe = (nome: string) => within(screen.getByText(nome).closest('tr')!)
  // What the platform holds: one open charge of Ana's, then what each change made of it.
  let cobrancas: { id: string; paciente: string; situacao: string; pago_em?: string; recibo_numero?: string }[]
  let envios: unknown[]
  let recibos: unknown[]
  // Answers held until the test lets them go, by "METHOD /path".
  let soltar: Record<string, () => void>
  const segurar = (chave: string, depois: () => void, resposta: unknown = {}) => () =>
    new Promise((resolver) => (soltar[chave] = () => (depois(), resolver(resposta))))
  const lista = (situacao: string) => () => {
    const desta = cobrancas.filter((c) => c.situacao === situacao)
    const pagas = cobrancas.filter((c) => c.situacao === 'paga')
    return {
      totais: { aberto: 150 * (cobrancas.length - pagas.length), atrasado: 0, recebido_mes: 150 * pagas.length },
      cobrancas: desta.map((c) => ({ ...c, paciente_id: `pac-${c.id}`, profissional_id: 'p1', profissional: 'Dra. Helena', competencia: null, sessoes: ['2026-03-05'], valor: 150 })),
    }
  }
  // The requests since the first of those held was let go.
  let antes = 0
  const depoisDaResposta = () => enviados.slice(antes).map((e) => e.chave)
  const responder = async (chave: string) => {
    antes = enviados.length
    await act(async () => soltar[chave]())
  }

  beforeEach(() => {
    cobrancas = [{ id: 'c0', paciente: 'Ana Souza', situacao: 'aberta' }]
    envios = []
    recibos = []
    soltar = {}
    rotas = {
      'GET /profissionais': [{ id: 'p1', nome_exibicao: 'Dra. Helena', nivel: 3, duracao_padrao_min: 50 }],
      'GET /cobrancas?situacao=abertas': lista('aberta'),
      'GET /cobrancas?situacao=pagas': lista('paga'),
      'GET /cobrancas/recibos': () => recibos,
      'GET /envios': () => envios,
      'GET /mercado-pago/contas': { disponivel: true, contas: [] },
      'GET /profissionais/p1/cobranca': configuracao(),
      'POST /cobrancas/c0/pagar': segurar('POST /cobrancas/c0/pagar', () => Object.assign(cobrancas[0], { situacao: 'paga', pago_em: '2026-03-20', recibo_numero: '77' })),
    }
  })

  it.each([
    ['"Pagas"', ['Pagas']],
    ['"Pagas" and back to "Em aberto"', ['Pagas', 'Em aberto']],
  ])('"Pago" answered after a change to %s: the tab shown is loaded again after the answer', async (_caso, abas) => {
    montar(<TelaCobrancas />)
    await screen.findByText('Ana Souza')
    fireEvent.click(linhaDe('Ana Souza').getByText('Pago'))
    for (const nome of abas) aba(nome)
    const mostrada = abas.at(-1) === 'Pagas' ? 'pagas' : 'abertas'
    // The list built afresh loaded before the answer: the charge is where it was.
    await screen.findByText(mostrada === 'pagas' ? 'Nenhuma cobrança paga ainda.' : 'Ana Souza')
    await responder('POST /cobrancas/c0/pagar')
    await waitFor(() => expect(depoisDaResposta()).toEqual(expect.arrayContaining([`GET /cobrancas?situacao=${mostrada}`, 'GET /cobrancas/recibos'])))
    if (mostrada === 'pagas') {
      await screen.findByText('Ana Souza')
      expect(linhaDe('Ana Souza').getByText('nº 77')).toBeTruthy()
      expect(screen.getByText('Recebido neste mês').nextElementSibling?.textContent).toBe(formatarDinheiro(150))
    } else {
      await screen.findByText('Nada em aberto.')
    }
  })

  it('"Lembrar" → "Pôr na fila" answered after a change to "Lembretes": the reminder is listed', async () => {
    rotas['GET /cobrancas/c0/lembrete'] = { destino: 'paciente', nome: 'Ana Souza', telefone: '85 99999-0000', pode: true, motivo: null, texto: 'Olá, Ana', pix: null }
    rotas['POST /cobrancas/c0/lembrete'] = segurar('POST /cobrancas/c0/lembrete', () =>
      envios.push({ id: 'e1', criado_em: '2026-03-21T09:15:00', paciente_id: 'pac-c0', paciente: 'Ana Souza', destino: 'paciente', telefone: '85999990000', valor: 150, origem: 'manual', passo: null, status: 'pendente', erro: null }),
    )
    montar(<TelaCobrancas />)
    await screen.findByText('Ana Souza')
    fireEvent.click(linhaDe('Ana Souza').getByText('Lembrar'))
    await screen.findByText('Olá, Ana')
    fireEvent.click(screen.getByRole('button', { name: 'Pôr na fila' }))
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }))
    aba('Lembretes')
    await screen.findByText('Nenhum lembrete ainda.')
    await responder('POST /cobrancas/c0/lembrete')
    await screen.findByText('Lembrar agora')
    expect(depoisDaResposta()).toContain('GET /envios')
    expect(linhaDe('Lembrar agora').getByText('Ana Souza')).toBeTruthy()
    expect(screen.queryByText('Nenhum lembrete ainda.')).toBeNull()
  })

  it('"Já importei no Carnê-Leão" answered after the dialog closed and the tab changed: the banner and the new tab\'s list are loaded again after it', async () => {
    const linhaDoMes = (no_arquivo: number, quantidade: number) => ({ profissional_id: 'p1', profissional: 'Dra. Helena', mes: MES, quantidade, valor: 150 * quantidade, no_arquivo, prazo: '2027-02-28', vencido: false })
    recibos = [linhaDoMes(1, 2)]
    rotas[`GET /cobrancas/receita-saude?profissional=p1&mes=${MES}`] = { problemas: [], prontas: [{ id: 'x' }], total: 150, ja_exportadas: 1, ja_emitidas: 0, prazo: '2027-02-28', pendentes: [] }
    rotas['POST /cobrancas/recibos'] = segurar('POST /cobrancas/recibos', () => (recibos = [linhaDoMes(0, 1)]), { alteradas: 1 })
    montar(<TelaCobrancas />)
    await screen.findByText('2 pagamentos sem recibo do Receita Saúde')
    expect(screen.getByText(/1 já no arquivo, falta confirmar/)).toBeTruthy()
    fireEvent.click(screen.getByRole('button', { name: 'Resolver' }))
    fireEvent.click(await screen.findByRole('button', { name: 'Já importei no Carnê-Leão' }))
    fireEvent.click(document.querySelector('dialog [aria-label="Fechar"]')!)
    aba('Pagas')
    await screen.findByText('Nenhuma cobrança paga ainda.')
    await waitFor(() => expect(screen.queryByText('2 pagamentos sem recibo do Receita Saúde')).toBeTruthy())
    await responder('POST /cobrancas/recibos')
    await screen.findByText('1 pagamento sem recibo do Receita Saúde')
    expect(screen.queryByText(/falta confirmar/)).toBeNull()
    expect(depoisDaResposta()).toEqual(expect.arrayContaining(['GET /cobrancas/recibos', 'GET /cobrancas?situacao=pagas']))
  })

  it('the charge settings typed meanwhile stay as typed when such a reload lands on "Configurar"', async () => {
    montar(<TelaCobrancas />)
    await screen.findByText('Ana Souza')
    fireEvent.click(linhaDe('Ana Souza').getByText('Pago'))
    aba('Configurar')
    const valor = (await screen.findByLabelText('Valor da sessão (R$)')) as HTMLInputElement
    const dias = screen.getByLabelText('Vence quantos dias depois') as HTMLInputElement
    fireEvent.change(valor, { target: { value: '200' } })
    // Half-typed: a number not yet whole.
    fireEvent.change(dias, { target: { value: '1,' } })
    await responder('POST /cobrancas/c0/pagar')
    await waitFor(() => expect(depoisDaResposta()).toContain('GET /profissionais/p1/cobranca'))
    await act(async () => {})
    expect([valor.value, dias.value]).toEqual(['200', '1,'])
    expect(screen.getByLabelText('Valor da sessão (R$)')).toBe(valor)
    expect(screen.getByRole('button', { name: 'Salvar' })).toHaveProperty('disabled', false)
    expect(screen.queryByText('Configuração salva.')).toBeNull()
  })
})

