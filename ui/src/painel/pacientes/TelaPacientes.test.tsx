// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react'
import { useState } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { esperarPlataforma, montarTela, rotulado, papel, type Plataforma } from '../../teste/painel'
import { hojeNoFuso, somarDias } from '../kit'
import { ProvedorNavegacao } from '../navegacao'
import { TelaPaciente } from './TelaPaciente'
import { TelaPacientes } from './TelaPacientes'
import type { ItemPaciente, Paciente } from './tipos'

// The birth date of someone who is `anos` years old today (their birthday was yesterday or, for
// the day before they turn 18, is tomorrow).
const nascido = (anos: number, dias = -1) => {
  const hoje = hojeNoFuso()
  return somarDias(`${Number(hoje.slice(0, 4)) - anos}${hoje.slice(4)}`, dias)
}

const LISTA: ItemPaciente[] = [
  {
    id: '0c6f1a52-3b7e-4d29-9a44-51c2e8b7d310',
    nome: 'Joana Moreira',
    telefone: '5585998765432',
    data_nascimento: '1990-04-02',
    vinculos: [
      { status: 'ativo', profissional: 'Dra. Íris' },
      { status: 'encerrado', profissional: 'Dr. Caio' },
      { status: 'ativo', profissional: 'Dra. Lia' },
    ],
    proxima: '2026-03-02T14:00',
  },
  { id: '1d7a2b63-4c8f-4e3a-8b55-62d3f9c8e421', nome: 'Pedro Lima', telefone: '85987654321', data_nascimento: nascido(18, 1), vinculos: [], proxima: null },
]

let plataforma: Plataforma
beforeEach(() => {
  plataforma = {
    'GET /pacientes': LISTA,
    'GET /profissionais': [
      { id: 'p1', nome_exibicao: 'Dra. Íris', nivel: 2, duracao_padrao_min: 50 },
      { id: 'p2', nome_exibicao: 'Dr. Caio', nivel: 3, duracao_padrao_min: 50 },
      { id: 'p3', nome_exibicao: 'Dra. Lia', nivel: 1, duracao_padrao_min: 50 },
    ],
  }
})
afterEach(() => {
  cleanup()
  vi.useRealTimers()
})

describe('TelaPacientes', () => {
  it('lists patients: active links, the minor badge, the next consultation; a row opens the patient', async () => {
    const { idas } = await montarTela(<TelaPacientes />, plataforma)
    const linhas = [...document.querySelectorAll('tbody tr')]
    expect(linhas.map((l) => [...l.querySelectorAll('td')].map((td) => td.textContent))).toEqual([
      ['Joana Moreira', '(85) 99876-5432', 'Dra. Íris, Dra. Lia', 'segunda, 02/03 às 14:00'],
      ['Pedro Limamenor', '(85) 98765-4321', 'nenhum', '—'],
    ])
    fireEvent.click(linhas[1].querySelectorAll('td')[2])
    fireEvent.click(screen.getByText('Joana Moreira', { selector: 'a' }))
    expect(idas).toEqual([`/pacientes/${LISTA[1].id}`, `/pacientes/${LISTA[0].id}`])
  })

  it('searches from two characters and by professional (level 2 or more, "Todos" first)', async () => {
    for (const c of ['/pacientes?busca=Jo', '/pacientes?profissional=p2', '/pacientes?busca=Jo&profissional=p2']) plataforma[`GET ${c}`] = []
    const { pedidos } = await montarTela(<TelaPacientes />, plataforma)
    const seletor = rotulado('Profissional') as HTMLSelectElement
    expect([...seletor.options].map((o) => o.text)).toEqual(['Todos', 'Dra. Íris', 'Dr. Caio'])
    fireEvent.change(screen.getByPlaceholderText('Nome ou telefone'), { target: { value: ' J ' } })
    fireEvent.change(seletor, { target: { value: 'p2' } })
    await esperarPlataforma()
    fireEvent.change(screen.getByPlaceholderText('Nome ou telefone'), { target: { value: ' Jo ' } })
    await esperarPlataforma()
    expect(pedidos.filter((p) => p.caminho.startsWith('/pacientes')).map((p) => p.caminho)).toEqual([
      '/pacientes',
      '/pacientes?profissional=p2',
      '/pacientes?busca=Jo&profissional=p2',
    ])
    expect(screen.getByText('Nenhum paciente encontrado.')).toBeTruthy()
  })

  it('offers no professional filter with fewer than two at level 2', async () => {
    plataforma['GET /profissionais'] = [{ id: 'p1', nome_exibicao: 'Dra. Íris', nivel: 3, duracao_padrao_min: 50 }]
    await montarTela(<TelaPacientes />, plataforma)
    expect(screen.queryByText('Profissional', { selector: 'label' })).toBeNull()
  })
})

