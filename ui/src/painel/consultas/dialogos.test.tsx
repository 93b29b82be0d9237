// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { esperarRespostas } from '../../teste/tela'
import type { Profissional } from '../kit'
import { DialogoConsulta } from './DialogoConsulta'
import { DialogoLinkPaciente } from './DialogoLinkPaciente'
import { DialogoNovaConsulta } from './DialogoNovaConsulta'
import { DialogoRemarcar } from './DialogoRemarcar'
import { enderecoDoChat } from './chat'
import { plataformaDeTeste } from './plataformaDeTeste'
import type { Consulta } from './tipos'

afterEach(() => {
  cleanup()
  vi.unstubAllGlobals()
})

const ana: Profissional = { id: 'p1', nome_exibicao: 'Dra. Ana', nivel: 3, duracao_padrao_min: 40 }
const consulta = (mudar: Partial<Consulta> = {}): Consulta => ({
  id: 'c1',
  profissional_id: 'p1',
  paciente: { id: 'x1', nome: 'Bruno Lima' },
  inicio: '2026-03-02T09:00',
  fim: '2026-03-02T09:50',
  status: 'agendada',
  modalidade: 'presencial',
  origem: 'painel',
  pedido_aberto: false,
  pode_editar: true,
  ...mudar,
})
const FORA = { status: 409, corpo: { erro: 'fora_do_expediente', mensagem: 'Fora do expediente.' } }
// Queries by text and tag: role queries are slow in jsdom, and the machine running the tests is loaded.
const botao = (nome: string) => screen.getByText(nome, { selector: 'button' })
const alerta = () => document.querySelector('[role=alert]')?.textContent
const clicar = async (nome: string) => {
  fireEvent.click(botao(nome))
  await esperarRespostas()
}
const campo = (rotulo: string) => screen.getByLabelText(rotulo) as HTMLInputElement
const digitar = (rotulo: string, valor: string) => fireEvent.change(campo(rotulo), { target: { value: valor } })

