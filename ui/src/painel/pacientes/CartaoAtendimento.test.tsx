// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react'
import { useState } from 'react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { esperarPlataforma, montarTela, papel, rotulado } from '../../teste/painel'
import { hojeNoFuso } from '../kit'
import { CartaoAtendimento } from './CartaoAtendimento'
import { DialogoAdicionarProfissional } from './DialogoAdicionarProfissional'
import { DialogoListaEspera } from './DialogoListaEspera'
import { termosNovos } from './termos'
import type { Vinculo } from './tipos'

const PACIENTE = '0c6f1a52-3b7e-4d29-9a44-51c2e8b7d310'
const PUT = `PUT /pacientes/${PACIENTE}/vinculos/p1`
const vinculo = (mudar: Partial<Vinculo> = {}): Vinculo => ({
  ...termosNovos(),
  id: 'v1',
  profissional_id: 'p1',
  profissional: 'Dra. Íris',
  sessoes_fixas_futuras: 0,
  pode_editar: true,
  ...mudar,
})

afterEach(cleanup)

const escolher = (rotulo: string, valor: string) => fireEvent.change(rotulado(rotulo), { target: { value: valor } })

describe('CartaoAtendimento', () => {
  async function cartao(mudar: Partial<Vinculo> = {}) {
    const enviados: unknown[] = []
    const salvo = vi.fn()
    await montarTela(<CartaoAtendimento paciente={PACIENTE} vinculo={vinculo(mudar)} aoSalvar={salvo} />, {
      [PUT]: (corpo: unknown) => (enviados.push(corpo), { conflitos: [] }),
    })
    fireEvent.click(screen.getByText('Editar', { selector: 'button' }))
    const salvar = async () => {
      fireEvent.click(screen.getByText('Salvar', { selector: 'button' }))
      await esperarPlataforma()
    }
    return { enviados, salvo, salvar }
  }

  it('a fixed frequency on empty terms fills Monday, 14:00 and today', async () => {
    const { enviados, salvo, salvar } = await cartao()
    escolher('Sessão fixa', 'quinzenal')
    expect([rotulado<HTMLSelectElement>('Dia').value, rotulado('Hora').value]).toEqual(['1', '14:00'])
    expect(screen.getByText('A primeira sessão define a quinzena.')).toBeTruthy()
    await salvar()
    expect(enviados[0]).toMatchObject({ recorrente_frequencia: 'quinzenal', recorrente_dia_semana: 1, recorrente_hora: '14:00', recorrente_desde: hojeNoFuso() })
    expect(Object.keys(enviados[0] as object)).not.toContain('pode_editar')
    expect(salvo).toHaveBeenCalledTimes(1)
  })

  it('"Não tem" after a frequency sends the four fixed-session keys null', async () => {
    const { enviados, salvar } = await cartao({ recorrente_frequencia: 'mensal', recorrente_dia_semana: 3, recorrente_hora: '09:00', recorrente_desde: '2026-01-07' })
    escolher('Sessão fixa', 'semanal')
    escolher('Sessão fixa', '')
    await salvar()
    expect(enviados).toEqual([
      expect.objectContaining({ recorrente_frequencia: null, recorrente_dia_semana: null, recorrente_hora: null, recorrente_desde: null }),
    ])
  })

  it('a fixed session stored without a weekday shows an empty "Dia" and saves it unchanged as null', async () => {
    const { enviados, salvar } = await cartao({ recorrente_frequencia: 'semanal', recorrente_dia_semana: null, recorrente_hora: '09:00', recorrente_desde: '2026-01-07' })
    const dia = rotulado<HTMLSelectElement>('Dia')
    expect([dia.value, dia.options[dia.selectedIndex].text]).toEqual(['', ''])
    await salvar()
    expect(enviados).toEqual([expect.objectContaining({ recorrente_frequencia: 'semanal', recorrente_dia_semana: null })])
  })

  it('"Seguir o padrão do profissional" sends a charge with a null mode; monthly asks for its value', async () => {
    const enviados: unknown[] = []
    const termos = { cobranca: { modo: 'isento', valor_mensal: 400, cobra_falta: true } } as Partial<Vinculo>
    await montarTela(<CartaoAtendimento paciente={PACIENTE} vinculo={vinculo(termos)} aoSalvar={() => {}} />, {
      [PUT]: (corpo: unknown) => (enviados.push(corpo), {}),
    })
    fireEvent.click(screen.getByText('Editar', { selector: 'button' }))
    escolher('Cobrança deste paciente', 'mensal')
    expect(rotulado<HTMLInputElement>('Mensalidade (R$)').required).toBe(true)
    expect(screen.queryByText('Falta sem aviso', { selector: 'label' })).toBeNull()
    escolher('Cobrança deste paciente', '')
    expect(rotulado<HTMLSelectElement>('Falta sem aviso').value).toBe('sim')
    escolher('Confirmação quando a consulta é marcada', 'nao')
    fireEvent.click(screen.getByText('Salvar', { selector: 'button' }))
    await esperarPlataforma()
    expect(enviados[0]).toMatchObject({ cobranca: { modo: null, valor_mensal: 400, cobra_falta: true }, contatos: { confirmacao_agendamento: false } })
  })

  it('keeps the conflicts warning until the next save', async () => {
    const respostas = [{ conflitos: ['seg, 06/04 às 14:00', 'seg, 13/04 às 14:00'] }, {}]
    await montarTela(<CartaoAtendimento paciente={PACIENTE} vinculo={vinculo()} aoSalvar={() => {}} />, { [PUT]: () => respostas.shift() })
    const salvar = async () => {
      fireEvent.click(screen.getByText('Editar', { selector: 'button' }))
      fireEvent.click(screen.getByText('Salvar', { selector: 'button' }))
      await esperarPlataforma()
    }
    await salvar()
    expect(papel('status')[0]?.textContent).toBe(
      'Sessão fixa não coube na agenda porque o horário já estava ocupado: seg, 06/04 às 14:00, seg, 13/04 às 14:00. Ficou em Pedidos e alertas para resolver.',
    )
    await salvar()
    expect(papel('status')).toEqual([])
  })

  it('a refused save stays in the form with the message', async () => {
    await montarTela(<CartaoAtendimento paciente={PACIENTE} vinculo={vinculo()} aoSalvar={() => {}} />, {
      [PUT]: [422, { mensagem: 'Informe o valor da mensalidade.' }],
    })
    fireEvent.click(screen.getByText('Editar', { selector: 'button' }))
    escolher('Valor da sessão (R$)', '150.5')
    fireEvent.click(screen.getByText('Salvar', { selector: 'button' }))
    await esperarPlataforma()
    expect(papel('alert')[0]?.textContent).toBe('Informe o valor da mensalidade.')
    expect(rotulado<HTMLInputElement>('Valor da sessão (R$)').value).toBe('150.5')
  })

  // Each row: the terms loaded, a field changed before the save, the field changed while it is
  // out (a text a field cannot read yet is typing too), its text made whole before the next save,
  // and what each save sends in it.
  it.each([
    {
      caso: 'a price typed',
      mudar: { valor_sessao: 180 } as Partial<Vinculo>,
      antes: '200',
      campo: 'Valor da sessão (R$)',
      durante: '220',
      lido: null,
      enviados: [200, 220],
      chave: 'valor_sessao' as const,
    },
    {
      caso: 'a fixed session\'s time half-typed',
      mudar: { recorrente_frequencia: 'semanal', recorrente_dia_semana: 2, recorrente_hora: '14:00', recorrente_desde: '2026-01-06' } as Partial<Vinculo>,
      antes: '200',
      campo: 'Hora',
      durante: '15:3',
      lido: '15:30',
      enviados: ['14:00', '15:30'],
      chave: 'recorrente_hora' as const,
    },
  ])('$caso while the terms were being saved stays in the open form, unsaved, and goes with the next save', async ({ mudar, antes, campo, durante, lido, enviados, chave }) => {
    const corpos: Vinculo[] = []
    const respostas: (() => void)[] = []
    const salvo = vi.fn()
    await montarTela(<CartaoAtendimento paciente={PACIENTE} vinculo={vinculo(mudar)} aoSalvar={salvo} />, {
      [PUT]: (corpo: unknown) => (corpos.push(corpo as Vinculo), new Promise((r) => respostas.push(() => r({ conflitos: [] })))),
    })
    fireEvent.click(screen.getByText('Editar', { selector: 'button' }))
    escolher('Valor da sessão (R$)', antes)
    fireEvent.click(screen.getByText('Salvar', { selector: 'button' }))
    await esperarPlataforma()
    escolher(campo, durante)
    await act(async () => respostas.shift()!())
    await esperarPlataforma()

    expect(salvo).toHaveBeenCalledTimes(1)
    expect(rotulado(campo).value).toBe(durante)
    if (lido) escolher(campo, lido)
    fireEvent.click(screen.getByText('Salvar', { selector: 'button' }))
    await esperarPlataforma()
    await act(async () => respostas.shift()!())
    await esperarPlataforma()
    expect(corpos.map((t) => t[chave])).toEqual(enviados)
    expect(screen.queryByText('Salvar', { selector: 'button' })).toBeNull()
  })

  it('shows no "Editar" to whom may not edit', async () => {
    await montarTela(<CartaoAtendimento paciente={PACIENTE} vinculo={vinculo({ pode_editar: false, status: 'encerrado' })} aoSalvar={() => {}} />, {})
    expect(screen.queryByText('Editar', { selector: 'button' })).toBeNull()
    expect(screen.getByText('encerrado')).toBeTruthy()
  })
})

