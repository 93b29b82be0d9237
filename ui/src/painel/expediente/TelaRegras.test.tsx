// @vitest-environment jsdom
import { cleanup, fireEvent } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { esperarPlataforma, montarTela, papel, rotulado } from '../../teste/painel'
import { TelaRegras } from './TelaRegras'

afterEach(cleanup)

// The three switches start alike: each one turned writes the opposite of the other two, so a switch
// that also wrote another's key shows in the body it sends.
const REGRAS = {
  politica_remarcacao: 'so_profissional',
  remarcacao_antecedencia_h: null,
  remarcacao_limite_mes: null,
  modo_link_online: 'profissional_envia',
  link_online_fixo: null,
  aceita_novos_pacientes: true,
  atende_menores: true,
  mostrar_registro_conselho: true,
  valor_padrao_sessao: 180,
}

// The switch whose label reads `rotulo`, named through aria-labelledby as the kit does (cheaper than
// the library's role query, like `rotulado`).
const interruptor = (rotulo: string) => {
  const nomes = [...document.querySelectorAll('p[id]')].filter((p) => p.textContent === rotulo)
  const alvo = nomes.length === 1 ? document.querySelector<HTMLElement>(`[role="switch"][aria-labelledby="${nomes[0].id}"]`) : null
  if (!alvo) throw new Error(`${nomes.length} switches "${rotulo}"`)
  return alvo
}

