// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { useState } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { configurarApi } from '../api/api'
import { ContextoSessao, type Eu } from '../sessao'
import { BuscaPaciente } from './BuscaPaciente'
import { CampoInteiro, type PropsCampoInteiro } from './CampoInteiro'
import { Conferida, usarConferencia } from './conferencia'
import { Dialogo } from './Dialogo'
import { CampoData, EntradaData } from './EntradaData'
import { CampoHora, EntradaHora } from './EntradaHora'
import { CampoValor } from './EntradaValor'
import { SeletorProfissional, type Profissional } from './SeletorProfissional'

afterEach(() => {
  cleanup()
  vi.useRealTimers()
})

function comValor(Entrada: typeof EntradaData | typeof EntradaHora, inicial = '') {
  const relatados: string[] = []
  let mudarDeFora: (v: string) => void = () => {}
  function Dono() {
    const [valor, setValor] = useState(inicial)
    mudarDeFora = setValor
    return <Entrada valor={valor} aoMudar={(v) => (relatados.push(v), setValor(v))} />
  }
  render(<Dono />)
  const campo = screen.getByRole('textbox') as HTMLInputElement
  return { campo, relatados, mudarDeFora: (v: string) => act(() => mudarDeFora(v)) }
}

describe('EntradaData', () => {
  it('reports only whole real dates; leaving a partial or impossible one marks it', () => {
    const { campo, relatados } = comValor(EntradaData)
    fireEvent.change(campo, { target: { value: '3102202' } })
    expect([campo.value, relatados]).toEqual(['31/02/202', []])
    fireEvent.change(campo, { target: { value: '31/02/2025' } })
    expect([campo.value, relatados]).toEqual(['31/02/2025', []])
    fireEvent.blur(campo)
    expect(campo.getAttribute('aria-invalid')).toBe('true')
    fireEvent.change(campo, { target: { value: '28/02/2025' } })
    expect(relatados).toEqual(['2025-02-28'])
    expect(campo.getAttribute('aria-invalid')).toBeNull()
    fireEvent.change(campo, { target: { value: 'abc' } })
    expect([campo.value, relatados]).toEqual(['', ['2025-02-28', '']])
  })

  it('shows a value given from outside and clears the mark', () => {
    const { campo, mudarDeFora } = comValor(EntradaData, '2025-03-12')
    expect(campo.value).toBe('12/03/2025')
    fireEvent.change(campo, { target: { value: '1' } })
    fireEvent.blur(campo)
    mudarDeFora('2024-01-05')
    expect(campo.value).toBe('05/01/2024')
    expect(campo.getAttribute('aria-invalid')).toBeNull()
  })

  it('offers no calendar button where the web view cannot open its picker', () => {
    comValor(EntradaData)
    expect(screen.queryByLabelText('Abrir calendário')).toBeNull()
  })
})

describe('EntradaHora', () => {
  it.each([
    ['9', '09:00', ['09:00'], false],
    ['930', '09:30', ['09:30'], false],
    ['2359', '23:59', ['23:59'], false],
    ['2400', '24:00', [], true],
    ['25', '25', [], true],
    ['1a2b', '12:00', ['12:00'], false],
  ])('typed %j, left: shows %j, reports %j', (digitado, mostrado, relatado, invalido) => {
    const { campo, relatados } = comValor(EntradaHora)
    fireEvent.change(campo, { target: { value: digitado } })
    fireEvent.blur(campo)
    expect(campo.value).toBe(mostrado)
    expect(relatados).toEqual(relatado)
    expect(campo.getAttribute('aria-invalid') === 'true').toBe(invalido)
  })
})