describe('DialogoAdicionarProfissional', () => {
  it('links the first offered professional with new terms, then closes and reloads', async () => {
    const enviados: unknown[] = []
    const fechar = vi.fn()
    const salvo = vi.fn()
    const opcoes = [
      { valor: 'p1', texto: 'Dra. Íris' },
      { valor: 'p2', texto: 'Dr. Caio' },
    ]
    await montarTela(<DialogoAdicionarProfissional aberto aoFechar={fechar} paciente={PACIENTE} profissionais={opcoes} aoSalvar={salvo} />, {
      [PUT]: (corpo: unknown) => (enviados.push(corpo), { conflitos: [] }),
    })
    fireEvent.submit(document.querySelector('dialog form')!)
    await esperarPlataforma()
    expect(enviados).toEqual([termosNovos()])
    expect([fechar.mock.calls.length, salvo.mock.calls.length]).toEqual([1, 1])
  })

  it.each([
    { caso: 'terms typed', durante: '220', lido: null, segundo: 220 },
    { caso: 'a price half-typed', durante: '22,', lido: '22,5', segundo: 22.5 },
  ])('$caso while the link was being saved stay open for that professional, unsaved, and go with the next save', async ({ durante, lido, segundo }) => {
    const enviados: { caminho: string; valor: unknown }[] = []
    const respostas: (() => void)[] = []
    const fechar = vi.fn()
    const opcoes = [
      { valor: 'p1', texto: 'Dra. Íris' },
      { valor: 'p2', texto: 'Dr. Caio' },
    ]
    // The patient's screen: a save reloads it, and a professional linked is no longer free.
    function Tela() {
      const [livres, setLivres] = useState(opcoes)
      const [aberto, setAberto] = useState(true)
      const salvo = () => setLivres((l) => l.filter((o) => !enviados.some((e) => e.caminho === o.valor)))
      return (
        <>
          <button type="button" onClick={() => setAberto(true)}>
            Adicionar profissional
          </button>
          <DialogoAdicionarProfissional aberto={aberto} aoFechar={() => (fechar(), setAberto(false))} paciente={PACIENTE} profissionais={livres} aoSalvar={salvo} />
        </>
      )
    }
    const segurar = (caminho: string) => (corpo: unknown) => (
      enviados.push({ caminho, valor: (corpo as Vinculo).valor_sessao }), new Promise((r) => respostas.push(() => r({ conflitos: [] })))
    )
    await montarTela(<Tela />, { [PUT]: segurar('p1'), [PUT.replace(/p1$/, 'p2')]: segurar('p2') })
    escolher('Valor da sessão (R$)', '200')
    fireEvent.submit(document.querySelector('dialog form')!)
    await esperarPlataforma()
    escolher('Valor da sessão (R$)', durante)
    await act(async () => respostas.shift()!())
    await esperarPlataforma()

    expect(fechar).not.toHaveBeenCalled()
    expect([rotulado<HTMLSelectElement>('Profissional').value, rotulado('Valor da sessão (R$)').value]).toEqual(['p1', durante])
    if (lido) escolher('Valor da sessão (R$)', lido)
    fireEvent.submit(document.querySelector('dialog form')!)
    await esperarPlataforma()
    await act(async () => respostas.shift()!())
    await esperarPlataforma()
    expect(enviados).toEqual([
      { caminho: 'p1', valor: 200 },
      { caminho: 'p1', valor: segundo },
    ])
    expect(fechar).toHaveBeenCalledTimes(1)
    fireEvent.click(screen.getByText('Adicionar profissional', { selector: 'button' }))
    expect(rotulado<HTMLSelectElement>('Profissional').value).toBe('p2')
  })

  it('closed and opened again before the answer: the answer does not close the dialog opened since', async () => {
    const respostas: (() => void)[] = []
    const fechar = vi.fn()
    function Tela() {
      const [aberto, setAberto] = useState(true)
      return (
        <>
          <button type="button" onClick={() => setAberto(true)}>
            Adicionar profissional
          </button>
          <DialogoAdicionarProfissional
            aberto={aberto}
            aoFechar={() => (fechar(), setAberto(false))}
            paciente={PACIENTE}
            profissionais={[{ valor: 'p1', texto: 'Dra. Íris' }]}
            aoSalvar={() => {}}
          />
        </>
      )
    }
    await montarTela(<Tela />, { [PUT]: () => new Promise((r) => respostas.push(() => r({ conflitos: [] }))) })
    fireEvent.submit(document.querySelector('dialog form')!)
    await esperarPlataforma()
    fireEvent.click(screen.getByText('Cancelar', { selector: 'button' }))
    fireEvent.click(screen.getByText('Adicionar profissional', { selector: 'button' }))
    await act(async () => respostas.shift()!())
    await esperarPlataforma()

    expect(fechar).toHaveBeenCalledTimes(1)
    expect(document.querySelector('dialog form')).not.toBeNull()
  })
})

