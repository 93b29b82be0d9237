// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react'
import { afterEach, beforeAll, describe, expect, it } from 'vitest'
import { esperarPlataforma, montarTela, rotulado } from '../../teste/painel'
import type { Distribuicao } from './distribuicao'
import { profissionalDeTeste } from './profissionalDeTeste'
import { TelaDistribuicao } from './TelaDistribuicao'

// jsdom has no modal dialogs: the kit's dialog falls back to the open attribute.
beforeAll(() => {
  HTMLDialogElement.prototype.showModal = undefined as never
})
afterEach(cleanup)

const dialogo = () => document.querySelector('dialog[open]') as HTMLElement | null
const noDialogo = (texto: string) => [...dialogo()!.querySelectorAll('button')].find((b) => b.textContent === texto)!

describe('TelaDistribuicao', () => {
  it("a late save of one professional's filters draws nothing older over another's saved since: after a failed reload his \"Editar\" opens at 9", async () => {
    let dados: Distribuicao = { modo: 'rodizio', profissionais: [profissionalDeTeste('p1', 'Ana Lima'), profissionalDeTeste('p2', 'Bruno Reis')], convenios: [], triagens: [] }
    let fora = false
    let soltar = () => {}
    // The platform keeps what it took, so a reload reads it back.
    const guardar = (id: string, corpo: unknown) => {
      dados = { ...dados, profissionais: dados.profissionais.map((p) => (p.id === id ? { ...p, ...(corpo as object) } : p)) }
      return {}
    }
    await montarTela(<TelaDistribuicao />, {
      'GET /distribuicao': () => (fora ? [503, { mensagem: 'Plataforma fora do ar.' }] : dados),
      'PUT /distribuicao/profissionais/p1': (corpo: unknown) => new Promise((r) => (soltar = () => r(guardar('p1', corpo)))),
      'PUT /distribuicao/profissionais/p2': (corpo: unknown) => guardar('p2', corpo),
    })
    fireEvent.click(screen.getByLabelText('Editar Ana Lima'))
    fireEvent.change(rotulado('Idade mínima'), { target: { value: '12' } })
    fireEvent.click(noDialogo('Salvar'))
    await esperarPlataforma()
    fireEvent.click(noDialogo('Cancelar'))
    fireEvent.click(screen.getByLabelText('Editar Bruno Reis'))
    fireEvent.change(rotulado('Limite de pacientes novos por mês'), { target: { value: '9' } })
    fireEvent.click(noDialogo('Salvar'))
    await esperarPlataforma()
    expect(dialogo()).toBeNull()
    fora = true
    await act(async () => soltar())
    await esperarPlataforma()

    expect(screen.getByText('Plataforma fora do ar.')).toBeTruthy()
    const linhas = [...document.querySelectorAll('tbody tr')].map((tr) => [...tr.querySelectorAll('td')].slice(0, 3).map((td) => td.textContent))
    expect(linhas).toEqual([
      ['Ana Lima', 'sim', '0'],
      ['Bruno Reis', 'sim', '0 de 9'],
    ])
    fireEvent.click(screen.getByLabelText('Editar Bruno Reis'))
    expect(rotulado('Limite de pacientes novos por mês').value).toBe('9')
    fireEvent.click(noDialogo('Cancelar'))
    fireEvent.click(screen.getByLabelText('Editar Ana Lima'))
    expect(rotulado('Idade mínima').value).toBe('12')
  })
})

describe('TelaDistribuicao: "Descartar" of a new patient waiting', () => {
  const ESPERANDO = {
    id: 't1', paciente_id: 'pac1', paciente: 'Carla Dias', idade: 30, modalidade: 'online', convenio: null, turno: 'tarde', preferencia: null,
    criado_em: '2026-12-10T09:30', profissional_pedido: null, profissional_pedido_nome: null,
  }
  const fila = () => [...document.querySelectorAll('section h2')].find((h) => h.textContent?.startsWith('Pacientes novos esperando'))?.closest('section') ?? null

  // Each row: the platform's refusal (none: discarded), the queue after it (each patient with the
  // message under it; none: no queue) and the loads of the screen.
  it.each([
    ['discarded: the screen read again, with no queue', null, null, 2],
    ['refused: its message under the patient, who stays', 'O paciente já foi encaminhado.', [['Carla Dias', 'O paciente já foi encaminhado.']], 1],
  ])('%s', async (_caso, recusa, depois, cargas) => {
    let triagens = [ESPERANDO]
    const tela = await montarTela(<TelaDistribuicao />, {
      'GET /distribuicao': () => ({ modo: 'triagem', profissionais: [profissionalDeTeste('p1', 'Ana Lima'), profissionalDeTeste('p2', 'Bruno Reis')], convenios: [], triagens }),
      'POST /distribuicao/simular': [],
      'POST /distribuicao/triagens/t1': () => {
        if (recusa) return [409, { mensagem: recusa }]
        triagens = []
        return {}
      },
    })
    fireEvent.click([...fila()!.querySelectorAll('button')].find((b) => b.textContent === 'Descartar')!)
    await esperarPlataforma()
    expect(tela.escritas().filter((p) => p.caminho !== '/distribuicao/simular')).toEqual([{ metodo: 'POST', caminho: '/distribuicao/triagens/t1', corpo: { acao: 'cancelar' } }])
    const itens = fila() && [...fila()!.querySelectorAll('li')].map((li) => [li.querySelector('a')!.textContent, li.querySelector('[role=alert]')?.textContent])
    expect(itens).toEqual(depois)
    expect(tela.pedidos.filter((p) => p.metodo === 'GET')).toHaveLength(cargas)
  })
})