describe('DialogoNovoPaciente', () => {
  const novo = '2e8b3c74-5d9a-4f4b-9c66-73e4a0d9f532'
  const cadastrar = () => fireEvent.submit(document.querySelector('dialog form')!)

  it('a 17-year-old needs the guardian; erasing the birth date hides the group', async () => {
    await montarTela(<TelaPacientes abrirNovo />, plataforma)
    const nascimento = rotulado('Data de nascimento')
    fireEvent.change(nascimento, { target: { value: nascido(17).split('-').reverse().join('') } })
    expect(screen.getByText('Responsável legal (obrigatório para menor)')).toBeTruthy()
    expect([rotulado('Nome do responsável'), rotulado('WhatsApp do responsável')].map((c) => c.required)).toEqual([true, true])
    expect(rotulado<HTMLInputElement>('CPF do responsável').required).toBe(false)

    fireEvent.change(nascimento, { target: { value: nascido(18).split('-').reverse().join('') } })
    expect(screen.queryByText(/Responsável legal/)).toBeNull()
    fireEvent.change(nascimento, { target: { value: nascido(17).split('-').reverse().join('') } })
    fireEvent.change(rotulado('Nome do responsável'), { target: { value: 'Rita' } })
    fireEvent.change(nascimento, { target: { value: '' } })
    expect(screen.getByText('Responsável legal')).toBeTruthy()
    expect(rotulado<HTMLInputElement>('Nome do responsável').required).toBe(false)
  })

  it("a date typed with the 31st of February holds the form back, naming the field; emptied, the patient is sent with the form and the user's own professional", async () => {
    let enviado: unknown
    plataforma['POST /pacientes'] = (corpo: unknown) => ((enviado = corpo), [201, { id: novo }])
    const { idas } = await montarTela(<TelaPacientes abrirNovo />, plataforma)
    fireEvent.change(rotulado('Nome completo'), { target: { value: 'Ana Souza' } })
    fireEvent.change(screen.getByPlaceholderText('(85) 99999-0000'), { target: { value: '85 99999-1111' } })
    const nascimento = rotulado('Data de nascimento') as HTMLInputElement
    fireEvent.change(nascimento, { target: { value: '3102200' } })
    fireEvent.change(nascimento, { target: { value: '31022001' } })
    expect(nascimento.value).toBe('31/02/2001')
    fireEvent.blur(nascimento)
    expect(nascimento.getAttribute('aria-invalid')).toBe('true')
    cadastrar()
    await esperarPlataforma()
    expect(enviado).toBeUndefined()
    expect(screen.getByRole('alert').textContent).toBe('Confira o campo "Data de nascimento": 31/02/2001 não é uma data válida (dd/mm/aaaa).')
    fireEvent.change(nascimento, { target: { value: '' } })
    cadastrar()
    await esperarPlataforma()
    expect(enviado).toEqual({
      nome: 'Ana Souza',
      telefone: '85 99999-1111',
      data_nascimento: '',
      cpf: '',
      responsavel_nome: '',
      responsavel_telefone: '',
      responsavel_cpf: '',
      uf_pais: '',
      como_chamar: '',
      financeiro_nome: '',
      financeiro_telefone: '',
      financeiro_cpf: '',
      convenio_id: '',
      carteirinha: '',
      profissional_id: 'p1',
    })
    expect(idas).toEqual([`/pacientes/${novo}`])
  })

  it('shows the refusal inside the dialog and keeps the form', async () => {
    plataforma['POST /pacientes'] = [422, { mensagem: 'Telefone já cadastrado.' }]
    await montarTela(<TelaPacientes abrirNovo />, plataforma)
    fireEvent.change(rotulado('Nome completo'), { target: { value: 'Ana Souza' } })
    cadastrar()
    await esperarPlataforma()
    expect(papel('alert')[0]?.textContent).toBe('Telefone já cadastrado.')
    expect(rotulado<HTMLInputElement>('Nome completo').value).toBe('Ana Souza')
  })

  // The panel window with the two patients' screens: a path is only state, and `ir` changes it.
  function Janela() {
    const [caminho, setCaminho] = useState('/pacientes')
    const id = caminho.split('/')[2]
    return (
      <ProvedorNavegacao caminho={caminho} ir={setCaminho}>
        {id ? <TelaPaciente key={id} id={id} /> : <TelaPacientes abrirNovo />}
      </ProvedorNavegacao>
    )
  }
  // The first field labelled "CPF": the patient's own (the payer's comes later in the form).
  const cpf = () => document.getElementById([...document.querySelectorAll('label')].find((l) => l.textContent === 'CPF')!.htmlFor) as HTMLInputElement
  const segurar = (resposta: unknown, soltar: (() => void)[]) => () => new Promise((r) => soltar.push(() => r(resposta)))

  it('a CPF typed while "Cadastrar" is out is not sent: the new patient opens at once with it in "Cadastro", unsaved, and a save sends it', async () => {
    const soltar: (() => void)[] = []
    plataforma['POST /pacientes'] = segurar([201, { id: novo }], soltar)
    plataforma['GET /financeiro/convenios'] = []
    const criado: Partial<Paciente> = { nome: 'Ana Souza', telefone: '85999991111', data_nascimento: null, cpf: null, nao_receber_mensagens: false }
    plataforma[`GET /pacientes/${novo}`] = () => ({ paciente: criado, vinculos: [], consultas: [] })
    plataforma[`PATCH /pacientes/${novo}`] = (corpo: unknown) => (Object.assign(criado, corpo), {})
    const tela = await montarTela(<Janela />, plataforma)
    fireEvent.change(rotulado('Nome completo'), { target: { value: 'Ana Souza' } })
    fireEvent.change(screen.getByPlaceholderText('(85) 99999-0000'), { target: { value: '85999991111' } })
    cadastrar()
    await esperarPlataforma()
    fireEvent.change(cpf(), { target: { value: '529.982.247-25' } })
    await act(async () => soltar.shift()!())
    await esperarPlataforma()

    expect(document.querySelector('h1')?.textContent).toBe('Ana Souza')
    expect([rotulado<HTMLInputElement>('Nome completo').value, cpf().value]).toEqual(['Ana Souza', '529.982.247-25'])
    expect(tela.escritas()).toEqual([{ metodo: 'POST', caminho: '/pacientes', corpo: expect.objectContaining({ nome: 'Ana Souza', cpf: '' }) }])
    fireEvent.click(screen.getByText('Salvar', { selector: 'button' }))
    await esperarPlataforma()
    expect(tela.escritas()[1]).toEqual({ metodo: 'PATCH', caminho: `/pacientes/${novo}`, corpo: expect.objectContaining({ nome: 'Ana Souza', cpf: '529.982.247-25' }) })
    expect(screen.getByText('Editar', { selector: 'button' })).toBeTruthy()
  })

  it('a birth date half-typed while "Cadastrar" is out opens with the new patient as typed, in "Cadastro", and a save sends it once it reads', async () => {
    const soltar: (() => void)[] = []
    plataforma['POST /pacientes'] = segurar([201, { id: novo }], soltar)
    plataforma['GET /financeiro/convenios'] = []
    const criado: Partial<Paciente> = { nome: 'Ana Souza', telefone: '85999991111', data_nascimento: '1990-03-12', cpf: null, nao_receber_mensagens: false }
    plataforma[`GET /pacientes/${novo}`] = () => ({ paciente: criado, vinculos: [], consultas: [] })
    plataforma[`PATCH /pacientes/${novo}`] = (corpo: unknown) => (Object.assign(criado, corpo), {})
    const tela = await montarTela(<Janela />, plataforma)
    fireEvent.change(rotulado('Nome completo'), { target: { value: 'Ana Souza' } })
    fireEvent.change(screen.getByPlaceholderText('(85) 99999-0000'), { target: { value: '85999991111' } })
    fireEvent.change(rotulado('Data de nascimento'), { target: { value: '12/03/1990' } })
    cadastrar()
    await esperarPlataforma()
    fireEvent.change(rotulado('Data de nascimento'), { target: { value: '12/0' } })
    await act(async () => soltar.shift()!())
    await esperarPlataforma()

    expect(document.querySelector('h1')?.textContent).toBe('Ana Souza')
    expect(rotulado('Data de nascimento').value).toBe('12/0')
    fireEvent.change(rotulado('Data de nascimento'), { target: { value: '12/04/1990' } })
    fireEvent.click(screen.getByText('Salvar', { selector: 'button' }))
    await esperarPlataforma()
    expect(tela.escritas().map((e) => (e.corpo as Paciente).data_nascimento)).toEqual(['1990-03-12', '1990-04-12'])
    expect(screen.getByText('Editar', { selector: 'button' })).toBeTruthy()
  })

  it('closed and opened again before the answer: the answer opens nothing, leaves the second patient typed, and the list reloads', async () => {
    const soltar: (() => void)[] = []
    plataforma['POST /pacientes'] = segurar([201, { id: novo }], soltar)
    const tela = await montarTela(<TelaPacientes abrirNovo />, plataforma)
    fireEvent.change(rotulado('Nome completo'), { target: { value: 'Ana Souza' } })
    cadastrar()
    await esperarPlataforma()
    fireEvent.click(screen.getByText('Cancelar', { selector: 'button' }))
    fireEvent.click(screen.getByText('Novo paciente', { selector: 'button' }))
    fireEvent.change(rotulado('Nome completo'), { target: { value: 'Bruno Reis' } })
    const listas = () => tela.pedidos.filter((p) => p.metodo === 'GET' && p.caminho === '/pacientes').length
    const antes = listas()
    await act(async () => soltar.shift()!())
    await esperarPlataforma()

    expect(tela.idas).toEqual([])
    expect(rotulado<HTMLInputElement>('Nome completo').value).toBe('Bruno Reis')
    expect(listas()).toBe(antes + 1)
  })

  it.each([
    ['an empty body', null],
    ['no id', {}],
    ['an id that is not text', { id: 7 }],
  ])('a creation answered with %s says so, empties what was sent, opens nothing and reloads the list', async (_caso, corpo) => {
    plataforma['POST /pacientes'] = [201, corpo]
    const tela = await montarTela(<TelaPacientes abrirNovo />, plataforma)
    const listas = () => tela.pedidos.filter((p) => p.metodo === 'GET' && p.caminho === '/pacientes').length
    const antes = listas()
    fireEvent.change(rotulado('Nome completo'), { target: { value: 'Ana Souza' } })
    cadastrar()
    await esperarPlataforma()

    expect(tela.idas).toEqual([])
    expect(papel('status').map((s) => s.textContent)).toContain('Paciente cadastrado, mas a plataforma não disse qual é a ficha nova. Procure o paciente na lista.')
    expect(rotulado<HTMLInputElement>('Nome completo').value).toBe('')
    expect(listas()).toBe(antes + 1)
  })

  it('offers the plans only when the clinic has some, and the card number only with one chosen', async () => {
    plataforma['GET /financeiro/convenios'] = [{ id: 'cv1', nome: 'Unimed' }]
    await montarTela(<TelaPacientes abrirNovo />, plataforma)
    const convenio = rotulado('Convênio') as HTMLSelectElement
    expect([...convenio.options].map((o) => o.text)).toEqual(['Particular', 'Unimed'])
    expect(screen.queryByText('Número da carteirinha', { selector: 'label' })).toBeNull()
    fireEvent.change(convenio, { target: { value: 'cv1' } })
    expect(rotulado('Número da carteirinha')).toBeTruthy()
  })
})
