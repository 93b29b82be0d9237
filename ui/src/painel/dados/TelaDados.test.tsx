// @vitest-environment jsdom
import { cleanup, fireEvent, screen } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { botao, campo, chegar, temCampo, instalarPlataforma, renderizarNaSessao, secaoComTitulo as secao, usuarioDeTeste } from '../../teste/plataformaNaTela'
import { TelaDados } from './TelaDados'

afterEach(cleanup)

const CLINICA = {
  nome: 'Clínica Aurora',
  tipo: 'pf_autonomo',
  cnpj_cpf: '123.456.789-09',
  endereco: 'Rua A, 10',
  cidade: 'Fortaleza',
  uf: 'CE',
  telefone_contato: null,
  email_contato: 'contato@aurora.com.br',
  pode_editar: true,
  // Fields the screen does not show.
  logotipo: { arquivo: 'aurora.png', largura: 120 },
  regime: 'simples',
}

const PROFISSIONAL = {
  nome_completo: 'Helena Prado',
  nome_exibicao: 'Dra. Helena',
  profissao: '',
  conselho: 'CRP',
  registro_conselho: '11/12345',
  especialidade: null,
  pode_editar: true,
  assinatura_id: 'as-9',
}

const profissionais = [
  { id: 'p1', nome_exibicao: 'Dra. Helena', nivel: 3, duracao_padrao_min: 50 },
  { id: 'p2', nome_exibicao: 'Dr. Caio', nivel: 1, duracao_padrao_min: 50 },
]

function plataforma(mais: Record<string, unknown> = {}) {
  return instalarPlataforma({
    'GET /clinica': CLINICA,
    'PUT /clinica': {},
    'GET /profissionais': profissionais,
    'GET /profissionais/p1/dados': PROFISSIONAL,
    'PUT /profissionais/p1/dados': {},
    ...mais,
  })
}

// A field of the clinic's section.
const daClinica = (rotulo: string) => campo<HTMLInputElement>(rotulo, secao('Clínica ou consultório'))
const digitar = (el: HTMLElement, valor: string) => fireEvent.change(el, { target: { value: valor } })

