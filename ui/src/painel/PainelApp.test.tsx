// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { instalarNucleoFalso } from '../teste/nucleoFalso'
import { esperarRespostas } from '../teste/tela'
import { chamarApi } from './api/api'
import type { Pedido, RespostaPainel } from './api/requisitar'
import { tirarDaConsultaDaJanela } from './janela'
import { entradasVisiveis, MENU_PAINEL } from './menu'
import { PainelApp, prepararPainel } from './PainelApp'
import { TELA_FALHOU } from './ProtecaoTela'
import { ENDERECO_INVALIDO } from './rotas'
import type { Eu } from './sessao'

const b64 = (valor: unknown) => Buffer.from(JSON.stringify(valor)).toString('base64')
const json = (status: number, valor: unknown): RespostaPainel => ({ status, tipo: 'application/json', disposicao: null, corpo: b64(valor) })

function usuario(mudar: Partial<Eu['acesso']> = {}, mais: Partial<Eu> = {}): Eu {
  return {
    login: { nome: 'Helena Prado', email: 'helena@exemplo.com.br', doisFatores: true },
    acesso: {
      usuario_id: 'u1',
      nome: 'Dra. Helena',
      papel: 'profissional',
      profissional_id: 'p1',
      clinica_id: 'c1',
      clinica_nome: 'Clínica Aurora',
      ...mudar,
    },
    acessos: [{ clinica_id: 'c1', clinica_nome: 'Clínica Aurora' }],
    exige2fa: false,
    ...mais,
  }
}

// The platform behind the stand-in core: a reply per "METHOD /path", 401 while signed out.
let conectado: boolean
let eu: Eu
let pedidos: Pedido[]
let nucleo: ReturnType<typeof instalarNucleoFalso>
const extras = new Map<string, RespostaPainel>()