describe('DialogoListaEspera', () => {
  it('sends a preference of spaces as null, then shows only the success and "Fechar"', async () => {
    const enviados: unknown[] = []
    const fechar = vi.fn()
    const vinculos = [vinculo(), vinculo({ id: 'v2', profissional_id: 'p2', profissional: 'Dr. Caio', status: 'encerrado' })]
    await montarTela(<ListaEsperaNaTela vinculos={vinculos} aoFechar={fechar} />, {
      'POST /lista-espera': (corpo: unknown) => (enviados.push(corpo), [201, { id: 'e1' }]),
    })
    expect([...rotulado<HTMLSelectElement>('Com quem').options].map((o) => o.text)).toEqual(['Qualquer profissional', 'Dra. Íris'])
    fireEvent.change(screen.getByPlaceholderText('Ex.: terças à tarde'), { target: { value: '   ' } })
    fireEvent.click(screen.getByText('Adicionar', { selector: 'button' }))
    await esperarPlataforma()
    expect(enviados).toEqual([{ paciente_id: PACIENTE, profissional_id: null, preferencia: null }])
    expect(screen.getByText('Paciente na lista de espera. Aparece em Pedidos e alertas.')).toBeTruthy()
    expect(screen.queryByText('Adicionar', { selector: 'button' })).toBeNull()
    fireEvent.click(screen.getByText('Fechar', { selector: 'button' }))
    expect(fechar).toHaveBeenCalledTimes(1)
    // Closing forgets the success and the preference.
    fireEvent.click(screen.getByText('Pôr na lista de espera', { selector: 'button' }))
    expect((screen.getByPlaceholderText('Ex.: terças à tarde') as HTMLInputElement).value).toBe('')
  })

  it('sends the trimmed preference and the chosen professional', async () => {
    const enviados: unknown[] = []
    await montarTela(<DialogoListaEspera aberto aoFechar={() => {}} paciente={PACIENTE} vinculos={[vinculo()]} />, {
      'POST /lista-espera': (corpo: unknown) => (enviados.push(corpo), {}),
    })
    escolher('Com quem', 'p1')
    fireEvent.change(screen.getByPlaceholderText('Ex.: terças à tarde'), { target: { value: '  terças à tarde ' } })
    fireEvent.click(screen.getByText('Adicionar', { selector: 'button' }))
    await esperarPlataforma()
    expect(enviados).toEqual([{ paciente_id: PACIENTE, profissional_id: 'p1', preferencia: 'terças à tarde' }])
  })

  it('takes no typing while "Adicionar" is out: one entry, then only the success and "Fechar"; a correction goes into a new opening', async () => {
    const enviados: unknown[] = []
    const soltar: (() => void)[] = []
    await montarTela(<ListaEsperaNaTela vinculos={[vinculo()]} />, {
      'POST /lista-espera': (corpo: unknown) => (enviados.push(corpo), new Promise((r) => soltar.push(() => r([201, { id: 'e1' }])))),
    })
    const preferencia = () => screen.getByPlaceholderText('Ex.: terças à tarde') as HTMLInputElement
    fireEvent.change(preferencia(), { target: { value: 'terças à tarde' } })
    fireEvent.click(screen.getByText('Adicionar', { selector: 'button' }))
    await esperarPlataforma()
    // The user tries to correct the preference: a field that is off takes nothing.
    const desligados = [rotulado('Com quem'), preferencia()].map((c) => c.matches(':disabled'))
    if (!preferencia().matches(':disabled')) fireEvent.change(preferencia(), { target: { value: 'quartas de manhã' } })
    await act(async () => soltar.shift()!())
    await esperarPlataforma()
    // Whatever the screen offers next, the user presses "Adicionar" again if it is there.
    const outra = screen.queryByText('Adicionar', { selector: 'button' })
    if (outra) {
      fireEvent.click(outra)
      await esperarPlataforma()
      await act(async () => soltar.shift()?.())
      await esperarPlataforma()
    }

    expect(enviados).toEqual([{ paciente_id: PACIENTE, profissional_id: null, preferencia: 'terças à tarde' }])
    expect(desligados).toEqual([true, true])
    expect(screen.getByText('Paciente na lista de espera. Aparece em Pedidos e alertas.')).toBeTruthy()
    expect(screen.queryByPlaceholderText('Ex.: terças à tarde')).toBeNull()
    fireEvent.click(screen.getByText('Fechar', { selector: 'button' }))
    fireEvent.click(screen.getByText('Pôr na lista de espera', { selector: 'button' }))
    expect([preferencia().value, preferencia().matches(':disabled')]).toEqual(['', false])
  })

  it('closed and opened again before the answer: no success shows over the preference typed since', async () => {
    const soltar: (() => void)[] = []
    await montarTela(<ListaEsperaNaTela vinculos={[vinculo()]} />, {
      'POST /lista-espera': () => new Promise((r) => soltar.push(() => r([201, { id: 'e1' }]))),
    })
    fireEvent.change(screen.getByPlaceholderText('Ex.: terças à tarde'), { target: { value: 'terças à tarde' } })
    fireEvent.click(screen.getByText('Adicionar', { selector: 'button' }))
    await esperarPlataforma()
    fireEvent.click(screen.getByLabelText('Fechar'))
    fireEvent.click(screen.getByText('Pôr na lista de espera', { selector: 'button' }))
    fireEvent.change(screen.getByPlaceholderText('Ex.: terças à tarde'), { target: { value: 'sextas' } })
    await act(async () => soltar.shift()!())
    await esperarPlataforma()

    expect(screen.queryByText('Paciente na lista de espera. Aparece em Pedidos e alertas.')).toBeNull()
    expect((screen.getByPlaceholderText('Ex.: terças à tarde') as HTMLInputElement).value).toBe('sextas')
    expect(screen.getByText('Adicionar', { selector: 'button' })).toBeTruthy()
  })
})

// The patient's screen around the waiting-list dialog: its button opens it, and closing closes it.
function ListaEsperaNaTela({ vinculos, aoFechar = () => {} }: { vinculos: Vinculo[]; aoFechar?: () => void }) {
  const [aberto, setAberto] = useState(true)
  return (
    <>
      <button type="button" onClick={() => setAberto(true)}>
        Pôr na lista de espera
      </button>
      <DialogoListaEspera aberto={aberto} aoFechar={() => (aoFechar(), setAberto(false))} paciente={PACIENTE} vinculos={vinculos} />
    </>
  )
}
