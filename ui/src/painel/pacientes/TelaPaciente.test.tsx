// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, within } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { esperarPlataforma, montarTela, rotulado, papel, type Plataforma } from '../../teste/painel'
import { hojeNoFuso } from '../kit'
import { TelaPaciente } from './TelaPaciente'
import { termosNovos } from './termos'
import type { FichaPaciente, Paciente, Vinculo } from './tipos'

const ID = '0c6f1a52-3b7e-4d29-9a44-51c2e8b7d310'

function paciente(mudar: Partial<Paciente> = {}): Paciente {
  return {
    nome: 'Joana Moreira',
    telefone: '5585998765432',
    data_nascimento: '1990-04-02',
    cpf: '123.456.789-09',
    uf_pais: 'CE',
    como_chamar: null,
    responsavel_nome: null,
    responsavel_telefone: null,
    responsavel_cpf: null,
    financeiro_nome: null,
    financeiro_telefone: null,
    financeiro_cpf: null,
    convenio_id: null,
    convenio: null,
    carteirinha: null,
    nao_receber_mensagens: false,
    aviso_privacidade_em: null,
    ficha_preenchida_em: null,
    ...mudar,
  }
}

const vinculo = (mudar: Partial<Vinculo> = {}): Vinculo => ({
  ...termosNovos(),
  id: 'v1',
  profissional_id: 'p1',
  profissional: 'Dra. Íris',
  sessoes_fixas_futuras: 0,
  pode_editar: true,
  ...mudar,
})

const PROFISSIONAIS = [
  { id: 'p1', nome_exibicao: 'Dra. Íris', nivel: 3, duracao_padrao_min: 50 },
  { id: 'p2', nome_exibicao: 'Dr. Caio', nivel: 3, duracao_padrao_min: 50 },
  { id: 'p3', nome_exibicao: 'Dra. Lia', nivel: 2, duracao_padrao_min: 50 },
]

let ficha: FichaPaciente
let plataforma: Plataforma
beforeEach(() => {
  ficha = { paciente: paciente(), vinculos: [vinculo()], consultas: [] }
  plataforma = {
    [`GET /pacientes/${ID}`]: () => ficha,
    'GET /profissionais': PROFISSIONAIS,
    'GET /financeiro/convenios': [],
  }
})
afterEach(() => {
  cleanup()
  vi.restoreAllMocks()
})

const abrir = () => montarTela(<TelaPaciente id={ID} />, plataforma)
const cadastro = () => within(screen.getByText('Cadastro', { selector: 'h2' }).closest('section')!)
const linha = (rotulo: string) => screen.getByText(rotulo, { selector: 'dt' }).nextElementSibling?.textContent

