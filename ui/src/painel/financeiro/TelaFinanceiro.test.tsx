// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { adiado } from '../../teste/nucleoFalso'
import { esperarRespostas } from '../../teste/tela'
import { configurarApi } from '../api/api'
import { ProvedorNavegacao } from '../navegacao'
import { ContextoSessao, type Eu, type Papel } from '../sessao'
import { linha, mes, profissional } from './exemplos'
import { atendimentosDoProfissional, detalheFaltas } from './ResumoMes'
import { TelaFinanceiro } from './TelaFinanceiro'
import type { LinhaAtendimento, RespostaMes } from './tipos'

// The third and fourth tabs are other modules' screens (with their own requests): here they only
// say which one is shown.
vi.mock('../convenios/FaturamentoConvenios', () => ({ FaturamentoConvenios: () => <p>aba de faturamento</p> }))
vi.mock('../repasse/RepasseEConvenios', () => ({ RepasseEConvenios: () => <p>aba de repasse</p> }))

// A stand-in of the spreadsheet library: a grid of plain values that runs the handlers the way
// the library does (before-change may replace the value, then it is stored, then after-change),
// also for the component's own forced writes.
const falso = vi.hoisted(() => {
  type Handlers = Record<string, (...a: unknown[]) => unknown>
  const estado = {
    criadas: 0,
    destruidas: 0,
    dicionario: {} as Record<string, string>,
    opcoes: {} as Handlers & { worksheets: { data: unknown[][] }[] },
    elemento: null as HTMLElement | null,
    folha: null as null | ReturnType<typeof criarFolha>,
  }
  const nome = (x: number, y: number) => `${String.fromCharCode(65 + x)}${y + 1}`
  function criarFolha(dados: unknown[][], opcoes: Handlers) {
    const somenteLeitura = new Set<string>()
    const celulas = new Map<string, HTMLTableCellElement>()
    const celula = (x: number, y: number) => {
      if (!celulas.has(nome(x, y))) celulas.set(nome(x, y), document.createElement('td'))
      return celulas.get(nome(x, y))!
    }
    const aplicar = (x: number, y: number, valor: unknown) => {
      const trocado = opcoes.onbeforechange(folha, celula(x, y), x, y, valor)
      if (trocado !== undefined && trocado !== null) valor = trocado
      const antigo = dados[y][x]
      dados[y][x] = valor
      opcoes.onchange(folha, celula(x, y), x, y, valor, antigo)
    }
    const folha = {
      dados,
      somenteLeitura,
      getValueFromCoords: (x: number, y: number) => dados[y][x],
      setValueFromCoords: (x: number, y: number, valor: unknown) => aplicar(x, y, valor),
      getData: () => dados,
      setReadOnly: (n: string, s: boolean) => (s ? somenteLeitura.add(n) : somenteLeitura.delete(n)),
      getCell: celula,
      // What the user does: a read-only cell does not open.
      editar(x: number, y: number, valor: unknown) {
        if (somenteLeitura.has(nome(x, y))) throw new Error(`${nome(x, y)} is read-only`)
        aplicar(x, y, valor)
      },
      ordenar(x: number) {
        dados.sort((a, b) => String(b[x]).localeCompare(String(a[x])))
        opcoes.onsort(folha, x, 1, [])
      },
      dica: (x: number, y: number) => celula(x, y).title,
      bloqueada: (x: number, y: number) => somenteLeitura.has(nome(x, y)),
    }
    return folha
  }
  const js = Object.assign(
    (elemento: HTMLElement, opcoes: typeof estado.opcoes) => {
      estado.criadas++
      estado.opcoes = opcoes
      estado.elemento = elemento
      elemento.append(document.createElement('table'))
      const folha = criarFolha(opcoes.worksheets[0].data.map((r) => [...r]), opcoes)
      estado.folha = folha
      queueMicrotask(() => opcoes.onload({ worksheets: [folha] }))
      return [folha]
    },
    {
      setDictionary: (d: Record<string, string>) => (estado.dicionario = d),
      destroy: () => estado.destruidas++,
      helpers: { getCellNameFromCoords: nome },
    },
  )
  return { estado, js }
})
vi.mock('./biblioteca', () => ({ carregarBiblioteca: async () => falso.js }))

function usuario(papel: Papel): Eu {
  return {
    login: { nome: 'Helena Prado', email: 'helena@exemplo.com.br', doisFatores: true },
    acesso: { usuario_id: 'u1', nome: 'Helena', papel, profissional_id: 'p-1', clinica_id: 'c1', clinica_nome: 'Clínica Aurora' },
    acessos: [],
    exige2fa: false,
  }
}

