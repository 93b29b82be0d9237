// @vitest-environment jsdom
// The settings forms that stay open after a save: a whole number half-typed while the save is out
// is typing the platform has not seen. The answer and the reload after it leave its text, set no
// saved mark, and the next save sends it once it reads.
import { act, cleanup, fireEvent, screen } from '@testing-library/react'
import type { ReactNode } from 'react'
import { afterEach, describe, expect, it } from 'vitest'
import { esperarPlataforma, montarTela, rotulado, type Plataforma } from '../teste/painel'
import { ComoCobrar } from './cobrancas/ComoCobrar'
import { TelaRegras } from './expediente/TelaRegras'
import { TelaMensagens } from './mensagens/TelaMensagens'

afterEach(cleanup)

const PROFISSIONAIS = [{ id: 'p1', nome_exibicao: 'Dra. Helena', nivel: 3, duracao_padrao_min: 50, conselho: 'CRP' }]

interface Caso {
  caso: string
  tela: ReactNode
  rotas: Plataforma
  // The route of the save, whose answers the test lets go one at a time.
  salvar: string
  botao: string
  salvo: string
  // Another field changed before the first save, so that it is offered.
  antes: [string, string]
  campo: string
  // What each save sent in that field.
  enviado: (corpo: unknown) => unknown
  enviados: unknown[]
}

const casos: Caso[] = [
  {
    caso: '"Como cobrar" ("Vence quantos dias depois")',
    tela: <ComoCobrar profissional="p1" />,
    rotas: {
      'GET /profissionais/p1/cobranca': {
        configurado: true,
        politica: { ligado: true, modo: 'por_sessao', valor_mensal: null, dias_vencimento: 5, regua_dias: [0, 3], cobra_falta: false, mostrar_valor: true },
        profissional: { nome_exibicao: 'Dra. Helena', valor_padrao_sessao: 150, documento_fiscal: null },
        formas: [],
      },
    },
    salvar: 'PUT /profissionais/p1/cobranca',
    botao: 'Salvar',
    salvo: 'Configuração salva.',
    antes: ['Valor da sessão (R$)', '200'],
    campo: 'Vence quantos dias depois',
    enviado: (corpo) => (corpo as { politica: { dias_vencimento: number } }).politica.dias_vencimento,
    enviados: [5, 12],
  },
  {
    caso: '"Minhas regras" ("Antecedência mínima (horas)")',
    tela: <TelaRegras />,
    rotas: {
      'GET /profissionais': PROFISSIONAIS,
      'GET /profissionais/p1/regras': {
        politica_remarcacao: 'livre',
        remarcacao_antecedencia_h: 24,
        remarcacao_limite_mes: 2,
        modo_link_online: 'profissional_envia',
        link_online_fixo: null,
        aceita_novos_pacientes: true,
        atende_menores: false,
        mostrar_registro_conselho: false,
        valor_padrao_sessao: 180,
      },
    },
    salvar: 'PUT /profissionais/p1/regras',
    botao: 'Salvar regras',
    salvo: 'Regras salvas.',
    antes: ['Máximo de remarcações por mês', '3'],
    campo: 'Antecedência mínima (horas)',
    enviado: (corpo) => (corpo as { remarcacao_antecedencia_h: number }).remarcacao_antecedencia_h,
    enviados: [24, 12],
  },
  {
    caso: 'an automatic message ("Quantas horas antes")',
    tela: <TelaMensagens />,
    rotas: {
      'GET /profissionais': PROFISSIONAIS,
      'GET /profissionais/p1/mensagens': [
        {
          tipo: 'lembrete', titulo: 'Lembrete da consulta', ligado: true, usa_antecedencia: true, antecedencia_h: 24,
          modelo_texto: 'Oi, até {{quando}}!', modelo_versao: 2, aprovado_em: '2026-12-10T09:30:00Z',
        },
      ],
    },
    salvar: 'PUT /profissionais/p1/mensagens',
    botao: 'Aprovar e salvar',
    salvo: 'Salvo.',
    antes: ['Texto', 'Oi! Até {{quando}}.'],
    campo: 'Quantas horas antes',
    enviado: (corpo) => (corpo as { antecedencia_h: number }).antecedencia_h,
    enviados: [24, 12],
  },
]

describe('a whole number half-typed while a settings form is being saved', () => {
  it.each(casos)('$caso: no saved mark, the text stays, and the next save sends it once it reads', async ({ tela, rotas, salvar, botao, salvo, antes, campo, enviado, enviados }) => {
    const soltar: (() => void)[] = []
    const feita = await montarTela(tela, { ...rotas, [salvar]: () => new Promise((r) => soltar.push(() => r({}))) })
    const clicar = () => fireEvent.click([...document.querySelectorAll('button')].find((b) => b.textContent === botao)!)
    const responder = async () => {
      await act(async () => soltar.shift()!())
      await esperarPlataforma()
    }
    fireEvent.change(rotulado(antes[0]), { target: { value: antes[1] } })
    clicar()
    await esperarPlataforma()
    fireEvent.change(rotulado(campo), { target: { value: '1,' } })
    await responder()

    expect(screen.queryByText(salvo)).toBeNull()
    expect([rotulado(antes[0]).value, rotulado(campo).value]).toEqual([antes[1], '1,'])
    fireEvent.change(rotulado(campo), { target: { value: '12' } })
    clicar()
    await esperarPlataforma()
    await responder()
    expect(feita.escritas().map((e) => enviado(e.corpo))).toEqual(enviados)
    expect(screen.getByText(salvo)).toBeTruthy()
  })
})