describe('TelaPaciente', () => {
  it('shows the record read-only: a CPF stored with punctuation keeps its middle digits', async () => {
    ficha.paciente = paciente({ responsavel_nome: 'Rita', responsavel_telefone: '85988887777', nao_receber_mensagens: true })
    await abrir()
    expect(document.querySelector('h1')?.textContent).toBe('Joana Moreira')
    expect(screen.getByText(/^\(85\) 99876-5432 · \d+ anos · pediu para não receber mensagens automáticas$/)).toBeTruthy()
    expect([linha('CPF'), linha('Nascimento'), linha('Aviso de privacidade'), linha('Responsável'), linha('Convênio')]).toEqual([
      '***.456.***-**',
      '02/04/1990',
      'ainda não recebeu',
      'Rita · (85) 98888-7777',
      '—',
    ])
    expect(screen.queryByText('Quem paga', { selector: 'dt' })).toBeNull()
  })

  it('saves the edited form as typed: the stored CPF and the untouched phone go back as they were', async () => {
    const { escritas } = await abrir()
    plataforma[`PATCH /pacientes/${ID}`] = {}
    fireEvent.click(cadastro().getByText('Editar', { selector: 'button' }))
    fireEvent.change(rotulado('Nome completo'), { target: { value: 'Joana M. Moreira' } })
    fireEvent.click(screen.getByText('Salvar', { selector: 'button' }))
    await esperarPlataforma()
    expect(escritas()).toEqual([
      {
        metodo: 'PATCH',
        caminho: `/pacientes/${ID}`,
        corpo: expect.objectContaining({ nome: 'Joana M. Moreira', cpf: '123.456.789-09', telefone: '5585998765432', responsavel_cpf: '' }),
      },
    ])
    expect(cadastro().getByText('Editar', { selector: 'button' })).toBeTruthy()
  })

  it('after a save whose reload fails: the error, the saved record shown, and "Editar" starts from it', async () => {
    const { escritas } = await abrir()
    plataforma[`PATCH /pacientes/${ID}`] = {}
    plataforma[`GET /pacientes/${ID}`] = [503, { mensagem: 'Plataforma fora do ar.' }]
    fireEvent.click(cadastro().getByText('Editar', { selector: 'button' }))
    fireEvent.change(rotulado('Nome completo'), { target: { value: 'Joana M. Moreira' } })
    fireEvent.change(rotulado('Estado ou país'), { target: { value: 'PE' } })
    fireEvent.click(screen.getByText('Salvar', { selector: 'button' }))
    await esperarPlataforma()
    expect(screen.getByText('Plataforma fora do ar.')).toBeTruthy()
    expect([document.querySelector('h1')?.textContent, linha('Estado ou país')]).toEqual(['Joana M. Moreira', 'PE'])
    fireEvent.click(cadastro().getByText('Editar', { selector: 'button' }))
    fireEvent.click(screen.getByText('Salvar', { selector: 'button' }))
    await esperarPlataforma()
    expect(escritas().map((e) => e.corpo)).toEqual([
      expect.objectContaining({ nome: 'Joana M. Moreira', uf_pais: 'PE', telefone: '5585998765432' }),
      expect.objectContaining({ nome: 'Joana M. Moreira', uf_pais: 'PE', telefone: '5585998765432' }),
    ])
  })

  // Each row: the field changed while the save is out, its text then, the text that reads before
  // the next save (for one that cannot be read yet), and the key the two saves carry.
  const cpf = () => document.getElementById((cadastro().getAllByText('CPF', { selector: 'label' })[0] as HTMLLabelElement).htmlFor) as HTMLInputElement
  it.each([
    { caso: 'a CPF typed', campo: cpf, durante: '529.982.247-25', lido: null, chave: 'cpf', enviados: ['123.456.789-09', '529.982.247-25'] },
    {
      caso: 'a birth date half-typed over the stored one',
      campo: () => rotulado('Data de nascimento'),
      durante: '03/04',
      lido: '03/04/1990',
      chave: 'data_nascimento',
      enviados: ['1990-04-02', '1990-04-03'],
    },
  ])('$caso while the record is being saved stays in the open form, unsaved, and goes with the next save', async ({ campo, durante, lido, chave, enviados }) => {
    const soltar: (() => void)[] = []
    // The platform keeps what it took, so the reload after a save reads it back.
    plataforma[`PATCH /pacientes/${ID}`] = (corpo: unknown) =>
      new Promise((r) => soltar.push(() => (Object.assign(ficha.paciente, corpo), r({}))))
    const { escritas } = await abrir()
    fireEvent.click(cadastro().getByText('Editar', { selector: 'button' }))
    fireEvent.change(rotulado('Nome completo'), { target: { value: 'Joana M. Moreira' } })
    fireEvent.click(screen.getByText('Salvar', { selector: 'button' }))
    await esperarPlataforma()
    fireEvent.change(campo(), { target: { value: durante } })
    await act(async () => soltar.shift()!())
    await esperarPlataforma()

    expect(document.querySelector('h1')?.textContent).toBe('Joana M. Moreira')
    expect([rotulado<HTMLInputElement>('Nome completo').value, campo().value]).toEqual(['Joana M. Moreira', durante])
    if (lido) fireEvent.change(campo(), { target: { value: lido } })
    fireEvent.click(screen.getByText('Salvar', { selector: 'button' }))
    await esperarPlataforma()
    await act(async () => soltar.shift()!())
    await esperarPlataforma()
    expect(escritas().map((e) => (e.corpo as Record<string, unknown>)[chave])).toEqual(enviados)
    expect(cadastro().getByText('Editar', { selector: 'button' })).toBeTruthy()
  })

  it('after a terms save whose reload fails: the error, the saved terms on the card, and its "Editar" starts from them', async () => {
    ficha.vinculos = [vinculo({ valor_sessao: 180 })]
    plataforma[`PUT /pacientes/${ID}/vinculos/p1`] = (corpo: unknown) => (Object.assign(ficha.vinculos[0], corpo), { conflitos: [] })
    await abrir()
    plataforma[`GET /pacientes/${ID}`] = [503, { mensagem: 'Plataforma fora do ar.' }]
    const cartao = () => within(screen.getByText('Dra. Íris', { selector: 'h3' }).closest('article')!)
    fireEvent.click(cartao().getByText('Editar', { selector: 'button' }))
    fireEvent.change(rotulado('Valor da sessão (R$)'), { target: { value: '250' } })
    fireEvent.click(cartao().getByText('Salvar', { selector: 'button' }))
    await esperarPlataforma()

    expect(screen.getByText('Plataforma fora do ar.')).toBeTruthy()
    expect(cartao().getByText(/por sessão/).textContent).toContain('R$ 250,00 por sessão')
    fireEvent.click(cartao().getByText('Editar', { selector: 'button' }))
    expect(rotulado('Valor da sessão (R$)').value).toBe('250')
  })

  it('a late "Cadastro" save draws nothing older over the terms saved since: after a failed reload the card and its "Editar" hold 250', async () => {
    ficha.vinculos = [vinculo({ valor_sessao: 180 })]
    const soltar: (() => void)[] = []
    plataforma[`PATCH /pacientes/${ID}`] = (corpo: unknown) =>
      new Promise((r) => soltar.push(() => (Object.assign(ficha.paciente, corpo), r({}))))
    plataforma[`PUT /pacientes/${ID}/vinculos/p1`] = (corpo: unknown) => (Object.assign(ficha.vinculos[0], corpo), { conflitos: [] })
    await abrir()
    const cartao = () => within(screen.getByText('Dra. Íris', { selector: 'h3' }).closest('article')!)
    fireEvent.click(cadastro().getByText('Editar', { selector: 'button' }))
    fireEvent.change(rotulado('Nome completo'), { target: { value: 'Joana M. Moreira' } })
    fireEvent.click(cadastro().getByText('Salvar', { selector: 'button' }))
    await esperarPlataforma()
    fireEvent.click(cartao().getByText('Editar', { selector: 'button' }))
    fireEvent.change(rotulado('Valor da sessão (R$)'), { target: { value: '250' } })
    fireEvent.click(cartao().getByText('Salvar', { selector: 'button' }))
    await esperarPlataforma()
    expect(cartao().getByText(/por sessão/).textContent).toContain('R$ 250,00 por sessão')
    plataforma[`GET /pacientes/${ID}`] = [503, { mensagem: 'Plataforma fora do ar.' }]
    await act(async () => soltar.shift()!())
    await esperarPlataforma()

    expect(screen.getByText('Plataforma fora do ar.')).toBeTruthy()
    expect(document.querySelector('h1')?.textContent).toBe('Joana M. Moreira')
    expect(cartao().getByText(/por sessão/).textContent).toContain('R$ 250,00 por sessão')
    fireEvent.click(cartao().getByText('Editar', { selector: 'button' }))
    expect(rotulado('Valor da sessão (R$)').value).toBe('250')
  })

  it('keeps what was typed when the platform refuses the record', async () => {
    plataforma[`PATCH /pacientes/${ID}`] = [422, { mensagem: 'Telefone inválido.' }]
    await abrir()
    fireEvent.click(cadastro().getByText('Editar', { selector: 'button' }))
    fireEvent.change(screen.getByPlaceholderText('(85) 99999-0000'), { target: { value: '123' } })
    fireEvent.click(screen.getByText('Salvar', { selector: 'button' }))
    await esperarPlataforma()
    expect(papel('alert')[0]?.textContent).toBe('Telefone inválido.')
    expect((screen.getByPlaceholderText('(85) 99999-0000') as HTMLInputElement).value).toBe('123')
  })

  // "Mandar ficha" closed before a link was asked ("Voltar"), or after one was made (the dialog's
  // "Fechar"): the link asked for this patient only, and the record read again on closing, which
  // shows what the patient sent meanwhile.
  it.each([
    { caso: 'closed with "Voltar"', gerar: false, fechar: () => screen.getByText('Voltar', { selector: 'button' }) },
    { caso: 'a link made, then closed', gerar: true, fechar: () => screen.getByLabelText('Fechar') },
  ])('"Mandar ficha" $caso reads the patient again', async ({ gerar, fechar }) => {
    plataforma[`POST /pacientes/${ID}/link-ficha`] = { texto: 'Olá! Preencha sua ficha: https://ficha.exemplo.com/x1', telefone: '5585998765432' }
    const { pedidos, escritas } = await abrir()
    fireEvent.click(cadastro().getByText('Mandar ficha', { selector: 'button' }))
    const dialogo = within(screen.getByText('Ficha de cadastro de Joana Moreira').closest('dialog')!)
    expect(
      dialogo.getByText(
        'O paciente (ou o responsável, se for menor) preenche nome, nascimento, CPF, estado, responsável e quem paga. Nada do atendimento. O link vale 7 dias e uma vez só, e quem abrir não vê o que já está cadastrado: campo em branco mantém o que existe. Você manda pelo seu WhatsApp; nada sai sozinho.',
      ),
    ).toBeTruthy()
    if (gerar) {
      fireEvent.click(dialogo.getByText('Gerar link', { selector: 'button' }))
      await esperarPlataforma()
      expect(dialogo.getByText('Olá! Preencha sua ficha: https://ficha.exemplo.com/x1')).toBeTruthy()
    }
    expect(escritas()).toEqual(gerar ? [{ metodo: 'POST', caminho: `/pacientes/${ID}/link-ficha`, corpo: undefined }] : [])
    ficha = { ...ficha, paciente: paciente({ ficha_preenchida_em: '2026-03-10T14:00:00-03:00' }) }
    const lidas = pedidos.length
    fireEvent.click(fechar())
    await esperarPlataforma()
    expect(pedidos.slice(lidas)).toEqual([{ metodo: 'GET', caminho: `/pacientes/${ID}`, corpo: undefined }])
    expect(linha('Ficha')).toBe('preenchida pelo paciente em 10/03/2026')
    expect(screen.queryByText('Ficha de cadastro de Joana Moreira')).toBeNull()
  })

  it("downloads the export as indented JSON named with today's date", async () => {
    const exportado = { paciente: { nome: 'Joana' }, consultas: [] }
    plataforma[`GET /pacientes/${ID}/exportar`] = exportado
    const arquivos: Blob[] = []
    const nomes: string[] = []
    vi.stubGlobal('URL', Object.assign(URL, { createObjectURL: (b: Blob) => (arquivos.push(b), 'blob:x'), revokeObjectURL: () => {} }))
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      nomes.push(this.download)
    })
    await abrir()
    fireEvent.click(screen.getByText('Exportar dados (LGPD)', { selector: 'button' }))
    await esperarPlataforma()
    expect(nomes).toEqual([`dados-paciente-${hojeNoFuso()}.json`])
    expect(arquivos[0].type).toBe('application/json')
    const texto = await new Promise<string>((pronto) => {
      const leitor = new FileReader()
      leitor.onload = () => pronto(String(leitor.result))
      leitor.readAsText(arquivos[0])
    })
    expect(texto).toBe(JSON.stringify(exportado, null, 2))
  })

  it('shows a failed export under the header', async () => {
    plataforma[`GET /pacientes/${ID}/exportar`] = [403, { mensagem: 'Sem permissão.' }]
    await abrir()
    fireEvent.click(screen.getByText('Exportar dados (LGPD)', { selector: 'button' }))
    await esperarPlataforma()
    expect(papel('alert')[0]?.textContent).toBe('Sem permissão.')
  })

  it.each([
    ['linked to one of two: offered', [vinculo()], true],
    ['linked to every level-3 professional: not offered', [vinculo(), vinculo({ id: 'v2', profissional_id: 'p2', profissional: 'Dr. Caio' })], false],
  ])('"Adicionar profissional" %s', async (_caso, vinculos, oferecido) => {
    ficha.vinculos = vinculos
    await abrir()
    expect(screen.queryByText('Adicionar profissional', { selector: 'button' }) !== null).toBe(oferecido)
  })

  it('without links nor consultations says so', async () => {
    ficha.vinculos = []
    await abrir()
    expect(screen.getByText('Ainda não está ligado a nenhum profissional.')).toBeTruthy()
    expect(screen.getByText('Nenhuma consulta ainda.')).toBeTruthy()
  })

  it('lists consultations with labels, raw values for unknown ones', async () => {
    ficha.consultas = [
      { id: 'c1', inicio: '2026-03-02T14:00', profissional: 'Dra. Íris', modalidade: 'online', status: 'confirmada' },
      { id: 'c2', inicio: '2026-03-09T14:00', profissional: 'Dra. Íris', modalidade: 'domicilio', status: 'reagendada' },
    ]
    await abrir()
    const linhas = [...document.querySelectorAll('tbody tr')]
    expect(linhas.map((l) => [...l.querySelectorAll('td')].map((td) => td.textContent))).toEqual([
      ['segunda, 02/03 às 14:00', 'Dra. Íris', 'On-line', 'Confirmada'],
      ['segunda, 09/03 às 14:00', 'Dra. Íris', 'domicilio', 'reagendada'],
    ])
  })

  it('shows the platform message when the record does not load', async () => {
    plataforma[`GET /pacientes/${ID}`] = [404, { mensagem: 'Paciente não encontrado.' }]
    await abrir()
    expect(papel('alert')[0]?.textContent).toContain('Paciente não encontrado.')
  })
})