// The platform: the months by key; line saves wait until the test answers them, and a settlement
// waits for `acertoRetido` when a test sets it.
let meses: Record<string, RespostaMes>
let acertoRetido: Promise<unknown> | null
let pedidos: { metodo: string; caminho: string; corpo: unknown }[]
let salvamentos: { caminho: string; corpo: { campo: string; valor: unknown }; responder: (status: number, corpo: unknown) => void }[]

const resposta = (status: number, corpo: unknown) => new Response(JSON.stringify(corpo), { status })

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date('2026-03-15T12:00:00Z'))
  Object.defineProperty(window, 'innerWidth', { value: 1280, configurable: true })
  meses = { '2026-03': mes() }
  pedidos = []
  salvamentos = []
  acertoRetido = null
  Object.assign(falso.estado, { criadas: 0, destruidas: 0, folha: null, elemento: null })
  configurarApi({
    baseURL: '',
    fetch: async (recurso, opcoes) => {
      const caminho = String(recurso)
      const metodo = opcoes?.method ?? 'GET'
      const corpo = opcoes?.body ? JSON.parse(String(opcoes.body)) : null
      pedidos.push({ metodo, caminho, corpo })
      const doMes = /^\/api\/v1\/financeiro\?mes=(.*)$/.exec(caminho)
      if (doMes) return resposta(200, meses[doMes[1]] ?? mes({ mes: doMes[1], linhas: [], profissionais: [] }))
      if (caminho === '/api/v1/financeiro/acerto') return acertoRetido ? acertoRetido.then(() => resposta(200, {})) : resposta(200, {})
      if (caminho.startsWith('/api/v1/financeiro/linhas/'))
        return new Promise((resolve) => salvamentos.push({ caminho, corpo, responder: (s, c) => resolve(resposta(s, c)) }))
      return resposta(404, { mensagem: 'Rota desconhecida.' })
    },
  })
})
afterEach(() => {
  cleanup()
  vi.useRealTimers()
})

async function abrir(papel: Papel = 'responsavel') {
  render(
    <ContextoSessao.Provider value={{ eu: usuario(papel), recarregar: async () => {} }}>
      <ProvedorNavegacao caminho="/financeiro" ir={() => {}}>
        <TelaFinanceiro />
      </ProvedorNavegacao>
    </ContextoSessao.Provider>,
  )
  await esperarRespostas()
}

const aba = (texto: string) => fireEvent.click(screen.getByRole('tab', { name: texto }))
const mesesPedidos = () => pedidos.filter((p) => p.caminho.startsWith('/api/v1/financeiro?')).map((p) => p.caminho.split('=')[1])
const status = () => document.querySelector('[aria-live="polite"]')?.textContent

async function abrirPlanilha(dados: RespostaMes = mes()) {
  meses['2026-03'] = dados
  await abrir()
  aba('Atendimentos')
  await esperarRespostas()
  return falso.estado.folha!
}

describe('the finance screen', () => {
  it.each([
    ['responsavel', 'Repasse e convênios', 'Atendimentos do mês, o que já foi recebido e a divisão entre a clínica e cada profissional.'],
    ['profissional', 'Minhas regras de repasse', 'Seus atendimentos do mês, o que já foi recebido e o que está em aberto.'],
  ] as const)('as %s: four tabs, the last two without the month bar', async (papel, ultima, descricao) => {
    await abrir(papel)
    expect(screen.getAllByRole('tab').map((t) => t.textContent)).toEqual(['Resumo do mês', 'Atendimentos', 'Faturamento de convênios', ultima])
    expect(screen.getByText(descricao)).toBeTruthy()
    // No link to a printable report: the window has no screen for it.
    expect(screen.queryByText('Relatório para imprimir')).toBeNull()
    aba('Atendimentos')
    expect(screen.getByText('março de 2026')).toBeTruthy()
    for (const [texto, conteudo] of [['Faturamento de convênios', 'aba de faturamento'], [ultima, 'aba de repasse']]) {
      aba(texto)
      expect(screen.queryByLabelText('Mês anterior')).toBeNull()
      expect(screen.getByText(conteudo)).toBeTruthy()
    }
    expect(mesesPedidos()).toEqual(['2026-03'])
  })

  it('moves back across January and forward past today without bounds', async () => {
    meses['2026-01'] = mes({ mes: '2026-01' })
    await abrir()
    for (let i = 0; i < 3; i++) {
      fireEvent.click(screen.getByLabelText('Mês anterior'))
      await esperarRespostas()
    }
    expect(screen.getByText('dezembro de 2025')).toBeTruthy()
    for (let i = 0; i < 5; i++) {
      fireEvent.click(screen.getByLabelText('Próximo mês'))
      await esperarRespostas()
    }
    expect(screen.getByText('maio de 2026')).toBeTruthy()
    expect(mesesPedidos()).toEqual(['2026-03', '2026-02', '2026-01', '2025-12', '2026-01', '2026-02', '2026-03', '2026-04', '2026-05'])
  })

  it('shows a failed load with "Tentar de novo"', async () => {
    configurarApi({ baseURL: '', fetch: async () => resposta(500, { mensagem: 'Serviço fora do ar.' }) })
    await abrir()
    expect(screen.getByRole('alert').textContent).toContain('Serviço fora do ar.')
    expect(screen.getByRole('button', { name: 'Tentar de novo' })).toBeTruthy()
  })
})

