// @vitest-environment jsdom
import { cleanup, fireEvent, screen } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { campo, chegar, temCampo, instalarPlataforma, renderizarNaSessao, secaoComTitulo as cartao } from '../../teste/plataformaNaTela'
import { TelaMensagens } from './TelaMensagens'
import type { ConfiguracaoMensagem } from './tipos'

afterEach(cleanup)

const LEMBRETE: ConfiguracaoMensagem = {
  tipo: 'lembrete',
  titulo: 'Lembrete da consulta',
  ligado: true,
  usa_antecedencia: true,
  antecedencia_h: 24,
  modelo_texto: 'Oi {{paciente_primeiro_nome}}, até {{quando}}!',
  modelo_versao: 2,
  aprovado_em: '2026-12-10T09:30:00Z',
}
const BOAS_VINDAS: ConfiguracaoMensagem = {
  tipo: 'boas_vindas',
  titulo: 'Boas-vindas',
  ligado: false,
  usa_antecedencia: false,
  antecedencia_h: null,
  modelo_texto: 'Bem-vinda, {{paciente_primeiro_nome}}.',
  modelo_versao: 1,
  aprovado_em: null,
}
const NOVA: ConfiguracaoMensagem = { ...BOAS_VINDAS, tipo: 'pos', titulo: 'Depois da sessão', modelo_versao: 0 }

const profissionais = [
  { id: 'p1', nome_exibicao: 'Dra. Helena', nivel: 3, duracao_padrao_min: 50 },
  { id: 'p2', nome_exibicao: 'Dr. Caio', nivel: 3, duracao_padrao_min: 50 },
  { id: 'p3', nome_exibicao: 'Dra. Bia', nivel: 2, duracao_padrao_min: 50 },
]

function plataforma() {
  return instalarPlataforma({
    'GET /profissionais': profissionais,
    'GET /profissionais/p1/mensagens': [LEMBRETE, BOAS_VINDAS, NOVA],
    'GET /profissionais/p2/mensagens': [LEMBRETE, BOAS_VINDAS],
    'GET /profissionais/p3/mensagens': [LEMBRETE],
    'PUT /profissionais/p1/mensagens': {},
    'PUT /profissionais/p2/mensagens': {},
  })
}

const selos = (titulo: string) => [...cartao(titulo).querySelectorAll('h2 span span')].map((s) => s.textContent)
const texto = (titulo: string) => campo<HTMLTextAreaElement>('Texto', cartao(titulo))
const botao = (titulo: string) => cartao(titulo).querySelector('button[type=submit]') as HTMLButtonElement | null
const escolher = async (id: string) => {
  fireEvent.change(campo('Profissional'), { target: { value: id } })
  await chegar()
}

