// @vitest-environment jsdom
import { cleanup, fireEvent, render } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { botao, campo, chegar, instalarPlataforma } from '../../teste/plataformaNaTela'
import { ProvedorNavegacao } from '../navegacao'
import type { ProfissionalDistribuicao, Simulado, Triagem } from './distribuicao'
import { ItemTriagem } from './ItemTriagem'

afterEach(cleanup)

const profissional = (id: string, nome: string) =>
  ({ id, nome, especialidade: null, aceita_novos_pacientes: true, novos_mes: 0, limite_novos_mes: null, idade_minima: null, idade_maxima: null, atende_menores: true, atende_particular: true, convenios_aceitos: [] }) as ProfissionalDistribuicao
const PROFISSIONAIS = [profissional('p1', 'Dra. Helena'), profissional('p2', 'Dr. Caio')]

const triagem = (pedido: string | null): Triagem => ({
  id: 't1',
  paciente_id: 'pac1',
  paciente: 'Ana Souza',
  idade: 30,
  modalidade: 'online',
  convenio: null,
  turno: 'tarde',
  preferencia: null,
  criado_em: '2026-12-10T09:30',
  profissional_pedido: pedido,
  profissional_pedido_nome: pedido ? 'Quem pediu' : null,
})

const sugerido = (id: string, nome: string): Simulado => ({ ordem: 1, profissional_id: id, nome, livres: 4, novos_mes: 0, limite: null })

describe('ItemTriagem', () => {
  it.each([
    // asked for, the rule's answer, chosen by hand, what the select shows, what "Encaminhar" sends
    ['p9', [], null, '', null],
    ['p9', [sugerido('p2', 'Dr. Caio')], null, 'p2', 'p2'],
    ['p9', [sugerido('p8', 'Dr. Fora')], null, '', null],
    ['p9', [], 'p1', 'p1', 'p1'],
    ['p1', [sugerido('p2', 'Dr. Caio')], null, 'p1', 'p1'],
    [null, [], null, '', null],
  ])('asked for %s, the rule answers %j, chosen %s: shows %j and forwards to %s', async (pedido, simulacao, aMao, mostrado, enviado) => {
    const plataforma = instalarPlataforma({ 'POST /distribuicao/simular': simulacao, 'POST /distribuicao/triagens/t1': {} })
    render(
      <ProvedorNavegacao caminho="/distribuicao" ir={() => {}}>
        <ItemTriagem triagem={triagem(pedido)} profissionais={PROFISSIONAIS} convenios={[]} recarregar={async () => {}} />
      </ProvedorNavegacao>,
    )
    await chegar()
    const select = campo<HTMLSelectElement>('Encaminhar para')
    if (aMao) {
      fireEvent.change(select, { target: { value: aMao } })
      await chegar()
    }
    expect(select.value).toBe(mostrado)
    expect(botao('Encaminhar').disabled).toBe(enviado === null)

    fireEvent.click(botao('Encaminhar'))
    await chegar()
    const encaminhados = plataforma.escritas().filter((p) => p.caminho === '/distribuicao/triagens/t1')
    expect(encaminhados.map((p) => p.corpo)).toEqual(enviado ? [{ acao: 'encaminhar', profissional_id: enviado }] : [])
  })
})
