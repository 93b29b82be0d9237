// @vitest-environment jsdom
import { act, cleanup, fireEvent } from '@testing-library/react'
import { afterEach, beforeAll, describe, expect, it } from 'vitest'
import { botao, campo, chegar, temCampo, instalarPlataforma, renderizarNaSessao } from '../../teste/plataformaNaTela'
import { TelaEquipe } from './TelaEquipe'
import type { Pessoa } from './tipos'

// jsdom has no modal dialogs: the kit's dialog falls back to the open attribute.
beforeAll(() => {
  HTMLDialogElement.prototype.showModal = undefined as never
})
afterEach(cleanup)

const pessoa = (id: string, nome: string, mais: Partial<Pessoa> = {}): Pessoa => ({
  id,
  nome,
  email: `${id}@aurora.com.br`,
  telefone: null,
  papel: 'profissional',
  ativo: true,
  tem_login: true,
  convite_pendente: false,
  profissional: null,
  permissoes: [],
  ...mais,
})

const PESSOAS = [
  pessoa('u1', 'Helena Prado', { papel: 'responsavel', telefone: '5585999990000', profissional: { id: 'p1', nome_exibicao: 'Dra. Helena', conselho: 'CRP', registro_conselho: '11/1' } }),
  pessoa('u2', 'Caio Lima', { profissional: { id: 'p2', nome_exibicao: 'Dr. Caio', conselho: null, registro_conselho: '11/2' } }),
  pessoa('u3', 'Rita Souza', { papel: 'recepcao', tem_login: false, convite_pendente: true, permissoes: [{ escopo: 'clinica', escopo_id: null, nivel: 2 }, { escopo: 'profissional', escopo_id: 'p2', nivel: 1 }, { escopo: 'profissional', escopo_id: 'p1', nivel: 3 }] }),
  pessoa('u4', 'Beto Dias', { papel: 'recepcao', tem_login: false }),
  pessoa('u5', 'Ana Reis', { ativo: false, tem_login: false, profissional: { id: 'p3', nome_exibicao: 'Dra. Ana', conselho: 'CRP', registro_conselho: null } }),
]

const profissionais = ['p1', 'p2', 'p3'].map((id, i) => ({ id, nome_exibicao: ['Dra. Helena', 'Dr. Caio', 'Dra. Ana'][i], nivel: 3, duracao_padrao_min: 50 }))

function plataforma(mais: Record<string, unknown> = {}) {
  return instalarPlataforma({
    'GET /equipe': { pessoas: PESSOAS, profissionais_sem_login: [{ id: 'p9', nome_exibicao: 'Dra. Lia' }] },
    'GET /profissionais': profissionais,
    'POST /equipe': { link: 'https://quintara.example/convite/abc', expira_em: '2026-12-20T23:59:00Z' },
    'POST /equipe/u3/convite': { link: 'https://quintara.example/convite/rita', expira_em: '2026-12-21T10:00:00Z' },
    'POST /equipe/u2/senha': { link: 'https://quintara.example/senha/caio' },
    'PATCH /equipe/u4': {},
    'PUT /equipe/u3/permissoes': {},
    ...mais,
  })
}

const cartao = (nome: string) => [...document.querySelectorAll('section')].find((s) => s.querySelector('span.font-semibold')?.textContent === nome)!
const botoes = (nome: string) => [...cartao(nome).querySelectorAll('button')].map((b) => b.textContent)
const selos = (nome: string) => [...cartao(nome).querySelectorAll('span.rounded-full')].map((b) => b.textContent)
const dialogo = () => document.querySelector('dialog[open]') as HTMLElement
const clicar = async (texto: string, dentro: HTMLElement = document.body) => {
  fireEvent.click(botao(texto, dentro))
  await chegar()
}
const digitar = (rotulo: string, valor: string) => fireEvent.change(campo(rotulo, dialogo()), { target: { value: valor } })