describe('a form around typed fields', () => {
  // One field of each kind inside a checked form, as a screen builds it: what each reports, and
  // what the form answers when asked before sending.
  function formulario() {
    const valores: Record<string, unknown> = { data: '2026-12-14', hora: '09:00', valor: 150 }
    let conferir: () => string | undefined = () => undefined
    let mostrarValor: (v: boolean) => void = () => {}
    function Dono() {
      const conferencia = usarConferencia()
      conferir = conferencia.conferir
      const [data, setData] = useState('2026-12-14')
      const [hora, setHora] = useState('09:00')
      const [valor, setValor] = useState<number | null>(150)
      const [comValor, setComValor] = useState(true)
      mostrarValor = setComValor
      return (
        <Conferida de={conferencia}>
          <CampoData rotulo="Data" valor={data} aoMudar={(v) => ((valores.data = v), setData(v))} />
          <CampoHora rotulo="Hora" valor={hora} aoMudar={(v) => ((valores.hora = v), setHora(v))} />
          {comValor && <CampoValor rotulo="Valor da sessão (R$)" valor={valor} aoMudar={(v) => ((valores.valor = v), setValor(v))} />}
          <p data-frase>{conferencia.motivo}</p>
        </Conferida>
      )
    }
    render(<Dono />)
    return {
      valores,
      conferir: () => {
        let frase: string | undefined
        act(() => void (frase = conferir()))
        return frase
      },
      tirarValor: () => act(() => mostrarValor(false)),
      campo: (rotulo: string) => screen.getByLabelText(rotulo) as HTMLInputElement,
      // The sentence the form shows.
      frase: () => document.querySelector('[data-frase]')!.textContent,
    }
  }

  it.each([
    ['Data', '1203', '120', 'Confira o campo "Data": 12/0 não é uma data válida (dd/mm/aaaa).', '12032026'],
    ['Hora', '99', '25', 'Confira o campo "Hora": 25 não é uma hora válida (de 00:00 a 23:59).', '2330'],
    ['Valor da sessão (R$)', '1.2.3', '0.500', 'Confira o campo "Valor da sessão (R$)": 0.500 não é um valor válido (por exemplo 1.234,50 ou 150,50).', '150,50'],
  ])('the sentence naming %s follows its next edit: redone while unreadable, gone once it reads', (rotulo, digitado, redigitado, refeita, corrigido) => {
    const { conferir, campo, frase } = formulario()
    fireEvent.change(campo(rotulo), { target: { value: digitado } })
    const primeira = conferir()
    expect(frase()).toBe(primeira)
    // Another field's edit leaves the sentence alone.
    const outro = rotulo === 'Hora' ? 'Data' : 'Hora'
    fireEvent.change(campo(outro), { target: { value: outro === 'Hora' ? '1000' : '01012027' } })
    expect(frase()).toBe(primeira)
    fireEvent.change(campo(rotulo), { target: { value: redigitado } })
    expect(frase()).toBe(refeita)
    fireEvent.change(campo(rotulo), { target: { value: corrigido } })
    expect(frase()).toBe('')
  })

  it('the sentence naming a field goes with the field, and the next attempt redoes it', () => {
    const { conferir, campo, frase, tirarValor } = formulario()
    fireEvent.change(campo('Valor da sessão (R$)'), { target: { value: '12,,5' } })
    conferir()
    expect(frase()).toMatch(/^Confira o campo "Valor da sessão \(R\$\)": 12,,5/)
    fireEvent.change(campo('Hora'), { target: { value: '99' } })
    tirarValor()
    expect(frase()).toBe('')
    conferir()
    expect(frase()).toBe('Confira o campo "Hora": 99 não é uma hora válida (de 00:00 a 23:59).')
  })

  it.each([
    ['Data', '31022026', '31/02/2026', 'Confira o campo "Data": 31/02/2026 não é uma data válida (dd/mm/aaaa).', '01032026', '2026-03-01'],
    ['Data', '1203', '12/03', 'Confira o campo "Data": 12/03 não é uma data válida (dd/mm/aaaa).', '', ''],
    ['Hora', '2400', '24:00', 'Confira o campo "Hora": 24:00 não é uma hora válida (de 00:00 a 23:59).', '2330', '23:30'],
    ['Valor da sessão (R$)', '1.2.3', '1.2.3', 'Confira o campo "Valor da sessão (R$)": 1.2.3 não é um valor válido (por exemplo 1.234,50 ou 150,50).', '1.234,50', 1234.5],
    ['Valor da sessão (R$)', '-5', '-5', 'Confira o campo "Valor da sessão (R$)": -5 não serve: o valor não pode ser negativo.', '', null],
    // Amounts a JSON number would carry as another amount: more than 15 digits. Exactly 15 pass.
    ['Valor da sessão (R$)', '10000000000000001', '10000000000000001', 'Confira o campo "Valor da sessão (R$)": 10000000000000001 tem algarismos demais: um valor leva no máximo 15, contando os centavos.', '100000000000000', 100000000000000],
    ['Valor da sessão (R$)', '9007199254740993,99', '9007199254740993,99', 'Confira o campo "Valor da sessão (R$)": 9007199254740993,99 tem algarismos demais: um valor leva no máximo 15, contando os centavos.', '9.999.999.999.999,99', 9999999999999.99],
    ['Valor da sessão (R$)', '1.000.000.000.000.000', '1.000.000.000.000.000', 'Confira o campo "Valor da sessão (R$)": 1.000.000.000.000.000 tem algarismos demais: um valor leva no máximo 15, contando os centavos.', '0,01', 0.01],
  ])('%s showing %j holds the form back and names the field; corrected, it reports what it shows', (rotulo, digitado, mostrado, frase, corrigido, relatado) => {
    const { valores, conferir, campo } = formulario()
    const antes = { ...valores }
    fireEvent.change(campo(rotulo), { target: { value: digitado } })
    expect(campo(rotulo).value).toBe(mostrado)
    // The last valid value is still the one in effect, which is why the form must not send.
    expect(valores).toEqual(antes)
    expect(conferir()).toBe(frase)
    expect(campo(rotulo).getAttribute('aria-invalid')).toBe('true')
    expect(document.activeElement).toBe(campo(rotulo))
    fireEvent.change(campo(rotulo), { target: { value: corrigido } })
    expect(conferir()).toBeUndefined()
    expect(Object.values(valores)).toContain(relatado)
    expect(campo(rotulo).getAttribute('aria-invalid')).toBeNull()
  })

  it('names the first of several unreadable fields, and a field taken away no longer holds the form back', () => {
    const { conferir, campo, tirarValor } = formulario()
    fireEvent.change(campo('Valor da sessão (R$)'), { target: { value: '12,,5' } })
    fireEvent.change(campo('Hora'), { target: { value: '99' } })
    expect(conferir()).toBe('Confira o campo "Hora": 99 não é uma hora válida (de 00:00 a 23:59).')
    expect(campo('Valor da sessão (R$)').getAttribute('aria-invalid')).toBe('true')
    fireEvent.change(campo('Hora'), { target: { value: '' } })
    expect(conferir()).toMatch(/^Confira o campo "Valor da sessão \(R\$\)": 12,,5/)
    tirarValor()
    expect(conferir()).toBeUndefined()
  })

  it('an amount field says under itself why its text cannot be read once left, and takes a minus sign only where allowed', () => {
    const relatados: (number | null)[] = []
    render(
      <>
        <CampoValor rotulo="Pensão" valor={null} aoMudar={(v) => relatados.push(v)} />
        <CampoValor rotulo="Ajuste" negativo valor={null} aoMudar={(v) => relatados.push(v)} />
      </>,
    )
    const pensao = screen.getByLabelText('Pensão') as HTMLInputElement
    fireEvent.change(pensao, { target: { value: '1.2.3' } })
    expect(screen.queryByRole('alert')).toBeNull()
    fireEvent.blur(pensao)
    expect(screen.getByRole('alert').textContent).toBe('1.2.3 não é um valor válido (por exemplo 1.234,50 ou 150,50).')
    fireEvent.change(pensao, { target: { value: '12.5' } })
    expect(screen.queryByRole('alert')).toBeNull()
    fireEvent.change(screen.getByLabelText('Ajuste'), { target: { value: '-1.250,00' } })
    expect(relatados).toEqual([12.5, -1250])
  })
})

