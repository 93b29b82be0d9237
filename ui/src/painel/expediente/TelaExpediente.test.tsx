// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { esperarPlataforma, montarTela, papel } from '../../teste/painel'
import { TelaExpediente } from './TelaExpediente'

afterEach(cleanup)

const ROTULO = 'Duração padrão da sessão (minutos)'
const muitos = '9'.repeat(400)

describe('TelaExpediente', () => {
  // What is typed goes as typed, an empty field as 0; a length the field cannot send exactly is
  // named and nothing goes.
  it.each([
    ['45', '45', 45],
    ['empty', '', 0],
    ['the largest exact whole number', '9007199254740991', 9007199254740991],
    ['400 digits', muitos, `Confira o campo "${ROTULO}": ${muitos} é grande demais para enviar.`],
    ['one past the largest exact whole number', '9007199254740993', `Confira o campo "${ROTULO}": 9007199254740993 é grande demais para enviar.`],
    // Never the digits left once the rest is dropped (15, 455).
    ['a decimal comma', '1,5', `Confira o campo "${ROTULO}": 1,5 não é um número inteiro.`],
    ['a decimal comma after two digits', '45,5', `Confira o campo "${ROTULO}": 45,5 não é um número inteiro.`],
    ['a unit', '50 min', `Confira o campo "${ROTULO}": 50 min não é um número inteiro.`],
    // The length is not checked against the arrows' range before sending.
    ['5, under the arrows', '5', 5],
  ])('the session length: %s', async (_caso, digitado, esperado) => {
    const tela = await montarTela(<TelaExpediente />, {
      'GET /profissionais': [{ id: 'p1', nome_exibicao: 'Dra. Íris', nivel: 3, duracao_padrao_min: 50 }],
      'GET /profissionais/p1/expediente': { blocos: [], profissional: { duracao_padrao_min: 50 } },
      'PUT /profissionais/p1/expediente': {},
    })
    // A period added too: "Salvar expediente" waits for a change, which a length held back is not.
    fireEvent.click([...document.querySelectorAll('button')].find((b) => b.textContent === '+ horário')!)
    fireEvent.change(screen.getByLabelText(ROTULO), { target: { value: digitado } })
    fireEvent.click([...document.querySelectorAll('button')].find((b) => b.textContent === 'Salvar expediente')!)
    await esperarPlataforma()

    if (typeof esperado === 'number') {
      expect(tela.escritas().map((e) => (e.corpo as { duracao_padrao_min: unknown }).duracao_padrao_min)).toEqual([esperado])
    } else {
      expect(tela.escritas()).toEqual([])
      expect(papel('alert').map((a) => a.textContent)).toContain(esperado)
    }
  })

  it('an end half-typed while the save is out: no "Expediente salvo.", the text stays, and the next save sends it once it reads', async () => {
    const soltar: (() => void)[] = []
    const tela = await montarTela(<TelaExpediente />, {
      'GET /profissionais': [{ id: 'p1', nome_exibicao: 'Dra. Íris', nivel: 3, duracao_padrao_min: 50 }],
      'GET /profissionais/p1/expediente': { blocos: [{ dia_semana: 1, hora_inicio: '08:00', hora_fim: '12:00', modalidade: 'presencial' }], profissional: { duracao_padrao_min: 50 } },
      'PUT /profissionais/p1/expediente': () => new Promise((r) => soltar.push(() => r({}))),
    })
    const salvar = () => fireEvent.click([...document.querySelectorAll('button')].find((b) => b.textContent === 'Salvar expediente')!)
    const responder = async () => {
      await act(async () => soltar.shift()!())
      await esperarPlataforma()
    }
    fireEvent.change(screen.getByLabelText('Fim'), { target: { value: '11:00' } })
    salvar()
    await esperarPlataforma()
    fireEvent.change(screen.getByLabelText('Fim'), { target: { value: '11:3' } })
    await responder()

    expect(screen.queryByText('Expediente salvo.')).toBeNull()
    expect((screen.getByLabelText('Fim') as HTMLInputElement).value).toBe('11:3')
    fireEvent.change(screen.getByLabelText('Fim'), { target: { value: '11:30' } })
    salvar()
    await esperarPlataforma()
    await responder()
    expect(tela.escritas().map((e) => (e.corpo as { blocos: { hora_fim: string }[] }).blocos[0].hora_fim)).toEqual(['11:00', '11:30'])
    expect(screen.getByText('Expediente salvo.')).toBeTruthy()
  })

  it('the session length steps by 5 from 10 to 240 with the arrow keys', async () => {
    await montarTela(<TelaExpediente />, {
      'GET /profissionais': [{ id: 'p1', nome_exibicao: 'Dra. Íris', nivel: 3, duracao_padrao_min: 50 }],
      'GET /profissionais/p1/expediente': { blocos: [], profissional: { duracao_padrao_min: 50 } },
    })
    const campo = screen.getByLabelText(ROTULO) as HTMLInputElement
    const teclas = (tecla: string, vezes: number) => {
      for (let i = 0; i < vezes; i++) fireEvent.keyDown(campo, { key: tecla })
      return campo.value
    }
    expect([campo.getAttribute('role'), campo.getAttribute('aria-valuemin'), campo.getAttribute('aria-valuemax')]).toEqual(['spinbutton', '10', '240'])
    expect([teclas('ArrowUp', 1), teclas('ArrowDown', 2), teclas('ArrowDown', 20), teclas('ArrowUp', 60)]).toEqual(['55', '45', '10', '240'])
    // A length between two steps goes to the next step in the arrow's direction.
    fireEvent.change(campo, { target: { value: '47' } })
    expect([teclas('ArrowUp', 1), teclas('ArrowDown', 1)]).toEqual(['50', '45'])
    fireEvent.change(campo, { target: { value: '47' } })
    expect(teclas('ArrowDown', 1)).toBe('45')
    // Text that is no whole number is left as typed.
    fireEvent.change(campo, { target: { value: '1,5' } })
    expect(teclas('ArrowUp', 1)).toBe('1,5')
  })
})