describe('the month summary', () => {
  const dois = [profissional(), profissional({ id: 'p-2', nome: 'Dr. Caio' })]
  it.each([
    ['two professionals without settling', { profissionais: dois, pode_acertar: false }, true],
    ['one professional without settling', { pode_acertar: false }, false],
    ['one professional who may settle', { pode_acertar: true }, true],
  ])('%s', async (_, mudar, visto) => {
    meses['2026-03'] = mes(mudar)
    await abrir()
    expect(screen.queryByText('Por profissional') !== null).toBe(visto)
  })

  it('shows the cards, a rate of 12.5 as 12,5% and the rent under the clinic part', async () => {
    meses['2026-03'] = mes({
      total: { sessoes: 21, faltas: 3, taxa_faltas: 12.5, valor: 3150, recebido: 2000, em_aberto: 1150 },
      profissionais: [profissional({ aluguel: 200, faltas: 1 })],
      pode_acertar: true,
    })
    await abrir()
    expect(screen.getByText('3 faltas (12,5%)')).toBeTruthy()
    expect(screen.getByText('8 + 1 falta')).toBeTruthy()
    expect(screen.getByText(/inclui aluguel R\$\s200,00/)).toBeTruthy()
    expect(screen.getByText(/\(aba Repasse e convênios\)/)).toBeTruthy()
  })

  it.each([
    [true, true, 'Marcar como feito'],
    [true, false, 'mês em andamento'],
    [false, true, 'pendente'],
    [false, false, 'mês em andamento'],
  ])('may settle %s, month ended %s: %s', async (pode_acertar, mes_fechado, texto) => {
    meses['2026-03'] = mes({ pode_acertar, mes_fechado, profissionais: dois })
    await abrir()
    expect(screen.getAllByText(texto)).toHaveLength(2)
  })

  it('records a settlement and undoes it, reloading the month each time', async () => {
    meses['2026-03'] = mes({ pode_acertar: true, mes_fechado: true })
    await abrir()
    fireEvent.click(screen.getByRole('button', { name: 'Marcar como feito' }))
    meses['2026-03'] = mes({ pode_acertar: true, mes_fechado: true, profissionais: [profissional({ acerto: { pago_em: '2026-04-02' } })] })
    await esperarRespostas()
    await esperarRespostas()
    expect(screen.getByText('feito em 02/04/2026')).toBeTruthy()
    fireEvent.click(screen.getByRole('button', { name: 'desfazer' }))
    await esperarRespostas()
    const acertos = pedidos.filter((p) => p.caminho === '/api/v1/financeiro/acerto').map((p) => p.corpo)
    expect(acertos).toEqual([
      { profissional_id: 'p-1', mes: '2026-03', feito: true },
      { profissional_id: 'p-1', mes: '2026-03', feito: false },
    ])
    expect(mesesPedidos()).toEqual(['2026-03', '2026-03', '2026-03'])
  })

  it('a settlement answered after a tab change still reloads the month', async () => {
    meses['2026-03'] = mes({ pode_acertar: true, mes_fechado: true })
    const retido = adiado()
    acertoRetido = retido.promessa
    await abrir()
    fireEvent.click(screen.getByRole('button', { name: 'Marcar como feito' }))
    aba('Atendimentos')
    await esperarRespostas()
    meses['2026-03'] = mes({ pode_acertar: true, mes_fechado: true, profissionais: [profissional({ acerto: { pago_em: '2026-04-02' } })] })
    await act(async () => retido.resolver(undefined))
    await esperarRespostas()
    expect(mesesPedidos()).toEqual(['2026-03', '2026-03'])
    aba('Resumo do mês')
    expect(screen.getByText('feito em 02/04/2026')).toBeTruthy()
    expect(screen.queryByRole('button', { name: 'Marcar como feito' })).toBeNull()
  })

  it('lists private and health-plan payers when there are both', async () => {
    meses['2026-03'] = mes({
      convenios: [
        { nome: 'Particular', sessoes: 5, faltas: 1, valor: 900, recebido: 600 },
        { nome: 'Vida Plena', sessoes: 3, faltas: 0, valor: 300, recebido: 300 },
      ],
    })
    await abrir()
    const linhas = within(screen.getByText('Particular e convênios').closest('section')!).getAllByRole('row')
    expect(linhas.map((l) => [...l.querySelectorAll('td')].map((c) => c.textContent))).toEqual([
      [],
      ['Particular', '6', 'R$\u00a0900,00', 'R$\u00a0600,00'],
      ['Vida Plena', '3', 'R$\u00a0300,00', '—'],
    ])
  })
})