describe('CampoInteiro', () => {
  // The field in a form that asks before sending, as a screen builds it: what it reports, and what
  // the form sends or says when "Salvar" is pressed.
  function formulario(opcoes: Partial<PropsCampoInteiro> = {}) {
    const relatados: (number | null)[] = []
    const enviados: (number | null)[] = []
    function Dono() {
      const conferencia = usarConferencia()
      const [valor, setValor] = useState<number | null>(2)
      return (
        <>
          <Conferida de={conferencia}>
            <CampoInteiro rotulo="Dependentes" valor={valor} aoMudar={(v) => (relatados.push(v), setValor(v))} {...opcoes} />
          </Conferida>
          <p data-frase>{conferencia.motivo}</p>
          <button onClick={() => void (conferencia.conferir() || enviados.push(valor))}>Salvar</button>
        </>
      )
    }
    render(<Dono />)
    return { relatados, enviados, campo: screen.getByLabelText('Dependentes') as HTMLInputElement }
  }

  const muitos = '9'.repeat(400)
  it.each([
    ['400 digits', {}, muitos, muitos, `${muitos} é grande demais para enviar.`],
    ['2^53, which a double shares with 2^53 + 1', {}, '9007199254740992', '9007199254740992', '9007199254740992 é grande demais para enviar.'],
    ['one past the largest exact whole number', {}, '9007199254740993', '9007199254740993', '9007199254740993 é grande demais para enviar.'],
    ['the largest exact whole number', {}, '9007199254740991', '9007199254740991', 9007199254740991],
    ['an emptied field', {}, '', '', null],
    ['a leading zero', {}, '007', '007', 7],
    ['digits with blanks around', {}, ' 90 ', ' 90 ', 90],
    // What is typed is kept: never the digits left once the rest is dropped.
    ['a decimal comma', {}, '1,5', '1,5', '1,5 não é um número inteiro.'],
    ['a decimal point', {}, '12.5', '12.5', '12.5 não é um número inteiro.'],
    ['a sign', {}, '-5', '-5', '-5 não é um número inteiro.'],
    ['hours and minutes', {}, '1h30', '1h30', '1h30 não é um número inteiro.'],
    ["another script's digits", {}, '٣', '٣', '٣ não é um número inteiro.'],
    ['letters', {}, 'dois', 'dois', 'dois não é um número inteiro.'],
    ['a range: its top', { faixa: [10, 240] as const }, '240', '240', 240],
    ['a range: one past it', { faixa: [10, 240] as const }, '241', '241', '241 não é um número inteiro de 10 a 240.'],
    ['a range: 400 digits', { faixa: [10, 240] as const }, muitos, muitos, `${muitos} não é um número inteiro de 10 a 240.`],
    ['a range: a decimal comma', { faixa: [0, 336] as const }, '1,5', '1,5', '1,5 não é um número inteiro de 0 a 336.'],
    // Where a text with no number in it stands for one, only such a text does.
    ['no digit standing for 0: letters', { faixa: [0, 30] as const, semAlgarismo: 0 }, 'abc', 'abc', 0],
    ['no digit standing for 0: emptied', { faixa: [0, 30] as const, semAlgarismo: 0 }, '', '', 0],
    ['no digit standing for 0: a decimal comma', { faixa: [0, 30] as const, semAlgarismo: 0 }, '1,5', '1,5', '1,5 não é um número inteiro de 0 a 30.'],
    ["no digit standing for 0: another script's digit", { faixa: [0, 30] as const, semAlgarismo: 0 }, '٣', '٣', '٣ não é um número inteiro de 0 a 30.'],
    // A field that takes digits only drops the rest as it is typed.
    ['digits only: letters', { soAlgarismos: true }, '3 filhos', '3', 3],
    ['digits only: a decimal comma', { soAlgarismos: true }, '1,5', '15', 15],
  ])('%s', (_caso, opcoes, digitado, mostrado, esperado) => {
    const { relatados, enviados, campo } = formulario(opcoes)
    fireEvent.change(campo, { target: { value: digitado } })
    expect(campo.value).toBe(mostrado)
    fireEvent.click(screen.getByText('Salvar'))
    const frase = document.querySelector('[data-frase]')!.textContent
    if (typeof esperado === 'string') {
      // Nothing reported: the last number in effect is not what the field shows, so nothing goes.
      expect([relatados, enviados]).toEqual([[], []])
      expect(frase).toBe(`Confira o campo "Dependentes": ${esperado}`)
      expect(screen.getByRole('alert').textContent).toBe(esperado)
      expect(campo.getAttribute('aria-invalid')).toBe('true')
      expect(document.activeElement).toBe(campo)
    } else {
      expect([relatados, enviados]).toEqual([[esperado], [esperado]])
      expect(frase).toBe('')
      expect(campo.getAttribute('aria-invalid')).toBeNull()
    }
  })

  it("a range is also the field's validity: the web view submits no form holding a number outside it", () => {
    const submetidos: (number | null)[] = []
    function Dono() {
      const [valor, setValor] = useState<number | null>(24)
      return (
        <form onSubmit={(e) => (e.preventDefault(), submetidos.push(valor))}>
          <CampoInteiro rotulo="Antecedência mínima (horas)" faixa={[0, 336]} valor={valor} aoMudar={setValor} />
          <button type="submit">Salvar regras</button>
        </form>
      )
    }
    render(<Dono />)
    const campo = screen.getByLabelText('Antecedência mínima (horas)') as HTMLInputElement
    fireEvent.change(campo, { target: { value: '337' } })
    fireEvent.click(screen.getByText('Salvar regras'))
    expect([submetidos, campo.validationMessage]).toEqual([[], 'Use um número inteiro de 0 a 336.'])
    fireEvent.change(campo, { target: { value: '336' } })
    fireEvent.click(screen.getByText('Salvar regras'))
    expect([submetidos, campo.validationMessage]).toEqual([[336], ''])
  })

  // As a number input's arrows: the next step in the arrow's direction, within the steps.
  it.each([
    ['from empty, up', { faixa: [0, 10] as const }, '', 'ArrowUp', '0'],
    ['from empty, down', { setas: { de: 10, ate: 240, passo: 5 } }, '', 'ArrowDown', '10'],
    ['up by one', { faixa: [0, 10] as const }, '3', 'ArrowUp', '4'],
    ['down at the bottom', { faixa: [0, 10] as const }, '0', 'ArrowDown', '0'],
    ['up at the top', { faixa: [0, 10] as const }, '10', 'ArrowUp', '10'],
    ['down from past the top', { faixa: [0, 10] as const }, '12', 'ArrowDown', '10'],
    ['up from past the top stays', { faixa: [0, 10] as const }, '12', 'ArrowUp', '12'],
    ['up between two steps', { setas: { de: 10, ate: 240, passo: 5 } }, '47', 'ArrowUp', '50'],
    ['down between two steps', { setas: { de: 10, ate: 240, passo: 5 } }, '47', 'ArrowDown', '45'],
    ['down to the last step under the top', { setas: { de: 10, ate: 242, passo: 5 } }, '300', 'ArrowDown', '240'],
    ['a text that is no number stays', { faixa: [0, 10] as const }, '1,5', 'ArrowUp', '1,5'],
    ['a field of digits only has no arrows', { soAlgarismos: true, faixa: [0, 10] as const }, '3', 'ArrowUp', '3'],
  ])('arrow keys: %s', (_caso, opcoes: Partial<PropsCampoInteiro>, digitado, tecla, esperado) => {
    const { relatados, campo } = formulario(opcoes)
    fireEvent.change(campo, { target: { value: digitado } })
    fireEvent.keyDown(campo, { key: tecla })
    expect(campo.value).toBe(esperado)
    // A step is reported as if typed.
    if (esperado !== digitado) expect(relatados.at(-1)).toBe(Number(esperado))
    expect(campo.getAttribute('role')).toBe(opcoes.soAlgarismos ? null : 'spinbutton')
  })

  it('shows a number given from outside, and the reason under itself once left', () => {
    let mudarDeFora: (v: number | null) => void = () => {}
    function Dono() {
      const [valor, setValor] = useState<number | null>(5)
      mudarDeFora = setValor
      return <CampoInteiro rotulo="Idade" valor={valor} aoMudar={setValor} />
    }
    render(<Dono />)
    const campo = screen.getByLabelText('Idade') as HTMLInputElement
    expect(campo.value).toBe('5')
    fireEvent.change(campo, { target: { value: muitos } })
    expect(screen.queryByRole('alert')).toBeNull()
    fireEvent.blur(campo)
    expect(screen.getByRole('alert').textContent).toBe(`${muitos} é grande demais para enviar.`)
    act(() => mudarDeFora(null))
    expect([campo.value, screen.queryByRole('alert')]).toEqual(['', null])
  })
})