beforeEach(() => {
  conectado = true
  eu = usuario()
  pedidos = []
  extras.clear()
  prepararPainel()
  nucleo = instalarNucleoFalso({
    painel_http: ({ pedido }) => {
      const p = pedido as Pedido
      pedidos.push(p)
      const chave = `${p.metodo} ${p.caminho}`
      if (extras.has(chave)) return extras.get(chave)
      if (!conectado) return json(401, { mensagem: 'Sessão expirada.' })
      if (chave === 'GET /api/v1/eu') return json(200, eu)
      if (chave === 'GET /api/v1/pendencias/contagem') return json(200, { total: 4 })
      if (chave === 'GET /api/v1/pacientes/0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0') {
        return json(200, { paciente: { nome: 'Paciente', telefone: '' }, vinculos: [], consultas: [] })
      }
      // The agenda, the screen of most paths, with no professional to show.
      if (chave === 'GET /api/v1/profissionais') return json(200, [])
      if (chave === 'POST /api/auth/sign-out') return json(200, { success: true })
      return json(404, { mensagem: 'Rota desconhecida.' })
    },
    entrar: () => {
      conectado = true
      return {}
    },
    sair: () => {
      conectado = false
      return null
    },
  })
})
afterEach(() => {
  cleanup()
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

const caminhos = () => pedidos.map((p) => `${p.metodo} ${p.caminho}`)
const titulo = () => screen.getByRole('heading', { level: 1 }).textContent
const menu = () => screen.queryAllByRole('navigation')[0]
const entrada = (texto: string) => [...menu().querySelectorAll('a')].find((a) => a.textContent?.startsWith(texto))!

async function abrir() {
  render(<PainelApp />)
  await esperarRespostas()
  await esperarRespostas()
}

describe('PainelApp', () => {
  it('signed out: the sign-in screen, then the agenda once the browser sign-in ends', async () => {
    conectado = false
    await abrir()
    expect(titulo()).toBe('Entrar no painel')
    fireEvent.click(screen.getByText('Entrar com a conta do painel'))
    expect(screen.getByRole('button').textContent).toBe('Esperando o navegador…')
    await esperarRespostas()
    await esperarRespostas()
    expect(titulo()).toBe('Agenda')
    expect(caminhos().filter((c) => c === 'GET /api/v1/eu').length).toBe(2)
  })

  it('a failed sign-in shows the sentence of the core above the button, which comes back', async () => {
    conectado = false
    await abrir()
    nucleo = instalarNucleoFalso({
      entrar: () => {
        throw 'O tempo para entrar acabou. Clique em Entrar de novo.'
      },
    })
    fireEvent.click(screen.getByText('Entrar com a conta do painel'))
    await esperarRespostas()
    expect(screen.getByRole('alert').textContent).toBe('O tempo para entrar acabou. Clique em Entrar de novo.')
    expect((screen.getByRole('button') as HTMLButtonElement).disabled).toBe(false)
  })

  it('a 401 anywhere brings the sign-in screen; signing in shows the same screen with fresh data', async () => {
    await abrir()
    fireEvent.click(entrada('Pacientes'))
    expect(titulo()).toBe('Pacientes')
    conectado = false
    await act(async () => {
      await chamarApi('/pacientes').catch(() => {})
    })
    expect(titulo()).toBe('Entrar no painel')
    fireEvent.click(screen.getByText('Entrar com a conta do painel'))
    await esperarRespostas()
    await esperarRespostas()
    expect(titulo()).toBe('Pacientes')
    expect(caminhos().filter((c) => c === 'GET /api/v1/eu').length).toBe(2)
  })

  it('a menu link changes the screen without following the link, and marks its entry', async () => {
    await abrir()
    const clique = new MouseEvent('click', { bubbles: true, cancelable: true })
    expect(entrada('Equipe')).toBeUndefined()
    entrada('Bloqueios').dispatchEvent(clique)
    await esperarRespostas()
    expect(clique.defaultPrevented).toBe(true)
    expect(titulo()).toBe('Bloqueios')
    expect(entrada('Bloqueios').getAttribute('aria-current')).toBe('page')
    expect(entrada('Agenda').getAttribute('aria-current')).toBeNull()
    expect(entrada('Pedidos e alertas').textContent).toBe('Pedidos e alertas4')
  })

  it('an in-window link outside the shell, even one for a new tab, stays in the window', async () => {
    await abrir()
    const ancora = document.createElement('a')
    ancora.href = '/pacientes/0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0'
    ancora.target = '_blank'
    ancora.innerHTML = '<span>ver</span>'
    document.getElementById('painel-principal')!.append(ancora)
    const clique = new MouseEvent('click', { bubbles: true, cancelable: true })
    await act(async () => ancora.firstElementChild!.dispatchEvent(clique))
    expect(clique.defaultPrevented).toBe(true)
    expect(titulo()).toBe('Paciente')
    expect(entrada('Pacientes').getAttribute('aria-current')).toBe('page')
  })

  it('with exige2fa every path ends on Segurança, the counter is not asked for and every entry leads there', async () => {
    eu = usuario({ papel: 'responsavel' }, { exige2fa: true })
    await abrir()
    await esperarRespostas()
    expect(titulo()).toBe('Segurança')
    expect(caminhos()).not.toContain('GET /api/v1/pendencias/contagem')
    const destinos = new Set([...menu().querySelectorAll('a')].map((a) => a.getAttribute('href')))
    expect(destinos).toEqual(new Set(['/seguranca']))
    fireEvent.click(entrada('Agenda'))
    await esperarRespostas()
    expect(titulo()).toBe('Segurança')
  })

  it('"Sair" asks the platform to end the session, then the core, then shows the sign-in screen', async () => {
    await abrir()
    fireEvent.click(screen.getByText('Sair'))
    await esperarRespostas()
    await esperarRespostas()
    expect(caminhos().at(-1)).toBe('POST /api/auth/sign-out')
    expect(nucleo.nomes().slice(-2)).toEqual(['painel_http', 'sair'])
    expect(titulo()).toBe('Entrar no painel')
  })

  it('"Sair" still signs out of the app when the platform cannot be reached', async () => {
    await abrir()
    extras.set('POST /api/auth/sign-out', json(500, {}))
    nucleo = instalarNucleoFalso({
      painel_http: () => {
        throw 'Sem conexão com o painel. Verifique a internet.'
      },
      sair: () => null,
    })
    fireEvent.click(screen.getByText('Sair'))
    await esperarRespostas()
    await esperarRespostas()
    expect(nucleo.nomes()).toEqual(['painel_http', 'sair'])
    expect(titulo()).toBe('Entrar no painel')
  })

  it('a failure of GET /eu other than 401 offers to try again', async () => {
    extras.set('GET /api/v1/eu', json(500, { mensagem: 'Manutenção.' }))
    await abrir()
    expect(screen.getByRole('alert').textContent).toBe('Manutenção.Tentar de novo')
    extras.clear()
    fireEvent.click(screen.getByText('Tentar de novo'))
    await esperarRespostas()
    expect(titulo()).toBe('Agenda')
  })

  it('one clinic is a line; several are a choice', async () => {
    await abrir()
    expect(screen.getByText('Clínica Aurora').tagName).toBe('P')
    cleanup()
    eu = usuario({}, { acessos: [{ clinica_id: 'c1', clinica_nome: 'Clínica Aurora' }, { clinica_id: 'c2', clinica_nome: 'Espaço Sol' }] })
    await abrir()
    expect((screen.getByLabelText('Clínica') as HTMLSelectElement).value).toBe('c1')
  })

  it.each([
    ['null', null],
    ['a text', 'c1'],
    ['an object', { clinica_id: 'c1', clinica_nome: 'Clínica Aurora' }],
  ])('acessos sent as %s counts as no other clinic', async (_caso, acessos) => {
    eu = usuario({}, { acessos: acessos as unknown as Eu['acessos'] })
    await abrir()
    expect(titulo()).toBe('Agenda')
    expect(screen.getByText('Clínica Aurora').tagName).toBe('P')
    expect(screen.queryByText(TELA_FALHOU)).toBeNull()
  })

  it('a record the shell cannot draw shows the sentence in the window, and "Tentar de novo" asks for it again', async () => {
    // React reports the caught failure on the console; the test reads the window instead.
    vi.spyOn(console, 'error').mockImplementation(() => {})
    eu = usuario({}, { acesso: null as unknown as Eu['acesso'] })
    await abrir()
    expect(screen.getByRole('alert').textContent).toBe(`${TELA_FALHOU}Tentar de novo`)
    expect(document.body.textContent).not.toMatch(/TypeError|acesso|at /)

    fireEvent.click(screen.getByText('Tentar de novo'))
    await esperarRespostas()
    expect(screen.getByRole('alert').textContent).toBe(`${TELA_FALHOU}Tentar de novo`)

    eu = usuario()
    const antes = caminhos().filter((c) => c === 'GET /api/v1/eu').length
    fireEvent.click(screen.getByText('Tentar de novo'))
    await esperarRespostas()
    await esperarRespostas()
    expect(caminhos().filter((c) => c === 'GET /api/v1/eu').length).toBe(antes + 1)
    expect(titulo()).toBe('Agenda')
    expect(screen.getByText('Clínica Aurora').tagName).toBe('P')
    expect(screen.queryByText(TELA_FALHOU)).toBeNull()
  })

  it('a failed clinic switch keeps the clinic and says why', async () => {
    eu = usuario({}, { acessos: [{ clinica_id: 'c1', clinica_nome: 'Clínica Aurora' }, { clinica_id: 'c2', clinica_nome: 'Espaço Sol' }] })
    extras.set('POST /api/v1/eu/clinica', json(403, { mensagem: 'Sem acesso a esta clínica.' }))
    await abrir()
    fireEvent.change(screen.getByLabelText('Clínica'), { target: { value: 'c2' } })
    await esperarRespostas()
    expect(pedidos.at(-1)).toEqual({ metodo: 'POST', caminho: '/api/v1/eu/clinica', tipo: 'application/json', corpo: b64({ clinica_id: 'c2' }) })
    expect((screen.getByLabelText('Clínica') as HTMLSelectElement).value).toBe('c1')
    expect(screen.getByRole('alert').textContent).toBe('Sem acesso a esta clínica.')
  })
})

describe('routing', () => {
  // The receipt's id, decoded from the window's path, goes back to the platform as one segment.
  beforeEach(() => {
    extras.set(
      'GET /api/v1/cobrancas/abc%20123/comprovante',
      json(200, {
        numero: '1', valor: 10, pagador: 'Ana', pagador_cpf: null, paciente: 'Ana', competencia: null, sessoes: [], pago_em: '2026-03-05',
        profissional: { nome: 'Helena', conselho: null, registro: null, documento: null }, clinica: { nome: 'Aurora', endereco: null },
      }),
    )
  })

  async function ir(caminho: string) {
    await abrir()
    const ancora = document.createElement('a')
    ancora.setAttribute('href', caminho)
    document.body.append(ancora)
    await act(async () => ancora.click())
    ancora.remove()
  }

  it.each([
    ['/pacientes/0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0', 'Paciente'],
    ['/pacientes/0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f', 'Agenda'],
    ['/pacientes/0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0', 'Agenda'],
    ['/pacientes?novo=1', 'Pacientes'],
    ['/comprovante/abc%20123', 'Comprovante de pagamento'],
    ['/declaracao?paciente=a&profissional=b', 'Agenda'],
    ['/financeiro/', 'Agenda'],
    ['/notas-fiscais', 'Notas fiscais'],
  ])('%s shows %s', async (caminho, tela) => {
    await ir(caminho)
    expect(titulo()).toBe(tela)
  })

  it('a malformed escape in a receipt path shows the load failure, not an empty window', async () => {
    await ir('/comprovante/%E0%A4%A')
    expect(screen.getByRole('alert').textContent).toBe(ENDERECO_INVALIDO)
    expect(screen.getByText('← Voltar às cobranças')).toBeTruthy()
  })
})

describe('a row sent with a field null or of another shape', () => {
  const PROFISSIONAIS = [{ id: 'p1', nome_exibicao: 'Dra. Helena', nivel: 3, duracao_padrao_min: 50 }]
  const cobranca = (id: string, paciente: string, mudar: object = {}) => ({
    id, paciente_id: `pac-${id}`, paciente, profissional_id: 'p1', profissional: 'Dra. Helena', competencia: null, sessoes: ['2026-03-05'],
    valor: 150, vencimento: '2026-03-10', status: null, lembretes_enviados: 0, ultimo_lembrete: null, ...mudar,
  })
  const abertas = (ruim: object) => ({
    'GET /api/v1/profissionais': PROFISSIONAIS,
    'GET /api/v1/cobrancas?situacao=abertas': {
      totais: { aberto: 300, atrasado: 0, recebido_mes: 0 },
      cobrancas: [cobranca('c0', 'Ana Souza'), cobranca('c1', 'Bruno Lima', ruim)],
    },
  })
  const alerta = (id: string, descricao: string, criado_em: string | null) => ({
    id, tipo: 'pedido_humano', descricao, detalhe: null, paciente: 'Carla Dias', paciente_id: `pac-${id}`, telefone: null, profissional: 'Dra. Helena', criado_em,
  })
  const auditoria = (ruim: object) => ({
    'GET /api/v1/auditoria?limite=200': [
      { id: 'h0', criado_em: '2026-03-05T15:00:00Z', quem: 'Helena Prado', acao: 'insert', tabela: 'paciente', antes: null, depois: { nome: 'Ana' } },
      { id: 'h1', quem: 'Assistente', acao: 'update', tabela: 'consulta', antes: { status: null }, depois: { status: 'confirmada' }, ...ruim },
    ],
  })
  const NULO = { numero: '7', valor: null, pagador: null, pagador_cpf: null, paciente: null, competencia: null, sessoes: null, pago_em: null, profissional: null, clinica: null }

  it.each([
    ['a charge with sessoes null', abertas({ sessoes: null }), '/cobrancas', ['Ana Souza', 'sessão de 05/03', 'Bruno Lima', 'sessão de —'], 'Agenda'],
    ['a charge with sessoes as text', abertas({ sessoes: '2026-03-05' }), '/cobrancas', ['Ana Souza', 'sessão de 05/03', 'Bruno Lima', 'sessão de —'], 'Agenda'],
    ['a receipt with null members', { 'GET /api/v1/cobrancas/c5/comprovante': NULO }, '/comprovante/c5', ['Comprovante de pagamento', 'nº 7', 'Pagamento recebido em —.'], '← Voltar às cobranças'],
    [
      'an alert with criado_em null',
      { 'GET /api/v1/pendencias': { alertas: [alerta('a0', 'Pediu para falar com a clínica', '2026-03-05T10:00'), alerta('a1', 'Mensagem sem resposta', null)], pedidos: [], espera: [] } },
      '/pendencias',
      ['Pediu para falar com a clínica', 'Dra. Helena · 05/03/2026', 'Mensagem sem resposta', 'Dra. Helena · —'],
      'Agenda',
    ],
    ['an audit entry without criado_em', auditoria({}), '/historico', ['Helena Prado', 'Assistente', 'status: vazio → confirmada', '—'], 'Agenda'],
    ['an audit entry with criado_em null', auditoria({ criado_em: null }), '/historico', ['Helena Prado', 'Assistente', 'status: vazio → confirmada', '—'], 'Agenda'],
  ])('%s: the screen stays up with the other rows, nothing made up, and the way out works', async (_, rotas, caminho, textos, saida) => {
    for (const [chave, corpo] of Object.entries(rotas)) extras.set(chave, json(200, corpo))
    await abrir()
    const ancora = document.createElement('a')
    ancora.setAttribute('href', caminho)
    document.body.append(ancora)
    await act(async () => ancora.click())
    ancora.remove()
    await esperarRespostas()
    await esperarRespostas()

    const tela = document.body.textContent ?? ''
    for (const texto of textos) expect(tela).toContain(texto)
    expect(tela).not.toContain('1970')
    expect(tela).not.toContain('reais')
    expect(screen.queryByText(TELA_FALHOU)).toBeNull()

    if (saida === 'Agenda') fireEvent.click(entrada('Agenda'))
    else fireEvent.click(screen.getByText(saida))
    await esperarRespostas()
    expect(titulo()).toBe(saida === 'Agenda' ? 'Agenda' : 'Cobranças')
  })
})

describe('the menu by role', () => {
  const todas = MENU_PAINEL.filter((e) => !e.soSite).map((e) => e.rotulo)
  const sem = (...fora: string[]) => todas.filter((r) => !fora.includes(r))
  const SO_PROFISSIONAL = ['Minhas regras', 'Imposto de Renda', 'Notas fiscais', 'Mensagens']
  it.each([
    ['responsavel', 'p1', todas],
    ['responsavel', null, sem(...SO_PROFISSIONAL)],
    ['profissional', 'p1', sem('Distribuição', 'Equipe', 'Histórico')],
    ['profissional', null, sem('Distribuição', 'Equipe', 'Histórico', ...SO_PROFISSIONAL)],
    ['recepcao', null, sem('Financeiro', 'Dados cadastrais', 'Distribuição', 'Equipe', 'Histórico', ...SO_PROFISSIONAL)],
    ['recepcao', 'p9', sem('Financeiro', 'Dados cadastrais', 'Distribuição', 'Equipe', 'Histórico')],
  ] as const)('%s with professional %s', (papel, profissional_id, rotulos) => {
    const visiveis = entradasVisiveis({ papel, profissional_id }).map((e) => e.rotulo)
    expect(visiveis).toEqual(rotulos)
    expect(visiveis).not.toContain('Baixar o app')
  })
})

describe("the window's address", () => {
  it('dropping a member of the query keeps ?painel=1', () => {
    window.history.replaceState(null, '', '/index.html?painel=1&mp=aprovado#x')
    tirarDaConsultaDaJanela('mp')
    expect(window.location.pathname + window.location.search + window.location.hash).toBe('/index.html?painel=1#x')
  })
})
