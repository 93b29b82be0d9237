// The clinic's administration screens of the panel window against the fake platform, through the
// real relay: the clinic data sent back whole, a message approved and another's proposed, a new
// person's invitation link shown once, a person's agenda permissions, the audit log by kind.
// Screenshots of each screen and dialog at 1280 and 760 px wide are kept in build/e2e.

import assert from 'node:assert/strict'
import { after, before, describe, it } from 'node:test'
import { esperar } from './apoio.mjs'
import { abrirPainel, PROFISSIONAL, usuarioDoPainel } from './painel_apoio.mjs'

const CAIO = '7a1c9e2b-3d4f-4a5b-8c6d-9e0f1a2b3c4d'

const PROFISSIONAIS = [
  { id: PROFISSIONAL, nome_exibicao: 'Dra. Helena', nivel: 3, duracao_padrao_min: 50 },
  { id: CAIO, nome_exibicao: 'Dr. Caio', nivel: 3, duracao_padrao_min: 50 },
]

const CLINICA = {
  nome: 'Clínica Aurora',
  tipo: 'pf_autonomo',
  cnpj_cpf: '123.456.789-09',
  endereco: 'Rua das Flores, 120, sala 3, Aldeota',
  cidade: 'Fortaleza',
  uf: 'CE',
  telefone_contato: '(85) 3222-1111',
  email_contato: 'contato@aurora.com.br',
  pode_editar: true,
  // What this screen does not show must come back as it went.
  logotipo: { arquivo: 'aurora.png', largura: 120, cores: ['#0f766e', null] },
  regime_tributario: 'simples',
  observacao: null,
}

const DADOS_PROFISSIONAL = (nome_exibicao) => ({
  nome_completo: '',
  nome_exibicao,
  profissao: 'Psicóloga',
  conselho: 'CRP',
  registro_conselho: '11/12345',
  especialidade: 'Terapia cognitivo-comportamental',
  titulacao: null,
  documento_fiscal: null,
  contato_documentos: null,
  endereco_atendimento: null,
  cidade_atendimento: null,
  uf_atendimento: null,
  pode_editar: true,
})

const mensagem = (tipo, titulo, mais = {}) => ({
  tipo,
  titulo,
  ligado: false,
  usa_antecedencia: false,
  antecedencia_h: null,
  modelo_texto: `Olá, {{paciente_primeiro_nome}}! ${titulo}.`,
  modelo_versao: 1,
  aprovado_em: null,
  ...mais,
})

const MENSAGENS = () => [
  mensagem('lembrete', 'Lembrete da consulta', {
    ligado: true,
    usa_antecedencia: true,
    antecedencia_h: 24,
    modelo_texto: 'Oi {{paciente_primeiro_nome}}, lembrete: {{profissional}} te espera {{quando}}. {{link}}',
    modelo_versao: 3,
    aprovado_em: '2026-11-02T13:00:00+00:00',
  }),
  mensagem('boas_vindas', 'Boas-vindas'),
  mensagem('aniversario', 'Aniversário', { modelo_versao: 0 }),
]

const pessoa = (id, nome, mais = {}) => ({
  id,
  nome,
  email: `${id}@aurora.com.br`,
  telefone: null,
  papel: 'profissional',
  ativo: true,
  tem_login: true,
  convite_pendente: false,
  profissional: null,
  permissoes: [],
  ...mais,
})

const PESSOAS = [
  pessoa('u-1', 'Helena Prado', {
    papel: 'responsavel',
    // As the platform keeps it: an untouched field sends it back byte for byte.
    telefone: '+55 85 99999-0000',
    profissional: { id: PROFISSIONAL, nome_exibicao: 'Dra. Helena', conselho: 'CRP', registro_conselho: '11/12345' },
  }),
  pessoa('caio', 'Caio Lima', { telefone: '85988887777', profissional: { id: CAIO, nome_exibicao: 'Dr. Caio', conselho: 'CRP', registro_conselho: '11/777' } }),
  pessoa('rita', 'Rita Souza', {
    papel: 'recepcao',
    tem_login: false,
    convite_pendente: true,
    permissoes: [{ escopo: 'clinica', escopo_id: null, nivel: 2 }, { escopo: 'profissional', escopo_id: CAIO, nivel: 1 }],
  }),
  pessoa('beto', 'Beto Dias', { papel: 'recepcao', ativo: false, tem_login: false }),
]