describe('the month attendances', () => {
  it('opens as the list in a window narrower than 768 px, with the names flag kept between views', async () => {
    Object.defineProperty(window, 'innerWidth', { value: 760, configurable: true })
    meses['2026-03'] = mes({ linhas: [linha({ situacao: 'paga', pago_em: '2026-03-06', convenio: 'Vida' })] })
    await abrir()
    aba('Atendimentos')
    await esperarRespostas()
    expect(screen.getByRole('tab', { name: 'Lista' }).getAttribute('aria-selected')).toBe('true')
    expect(screen.getByRole('link', { name: 'Maria de Souza Lima' }).getAttribute('href')).toBe('/pacientes/pa-1')
    expect(screen.getByText('em 06/03/2026')).toBeTruthy()
    fireEvent.click(screen.getByRole('checkbox', { name: 'nome completo do paciente' }))
    aba('Planilha')
    await esperarRespostas()
    expect(falso.estado.opcoes.worksheets[0].data[0][4]).toBe('Maria de Souza Lima')
  })

  it('downloads the chosen month with the names flag', async () => {
    const salvos: string[] = []
    configurarApi({
      baseURL: '',
      fetch: async (recurso, opcoes) => {
        pedidos.push({ metodo: opcoes?.method ?? 'GET', caminho: String(recurso), corpo: opcoes?.body ? JSON.parse(String(opcoes.body)) : null })
        return String(recurso).includes('exportar') ? new Response('a;b\n', { status: 200 }) : resposta(200, mes())
      },
      salvarArquivo: async (nome) => void salvos.push(nome),
    })
    await abrir()
    aba('Atendimentos')
    await esperarRespostas()
    fireEvent.click(screen.getByRole('button', { name: 'Baixar para o Excel' }))
    await esperarRespostas()
    expect(pedidos.at(-1)).toEqual({ metodo: 'POST', caminho: '/api/v1/financeiro/exportar', corpo: { mes: '2026-03', nomes: false } })
    expect(salvos).toEqual(['financeiro-2026-03.csv'])
  })
})

describe('composed plurals', () => {
  it.each([
    [1, '1 atendimento em março de 2026', '1 atendimento', '1 falta (12,5%)', '8 + 1 falta'],
    [2, '2 atendimentos em março de 2026', '2 atendimentos', '2 faltas (12,5%)', '8 + 2 faltas'],
  ])('%i', async (n, secao, grade, faltas, porProfissional) => {
    expect(detalheFaltas(n, 12.5)).toBe(faltas)
    expect(atendimentosDoProfissional(profissional({ faltas: n }))).toBe(porProfissional)
    await abrirPlanilha(mes({ linhas: Array.from({ length: n }, (_, i) => linha({ consulta_id: `c-${i}` })) }))
    expect(screen.getByRole('heading', { name: secao })).toBeTruthy()
    expect(screen.getByText(grade)).toBeTruthy()
  })

  it('says "nenhuma falta" without misses', () => {
    expect(detalheFaltas(0, 0)).toBe('nenhuma falta')
  })
})