describe('BuscaPaciente', () => {
  let pedidos: string[]
  beforeEach(() => {
    vi.useFakeTimers()
    pedidos = []
    configurarApi({
      baseURL: '',
      fetch: async (recurso) => {
        pedidos.push(String(recurso))
        const achados = [
          { id: 'p0', nome: 'Josefa Brito', telefone: '5585991112222' },
          { id: 'p1', nome: 'José Andrade', telefone: '5585998765432' },
          { id: 'p2', nome: 'Joselito Reis', telefone: '5585993334444' },
        ]
        return new Response(JSON.stringify(achados), { status: 200 })
      },
    })
  })

  it('sends nothing under two characters, and one search 250 ms after the last key', async () => {
    const escolhidos: unknown[] = []
    render(<BuscaPaciente valor={null} aoEscolher={(p) => escolhidos.push(p)} profissional="pr 1" />)
    const campo = screen.getByPlaceholderText('Digite o nome ou o telefone')
    for (const texto of ['j', '  ', 'jo', 'jos', 'josé & 1']) fireEvent.change(campo, { target: { value: texto } })
    await act(async () => vi.advanceTimersByTime(249))
    expect(pedidos).toEqual([])
    await act(async () => vi.advanceTimersByTime(1))
    expect(pedidos).toEqual(['/api/v1/pacientes?busca=jos%C3%A9+%26+1&profissional=pr+1'])
    await act(async () => {})
    // The one clicked, the second of three found, is the one chosen.
    fireEvent.click(screen.getByText('José Andrade'))
    expect(escolhidos).toEqual([{ id: 'p1', nome: 'José Andrade', telefone: '5585998765432' }])
  })
})