const auditoria = (id, tabela, acao, antes, depois, quem = 'Helena Prado') => ({ id, criado_em: `2026-12-1${id}T14:0${id}:00-03:00`, quem, acao, tabela, antes, depois })

const AUDITORIA = [
  auditoria('5', 'consulta', 'update', { status: 'agendada', observacao: null, atualizado_em: 'a' }, { status: 'confirmada', observacao: '', atualizado_em: 'b' }, 'Assistente do WhatsApp'),
  auditoria('4', 'paciente', 'insert', null, { nome: 'Joana Melo', telefone: '85 98888-7777' }),
  auditoria('3', 'consulta', 'delete', { status: 'agendada' }, null, 'Rita Souza'),
  auditoria('2', 'usuario', 'update', { papel: 'recepcao', ativo: true }, { papel: 'recepcao', ativo: false }),
  auditoria('1', 'sala_virtual', 'insert', null, { nome: 'Sala 1' }),
]

// The field whose label reads `rotulo` (inside the open dialog when there is one), waited for.
const CAMPO = `const [rotulo] = arguments
  const raiz = document.querySelector('dialog[open]') ?? document
  const label = [...raiz.querySelectorAll('label')].find((l) => l.textContent.trim() === rotulo && l.getClientRects().length)
  if (label) return document.getElementById(label.htmlFor)
  return [...raiz.querySelectorAll('select[aria-labelledby]')].find((s) => document.getElementById(s.getAttribute('aria-labelledby'))?.textContent === rotulo) ?? null`

// The card (section) whose heading begins with `titulo`.
const SECAO = `const [titulo] = arguments
  return [...document.querySelectorAll('section')].find((s) => s.querySelector('h2')?.textContent.startsWith(titulo)) ?? null`