describe('DialogoNovaConsulta', () => {
  function abrir(respostas: Parameters<typeof plataformaDeTeste>[0], inicio: string | undefined = '2026-03-02T14:30') {
    const api = plataformaDeTeste(respostas)
    const aoSalvar = vi.fn()
    const aoFechar = vi.fn()
    render(<DialogoNovaConsulta inicial={{ profissional_id: 'p1', inicio: inicio || undefined }} profissionais={[ana]} aoFechar={aoFechar} aoSalvar={aoSalvar} />)
    return { api, aoSalvar, aoFechar }
  }

  it('a new patient refused for the working hours is created once, and insisting books that patient', async () => {
    const { api, aoSalvar, aoFechar } = abrir({
      'POST /pacientes': { status: 201, corpo: { id: 'novo-1' } },
      'POST /consultas': (c) => ((c.corpo as { forcar: boolean }).forcar ? { status: 201, corpo: { id: 'c9' } } : FORA),
      'GET /horarios-livres': { corpo: [] },
    })
    await esperarRespostas()
    fireEvent.click(screen.getByText('+ Cadastrar paciente novo'))
    digitar('Nome do paciente', 'Carla Dias')
    digitar('Telefone (WhatsApp)', '(85) 98888-7777')
    await clicar('Marcar')
    expect(screen.getByText('Fora do expediente.')).toBeTruthy()
    await clicar('Voltar')
    // The patient made by the first try is the chosen one now.
    expect(screen.getByText('Carla Dias')).toBeTruthy()
    await clicar('Marcar')
    await clicar('Marcar mesmo assim')
    expect(api.de('POST').map((c) => [c.caminho, c.corpo])).toEqual([
      ['/pacientes', { nome: 'Carla Dias', telefone: '(85) 98888-7777', data_nascimento: null, profissional_id: 'p1' }],
      ['/consultas', { profissional_id: 'p1', paciente_id: 'novo-1', inicio: '2026-03-02T14:30', modalidade: 'presencial', forcar: false }],
      ['/consultas', { profissional_id: 'p1', paciente_id: 'novo-1', inicio: '2026-03-02T14:30', modalidade: 'presencial', forcar: false }],
      ['/consultas', { profissional_id: 'p1', paciente_id: 'novo-1', inicio: '2026-03-02T14:30', modalidade: 'presencial', forcar: true }],
    ])
    // Booked once: the agenda reloads and the dialog closes itself.
    expect(aoSalvar).toHaveBeenCalledOnce()
    expect(aoFechar).toHaveBeenCalledOnce()
  })

  it('a patient already registered, chosen in the search, is booked by its id and no patient is created', async () => {
    // The search finds three and the user picks the second: booked is the one clicked, not the first found.
    const { api, aoSalvar, aoFechar } = abrir({
      'GET /pacientes': {
        corpo: [
          { id: 'x3', nome: 'Bruna Farias', telefone: '85911112222' },
          { id: 'x7', nome: 'Bruno Lima', telefone: '85977776666' },
          { id: 'x9', nome: 'Brunilda Costa', telefone: '85933334444' },
        ],
      },
      'POST /consultas': { status: 201, corpo: { id: 'c9' } },
      'GET /horarios-livres': { corpo: [] },
    })
    fireEvent.change(screen.getByPlaceholderText('Digite o nome ou o telefone'), { target: { value: 'Bru' } })
    fireEvent.click(await screen.findByText('Bruno Lima', { selector: '[role=option] span' }))
    expect(screen.queryByText('+ Cadastrar paciente novo')).toBeNull()
    expect(screen.getByText('Bruno Lima', { selector: 'strong' })).toBeTruthy()
    await clicar('Marcar')
    expect(api.chamadas.filter((c) => c.caminho.startsWith('/pacientes')).map((c) => [c.metodo, c.caminho])).toEqual([['GET', '/pacientes?busca=Bru']])
    expect(api.de('POST').map((c) => [c.caminho, c.corpo])).toEqual([
      ['/consultas', { profissional_id: 'p1', paciente_id: 'x7', inicio: '2026-03-02T14:30', modalidade: 'presencial', forcar: false }],
    ])
    expect(aoSalvar).toHaveBeenCalledOnce()
    expect(aoFechar).toHaveBeenCalledOnce()
  })

  it('a time typed while "Marcar" is out is not booked: insisting books what was refused, and the dialog stays with the time typed', async () => {
    let soltar!: () => void
    const primeira = new Promise<void>((r) => (soltar = r))
    const { api, aoSalvar, aoFechar } = abrir({
      'POST /pacientes': { status: 201, corpo: { id: 'novo-1' } },
      'POST /consultas': async (c) => ((c.corpo as { forcar: boolean }).forcar ? { status: 201, corpo: { id: 'c9' } } : (await primeira, FORA)),
      'GET /horarios-livres': { corpo: [] },
    })
    fireEvent.click(screen.getByText('+ Cadastrar paciente novo'))
    digitar('Nome do paciente', 'Carla Dias')
    digitar('Telefone (WhatsApp)', '(85) 98888-7777')
    fireEvent.click(botao('Marcar'))
    // The patient being created takes no typing; the time does.
    expect(campo('Nome do paciente').matches(':disabled')).toBe(true)
    await esperarRespostas()
    digitar('Hora', '1600')
    soltar()
    await esperarRespostas()
    await clicar('Marcar mesmo assim')
    expect(api.de('POST').map((c) => (c.corpo as { inicio?: string; forcar?: boolean }))).toMatchObject([
      { nome: 'Carla Dias' },
      { paciente_id: 'novo-1', inicio: '2026-03-02T14:30', forcar: false },
      { paciente_id: 'novo-1', inicio: '2026-03-02T14:30', forcar: true },
    ])
    expect(aoSalvar).toHaveBeenCalledOnce()
    expect(aoFechar).not.toHaveBeenCalled()
    expect(document.body.textContent).toContain('Consulta marcada. O que você mudou enquanto ela era marcada não foi enviado.')
    expect(campo('Hora').value).toBe('16:00')
    // The rest starts again: the next consultation needs its patient.
    expect(screen.getByPlaceholderText('Digite o nome ou o telefone')).toBeTruthy()
  })

  it('a date half-typed while "Marcar" is out stays on screen, the dialog open under the booking made', async () => {
    let soltar!: () => void
    const primeira = new Promise<void>((r) => (soltar = r))
    const { api, aoSalvar, aoFechar } = abrir({
      'POST /pacientes': { status: 201, corpo: { id: 'novo-1' } },
      'POST /consultas': async () => (await primeira, { status: 201, corpo: { id: 'c9' } }),
      'GET /horarios-livres': { corpo: [] },
    })
    fireEvent.click(screen.getByText('+ Cadastrar paciente novo'))
    digitar('Nome do paciente', 'Carla Dias')
    digitar('Telefone (WhatsApp)', '(85) 98888-7777')
    fireEvent.click(botao('Marcar'))
    await esperarRespostas()
    digitar('Data', '18')
    soltar()
    await esperarRespostas()

    expect(api.de('POST').map((c) => (c.corpo as { inicio?: string }).inicio)).toEqual([undefined, '2026-03-02T14:30'])
    expect(aoSalvar).toHaveBeenCalledOnce()
    expect(aoFechar).not.toHaveBeenCalled()
    expect(campo('Data').value).toBe('18')
    expect(document.body.textContent).toContain('Consulta marcada. O que você mudou enquanto ela era marcada não foi enviado.')
  })

  // The duration is read from the text typed: what is not a whole number from 10 to 240 is named
  // and keeps the consultation from being booked with the platform's default.
  it.each([
    ['an empty duration is left out', '', undefined, null],
    ['90 is sent', '90', 90, null],
    ['240 is sent', '240', 240, null],
    ['241 is refused', '241', undefined, '241'],
    ['9 is refused', '9', undefined, '9'],
    ['"90 min" is refused', '90 min', undefined, '90 min'],
    ['"1h30" is refused', '1h30', undefined, '1h30'],
    ['"45,5" is refused', '45,5', undefined, '45,5'],
    ['"abc" is refused', 'abc', undefined, 'abc'],
    ['400 digits are refused', '9'.repeat(400), undefined, '9'.repeat(400)],
  ])('%s', async (_, texto, enviado, recusado) => {
    const { api } = abrir({
      'POST /pacientes': { status: 201, corpo: { id: 'novo-1' } },
      'POST /consultas': { status: 201, corpo: { id: 'c9' } },
      'GET /horarios-livres': { corpo: [] },
    })
    fireEvent.click(screen.getByText('+ Cadastrar paciente novo'))
    digitar('Nome do paciente', 'Carla Dias')
    digitar('Telefone (WhatsApp)', '85988887777')
    expect(campo('Duração (min)').placeholder).toBe('40')
    digitar('Duração (min)', texto)
    await clicar('Marcar')
    const marcadas = api.de('POST').filter((c) => c.caminho === '/consultas')
    if (recusado !== null) {
      expect(api.de('POST')).toEqual([])
      expect([...document.querySelectorAll('[role=alert]')].map((a) => a.textContent)).toEqual([
        `${recusado} não é um número inteiro de 10 a 240.`,
        `Confira o campo "Duração (min)": ${recusado} não é um número inteiro de 10 a 240.`,
      ])
      return
    }
    expect(marcadas).toHaveLength(1)
    expect((marcadas[0].corpo as Record<string, unknown>).duracao_min).toBe(enviado)
    expect('duracao_min' in (marcadas[0].corpo as object)).toBe(enviado !== undefined)
  })

  it.each([
    ['without a time', '', 'Escolha o horário.'],
    ['without a patient', '2026-03-02T14:30', 'Escolha o paciente.'],
  ])('%s it says so and sends nothing', async (_, inicio, frase) => {
    const { api } = abrir({ 'GET /horarios-livres': { corpo: [] } }, inicio || '')
    await clicar('Marcar')
    expect(alerta()).toBe(frase)
    expect(api.de('POST')).toEqual([])
  })

  it('shows only the first 16 free times; a chip sets the time and the modality', async () => {
    const livres = Array.from({ length: 20 }, (_, i) => ({ inicio: `2026-03-02T${String(7 + Math.floor(i / 2)).padStart(2, '0')}:${i % 2 ? '30' : '00'}`, modalidade: i === 3 ? 'online' : 'presencial' }))
    const { api } = abrir({ 'GET /horarios-livres?profissional=p1&de=2026-03-02&ate=2026-03-02': { corpo: livres } })
    await esperarRespostas()
    const chips = screen.getByText('Horários livres nesse dia:').nextElementSibling!.querySelectorAll('button')
    expect(chips).toHaveLength(16)
    expect(chips[3].textContent).toBe('08:30 · on-line')
    fireEvent.click(chips[3])
    expect(campo('Hora').value).toBe('08:30')
    expect((campo('Modalidade') as unknown as HTMLSelectElement).value).toBe('online')
    expect(chips[3].getAttribute('aria-pressed')).toBe('true')
    expect(api.de('GET').map((c) => c.caminho)).toEqual(['/horarios-livres?profissional=p1&de=2026-03-02&ate=2026-03-02'])
  })
  it.each([
    ['Data', '31022026', 'Confira o campo "Data": 31/02/2026 não é uma data válida (dd/mm/aaaa).', '03032026', '2026-03-03T14:30'],
    ['Hora', '2400', 'Confira o campo "Hora": 24:00 não é uma hora válida (de 00:00 a 23:59).', '1500', '2026-03-02T15:00'],
  ])('%s showing an impossible %j books nothing and names the field; corrected, the time shown is booked', async (rotulo, digitado, frase, corrigido, inicio) => {
    const { api } = abrir({
      'POST /pacientes': { status: 201, corpo: { id: 'novo-1' } },
      'POST /consultas': { status: 201, corpo: { id: 'c9' } },
      'GET /horarios-livres': { corpo: [] },
    })
    fireEvent.click(screen.getByText('+ Cadastrar paciente novo'))
    digitar('Nome do paciente', 'Carla Dias')
    digitar('Telefone (WhatsApp)', '85988887777')
    digitar(rotulo, digitado)
    await clicar('Marcar')
    expect(alerta()).toBe(frase)
    expect(api.de('POST')).toEqual([])
    digitar(rotulo, corrigido)
    await clicar('Marcar')
    expect(api.de('POST').filter((c) => c.caminho === '/consultas').map((c) => (c.corpo as { inicio: string }).inicio)).toEqual([inicio])
  })

  it('the free times of one day are never offered for another, while it loads nor when its load fails', async () => {
    abrir({
      'GET /horarios-livres?profissional=p1&de=2026-03-02&ate=2026-03-02': { corpo: [{ inicio: '2026-03-02T10:00', modalidade: 'presencial' }] },
      'GET /horarios-livres?profissional=p1&de=2026-03-03&ate=2026-03-03': { status: 500, corpo: { mensagem: 'Falhou.' } },
    })
    await esperarRespostas()
    expect(botao('10:00')).toBeTruthy()
    digitar('Data', '03032026')
    expect(screen.queryByText('Horários livres nesse dia:')).toBeNull()
    await esperarRespostas()
    expect(screen.queryByText('Horários livres nesse dia:')).toBeNull()
  })
})