describe('TelaDados', () => {
  it('sends the whole clinic record back, the fields it does not show unchanged', async () => {
    const p = plataforma()
    await renderizarNaSessao(<TelaDados />)
    const salvar = botao('Salvar clínica')
    expect(salvar).toHaveProperty('disabled', true)
    expect(daClinica('CPF').value).toBe('123.456.789-09')
    digitar(daClinica('Nome'), 'Clínica Aurora Ltda')
    fireEvent.change(campo('Tipo'), { target: { value: 'pj_cnpj' } })
    // Relabelled, not cleared.
    expect(daClinica('CNPJ').value).toBe('123.456.789-09')
    digitar(daClinica('Cidade'), '')
    fireEvent.click(salvar)
    await chegar()
    expect(p.escritas()).toEqual([
      { metodo: 'PUT', caminho: '/clinica', corpo: { ...CLINICA, nome: 'Clínica Aurora Ltda', tipo: 'pj_cnpj', cidade: '' } },
    ])
    expect(screen.getByText('Dados da clínica salvos.')).toBeTruthy()
    expect(p.pedidos.filter((r) => r.caminho === '/clinica').map((r) => r.metodo)).toEqual(['GET', 'PUT', 'GET'])
    digitar(daClinica('Cidade'), 'Sobral')
    expect(screen.queryByText('Dados da clínica salvos.')).toBeNull()
  })

  it('after a save whose reload fails: the error, the saved values on screen, and the next save sends them', async () => {
    let leituras = 0
    const p = plataforma({
      'GET /clinica': () => (++leituras === 1 ? CLINICA : { status: 503, corpo: { mensagem: 'Plataforma fora do ar.' } }),
    })
    await renderizarNaSessao(<TelaDados />)
    digitar(daClinica('Cidade'), 'Recife')
    fireEvent.click(botao('Salvar clínica'))
    await chegar()
    expect(secao('Clínica ou consultório').textContent).toContain('Plataforma fora do ar.')
    expect(daClinica('Cidade').value).toBe('Recife')
    digitar(daClinica('Nome'), 'Clínica Aurora Ltda')
    fireEvent.click(botao('Salvar clínica'))
    await chegar()
    expect(p.escritas().map((e) => e.corpo)).toEqual([
      { ...CLINICA, cidade: 'Recife' },
      { ...CLINICA, cidade: 'Recife', nome: 'Clínica Aurora Ltda' },
    ])
    expect(daClinica('Cidade').value).toBe('Recife')
    // Once a reload succeeds, the screen shows what the platform keeps.
    leituras = 0
    fireEvent.click(botao('Tentar de novo', secao('Clínica ou consultório')))
    await chegar()
    expect(daClinica('Cidade').value).toBe('Fortaleza')
    expect(secao('Clínica ou consultório').textContent).not.toContain('Plataforma fora do ar.')
  })

  it('the council "—" is null, an emptied registration the empty text', async () => {
    const p = plataforma()
    await renderizarNaSessao(<TelaDados />)
    const profissional = secao('Profissional: Dra. Helena')
    fireEvent.change(campo('Conselho', profissional), { target: { value: '' } })
    digitar(campo('Número do registro', profissional), '')
    fireEvent.click(botao('Salvar profissional'))
    await chegar()
    expect(p.escritas()).toEqual([
      { metodo: 'PUT', caminho: '/profissionais/p1/dados', corpo: { ...PROFISSIONAL, conselho: null, registro_conselho: '' } },
    ])
    expect(profissional.textContent).toContain('Dados salvos. Os próximos documentos já saem com eles.')
    // One professional at level 2 or more: no choice to make.
    expect(temCampo('Profissional')).toBe(false)
  })

  it('a failed save shows the platform\'s sentence and keeps what was typed', async () => {
    const p = plataforma({ 'PUT /clinica': { status: 422, corpo: { mensagem: 'UF inválida.' } } })
    await renderizarNaSessao(<TelaDados />)
    digitar(daClinica('UF'), 'XX')
    fireEvent.click(botao('Salvar clínica'))
    await chegar()
    expect(secao('Clínica ou consultório').querySelector('[role=alert]')?.textContent).toBe('UF inválida.')
    expect(daClinica('UF').value).toBe('XX')
    expect(botao('Salvar clínica')).toHaveProperty('disabled', false)
    expect(p.escritas()).toHaveLength(1)
  })

  it('whoever may not edit sees every field disabled, the notice and no button', async () => {
    plataforma({
      'GET /clinica': { ...CLINICA, pode_editar: false },
      'GET /profissionais/p1/dados': { ...PROFISSIONAL, pode_editar: false },
    })
    await renderizarNaSessao(<TelaDados />, usuarioDeTeste('profissional'))
    for (const titulo of ['Clínica ou consultório', 'Profissional: Dra. Helena']) {
      const campos = [...secao(titulo).querySelectorAll('input, select')]
      expect(campos.length).toBeGreaterThan(5)
      expect(campos.every((c) => c.matches(':disabled'))).toBe(true)
      expect(secao(titulo).querySelector('button[type=submit]')).toBeNull()
    }
    expect(screen.getByText('Só o responsável da clínica muda estes dados.')).toBeTruthy()
    expect(screen.getByText('Você pode ver, mas só o próprio profissional ou o responsável muda estes dados.')).toBeTruthy()
  })

  it('shows the failed load with a retry', async () => {
    plataforma({ 'GET /clinica': { status: 500, corpo: { mensagem: 'Fora do ar.' } } })
    await renderizarNaSessao(<TelaDados />)
    expect(secao('Clínica ou consultório').textContent).toContain('Fora do ar.Tentar de novo')
  })
})