describe('the administration screens of the panel', () => {
  let painel
  let driver
  const campo = (rotulo) => esperar(() => driver.executeScript(CAMPO, rotulo), `the field ${rotulo}`)
  const secao = (titulo) => esperar(() => driver.executeScript(SECAO, titulo), `the card ${titulo}`)
  // Replaces the field's text by `texto` as typed.
  const digitar = async (rotulo, texto) => {
    const elemento = await campo(rotulo)
    await driver.executeScript('arguments[0].select()', elemento)
    await elemento.sendKeys(texto === '' ? '\uE003' : texto)
  }
  const escolher = async (rotulo, valor) =>
    driver.executeScript("const s = arguments[0]; s.value = arguments[1]; s.dispatchEvent(new Event('change', { bubbles: true }))", await campo(rotulo), valor)
  // The visible button reading `texto`, within `dentro` (the open dialog, else the page) and clicked.
  const clicar = async (texto, dentro) => {
    const botao = await esperar(
      () =>
        driver.executeScript(
          `const [texto, dentro] = arguments
           const raiz = dentro ?? document.querySelector('dialog[open]') ?? document
           return [...raiz.querySelectorAll('button')].find((b) => b.textContent.trim() === texto && b.getClientRects().length && !b.disabled) ?? null`,
          texto,
          dentro ?? null,
        ),
      `the button ${texto}`,
    )
    await botao.click()
  }
  // A person's card, by the name it begins with.
  const cartao = (nome) =>
    esperar(() => driver.executeScript(`return [...document.querySelectorAll('main section')].find((s) => s.textContent.startsWith(arguments[0])) ?? null`, nome), `the card of ${nome}`)
  const textoDe = (elemento) => driver.executeScript('return arguments[0].textContent', elemento)
  const aparece = (texto, dentro) =>
    esperar(async () => (await driver.executeScript('return (arguments[1] ?? document.body).textContent', texto, dentro ?? null)).includes(texto), JSON.stringify(texto))
  const tituloDoDialogo = () => driver.executeScript("return document.querySelector('dialog[open] h2')?.textContent ?? null")
  const esperarDialogo = (titulo) => esperar(async () => (await tituloDoDialogo()) === titulo, `the dialog ${titulo}`)
  // The screen or dialog as it stands, at 1280 px and at 760 px.
  const fotografarNasDuas = async (nome) => {
    await painel.fotografar(`administracao-${nome}`)
    await painel.largura(760)
    await painel.fotografar(`administracao-${nome}-estreita`)
    await painel.largura(1280)
  }
  const escritas = async () => (await painel.pedidos()).filter((p) => p.metodo !== 'GET')

  before(async () => {
    painel = await abrirPainel({
      usuario: usuarioDoPainel('responsavel'),
      preparar: async (plataforma) => {
        await plataforma.controlar('profissionais', PROFISSIONAIS)
        await plataforma.controlar('dados', { clinica: CLINICA, profissionais: { [PROFISSIONAL]: DADOS_PROFISSIONAL('Dra. Helena'), [CAIO]: DADOS_PROFISSIONAL('Dr. Caio') } })
        await plataforma.controlar('mensagens', { proprio: PROFISSIONAL, mensagens: { [PROFISSIONAL]: MENSAGENS(), [CAIO]: MENSAGENS() } })
        await plataforma.controlar('equipe', { pessoas: PESSOAS, profissionais_sem_login: [{ id: 'lia', nome_exibicao: 'Dra. Lia' }] })
        await plataforma.controlar('historico', AUDITORIA)
      },
    })
    driver = painel.driver
    await painel.largura(1280)
  })
  after(async () => {
    await painel?.encerrar()
  })

  it('the clinic data go back whole, with the fields the screen does not show unchanged', async () => {
    await painel.ir('Dados cadastrais')
    await esperar(async () => (await (await campo('Nome')).getAttribute('value')) === 'Clínica Aurora', 'the clinic record')
    await secao('Profissional: Dra. Helena')
    await fotografarNasDuas('dados')
    await painel.limparRegistro()
    await digitar('Nome', 'Clínica Aurora Psicologia')
    await escolher('Tipo', 'pj_cnpj')
    await campo('CNPJ')
    await digitar('Cidade', '')
    await clicar('Salvar clínica')
    await aparece('Dados da clínica salvos.')
    const [put] = await escritas()
    assert.equal(`${put.metodo} ${put.alvo}`, 'PUT /api/v1/clinica')
    assert.deepEqual(put.corpo, { ...CLINICA, nome: 'Clínica Aurora Psicologia', tipo: 'pj_cnpj', cidade: '' })
    assert.deepEqual((await painel.plataforma.controlar('dados')).clinica, put.corpo)
  })

  it('a save whose reload fails shows the failure, and the next save sends the saved values', async () => {
    await painel.limparRegistro()
    await painel.plataforma.controlar('resposta', {
      caminho: '/api/v1/clinica',
      metodo: 'GET',
      status: 503,
      corpo: JSON.stringify({ mensagem: 'Plataforma em manutenção.' }),
      tipo: 'application/json',
      vezes: 1,
    })
    await digitar('Cidade', 'Recife')
    await clicar('Salvar clínica')
    await aparece('Plataforma em manutenção.', await secao('Clínica ou consultório'))
    await aparece('Dados da clínica salvos.')
    assert.equal(await (await campo('Cidade')).getAttribute('value'), 'Recife')
    await painel.fotografar('administracao-dados-recarga-falhou')
    await digitar('UF', 'PE')
    await clicar('Salvar clínica')
    await esperar(async () => (await escritas()).length === 2, 'the second save')
    const registro = (await painel.pedidos()).filter((p) => p.alvo === '/api/v1/clinica')
    // The failed reload between the two saves (the reload after the second may have gone too).
    assert.deepEqual(registro.map((p) => p.metodo).slice(0, 3), ['PUT', 'GET', 'PUT'])
    const salvo = { ...CLINICA, nome: 'Clínica Aurora Psicologia', tipo: 'pj_cnpj', cidade: 'Recife' }
    assert.deepEqual(registro[0].corpo, salvo)
    assert.deepEqual(registro[2].corpo, { ...salvo, uf: 'PE' })
    await esperar(async () => !(await driver.executeScript('return document.body.textContent')).includes('Plataforma em manutenção.'), 'the reload after it')
    assert.equal(await (await campo('Cidade')).getAttribute('value'), 'Recife')
  })

  it('the professional approves a text and switches it on; for another professional a text is proposed', async () => {
    await painel.ir('Mensagens', 'Mensagens automáticas')
    const boasVindas = await secao('Boas-vindas')
    assert.match(await textoDe(boasVindas), /^Boas-vindasdesligadatexto esperando aprovação/)
    await aparece('Como o paciente vai lerOi Joana, lembrete: Dra. Marina Alves te espera amanhã às 14:00. https://meet.google.com/abc-defg-hij')
    await fotografarNasDuas('mensagens')
    await painel.limparRegistro()
    await driver.executeScript("arguments[0].querySelector('[role=switch]').click()", boasVindas)
    await clicar('Aprovar e salvar', boasVindas)
    await aparece('Salvo.', boasVindas)
    await esperar(async () => /^Boas-vindasligadatexto aprovado em \d\d\/\d\d\/\d{4}/.test(await textoDe(await secao('Boas-vindas'))), 'the approval badge')
    assert.deepEqual((await escritas()).map((p) => [p.metodo, p.alvo, p.corpo]), [
      ['PUT', `/api/v1/profissionais/${PROFISSIONAL}/mensagens`, { tipo: 'boas_vindas', ligado: true, antecedencia_h: null, modelo_texto: 'Olá, {{paciente_primeiro_nome}}! Boas-vindas.' }],
    ])

    await painel.limparRegistro()
    await escolher('Profissional', CAIO)
    await aparece('Só Dr. Caio pode aprovar textos e ligar envios.')
    const doCaio = await secao('Boas-vindas')
    assert.equal(await driver.executeScript("return arguments[0].querySelector('[role=switch]').disabled", doCaio), true)
    const texto = await driver.executeScript("return arguments[0].querySelector('textarea')", doCaio)
    await driver.executeScript('arguments[0].select()', texto)
    await texto.sendKeys('Seja bem-vinda, {{paciente_primeiro_nome}}!')
    await aparece('Como o paciente vai lerSeja bem-vinda, Joana!', doCaio)
    await clicar('Salvar sugestão', doCaio)
    await aparece('Salvo.', doCaio)
    assert.match(await textoDe(await secao('Boas-vindas')), /^Boas-vindasdesligadatexto esperando aprovação/)
    assert.deepEqual((await escritas()).map((p) => [p.metodo, p.alvo, p.corpo]), [
      ['PUT', `/api/v1/profissionais/${CAIO}/mensagens`, { tipo: 'boas_vindas', ligado: false, antecedencia_h: null, modelo_texto: 'Seja bem-vinda, {{paciente_primeiro_nome}}!' }],
    ])
    assert.equal((await painel.plataforma.controlar('mensagens')).mensagens[CAIO][1].modelo_versao, 2)
  })

  it('adding a person shows the invitation link once', async () => {
    await painel.ir('Equipe')
    await aparece('Rita Souza')
    await fotografarNasDuas('equipe')
    await painel.limparRegistro()
    await clicar('Adicionar pessoa')
    await esperarDialogo('Adicionar pessoa')
    await digitar('Nome', 'Joana Melo')
    await digitar('E-mail (usado para entrar)', 'joana@aurora.com.br')
    await digitar('WhatsApp', '85977776666')
    await digitar('Número do registro', '11/54321')
    assert.equal(await (await campo('Nome de exibição')).getAttribute('placeholder'), 'Joana Melo')
    await fotografarNasDuas('equipe-nova-pessoa')
    await clicar('Criar e gerar convite')
    await esperarDialogo('Convite para Joana Melo')
    const { links } = await painel.plataforma.controlar('equipe')
    const link = links.at(-1).link
    // Once: in the dialog's field only.
    const vezes = () =>
      driver.executeScript(
        `const link = arguments[0]
         return [...document.querySelectorAll('input')].filter((e) => e.value === link).length + document.body.innerText.split(link).length - 1`,
        link,
      )
    assert.equal(await vezes(), 1)
    assert.equal(await driver.executeScript("return document.querySelector('dialog[open] input[readonly]').value"), link)
    await aparece('Vale até ')
    await fotografarNasDuas('equipe-convite')
    await clicar('Pronto')
    await esperar(async () => (await tituloDoDialogo()) === null, 'the link dialog closed')
    await aparece('convite enviado', await cartao('Joana Melo'))
    assert.equal(await vezes(), 0)
    const [post] = await escritas()
    assert.deepEqual([post.metodo, post.alvo, post.corpo], [
      'POST',
      '/api/v1/equipe',
      {
        nome: 'Joana Melo',
        email: 'joana@aurora.com.br',
        telefone: '85977776666',
        papel: 'profissional',
        profissional_existente_id: null,
        profissional_novo: { nome_exibicao: 'Joana Melo', conselho: 'CRP', registro_conselho: '11/54321', especialidade: 'Psicologia' },
      },
    ])
    assert.ok(!JSON.stringify(await painel.pedidos()).includes(link))
  })

  it("a person's permissions are saved as the choices read", async () => {
    await clicar('Editar', await cartao('Caio Lima'))
    await esperarDialogo('Caio Lima')
    assert.equal(await (await campo('WhatsApp')).getAttribute('value'), '(85) 98888-7777')
    await fotografarNasDuas('equipe-editar')
    await clicar('Cancelar')
    await esperar(async () => (await tituloDoDialogo()) === null, 'the edit dialog closed')

    await painel.limparRegistro()
    await clicar('O que pode ver', await cartao('Rita Souza'))
    await esperarDialogo('O que Rita Souza pode ver')
    // The clinic-wide 2 covers the 1 stored for Caio.
    assert.equal(await driver.executeScript('return arguments[0].value', await campo('Dr. Caio')), '2')
    await escolher('Todas as agendas da clínica', '1')
    await escolher('Dr. Caio', '3')
    await fotografarNasDuas('equipe-permissoes')
    await clicar('Salvar')
    await esperar(async () => (await tituloDoDialogo()) === null, 'the permissions dialog closed')
    const [put] = await escritas()
    assert.deepEqual([put.metodo, put.alvo, put.corpo], [
      'PUT',
      '/api/v1/equipe/rita/permissoes',
      { permissoes: [{ escopo: 'clinica', escopo_id: null, nivel: 1 }, { escopo: 'profissional', escopo_id: CAIO, nivel: 3 }] },
    ])
  })

  it('"Editar" then "Salvar" with no change sends the phone back exactly as stored', async () => {
    await painel.limparRegistro()
    await clicar('Editar', await cartao('Helena Prado'))
    await esperarDialogo('Helena Prado')
    assert.equal(await (await campo('WhatsApp')).getAttribute('value'), '(85) 99999-0000')
    await clicar('Salvar')
    await esperar(async () => (await tituloDoDialogo()) === null, 'the edit dialog closed')
    const [patch] = await escritas()
    assert.deepEqual([patch.metodo, patch.alvo, patch.texto], ['PATCH', '/api/v1/equipe/u-1', '{"papel":"responsavel","ativo":true,"telefone":"+55 85 99999-0000"}'])
    assert.equal((await painel.plataforma.controlar('equipe')).pessoas.find((p) => p.id === 'u-1').telefone, '+55 85 99999-0000')
  })

  it('the audit log, then only one kind of record', async () => {
    await painel.ir('Histórico')
    await aparece('status: agendada → confirmada')
    await aparece('observacao: vazio → vazio')
    await fotografarNasDuas('historico')
    await painel.limparRegistro()
    await escolher('Mostrar', 'consulta')
    const autores = () => driver.executeScript("return [...document.querySelectorAll('main ul > li > div > span.font-semibold')].map((s) => s.textContent)")
    await esperar(async () => JSON.stringify(await autores()) === JSON.stringify(['Assistente do WhatsApp', 'Rita Souza']), 'only the consultations')
    const pedidos = (await painel.registro()).filter((r) => !r.includes('/app/novidades'))
    assert.deepEqual(pedidos, ['GET /api/v1/auditoria?limite=200&tabela=consulta'])
  })
})
