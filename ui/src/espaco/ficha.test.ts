import { describe, expect, it } from 'vitest'
import { agoraLocal, chavesDaFicha, dadosParaSalvar, separarConsultas, valoresDaFicha } from './ficha'
import type { ConsultaPainel } from './tipos'

describe('the record sent back to the platform', () => {
  it('holds the 14 keys exactly, blanks as null, the phone as typed', () => {
    const valores = valoresDaFicha({
      nome: '  Ana Souza ',
      telefone: ' (11) 99999-0000 ',
      cpf: '   ',
      carteirinha: 12345,
      convenio_id: null,
      responsavel_nome: '',
      chave_estranha: 'não vai',
    })
    const dados = dadosParaSalvar(valores)
    expect(Object.keys(dados)).toEqual([
      'nome',
      'como_chamar',
      'telefone',
      'data_nascimento',
      'cpf',
      'uf_pais',
      'responsavel_nome',
      'responsavel_telefone',
      'responsavel_cpf',
      'financeiro_nome',
      'financeiro_telefone',
      'financeiro_cpf',
      'carteirinha',
      'convenio_id',
    ])
    expect(dados).toMatchObject({
      nome: 'Ana Souza',
      telefone: ' (11) 99999-0000 ',
      cpf: null,
      carteirinha: '12345',
      convenio_id: null,
      responsavel_nome: null,
      como_chamar: null,
    })
    expect(chavesDaFicha).toHaveLength(14)
  })

  it('sends an emptied phone as the empty text, never null', () => {
    expect(dadosParaSalvar(valoresDaFicha({ telefone: null })).telefone).toBe('')
  })
})

describe('upcoming and past appointments under a fixed clock', () => {
  const consulta = (id: number, inicio: string, status = 'agendada'): ConsultaPainel => ({
    id,
    inicio,
    status,
    profissional: 'Dra. Lia',
  })
  // Newest first, as the platform sends them.
  const consultas = [
    consulta(4, '2024-05-08T10:00:00'),
    consulta(3, '2024-05-01T14:30:00'),
    consulta(2, '2024-05-01T14:29:00', 'realizada'),
    consulta(1, '2024-04-24T14:30:00', 'falta'),
  ]
  it('the current minute is upcoming, the minute before is past; soonest and latest first', () => {
    const agora = agoraLocal(new Date(2024, 4, 1, 14, 30, 59))
    expect(agora).toBe('2024-05-01T14:30')
    const { proximas, anteriores } = separarConsultas(consultas, agora)
    expect(proximas.map((c) => c.id)).toEqual([3, 4])
    expect(anteriores.map((c) => c.id)).toEqual([2, 1])
  })
})