describe('the spreadsheet', () => {
  const duas = () =>
    mes({
      linhas: [
        linha({ consulta_id: 'c-1', paciente: 'Ana Souza' }),
        linha({ consulta_id: 'c-2', paciente: 'Bruno Lima', forma: 'convenio', convenio: 'Vida', situacao: 'convenio' }),
      ],
    })
  const salvo = (l: LinhaAtendimento, aviso?: string) => ({ linhas: [l], ...(aviso ? { aviso } : {}) })

  it('replaces the library texts and keeps three entries of the context menu', async () => {
    await abrirPlanilha()
    expect(falso.estado.dicionario).toMatchObject({ Search: 'Buscar', Copy: 'Copiar', 'No records found': 'Nenhum atendimento' })
    // The items as the library builds them: it appends "..." to the translated "Copy" and "Paste".
    const itens = [
      { title: 'Ordenar do menor para o maior' },
      { title: 'Ordenar do maior para o menor' },
      { type: 'line' },
      { title: 'Copiar...', shortcut: 'Ctrl + C', onclick: () => undefined },
      { title: 'Colar...', shortcut: 'Ctrl + V' },
      { type: 'line' },
      { title: 'Sobre' },
    ]
    const menu = falso.estado.opcoes.contextMenu(null, 0, 0, null, itens) as { title: string; shortcut?: string; onclick?: unknown }[]
    expect(menu.map((i) => i.title)).toEqual(['Ordenar do menor para o maior', 'Ordenar do maior para o menor', 'Copiar'])
    expect(menu[2]).toMatchObject({ shortcut: 'Ctrl + C', onclick: itens[3].onclick })
  })

  it('greys the cells a line may not change, with the reason, and the marks follow the lines after sorting', async () => {
    const folha = await abrirPlanilha(duas())
    const plano = 'No convênio quem paga é o plano: o valor vem do cadastro do convênio (Repasse e convênios).'
    const marcas = () =>
      folha.dados.map((r, y) => [r[0], folha.bloqueada(7, y), folha.bloqueada(8, y), folha.bloqueada(9, y), folha.dica(7, y)])
    expect(marcas()).toEqual([
      ['c-1', false, false, true, ''],
      ['c-2', true, true, true, plano],
    ])
    folha.ordenar(0)
    expect(marcas()).toEqual([
      ['c-2', true, true, true, plano],
      ['c-1', false, false, true, ''],
    ])
  })

  it('sends 1.234,56 as 1234.56 and takes over the lines the server recomputed', async () => {
    const folha = await abrirPlanilha(duas())
    act(() => folha.editar(7, 0, '1.234,56'))
    expect(salvamentos.map((s) => [s.caminho, s.corpo])).toEqual([['/api/v1/financeiro/linhas/c-1', { campo: 'valor', valor: 1234.56 }]])
    await act(async () => salvamentos[0].responder(200, salvo(linha({ consulta_id: 'c-1', valor: 1234.56, valor_clinica: 370.37, valor_profissional: 864.19 }), 'Dividido de novo.')))
    expect(folha.dados[0].slice(6)).toEqual(['realizado', 1234.56, 'em aberto', '', 370.37, 864.19])
    expect(screen.getByText('Dividido de novo.')).toBeTruthy()
    expect(screen.getByText('Clínica').querySelector('strong')?.textContent).toBe('R$\u00a0415,37')
  })

  it.each([
    ['"atrasado" in Pagamento', 8, 'atrasado', 'em aberto', 'Escolha "pago", "em aberto" ou "isento".'],
    ['-5 in Valor', 7, '-5', 150, 'Digite um valor em reais entre 0 e 100.000, por exemplo 150 ou 150,00.'],
    ['100000,01 in Valor', 7, '100000,01', 150, 'Digite um valor em reais entre 0 e 100.000, por exemplo 150 ou 150,00.'],
  ])('refuses %s, sends nothing and shows the old value again', async (_, coluna, digitado, antigo, mensagem) => {
    const folha = await abrirPlanilha()
    act(() => folha.editar(coluna, 0, digitado))
    await esperarRespostas()
    expect(salvamentos).toEqual([])
    expect(folha.dados[0][coluna]).toBe(antigo)
    expect(screen.getByRole('alert').textContent).toContain(mensagem)
    fireEvent.click(screen.getByRole('button', { name: 'fechar' }))
    expect(screen.queryByRole('alert')).toBeNull()
  })

  it('keeps a cell the rule forbids as it is, explaining why', async () => {
    const folha = await abrirPlanilha(duas())
    // A paste reaches the library's change handlers without opening an editor.
    act(() => void falso.estado.opcoes.onbeforechange(folha, null, 7, 1, '99'))
    expect(falso.estado.opcoes.onbeforechange(folha, null, 7, 1, '99')).toBe(150)
    expect(screen.getByRole('alert').textContent).toContain('No convênio quem paga é o plano')
  })

  it('saves two quick edits one after the other, "Salvando…" until both are answered', async () => {
    const folha = await abrirPlanilha(duas())
    expect(status()).toBe('Tudo salvo')
    act(() => {
      folha.editar(8, 0, 'pago')
      folha.editar(6, 1, 'falta')
    })
    expect(status()).toBe('Salvando…')
    expect(salvamentos).toHaveLength(1)
    await act(async () => salvamentos[0].responder(200, salvo(linha({ consulta_id: 'c-1', paciente: 'Ana Souza', situacao: 'paga', pago_em: '2026-03-15' }))))
    expect(salvamentos.map((s) => s.corpo)).toEqual([
      { campo: 'pagamento', valor: 'paga' },
      { campo: 'atendimento', valor: 'falta' },
    ])
    expect(status()).toBe('Salvando…')
    await act(async () => salvamentos[1].responder(200, salvo({ ...duas().linhas[1], status: 'falta' })))
    expect(status()).toBe('Tudo salvo')
    // The paid line's date may now change, and only the component's edits were sent.
    expect(folha.bloqueada(9, 0)).toBe(false)
    expect(folha.dados[0][9]).toBe('2026-03-15')
    expect(salvamentos).toHaveLength(2)
  })

  it('returns a cell to the last value the server confirmed when a save fails', async () => {
    const folha = await abrirPlanilha()
    act(() => folha.editar(7, 0, '200'))
    await act(async () => salvamentos[0].responder(200, salvo(linha({ valor: 200 }))))
    act(() => folha.editar(7, 0, '300'))
    await act(async () => salvamentos[1].responder(422, { mensagem: 'Cobrança já emitida.' }))
    expect(folha.dados[0][7]).toBe(200)
    expect(screen.getByRole('alert').textContent).toContain('Cobrança já emitida.')
    expect(status()).toBe('Tudo salvo')
  })

  it('keeps the same grid through the month reload after a save', async () => {
    const folha = await abrirPlanilha()
    const elemento = falso.estado.elemento
    act(() => folha.editar(7, 0, '200'))
    meses['2026-03'] = mes({ linhas: [linha({ valor: 200 })] })
    await act(async () => salvamentos[0].responder(200, salvo(linha({ valor: 200 }))))
    await esperarRespostas()
    expect(mesesPedidos()).toEqual(['2026-03', '2026-03'])
    expect([falso.estado.criadas, falso.estado.destruidas]).toEqual([1, 0])
    expect(falso.estado.elemento).toBe(elemento)
    expect(elemento!.isConnected).toBe(true)
  })

  it('edits still saving when the tab changes are all sent, and each answer reloads the month', async () => {
    const folha = await abrirPlanilha(duas())
    act(() => {
      folha.editar(7, 0, '200')
      folha.editar(6, 1, 'falta')
    })
    aba('Resumo do mês')
    await act(async () => salvamentos[0].responder(200, salvo(linha({ consulta_id: 'c-1', paciente: 'Ana Souza', valor: 200 }))))
    await esperarRespostas()
    await act(async () => salvamentos[1].responder(200, salvo({ ...duas().linhas[1], status: 'falta' })))
    await esperarRespostas()
    expect(salvamentos.map((s) => s.corpo)).toEqual([
      { campo: 'valor', valor: 200 },
      { campo: 'atendimento', valor: 'falta' },
    ])
    expect(mesesPedidos()).toEqual(['2026-03', '2026-03', '2026-03'])
  })

  it('builds a new grid when the number of lines or the names choice changes', async () => {
    await abrirPlanilha()
    meses['2026-03'] = duas()
    act(() => folha().editar(6, 0, 'falta'))
    await act(async () => salvamentos[0].responder(200, salvo(linha({ status: 'falta' }))))
    await esperarRespostas()
    expect([falso.estado.criadas, falso.estado.destruidas]).toEqual([2, 1])
    fireEvent.click(screen.getByRole('checkbox', { name: 'nome completo do paciente' }))
    await esperarRespostas()
    expect([falso.estado.criadas, falso.estado.destruidas]).toEqual([3, 2])
    expect(falso.estado.opcoes.worksheets[0].data.map((r) => r[4])).toEqual(['Ana Souza', 'Bruno Lima'])
  })
})

const folha = () => falso.estado.folha!