describe('DialogoRemarcar', () => {
  it('the warning survives a change of time, so the next send insists', async () => {
    let envios = 0
    const api = plataformaDeTeste({
      'PATCH /consultas/c1': () => (++envios === 1 ? { status: 409, corpo: { erro: 'horario_bloqueado', mensagem: 'Horário bloqueado.' } } : { corpo: {} }),
      'GET /horarios-livres': { corpo: [] },
    })
    const aoMudar = vi.fn()
    const aoFechar = vi.fn()
    render(<DialogoRemarcar consulta={consulta()} inicio="2026-03-02T09:00" aoFechar={aoFechar} aoMudar={aoMudar} escolherHorario />)
    digitar('Nova hora', '1500')
    await clicar('Remarcar')
    expect(screen.getByText('Horário bloqueado.')).toBeTruthy()
    expect(aoFechar).not.toHaveBeenCalled()
    digitar('Nova hora', '1600')
    await clicar('Remarcar mesmo assim')
    expect(api.de('PATCH').map((c) => c.corpo)).toEqual([
      { acao: 'remarcar', inicio: '2026-03-02T15:00', forcar: false },
      { acao: 'remarcar', inicio: '2026-03-02T16:00', forcar: true },
    ])
    expect(aoMudar).toHaveBeenCalledOnce()
    expect(aoFechar).toHaveBeenCalledOnce()
  })

  it.each([
    ['Nova data', '30022026', 'Confira o campo "Nova data": 30/02/2026 não é uma data válida (dd/mm/aaaa).', '05032026', '2026-03-05T09:00'],
    ['Nova hora', '2400', 'Confira o campo "Nova hora": 24:00 não é uma hora válida (de 00:00 a 23:59).', '1030', '2026-03-02T10:30'],
  ])('%s showing an impossible %j moves nothing and names the field; corrected, the time shown is sent', async (rotulo, digitado, frase, corrigido, inicio) => {
    const api = plataformaDeTeste({ 'PATCH /consultas/c1': { corpo: {} }, 'GET /horarios-livres': { corpo: [] } })
    render(<DialogoRemarcar consulta={consulta()} inicio="2026-03-02T09:00" aoFechar={() => {}} aoMudar={() => {}} escolherHorario />)
    digitar(rotulo, digitado)
    await clicar('Remarcar')
    expect(alerta()).toBe(frase)
    expect(api.de('PATCH')).toEqual([])
    digitar(rotulo, corrigido)
    await clicar('Remarcar')
    expect(api.de('PATCH').map((c) => c.corpo)).toEqual([{ acao: 'remarcar', inicio, forcar: false }])
  })

  it('takes no typing while "Remarcar" is out: what it sent is where the consultation goes', async () => {
    let soltar!: () => void
    const resposta = new Promise<{ corpo: unknown }>((r) => (soltar = () => r({ corpo: {} })))
    plataformaDeTeste({ 'PATCH /consultas/c1': () => resposta, 'GET /horarios-livres': { corpo: [] } })
    const aoFechar = vi.fn()
    render(<DialogoRemarcar consulta={consulta()} inicio="2026-03-02T09:00" aoFechar={aoFechar} aoMudar={() => {}} escolherHorario />)
    fireEvent.click(botao('Remarcar'))
    expect(['Nova data', 'Nova hora'].map((r) => campo(r).matches(':disabled'))).toEqual([true, true])
    soltar()
    await esperarRespostas()
    expect(aoFechar).toHaveBeenCalledOnce()
  })

  it('after a drag it names both times and has no fields of its own; another refusal is an error', async () => {
    plataformaDeTeste({ 'PATCH /consultas/c1': { status: 422, corpo: { mensagem: 'Consulta já realizada.' } } })
    render(<DialogoRemarcar consulta={consulta()} inicio="2026-03-04T16:20" aoFechar={() => {}} aoMudar={() => {}} escolherHorario={false} />)
    expect(screen.getByText(/, de /).textContent).toBe('Bruno Lima, de segunda, 02/03 às 09:00 para quarta, 04/03 às 16:20.')
    expect(screen.queryByLabelText('Nova data')).toBeNull()
    await clicar('Remarcar')
    expect(alerta()).toBe('Consulta já realizada.')
    expect(botao('Remarcar')).toBeTruthy()
  })
})