describe('TelaEquipe', () => {
  it.each([
    ['Helena Prado', ['Responsável'], ['Editar'], 'u1@aurora.com.br · (85) 99999-0000', 'Atende como Dra. Helena · CRP 11/1'],
    ['Caio Lima', ['Profissional'], ['Link de nova senha', 'O que pode ver', 'Editar'], 'u2@aurora.com.br', 'Atende como Dr. Caio ·  11/2'],
    ['Rita Souza', ['Recepção', 'convite enviado'], ['Gerar novo convite', 'O que pode ver', 'Editar'], 'u3@aurora.com.br', null],
    ['Beto Dias', ['Recepção', 'ainda sem acesso'], ['Gerar convite', 'O que pode ver', 'Editar'], 'u4@aurora.com.br', null],
    ['Ana Reis', ['Profissional', 'sem acesso'], ['O que pode ver', 'Editar'], 'u5@aurora.com.br', 'Atende como Dra. Ana'],
  ])('the card of %s', async (nome, esperados, acoes, contato, atende) => {
    plataforma()
    await renderizarNaSessao(<TelaEquipe />)
    expect(selos(nome)).toEqual(esperados)
    expect(botoes(nome)).toEqual(acoes)
    const linhas = [...cartao(nome).querySelectorAll('p')].map((p) => p.textContent)
    expect(linhas).toEqual(atende ? [contato, atende] : [contato])
    expect(cartao(nome).className.includes('opacity-60')).toBe(nome === 'Ana Reis')
  })

  it('a new receptionist: no professional sent; the link shown once; the person\'s fields emptied', async () => {
    const p = plataforma()
    await renderizarNaSessao(<TelaEquipe />)
    await clicar('Adicionar pessoa')
    expect(campo('Nome de exibição', dialogo()).getAttribute('placeholder')).toBe('Ex.: Dra. Marina')
    digitar('Nome', 'Joana Melo')
    expect(campo('Nome de exibição', dialogo()).getAttribute('placeholder')).toBe('Joana Melo')
    digitar('E-mail (usado para entrar)', 'joana@aurora.com.br')
    digitar('Papel', 'recepcao')
    expect(dialogo().textContent).toContain('Depois de criar, use "O que pode ver" para escolher as agendas que a recepção acessa.')
    await clicar('Criar e gerar convite', dialogo())
    expect(p.escritas()).toEqual([
      {
        metodo: 'POST',
        caminho: '/equipe',
        corpo: { nome: 'Joana Melo', email: 'joana@aurora.com.br', telefone: null, papel: 'recepcao', profissional_existente_id: null, profissional_novo: null },
      },
    ])
    expect(dialogo().querySelector('h2')?.textContent).toBe('Convite para Joana Melo')
    expect((campo('Link', dialogo()) as HTMLInputElement).value).toBe('https://quintara.example/convite/abc')
    expect(dialogo().textContent).toContain('Vale até 20/12/2026 e só pode ser usado uma vez.')
    expect(p.pedidos.filter((r) => r.caminho === '/equipe' && r.metodo === 'GET')).toHaveLength(2)
    await clicar('Pronto', dialogo())
    expect(document.body.innerHTML).not.toContain('convite/abc')
    await clicar('Adicionar pessoa')
    expect([(campo('Nome', dialogo()) as HTMLInputElement).value, (campo('Papel', dialogo()) as HTMLSelectElement).value]).toEqual(['', 'recepcao'])
  })

  it.each([
    ['a new professional, named after the person', '', { nome_exibicao: 'Joana Melo', conselho: 'CRP', registro_conselho: null, especialidade: 'Psicologia' }, null],
    ['one already on the agenda', 'p9', null, 'p9'],
  ])('%s', async (_caso, existente, novo, existenteId) => {
    const p = plataforma()
    await renderizarNaSessao(<TelaEquipe />)
    await clicar('Adicionar pessoa')
    digitar('Nome', 'Joana Melo')
    digitar('E-mail (usado para entrar)', 'joana@aurora.com.br')
    digitar('WhatsApp', '85 98888-7777')
    if (existente) digitar('Já cadastrado na agenda?', existente)
    expect(temCampo('Nome de exibição', dialogo())).toBe(existente === '')
    await clicar('Criar e gerar convite', dialogo())
    expect(p.escritas()[0].corpo).toEqual({
      nome: 'Joana Melo',
      email: 'joana@aurora.com.br',
      telefone: '85 98888-7777',
      papel: 'profissional',
      profissional_existente_id: existenteId,
      profissional_novo: novo,
    })
  })

  it('a person typed while the last was being created stays in the open dialog, under the invitation, and is the one sent next', async () => {
    const respostas: (() => void)[] = []
    const convite = { link: 'https://quintara.example/convite/abc', expira_em: '2026-12-20T23:59:00Z' }
    const p = plataforma({ 'POST /equipe': () => new Promise((r) => respostas.push(() => r(convite))) })
    await renderizarNaSessao(<TelaEquipe />)
    await clicar('Adicionar pessoa')
    digitar('Nome', 'Joana Melo')
    digitar('E-mail (usado para entrar)', 'joana@aurora.com.br')
    digitar('WhatsApp', '85 98888-7777')
    digitar('Papel', 'recepcao')
    await clicar('Criar e gerar convite', dialogo())
    digitar('Nome', 'Marta Reis')
    digitar('E-mail (usado para entrar)', 'marta@aurora.com.br')
    await act(async () => respostas.shift()!())
    await chegar()
    const abertos = () => [...document.querySelectorAll('dialog[open]')].map((d) => d.querySelector('h2')?.textContent)
    expect(abertos()).toEqual(['Adicionar pessoa', 'Convite para Joana Melo'])
    await clicar('Pronto')

    // Joana's phone was sent and is gone; what was typed for Marta is there, unsent.
    const valores = ['Nome', 'E-mail (usado para entrar)', 'WhatsApp', 'Papel'].map((r) => campo<HTMLInputElement>(r, dialogo()).value)
    expect(valores).toEqual(['Marta Reis', 'marta@aurora.com.br', '', 'recepcao'])
    await clicar('Criar e gerar convite', dialogo())
    await act(async () => respostas.shift()!())
    await chegar()
    expect(p.escritas().map((e) => (e.corpo as { nome: string; email: string }).email)).toEqual(['joana@aurora.com.br', 'marta@aurora.com.br'])
    expect(abertos()).toEqual(['Convite para Marta Reis'])
  })

  it('a person created after "Adicionar pessoa" was closed reloads the list and opens nothing over the screen', async () => {
    let soltar = () => {}
    const convite = { link: 'https://quintara.example/convite/abc', expira_em: '2026-12-20T23:59:00Z' }
    const p = plataforma({ 'POST /equipe': () => new Promise((r) => (soltar = () => r(convite))) })
    await renderizarNaSessao(<TelaEquipe />)
    await clicar('Adicionar pessoa')
    digitar('Nome', 'Joana Melo')
    digitar('E-mail (usado para entrar)', 'joana@aurora.com.br')
    await clicar('Criar e gerar convite', dialogo())
    await clicar('Cancelar', dialogo())
    await clicar('Editar', cartao('Beto Dias'))
    await act(async () => soltar())
    await chegar()
    expect(p.pedidos.filter((r) => r.metodo === 'GET' && r.caminho === '/equipe')).toHaveLength(2)
    expect([...document.querySelectorAll('dialog[open] h2')].map((h) => h.textContent)).toEqual(['Beto Dias'])
  })

  it('a refused person stays in the dialog with the sentence', async () => {
    const p = plataforma({ 'POST /equipe': { status: 409, corpo: { mensagem: 'Este e-mail já está na equipe.' } } })
    await renderizarNaSessao(<TelaEquipe />)
    await clicar('Adicionar pessoa')
    digitar('Nome', 'Joana Melo')
    // The form's own checks first: the e-mail is required.
    await clicar('Criar e gerar convite', dialogo())
    expect(p.escritas()).toEqual([])
    digitar('E-mail (usado para entrar)', 'helena@aurora.com.br')
    await clicar('Criar e gerar convite', dialogo())
    expect(dialogo().querySelector('h2')?.textContent).toBe('Adicionar pessoa')
    expect(dialogo().querySelector('[role=alert]')?.textContent).toBe('Este e-mail já está na equipe.')
  })

  it('a new invitation and a password link open the link dialog; a failure shows above the cards', async () => {
    plataforma({ 'POST /equipe/u4/convite': { status: 500, corpo: { mensagem: 'Não deu para gerar o convite.' } } })
    await renderizarNaSessao(<TelaEquipe />)
    await clicar('Gerar novo convite', cartao('Rita Souza'))
    expect(dialogo().querySelector('h2')?.textContent).toBe('Convite para Rita Souza')
    expect(dialogo().textContent).toContain('Vale até 21/12/2026 e só pode ser usado uma vez.')
    await clicar('Pronto', dialogo())
    await clicar('Link de nova senha', cartao('Caio Lima'))
    expect(dialogo().querySelector('h2')?.textContent).toBe('Nova senha para Caio Lima')
    expect(dialogo().textContent).toContain('Vale por 24 horas e só pode ser usado uma vez.')
    await clicar('Pronto', dialogo())
    await clicar('Gerar convite', cartao('Beto Dias'))
    expect(dialogo()).toBeNull()
    expect(document.querySelector('[role=alert]')?.textContent).toBe('Não deu para gerar o convite.')
  })

  // An invitation answered without its link or its expiry: the person is there (the list reloads),
  // and the screen says so in Portuguese instead of failing on the missing field.
  it.each([
    { caso: 'an empty body', resposta: { status: 200, corpo: undefined } },
    { caso: 'no expiry', resposta: { link: 'https://quintara.example/convite/abc' } },
  ])('an invitation answer with $caso, from "Adicionar pessoa" and from "Gerar convite"', async ({ resposta }) => {
    const p = plataforma({ 'POST /equipe': resposta, 'POST /equipe/u4/convite': resposta })
    await renderizarNaSessao(<TelaEquipe />)
    const leituras = () => p.pedidos.filter((r) => r.metodo === 'GET' && r.caminho === '/equipe').length
    const avisos = () => [...document.querySelectorAll('[role=alert]')].map((a) => a.textContent)

    await clicar('Adicionar pessoa')
    digitar('Nome', 'Joana Melo')
    digitar('E-mail (usado para entrar)', 'joana@aurora.com.br')
    await clicar('Criar e gerar convite', dialogo())
    expect(leituras()).toBe(2)
    expect(dialogo().querySelector('h2')?.textContent).toBe('Adicionar pessoa')
    expect(avisos()).toEqual(['Pessoa adicionada. A plataforma não mandou o link do convite. Gere um novo convite no cartão da pessoa.'])
    expect(campo<HTMLInputElement>('Nome', dialogo()).value).toBe('')
    await clicar('✕', dialogo())

    await clicar('Gerar convite', cartao('Beto Dias'))
    expect(leituras()).toBe(3)
    expect(dialogo()).toBeNull()
    expect(avisos()).toEqual(['A plataforma não mandou o link do convite. Gere um novo convite no cartão da pessoa.'])
  })

  it.each([
    ['an empty body', { status: 200, corpo: undefined }],
    ['no link', {}],
    ['a link that is not text', { link: 7 }],
  ])('a new password link answered with %s says so and opens no link dialog', async (_caso, resposta) => {
    plataforma({ 'POST /equipe/u2/senha': resposta })
    await renderizarNaSessao(<TelaEquipe />)
    await clicar('Link de nova senha', cartao('Caio Lima'))
    expect(dialogo()).toBeNull()
    expect([...document.querySelectorAll('[role=alert]')].map((a) => a.textContent)).toEqual([
      'A plataforma não mandou o link de nova senha. Peça outro no cartão da pessoa.',
    ])
  })

  it('editing a person patches role, access and phone', async () => {
    const p = plataforma()
    await renderizarNaSessao(<TelaEquipe />)
    await clicar('Editar', cartao('Beto Dias'))
    expect(dialogo().querySelector('h2')?.textContent).toBe('Beto Dias')
    digitar('Acesso', '0')
    digitar('WhatsApp', '(85) 3222-1111')
    await clicar('Salvar', dialogo())
    expect(p.escritas()).toEqual([{ metodo: 'PATCH', caminho: '/equipe/u4', corpo: { papel: 'recepcao', ativo: false, telefone: '(85) 3222-1111' } }])
    expect(dialogo()).toBeNull()
  })

  it('an untouched phone goes back as stored; after a reload that fails the list and the next edit keep what was saved', async () => {
    let leituras = 0
    const p = plataforma({
      'GET /equipe': () => (++leituras === 1 ? { pessoas: PESSOAS, profissionais_sem_login: [] } : { status: 503, corpo: { mensagem: 'Plataforma fora do ar.' } }),
      'PATCH /equipe/u1': {},
    })
    await renderizarNaSessao(<TelaEquipe />)
    await clicar('Editar', cartao('Helena Prado'))
    expect(campo<HTMLInputElement>('WhatsApp', dialogo()).value).toBe('(85) 99999-0000')
    digitar('Acesso', '0')
    await clicar('Salvar', dialogo())
    expect(document.body.textContent).toContain('Plataforma fora do ar.')
    expect(selos('Helena Prado')).toContain('sem acesso')
    await clicar('Editar', cartao('Helena Prado'))
    digitar('Papel', 'profissional')
    await clicar('Salvar', dialogo())
    expect(p.escritas().map((e) => e.corpo)).toEqual([
      { papel: 'responsavel', ativo: false, telefone: '5585999990000' },
      { papel: 'profissional', ativo: false, telefone: '5585999990000' },
    ])
  })

  it("a late permissions answer reloads the list and leaves another person's edit dialog open with its typed phone", async () => {
    let soltar = () => {}
    const p = plataforma({ 'PUT /equipe/u3/permissoes': () => new Promise((resolver) => (soltar = () => resolver({}))) })
    await renderizarNaSessao(<TelaEquipe />)
    await clicar('O que pode ver', cartao('Rita Souza'))
    await clicar('Salvar', dialogo())
    await clicar('Cancelar', dialogo())
    await clicar('Editar', cartao('Beto Dias'))
    digitar('WhatsApp', '(85) 3222-1111')
    const listas = () => p.pedidos.filter((q) => q.caminho === '/equipe').length
    const antes = listas()
    soltar()
    await chegar()
    expect(listas()).toBe(antes + 1)
    expect(dialogo().querySelector('h2')?.textContent).toBe('Beto Dias')
    expect(campo<HTMLInputElement>('WhatsApp', dialogo()).value).toBe('(85) 3222-1111')
    expect(p.escritas().map((e) => e.caminho)).toEqual(['/equipe/u3/permissoes'])
  })

  it('a late edit draws nothing older over permissions saved since: after a failed reload they reopen at the level saved', async () => {
    let pessoas = PESSOAS
    let fora = false
    let soltar = () => {}
    plataforma({
      'GET /equipe': () => (fora ? { status: 503, corpo: { mensagem: 'Plataforma fora do ar.' } } : { pessoas, profissionais_sem_login: [] }),
      'PATCH /equipe/u4': () => new Promise((r) => (soltar = () => r({}))),
      'PUT /equipe/u3/permissoes': (corpo: unknown) => ((pessoas = pessoas.map((q) => (q.id === 'u3' ? { ...q, ...(corpo as Partial<Pessoa>) } : q))), {}),
    })
    await renderizarNaSessao(<TelaEquipe />)
    await clicar('Editar', cartao('Beto Dias'))
    digitar('Acesso', '0')
    await clicar('Salvar', dialogo())
    await clicar('Cancelar', dialogo())
    await clicar('O que pode ver', cartao('Rita Souza'))
    digitar('Todas as agendas da clínica', '3')
    await clicar('Salvar', dialogo())
    fora = true
    soltar()
    await chegar()

    expect(document.body.textContent).toContain('Plataforma fora do ar.')
    expect(selos('Beto Dias')).toEqual(['Recepção', 'sem acesso'])
    await clicar('O que pode ver', cartao('Rita Souza'))
    expect(campo<HTMLSelectElement>('Todas as agendas da clínica', dialogo()).value).toBe('3')
  })

  // Each row: the dialog, how to change something in it, the field typed while its save is out, and
  // the bodies of the two saves.
  it.each([
    {
      dialogo: 'Editar',
      rota: 'PATCH /equipe/u4',
      abrir: 'Editar',
      antes: ['Acesso', '0'],
      durante: ['WhatsApp', '(85) 3222-1111'],
      corpos: [
        { papel: 'recepcao', ativo: false, telefone: null },
        { papel: 'recepcao', ativo: false, telefone: '(85) 3222-1111' },
      ],
    },
    {
      dialogo: 'O que pode ver',
      rota: 'PUT /equipe/u4/permissoes',
      abrir: 'O que pode ver',
      antes: ['Todas as agendas da clínica', '1'],
      durante: ['Dr. Caio', '3'],
      corpos: [
        { permissoes: [{ escopo: 'clinica', escopo_id: null, nivel: 1 }] },
        { permissoes: [{ escopo: 'clinica', escopo_id: null, nivel: 1 }, { escopo: 'profissional', escopo_id: 'p2', nivel: 3 }] },
      ],
    },
  ])('$dialogo: what is typed while the save is out stays in the open dialog, unsaved, and the next save sends it', async ({ rota, abrir, antes, durante, corpos }) => {
    const respostas: (() => void)[] = []
    const p = plataforma({ [rota]: () => new Promise((r) => respostas.push(() => r({}))) })
    await renderizarNaSessao(<TelaEquipe />)
    await clicar(abrir, cartao('Beto Dias'))
    const titulo = dialogo().querySelector('h2')?.textContent
    digitar(antes[0], antes[1])
    await clicar('Salvar', dialogo())
    digitar(durante[0], durante[1])
    await act(async () => respostas.shift()!())
    await chegar()
    expect(dialogo()?.querySelector('h2')?.textContent).toBe(titulo)
    expect([antes, durante].map(([rotulo]) => campo<HTMLInputElement>(rotulo, dialogo()).value)).toEqual([antes[1], durante[1]])

    await clicar('Salvar', dialogo())
    await act(async () => respostas.shift()!())
    await chegar()
    expect(p.escritas().map((e) => e.corpo)).toEqual(corpos)
    expect(dialogo()).toBeNull()
  })

  it('permissions: a specific level under the clinic-wide one shows at it and is not sent', async () => {
    const p = plataforma()
    await renderizarNaSessao(<TelaEquipe />)
    await clicar('O que pode ver', cartao('Rita Souza'))
    expect(dialogo().querySelector('h2')?.textContent).toBe('O que Rita Souza pode ver')
    expect((campo('Todas as agendas da clínica', dialogo()) as HTMLSelectElement).value).toBe('2')
    const caio = campo('Dr. Caio', dialogo()) as HTMLSelectElement
    expect([caio.value, [...caio.options].map((o) => o.value)]).toEqual(['2', ['2', '3']])
    expect((campo('Dra. Helena', dialogo()) as HTMLSelectElement).value).toBe('3')
    await clicar('Salvar', dialogo())
    expect(p.escritas()).toEqual([
      {
        metodo: 'PUT',
        caminho: '/equipe/u3/permissoes',
        corpo: { permissoes: [{ escopo: 'clinica', escopo_id: null, nivel: 2 }, { escopo: 'profissional', escopo_id: 'p1', nivel: 3 }] },
      },
    ])
    expect(dialogo()).toBeNull()
  })

  it('permissions saved before a reload that fails: the dialog reopens at the saved levels and sends them again', async () => {
    let leituras = 0
    const p = plataforma({
      'GET /equipe': () => (++leituras === 1 ? { pessoas: PESSOAS, profissionais_sem_login: [] } : { status: 503, corpo: { mensagem: 'Plataforma fora do ar.' } }),
    })
    await renderizarNaSessao(<TelaEquipe />)
    await clicar('O que pode ver', cartao('Rita Souza'))
    digitar('Todas as agendas da clínica', '3')
    await clicar('Salvar', dialogo())
    expect(document.body.textContent).toContain('Plataforma fora do ar.')
    await clicar('O que pode ver', cartao('Rita Souza'))
    expect(campo<HTMLSelectElement>('Todas as agendas da clínica', dialogo()).value).toBe('3')
    expect(campo<HTMLSelectElement>('Dr. Caio', dialogo()).value).toBe('3')
    await clicar('Salvar', dialogo())
    const nivel3 = { permissoes: [{ escopo: 'clinica', escopo_id: null, nivel: 3 }] }
    expect(p.escritas().map((e) => e.corpo)).toEqual([nivel3, nivel3])
  })

  it('permissions: the professionals failing to load show with "Tentar de novo", and nothing can be saved until they come', async () => {
    let leituras = 0
    const p = plataforma({
      'GET /profissionais': () => (++leituras === 1 ? { status: 503, corpo: { mensagem: 'Plataforma fora do ar.' } } : profissionais),
    })
    await renderizarNaSessao(<TelaEquipe />)
    await clicar('O que pode ver', cartao('Rita Souza'))
    expect(dialogo().querySelector('[role="alert"]')?.textContent).toContain('Plataforma fora do ar.')
    expect(botao('Salvar', dialogo()).disabled).toBe(true)
    await clicar('Tentar de novo', dialogo())
    expect(dialogo().querySelector('[role="alert"]')).toBeNull()
    expect((campo('Dr. Caio', dialogo()) as HTMLSelectElement).value).toBe('2')
    expect(botao('Salvar', dialogo()).disabled).toBe(false)
    expect(p.escritas()).toEqual([])
  })

  it("permissions of a professional leave out their own agenda; all at zero sends nothing", async () => {
    const p = plataforma({ 'PUT /equipe/u2/permissoes': {} })
    await renderizarNaSessao(<TelaEquipe />)
    await clicar('O que pode ver', cartao('Caio Lima'))
    expect(dialogo().textContent).toContain('Caio Lima sempre vê e edita a própria agenda. Aqui você escolhe o acesso às agendas dos outros.')
    expect(temCampo('Dr. Caio', dialogo())).toBe(false)
    fireEvent.change(campo('Dra. Ana', dialogo()), { target: { value: '1' } })
    fireEvent.change(campo('Dra. Ana', dialogo()), { target: { value: '0' } })
    await clicar('Salvar', dialogo())
    expect(p.escritas()).toEqual([{ metodo: 'PUT', caminho: '/equipe/u2/permissoes', corpo: { permissoes: [] } }])
  })
})