describe('SeletorProfissional', () => {
  const eu = (profissional_id: string | null) =>
    ({ acesso: { profissional_id }, login: {}, acessos: [], exige2fa: false }) as unknown as Eu
  const p = (id: string, nivel: number): Profissional => ({ id, nome_exibicao: `Dr. ${id}`, nivel, duracao_padrao_min: 50 })

  it.each([
    ['one candidate: chosen, nothing shown', [p('a', 1), p('b', 3)], null, 'b', false],
    ['the own professional first', [p('a', 3), p('b', 3)], 'b', 'b', true],
    ['else the first candidate', [p('a', 3), p('b', 3)], 'z', 'a', true],
    ['no candidate: nothing', [p('a', 2)], 'a', undefined, false],
  ])('%s', async (_nome, lista, proprio, escolhido, mostrado) => {
    configurarApi({ baseURL: '', fetch: async () => new Response(JSON.stringify(lista), { status: 200 }) })
    const escolhas: string[] = []
    render(
      <ContextoSessao.Provider value={{ eu: eu(proprio), recarregar: async () => {} }}>
        <SeletorProfissional valor={null} aoMudar={(id) => escolhas.push(id)} />
      </ContextoSessao.Provider>,
    )
    await act(async () => {})
    expect(escolhas[0]).toBe(escolhido)
    expect(screen.queryByRole('combobox') !== null).toBe(mostrado)
  })
})

describe('Dialogo', () => {
  it('holds its content only while open, and Escape asks its owner to close it', () => {
    const aoFechar = vi.fn()
    const { rerender } = render(<Dialogo aberto={false} aoFechar={aoFechar} titulo="Nova consulta">corpo</Dialogo>)
    expect(screen.queryByText('corpo')).toBeNull()
    rerender(<Dialogo aberto aoFechar={aoFechar} titulo="Nova consulta">corpo</Dialogo>)
    expect(screen.getByText('corpo')).toBeTruthy()
    fireEvent(document.querySelector('dialog')!, new Event('cancel', { cancelable: true }))
    fireEvent.click(screen.getByLabelText('Fechar'))
    expect(aoFechar).toHaveBeenCalledTimes(2)
    expect(screen.getByText('corpo')).toBeTruthy()
  })
})