describe('DialogoConsulta', () => {
  const abrir = (c: Consulta, aoFechar = () => {}, aoMudar = () => {}) =>
    render(<DialogoConsulta consulta={c} profissional={ana} aoFechar={aoFechar} aoMudar={aoMudar} aoAbrirPaciente={() => {}} />)
  const acoes = () =>
    [...document.querySelectorAll('button')]
      .map((b) => b.textContent)
      .filter((t) => !['✕', 'Ver ficha do paciente →'].includes(t ?? ''))

  it.each([
    ['agendada', true, ['Confirmar', 'Realizada', 'Faltou', 'Remarcar', 'Desmarcar']],
    ['confirmada', true, ['Realizada', 'Faltou', 'Remarcar', 'Desmarcar']],
    ['falta', true, ['Desfazer']],
    ['realizada', true, ['Desfazer']],
    ['cancelada_paciente', true, []],
    ['agendada', false, []],
  ])('%s, pode_editar %s: %j', (status, pode_editar, botoes) => {
    abrir(consulta({ status, pode_editar }))
    expect(acoes()).toEqual(botoes)
  })

  it('each status button sends its status; once answered the agenda reloads and the dialog closes', async () => {
    const api = plataformaDeTeste({ 'PATCH /consultas/c1': { corpo: {} } })
    const [aoFechar, aoMudar] = [vi.fn(), vi.fn()]
    abrir(consulta(), aoFechar, aoMudar)
    await clicar('Desmarcar')
    expect(api.de('PATCH').map((c) => c.corpo)).toEqual([{ acao: 'status', status: 'cancelada_profissional' }])
    expect([aoMudar.mock.calls.length, aoFechar.mock.calls.length]).toEqual([1, 1])
  })

  it('a busy time without a patient says only that it is taken', () => {
    abrir(consulta({ paciente: null, pode_editar: false }))
    expect(document.querySelector('h2')?.textContent).toBe('Horário ocupado')
    expect(screen.getByText('Você vê só que o horário está ocupado.')).toBeTruthy()
    expect(screen.queryByText('Ver ficha do paciente →')).toBeNull()
  })
})

