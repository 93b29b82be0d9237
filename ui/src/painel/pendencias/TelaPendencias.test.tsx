// @vitest-environment jsdom
import { cleanup, fireEvent, screen, within } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { esperarPlataforma, montarTela, papel, type Plataforma } from '../../teste/painel'
import { TelaPendencias } from './TelaPendencias'
import type { Pendencias } from './tipos'

const PACIENTE = '0c6f1a52-3b7e-4d29-9a44-51c2e8b7d310'

function cheio(): Pendencias {
  return {
    triagens: 2,
    alertas: [
      { id: 'a1', tipo: 'crise_detectada', descricao: 'Mensagem preocupante', detalhe: 'falou em se machucar', paciente: 'Joana Moreira', paciente_id: PACIENTE, telefone: '85998765432', profissional: 'Dra. Íris', criado_em: '2026-03-01T10:00:00' },
      { id: 'a2', tipo: 'duvida', descricao: 'Pergunta sem resposta', detalhe: null, paciente: null, paciente_id: null, telefone: '5585987654321', profissional: null, criado_em: '2026-03-02T08:00:00' },
      { id: 'a3', tipo: 'duvida', descricao: 'Áudio não entendido', detalhe: null, paciente: null, paciente_id: null, telefone: null, profissional: 'Dr. Caio', criado_em: '2026-03-03T08:00:00' },
    ],
    pedidos: [
      { id: 'r1', paciente: 'Joana Moreira', consulta_inicio: '2026-03-02T14:00', profissional: 'Dra. Íris', criado_em: '2026-02-27T09:00:00', pode_responder: true, sugeridos: ['2026-03-03T15:00', '2026-03-04T16:30'] },
      { id: 'r2', paciente: null, consulta_inicio: '2026-03-05T09:00', profissional: 'Dr. Caio', criado_em: '2026-02-28T09:00:00', pode_responder: false, sugeridos: ['2026-03-06T09:00'] },
    ],
    espera: [
      { id: 'e1', paciente: 'Pedro Lima', paciente_id: PACIENTE, telefone: '85987654321', profissional: null, preferencia: 'terças à tarde', criado_em: '2026-01-10T12:00:00' },
    ],
  }
}

let plataforma: Plataforma
let pendencias: Pendencias
beforeEach(() => {
  pendencias = cheio()
  plataforma = { 'GET /pendencias': () => pendencias }
})
afterEach(cleanup)

// The texts of the items of the section titled `titulo`.
const textos = (titulo: string) => [...screen.getByText(titulo, { selector: 'h2' }).closest('section')!.querySelectorAll('li')].map((li) => li.textContent)