describe('TelaMensagens', () => {
  it('the badges follow the entry and the local text; the preview follows the typing', async () => {
    plataforma()
    await renderizarNaSessao(<TelaMensagens />)
    expect(selos('Lembrete da consulta')).toEqual(['ligada', 'texto aprovado em 10/12/2026'])
    expect(selos('Boas-vindas')).toEqual(['desligada', 'texto esperando aprovação'])
    expect(selos('Depois da sessão')).toEqual(['desligada'])
    fireEvent.change(texto('Lembrete da consulta'), { target: { value: '{{quando}} ou {{quando}}' } })
    expect(selos('Lembrete da consulta')).toEqual(['ligada', 'texto esperando aprovação'])
    expect(cartao('Lembrete da consulta').textContent).toContain('Como o paciente vai leramanhã às 14:00 ou amanhã às 14:00')
    fireEvent.change(texto('Lembrete da consulta'), { target: { value: LEMBRETE.modelo_texto } })
    expect(selos('Lembrete da consulta')).toEqual(['ligada', 'texto aprovado em 10/12/2026'])
    expect(screen.getByText(/^Variáveis:/).textContent).toBe(
      'Variáveis: {{paciente_primeiro_nome}}, {{profissional}}, {{data_hora}}, {{quando}}, {{link}}. As mensagens nunca falam do motivo da consulta.',
    )
  })

  it('the professional approves an unchanged text, and an approved one only once changed', async () => {
    const p = plataforma()
    await renderizarNaSessao(<TelaMensagens />)
    expect(botao('Lembrete da consulta')).toMatchObject({ disabled: true, textContent: 'Aprovar e salvar' })
    expect(botao('Boas-vindas')).toMatchObject({ disabled: false, textContent: 'Aprovar e salvar' })
    expect(temCampo('Quantas horas antes', cartao('Boas-vindas'))).toBe(false)
    fireEvent.click(cartao('Boas-vindas').querySelector('[role=switch]')!)
    fireEvent.click(botao('Boas-vindas')!)
    await chegar()
    fireEvent.change(campo('Quantas horas antes', cartao('Lembrete da consulta')), { target: { value: '' } })
    fireEvent.click(botao('Lembrete da consulta')!)
    await chegar()
    expect(p.escritas()).toEqual([
      { metodo: 'PUT', caminho: '/profissionais/p1/mensagens', corpo: { tipo: 'boas_vindas', ligado: true, antecedencia_h: null, modelo_texto: BOAS_VINDAS.modelo_texto } },
      { metodo: 'PUT', caminho: '/profissionais/p1/mensagens', corpo: { tipo: 'lembrete', ligado: true, antecedencia_h: null, modelo_texto: LEMBRETE.modelo_texto } },
    ])
    expect(cartao('Boas-vindas').textContent).toContain('Salvo.')
    fireEvent.change(texto('Boas-vindas'), { target: { value: 'Olá' } })
    expect(cartao('Boas-vindas').textContent).not.toContain('Salvo.')
  })

  it("another's messages: a suggestion, with the switch off limits", async () => {
    const p = plataforma()
    await renderizarNaSessao(<TelaMensagens />)
    await escolher('p2')
    expect(document.querySelector('[role=status]')?.textContent).toBe(
      'Só Dr. Caio pode aprovar textos e ligar envios. Você pode sugerir mudanças no texto; elas ficam esperando a aprovação.',
    )
    expect(cartao('Boas-vindas').querySelector('[role=switch]')).toHaveProperty('disabled', true)
    // Nothing changed: nothing to suggest, approved or not.
    expect(botao('Boas-vindas')).toMatchObject({ disabled: true, textContent: 'Salvar sugestão' })
    fireEvent.change(texto('Boas-vindas'), { target: { value: 'Seja bem-vinda!' } })
    fireEvent.click(botao('Boas-vindas')!)
    await chegar()
    expect(p.escritas()).toEqual([
      { metodo: 'PUT', caminho: '/profissionais/p2/mensagens', corpo: { tipo: 'boas_vindas', ligado: false, antecedencia_h: null, modelo_texto: 'Seja bem-vinda!' } },
    ])
  })

  it('a reload replaces what was not typed over; a failed reload shows above the cards, which keep what is typed', async () => {
    // Another user suggests a new reminder text meanwhile; the second reload fails.
    let lista = [LEMBRETE, BOAS_VINDAS]
    let falhar = false
    const p = instalarPlataforma({
      'GET /profissionais': profissionais,
      'GET /profissionais/p1/mensagens': () => (falhar ? { status: 500, corpo: { mensagem: 'O servidor caiu.' } } : lista),
      'PUT /profissionais/p1/mensagens': {},
    })
    await renderizarNaSessao(<TelaMensagens />)
    fireEvent.change(campo('Quantas horas antes', cartao('Lembrete da consulta')), { target: { value: '48' } })
    lista = [{ ...LEMBRETE, modelo_texto: 'Até {{quando}}.', modelo_versao: 3, aprovado_em: null }, { ...BOAS_VINDAS, ligado: true }]
    fireEvent.click(cartao('Boas-vindas').querySelector('[role=switch]')!)
    fireEvent.click(botao('Boas-vindas')!)
    await chegar()
    expect([texto('Lembrete da consulta').value, campo<HTMLInputElement>('Quantas horas antes').value]).toEqual(['Até {{quando}}.', '48'])
    fireEvent.click(botao('Lembrete da consulta')!)
    await chegar()
    expect(p.escritas().at(-1)?.corpo).toEqual({ tipo: 'lembrete', ligado: true, antecedencia_h: 48, modelo_texto: 'Até {{quando}}.' })

    falhar = true
    fireEvent.change(texto('Boas-vindas'), { target: { value: 'Olá, {{paciente_primeiro_nome}}.' } })
    fireEvent.click(botao('Lembrete da consulta')!)
    await chegar()
    const primeiro = document.querySelector('[role=alert], section')!
    expect(primeiro.getAttribute('role')).toBe('alert')
    expect(primeiro.textContent).toContain('O servidor caiu.')
    expect(texto('Boas-vindas').value).toBe('Olá, {{paciente_primeiro_nome}}.')
    expect(cartao('Lembrete da consulta').textContent).toContain('Salvo.')
  })

  it('a save answered while the text was being changed again keeps the change and does not say "Salvo."', async () => {
    let soltar = () => {}
    const p = instalarPlataforma({
      'GET /profissionais': profissionais,
      'GET /profissionais/p1/mensagens': [LEMBRETE, BOAS_VINDAS],
      'PUT /profissionais/p1/mensagens': () => new Promise((r) => (soltar = () => r({}))),
    })
    await renderizarNaSessao(<TelaMensagens />)
    fireEvent.change(texto('Boas-vindas'), { target: { value: 'Olá.' } })
    fireEvent.click(botao('Boas-vindas')!)
    await chegar()
    fireEvent.change(texto('Boas-vindas'), { target: { value: 'Olá, {{paciente_primeiro_nome}}.' } })
    soltar()
    await chegar()
    expect(texto('Boas-vindas').value).toBe('Olá, {{paciente_primeiro_nome}}.')
    expect(cartao('Boas-vindas').textContent).not.toContain('Salvo.')

    fireEvent.click(botao('Boas-vindas')!)
    await chegar()
    soltar()
    await chegar()
    expect(p.escritas().map((e) => (e.corpo as { modelo_texto: string }).modelo_texto)).toEqual(['Olá.', 'Olá, {{paciente_primeiro_nome}}.'])
    expect(cartao('Boas-vindas').textContent).toContain('Salvo.')
  })

  // Never the digits left once the rest is dropped ("1,5" as 15).
  it.each([['400 digits', '9'.repeat(400)], ['a decimal comma', '1,5']])('"Quantas horas antes" holding %s sends nothing and says why under itself', async (_caso, digitos) => {
    const p = plataforma()
    await renderizarNaSessao(<TelaMensagens />)
    const horas = campo<HTMLInputElement>('Quantas horas antes', cartao('Lembrete da consulta'))
    fireEvent.change(horas, { target: { value: digitos } })
    fireEvent.change(texto('Lembrete da consulta'), { target: { value: 'Até {{quando}}.' } })
    fireEvent.click(botao('Lembrete da consulta')!)
    await chegar()
    fireEvent.blur(horas)
    expect(p.escritas()).toEqual([])
    expect(horas.validationMessage).toBe('Use um número inteiro de 0 a 168.')
    expect([...cartao('Lembrete da consulta').querySelectorAll('[role=alert]')].map((a) => a.textContent)).toEqual([
      `${digitos} não é um número inteiro de 0 a 168.`,
    ])
  })

  it('at level 2 the card is shown disabled, without a button', async () => {
    plataforma()
    await renderizarNaSessao(<TelaMensagens />)
    await escolher('p3')
    expect(cartao('Lembrete da consulta').querySelector('fieldset')).toHaveProperty('disabled', true)
    expect(botao('Lembrete da consulta')).toBeNull()
  })
})
