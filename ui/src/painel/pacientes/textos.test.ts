import { describe, expect, it } from 'vitest'
import { textoTriagens } from '../pendencias/textos'
import { resumoAtendimento, termosDe, termosNovos, textoSessoesFixas } from './termos'
import { mascararCpf, textoIdade } from './textos'
import type { Vinculo } from './tipos'

function vinculo(mudar: Partial<Vinculo> = {}): Vinculo {
  return { ...termosNovos(), id: 'v1', profissional_id: 'p1', profissional: 'Dra. Íris', sessoes_fixas_futuras: 0, pode_editar: true, ...mudar }
}

describe('composed plurals of the patient screens', () => {
  it.each([
    [textoSessoesFixas, 1, '1 próxima sessão'],
    [textoSessoesFixas, 2, '2 próximas sessões'],
    [textoIdade, 1, '1 ano'],
    [textoIdade, 2, '2 anos'],
    [textoTriagens, 1, '1 paciente novo espera'],
    [textoTriagens, 2, '2 pacientes novos esperam'],
  ])('%o(%i) is %j', (texto, n, esperado) => {
    expect(texto(n)).toBe(esperado)
  })
})

describe('resumoAtendimento', () => {
  const fixa = { recorrente_frequencia: 'semanal', recorrente_dia_semana: 2, recorrente_hora: '14:00' } as const
  it.each([
    ['nothing agreed', {}, 'Sem combinados registrados.'],
    ['one future fixed session', { ...fixa, sessoes_fixas_futuras: 1 }, 'toda terça às 14:00 (1 próxima sessão na agenda)'],
    ['two future fixed sessions', { ...fixa, sessoes_fixas_futuras: 2 }, 'toda terça às 14:00 (2 próximas sessões na agenda)'],
    ['a closed link tells no count', { ...fixa, status: 'encerrado', sessoes_fixas_futuras: 2 }, 'toda terça às 14:00'],
    [
      'fortnightly with no weekday is on Sunday',
      { recorrente_frequencia: 'quinzenal', recorrente_hora: '09:30', sessoes_fixas_futuras: 4 },
      'a cada 15 dias, domingo às 09:30 (4 próximas sessões na agenda)',
    ],
    [
      'every part, in order',
      {
        recorrente_frequencia: 'mensal',
        recorrente_dia_semana: 5,
        recorrente_hora: '08:00',
        sessoes_fixas_futuras: 2,
        valor_sessao: 180,
        modalidade_preferida: 'online',
        cobranca: { modo: 'mensal', valor_mensal: 600.5, cobra_falta: null },
        destino_cobranca: 'financeiro',
      },
      'uma vez por mês, sexta às 08:00 (2 próximas sessões na agenda) · R$ 180,00 por sessão · on-line · mensalidade de R$ 600,50 · cobrança vai para o responsável financeiro',
    ],
    [
      'exempt, presential, nobody charged',
      { valor_sessao: 0, modalidade_preferida: 'presencial', cobranca: { modo: 'isento', valor_mensal: null, cobra_falta: null }, destino_cobranca: 'ninguem' },
      'R$ 0,00 por sessão · presencial · não cobrar · cobrança vai para ninguém',
    ],
    ['a monthly mode without a value says nothing of it', { cobranca: { modo: 'mensal', valor_mensal: null, cobra_falta: null } }, 'Sem combinados registrados.'],
  ] as [string, Partial<Vinculo>, string][])('%s', (_caso, mudar, esperado) => {
    expect(resumoAtendimento(vinculo(mudar))).toBe(esperado)
  })
})

describe('termosDe', () => {
  it('keeps only the terms, as copies', () => {
    const v = vinculo({ valor_sessao: 150, contatos: { lembrete_consulta: false }, cobranca: { modo: 'por_sessao', valor_mensal: null, cobra_falta: true } })
    const termos = termosDe(v)
    expect(Object.keys(termos).sort()).toEqual(Object.keys(termosNovos()).sort())
    expect(termos).toMatchObject({ valor_sessao: 150, contatos: { lembrete_consulta: false }, cobranca: { cobra_falta: true } })
    termos.contatos.lembrete_consulta = true
    expect(v.contatos.lembrete_consulta).toBe(false)
  })
})

describe('mascararCpf', () => {
  it.each([
    ['12345678909', '***.456.***-**'],
    ['123.456.789-09', '***.456.***-**'],
    [' 123 456 789 09 ', '***.456.***-**'],
    ['', ''],
    [null, ''],
  ])('%j shows %j', (cpf, esperado) => {
    expect(mascararCpf(cpf)).toBe(esperado)
  })
})