describe('TelaRegras', () => {
  it.each([
    ['Aceitar novos pacientes pelo WhatsApp', 'aceita_novos_pacientes', 'CRP'],
    ['Atende menores de idade', 'atende_menores', 'CRP'],
    ['Mostrar CRP aos pacientes', 'mostrar_registro_conselho', 'CRP'],
    // A professional with no council: the label says what is shown in its place.
    ['Mostrar registro no conselho aos pacientes', 'mostrar_registro_conselho', null],
  ])('"%s" turned off sends the whole rules with only %s changed', async (rotulo, chave, conselho) => {
    const tela = await montarTela(<TelaRegras />, {
      'GET /profissionais': [{ id: 'p1', nome_exibicao: 'Dra. Helena', nivel: 3, duracao_padrao_min: 50, conselho }],
      'GET /profissionais/p1/regras': REGRAS,
      'PUT /profissionais/p1/regras': {},
    })
    fireEvent.click(interruptor(rotulo))
    fireEvent.click([...document.querySelectorAll('button')].find((b) => b.textContent === 'Salvar regras')!)
    await esperarPlataforma()

    expect(tela.escritas()).toEqual([{ metodo: 'PUT', caminho: '/profissionais/p1/regras', corpo: { ...REGRAS, [chave]: false } }])
    expect(document.body.textContent).toContain('Regras salvas.')
  })

  // A number typed in another form than whole digits is never sent as the digits left once the
  // rest is dropped ("1,5" as 15): the field keeps it, marks itself and the form sends nothing.
  const digitos = '9'.repeat(400)
  it.each([
    ['Antecedência mínima (horas)', '400 digits', digitos, 'Máximo de remarcações por mês', 336],
    ['Máximo de remarcações por mês', '400 digits', digitos, 'Antecedência mínima (horas)', 10],
    ['Antecedência mínima (horas)', '1,5', '1,5', 'Máximo de remarcações por mês', 336],
    ['Antecedência mínima (horas)', '12.5', '12.5', 'Máximo de remarcações por mês', 336],
    ['Antecedência mínima (horas)', '-5', '-5', 'Máximo de remarcações por mês', 336],
    ['Antecedência mínima (horas)', '1h30', '1h30', 'Máximo de remarcações por mês', 336],
  ])('"%s" holding %s sends nothing and says why under itself', async (rotulo, _caso, digitado, outro, maximo) => {
    const tela = await montarTela(<TelaRegras />, {
      'GET /profissionais': [{ id: 'p1', nome_exibicao: 'Dra. Helena', nivel: 3, duracao_padrao_min: 50, conselho: 'CRP' }],
      'GET /profissionais/p1/regras': { ...REGRAS, politica_remarcacao: 'livre', remarcacao_antecedencia_h: 24, remarcacao_limite_mes: 2 },
      'PUT /profissionais/p1/regras': {},
    })
    // Another field changed, so that "Salvar regras" is offered.
    fireEvent.change(rotulado(outro), { target: { value: '1' } })
    fireEvent.change(rotulado(rotulo), { target: { value: digitado } })
    fireEvent.click([...document.querySelectorAll('button')].find((b) => b.textContent === 'Salvar regras')!)
    await esperarPlataforma()
    fireEvent.blur(rotulado(rotulo))

    expect(tela.escritas()).toEqual([])
    const campo = rotulado(rotulo)
    expect([campo.value, campo.validationMessage, campo.getAttribute('aria-invalid')]).toEqual([digitado, `Use um número inteiro de 0 a ${maximo}.`, 'true'])
    expect(papel('alert').map((a) => a.textContent)).toEqual([`${digitado} não é um número inteiro de 0 a ${maximo}.`])
  })

  it('the rescheduling counts step by one within their range with the arrow keys', async () => {
    const tela = await montarTela(<TelaRegras />, {
      'GET /profissionais': [{ id: 'p1', nome_exibicao: 'Dra. Helena', nivel: 3, duracao_padrao_min: 50, conselho: 'CRP' }],
      'GET /profissionais/p1/regras': { ...REGRAS, politica_remarcacao: 'livre', remarcacao_antecedencia_h: 335, remarcacao_limite_mes: 1 },
      'PUT /profissionais/p1/regras': {},
    })
    const horas = rotulado('Antecedência mínima (horas)')
    const vezes = rotulado('Máximo de remarcações por mês')
    for (let i = 0; i < 3; i++) fireEvent.keyDown(horas, { key: 'ArrowUp' })
    for (let i = 0; i < 3; i++) fireEvent.keyDown(vezes, { key: 'ArrowDown' })
    expect([horas.value, vezes.value]).toEqual(['336', '0'])
    expect([horas.getAttribute('aria-valuemin'), horas.getAttribute('aria-valuemax'), vezes.getAttribute('aria-valuemax')]).toEqual(['0', '336', '10'])
    fireEvent.click([...document.querySelectorAll('button')].find((b) => b.textContent === 'Salvar regras')!)
    await esperarPlataforma()
    expect(tela.escritas().map((e) => e.corpo)).toMatchObject([{ remarcacao_antecedencia_h: 336, remarcacao_limite_mes: 0 }])
  })

  it('a session price of more digits than a number holds is named and nothing is sent', async () => {
    const tela = await montarTela(<TelaRegras />, {
      'GET /profissionais': [{ id: 'p1', nome_exibicao: 'Dra. Helena', nivel: 3, duracao_padrao_min: 50, conselho: 'CRP' }],
      'GET /profissionais/p1/regras': REGRAS,
      'PUT /profissionais/p1/regras': {},
    })
    fireEvent.click(document.querySelector(`[role="switch"][aria-labelledby]`)!)
    const digitos = '9'.repeat(400)
    fireEvent.change(rotulado('Valor padrão da sessão (R$)'), { target: { value: digitos } })
    fireEvent.click([...document.querySelectorAll('button')].find((b) => b.textContent === 'Salvar regras')!)
    await esperarPlataforma()

    expect(tela.escritas()).toEqual([])
    expect(papel('alert').map((a) => a.textContent)).toContain(
      `Confira o campo "Valor padrão da sessão (R$)": ${digitos} tem algarismos demais: um valor leva no máximo 15, contando os centavos.`,
    )
    expect(document.body.textContent).not.toContain('Regras salvas.')
  })
})