describe('DialogoLinkPaciente', () => {
  it.each([
    ['(85) 99999-0000', 'https://wa.me/85999990000?text=Ol%C3%A1%2C%20envie%20aqui%3A%20https%3A%2F%2Fx.y%2Fl%3Fa%3D1%26b%3D2'],
    ['+55 85 99999-0000', 'https://wa.me/5585999990000?text=Ol%C3%A1%2C%20envie%20aqui%3A%20https%3A%2F%2Fx.y%2Fl%3Fa%3D1%26b%3D2'],
  ])('the chat address of %s keeps only its digits', (telefone, endereco) => {
    expect(enderecoDoChat(telefone, 'Olá, envie aqui: https://x.y/l?a=1&b=2')).toBe(endereco)
  })

  it('makes a link, copies its message, and forgets both when closed', async () => {
    const api = plataformaDeTeste({ 'POST /pacientes/x1/link': { corpo: { texto: 'Olá! Preencha: https://x.y/f', telefone: '(85) 99999-0000' } } })
    const copiado: string[] = []
    vi.stubGlobal('navigator', { clipboard: { writeText: async (t: string) => void copiado.push(t) } })
    const aoGerar = vi.fn()
    const aoFechar = vi.fn()
    const { rerender } = render(<DialogoLinkPaciente aberto aoFechar={aoFechar} titulo="Mandar ficha" caminho="/pacientes/x1/link" explicacao="O paciente preenche." aoGerar={aoGerar} />)
    expect(screen.getByText('O paciente preenche.')).toBeTruthy()
    await clicar('Gerar link')
    expect(api.chamadas).toEqual([{ metodo: 'POST', caminho: '/pacientes/x1/link', corpo: undefined }])
    expect(aoGerar).toHaveBeenCalledOnce()
    expect(screen.getByText('Olá! Preencha: https://x.y/f').tagName).toBe('PRE')
    expect(screen.getByText('Abrir no WhatsApp', { selector: 'a' }).getAttribute('href')).toBe(enderecoDoChat('85999990000', 'Olá! Preencha: https://x.y/f'))
    await clicar('Copiar mensagem')
    expect(copiado).toEqual(['Olá! Preencha: https://x.y/f'])
    expect(botao('Copiado')).toBeTruthy()
    await clicar('✕')
    expect(aoFechar).toHaveBeenCalledOnce()
    rerender(<DialogoLinkPaciente aberto={false} aoFechar={aoFechar} titulo="Mandar ficha" caminho="/pacientes/x1/link" explicacao="O paciente preenche." />)
    rerender(<DialogoLinkPaciente aberto aoFechar={aoFechar} titulo="Mandar ficha" caminho="/pacientes/x1/link" explicacao="O paciente preenche." />)
    expect(botao('Gerar link')).toBeTruthy()
  })

  it('a refusal shows the platform message and keeps the dialog as it was', async () => {
    plataformaDeTeste({ 'POST /pacientes/x1/link': { status: 400, corpo: { mensagem: 'Paciente sem telefone.' } } })
    render(<DialogoLinkPaciente aberto aoFechar={() => {}} titulo="Mandar ficha" caminho="/pacientes/x1/link" explicacao="O paciente preenche." />)
    await clicar('Gerar link')
    expect(alerta()).toBe('Paciente sem telefone.')
    expect(botao('Gerar link')).toBeTruthy()
  })
})