describe('TelaPendencias', () => {
  it('shows the triage notice and the three lists with their counts', async () => {
    const { idas } = await montarTela(<TelaPendencias />, plataforma)
    expect(screen.getByText(/pacientes novos esperam/).textContent).toBe('2 pacientes novos esperam você escolher o profissional. Abrir Distribuição')
    expect(textos('Alertas (3)')).toEqual([
      'urgenteMensagem preocupante (falou em se machucar)Joana Moreira · Dra. Íris · 01/03/2026Já resolvi',
      'Pergunta sem respostaNúmero (85) 98765-4321 · 02/03/2026Já resolvi',
      'Áudio não entendidoPessoa não identificada · Dr. Caio · 03/03/2026Já resolvi',
    ])
    expect(textos('Pedidos de remarcação (2)')).toEqual([
      'Joana Moreira quer remarcar a sessão de segunda, 02/03 às 14:00Dra. Íris · pedido em 27/02/2026' +
        'Aceitar terça, 03/03 às 15:00Aceitar quarta, 04/03 às 16:30RecusarAbrir agenda',
      'Paciente quer remarcar a sessão de quinta, 05/03 às 09:00Dr. Caio · pedido em 28/02/2026Só quem pode editar a agenda de Dr. Caio responde.',
    ])
    expect(textos('Lista de espera (1)')).toEqual([
      'Pedro Lima(85) 98765-4321 · qualquer profissional · prefere terças à tarde · desde 10/01/2026Tirar da lista',
    ])
    fireEvent.click(screen.getByText('Abrir Distribuição', { selector: 'a' }))
    fireEvent.click(screen.getByText('Joana Moreira', { selector: 'a' }))
    fireEvent.click(screen.getByText('Abrir agenda', { selector: 'button' }))
    expect(idas).toEqual(['/distribuicao', `/pacientes/${PACIENTE}`, '/agenda'])
  })

  it('says so when every list is empty, with no triage notice', async () => {
    pendencias = { alertas: [], pedidos: [], espera: [] }
    await montarTela(<TelaPendencias />, plataforma)
    expect(screen.queryByText(/esperam? você escolher/)).toBeNull()
    for (const texto of ['Nenhum alerta em aberto.', 'Nenhum pedido esperando resposta.', 'Ninguém na lista de espera.', 'Para incluir alguém, abra a ficha do paciente.']) {
      expect(screen.getByText(texto)).toBeTruthy()
    }
    expect(screen.getByText('Alertas (0)', { selector: 'h2' })).toBeTruthy()
  })

  it('a single new patient is told in the singular', async () => {
    pendencias.triagens = 1
    await montarTela(<TelaPendencias />, plataforma)
    expect(screen.getByText(/espera você/).textContent).toBe('1 paciente novo espera você escolher o profissional. Abrir Distribuição')
  })

  it.each([
    ['Aceitar quarta, 04/03 às 16:30', 'POST', '/pedidos/r1/responder', { aceitar: true, horario: 1 }, 'Consulta remarcada.'],
    ['Recusar', 'POST', '/pedidos/r1/responder', { aceitar: false }, 'Pedido recusado. A consulta continua como estava.'],
    ['Tirar da lista', 'DELETE', '/lista-espera/e1', undefined, 'Retirado da lista de espera.'],
  ])('"%s" sends %s %s, tells %j and reloads', async (botao, metodo, caminho, corpo, sucesso) => {
    plataforma[`${metodo} ${caminho}`] = [200, {}]
    const { pedidos, escritas } = await montarTela(<TelaPendencias />, plataforma)
    fireEvent.click(screen.getByText(botao, { selector: 'button' }))
    await esperarPlataforma()
    expect(escritas()).toEqual([{ metodo, caminho, corpo }])
    expect(papel('status').map((s) => s.textContent)).toContain(sucesso)
    expect(pedidos.filter((p) => p.caminho === '/pendencias')).toHaveLength(2)
  })

  it('"Já resolvi" posts with no body; a refusal shows the message in red', async () => {
    plataforma['POST /alertas/a2/tratar'] = [409, { mensagem: 'Alerta já resolvido por outra pessoa.' }]
    const { escritas } = await montarTela(<TelaPendencias />, plataforma)
    fireEvent.click(within(screen.getByText('Pergunta sem resposta').closest('li')!).getByText('Já resolvi', { selector: 'button' }))
    await esperarPlataforma()
    expect(escritas()).toEqual([{ metodo: 'POST', caminho: '/alertas/a2/tratar', corpo: undefined }])
    expect(papel('alert')[0]?.textContent).toBe('Alerta já resolvido por outra pessoa.')
  })

  it('a reload that fails after an action shows its failure inside the screen, and "Tentar de novo" loads again', async () => {
    plataforma['POST /alertas/a2/tratar'] = () => {
      plataforma['GET /pendencias'] = [503, { mensagem: 'Serviço indisponível. Tente daqui a pouco.' }]
      return [200, {}]
    }
    const { pedidos } = await montarTela(<TelaPendencias />, plataforma)
    fireEvent.click(within(screen.getByText('Pergunta sem resposta').closest('li')!).getByText('Já resolvi', { selector: 'button' }))
    await esperarPlataforma()
    expect(papel('status').map((s) => s.textContent)).toContain('Alerta marcado como resolvido.')
    expect(papel('alert').map((a) => a.textContent)).toEqual(['Serviço indisponível. Tente daqui a pouco.Tentar de novo'])
    pendencias.alertas = pendencias.alertas.filter((a) => a.id !== 'a2')
    plataforma['GET /pendencias'] = () => pendencias
    fireEvent.click(screen.getByText('Tentar de novo', { selector: 'button' }))
    await esperarPlataforma()
    expect(papel('alert')).toEqual([])
    expect(screen.getByText('Alertas (2)', { selector: 'h2' })).toBeTruthy()
    expect(pedidos.filter((p) => p.caminho === '/pendencias')).toHaveLength(3)
  })

  it('shows only the error when the list does not load', async () => {
    plataforma['GET /pendencias'] = [500, { mensagem: 'Falha no servidor.' }]
    await montarTela(<TelaPendencias />, plataforma)
    expect(papel('alert')[0]?.textContent).toContain('Falha no servidor.')
    expect(document.querySelector('h1, h2')).toBeNull()
  })
})
