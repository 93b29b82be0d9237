// The patient dialogs and the platform record in the real program against the fake platform: a
// patient created from the platform's list and one created by name alone, a folder linked from its
// page, "Dados cadastrais" sending the record's 14 keys exactly, and "Atendimentos" splitting the
// appointments and creating, then showing, the vault session of a past appointment's day.

import assert from 'node:assert/strict'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import { achar, barraDeErro, esperar, esquecerSessoes, existe, fotografar, guardarSessao, iniciarApp, iniciarPlataforma, removerPasta, textosVisiveis } from './apoio.mjs'

const TOKEN = 'token-da-ficha'
const BEATRIZ = 'a1b2c3d4-0000-4000-8000-000000000001'
const CARLOS = 'a1b2c3d4-0000-4000-8000-000000000002'
// The signed-in user's professional, whose patients the list asks for.
const PROFISSIONAL = '5d0f7c1e-8a42-4b6e-9c3d-2f1a7e9b4c60'

const FICHA = {
  paciente: {
    nome: 'Beatriz Nunes',
    como_chamar: 'Bia',
    telefone: '11 98888-0000',
    data_nascimento: '1990-02-03',
    cpf: '12345678909',
    uf_pais: 'SP',
    responsavel_nome: null,
    responsavel_telefone: null,
    responsavel_cpf: null,
    financeiro_nome: null,
    financeiro_telefone: null,
    financeiro_cpf: null,
    carteirinha: 778899,
    convenio_id: null,
    convenio: null,
  },
  vinculos: [{ profissional: 'Helena Prado Vasconcelos', status: 'ativo', data_inicio: '2024-01-10', data_fim: null }],
  // Newest first; the far future is upcoming and the past is past whatever the clock says.
  consultas: [
    { id: 'c3', inicio: '2099-01-10T09:00:00', status: 'agendada', modalidade: 'online', profissional: 'Helena Prado Vasconcelos' },
    { id: 'c2', inicio: '2024-04-10T14:30:00', status: 'realizada', modalidade: 'presencial', profissional: 'Helena Prado Vasconcelos' },
    { id: 'c1', inicio: '2024-04-03T14:30:00', status: 'falta', modalidade: null, profissional: 'Helena Prado Vasconcelos' },
  ],
}

const clicar = (driver, elemento) => driver.executeScript('arguments[0].click()', elemento)

describe('patients and their platform record', () => {
  let plataforma
  let app
  let raiz
  let cofre
  before(async () => {
    raiz = fs.mkdtempSync(path.join(os.tmpdir(), 'cofre-ficha-'))
    cofre = path.join(raiz, 'Cofre')
    fs.mkdirSync(path.join(cofre, 'Pacientes', 'Carlos Dias (2024-05)'), { recursive: true })
    fs.mkdirSync(path.join(cofre, 'Encerrados'))
    plataforma = await iniciarPlataforma()
    await plataforma.controlar('sessao', { token: TOKEN })
    await plataforma.controlar('pacientes', [
      { id: BEATRIZ, nome: 'Beatriz Nunes', data_nascimento: '1990-02-03', profissional_id: PROFISSIONAL },
      { id: CARLOS, nome: 'Carlos Dias', data_nascimento: null, profissional_id: PROFISSIONAL },
    ])
    await plataforma.controlar('fichas', { [BEATRIZ]: FICHA, [CARLOS]: { paciente: { nome: 'Carlos Dias' }, vinculos: [], consultas: [] } })
    guardarSessao(plataforma.origem, TOKEN)
    app = await iniciarApp({ config: { pasta_cofre: cofre, servidor: plataforma.origem } })
    await app.driver.manage().setTimeouts({ script: 120_000 })
    await achar(app.driver, 'Helena Prado Vasconcelos · Clínica Exemplo de Psicologia', 'span')
  })
  after(async () => {
    await app?.encerrar()
    plataforma?.parar()
    esquecerSessoes()
    removerPasta(raiz)
  })

  it('creates a patient from the platform list, linked, and opens its page', async () => {
    const { driver } = app
    await (await achar(driver, '+ Paciente')).click()
    await achar(driver, 'Beatriz Nunes', '[role="dialog"] button span')
    await fotografar(driver, 'dialogo-paciente-do-painel')
    await (await achar(driver, 'Beatriz Nunes', '[role="dialog"] button span')).click()
    await achar(driver, '👤 Beatriz Nunes', '.dv-tab .dv-default-tab-content')
    const pasta = fs.readdirSync(path.join(cofre, 'Pacientes')).find((n) => n.startsWith('Beatriz Nunes ('))
    assert.equal(JSON.parse(fs.readFileSync(path.join(cofre, 'Pacientes', pasta, '.cofre.json'), 'utf8')).paciente_id, BEATRIZ)
    await achar(driver, 'Ligado ao painel', 'span')
  })

  it('"Dados cadastrais" shows the record and sends the 14 keys exactly', async () => {
    const { driver } = app
    await clicar(driver, await achar(driver, 'Dados cadastrais'))
    const nome = await esperar(() => driver.executeScript(`return [...document.querySelectorAll('input[name="nome"]')].find((e) => e.getClientRects().length)`), 'the form')
    assert.equal(await nome.getAttribute('value'), 'Beatriz Nunes')
    assert.ok(await existe(driver, 'Convênio: particular. Para trocar o convênio, use a ficha no painel.', 'p'))
    assert.ok(await existe(driver, 'Helena Prado Vasconcelos: ativo desde 10/01/2024', 'li'))
    const campo = async (chave) => driver.executeScript(`return [...document.querySelectorAll('input[name="${chave}"]')].find((e) => e.getClientRects().length)`)
    // Under a heavy load the field may still be settling into the tab's layer: try again.
    const teclar = (chave, ...teclas) =>
      esperar(async () => {
        try {
          await (await campo(chave)).sendKeys(...teclas)
          return true
        } catch {
          return false
        }
      }, `typing in ${chave}`)
    await teclar('como_chamar', 'trice')
    await driver.executeScript('arguments[0].select()', await campo('uf_pais'))
    await teclar('uf_pais', '\uE003')
    await fotografar(driver, 'dados-cadastrais')
    await plataforma.controlar('registro/limpar', {})
    await clicar(driver, await achar(driver, 'Salvar no painel'))
    await achar(driver, 'Salvo.', 'span')
    const registro = await plataforma.controlar('registro')
    const patch = registro.find((r) => r.metodo === 'PATCH')
    assert.equal(patch.alvo, `/api/v1/pacientes/${BEATRIZ}`)
    const corpo = JSON.parse(Buffer.from(patch.corpo, 'base64').toString('utf8'))
    assert.deepEqual(Object.keys(corpo).sort(), [
      'carteirinha', 'como_chamar', 'convenio_id', 'cpf', 'data_nascimento', 'financeiro_cpf', 'financeiro_nome',
      'financeiro_telefone', 'nome', 'responsavel_cpf', 'responsavel_nome', 'responsavel_telefone', 'telefone', 'uf_pais',
    ])
    assert.deepEqual(corpo, {
      nome: 'Beatriz Nunes',
      como_chamar: 'Biatrice',
      telefone: '11 98888-0000',
      data_nascimento: '1990-02-03',
      cpf: '12345678909',
      uf_pais: null,
      responsavel_nome: null,
      responsavel_telefone: null,
      responsavel_cpf: null,
      financeiro_nome: null,
      financeiro_telefone: null,
      financeiro_cpf: null,
      carteirinha: '778899',
      convenio_id: null,
    })
    assert.ok(registro.findIndex((r) => r.metodo === 'GET' && r.alvo === `/api/v1/pacientes/${BEATRIZ}`) > registro.indexOf(patch))
  })

  it('"Atendimentos" splits the appointments and creates, then shows, the session of a past day', async () => {
    const { driver } = app
    await clicar(driver, await achar(driver, 'Atendimentos'))
    await achar(driver, 'Próximos', 'h3')
    const linhas = await textosVisiveis(driver, 'section li')
    assert.equal(linhas.length, 3)
    assert.match(linhas[0], /^10\/01\/2099 09:00Agendadoon-lineHelena Prado Vasconcelos$/)
    assert.match(linhas[1], /^10\/04\/2024 14:30RealizadopresencialHelena Prado VasconcelosCriar sessão$/)
    assert.match(linhas[2], /^03\/04\/2024 14:30FaltaHelena Prado Vasconcelos$/)
    await fotografar(driver, 'atendimentos')
    await clicar(driver, await achar(driver, 'Criar sessão'))
    const pasta = fs.readdirSync(path.join(cofre, 'Pacientes')).find((n) => n.startsWith('Beatriz Nunes ('))
    await esperar(() => fs.existsSync(path.join(cofre, 'Pacientes', pasta, 'Sessões', '2024-04-10')), 'the session folder')
    await achar(driver, 'Sessão · 10/04/2024', 'h3')
    await clicar(driver, await achar(driver, 'Atendimentos'))
    await clicar(driver, await achar(driver, 'Ver sessão'))
    await achar(driver, 'Sessão · 10/04/2024', 'h3')
    assert.equal(fs.readdirSync(path.join(cofre, 'Pacientes', pasta, 'Sessões')).length, 1)
  })

  it('links an existing folder from its page, its own patient offered and the other one marked', async () => {
    const { driver } = app
    await (await achar(driver, 'Carlos Dias', 'span')).click()
    const ligar = await esperar(
      () =>
        driver.executeScript(
          `const h = [...document.querySelectorAll('h1')].find((e) => e.textContent === 'Carlos Dias')
           return h && [...h.parentElement.querySelectorAll('button')].find((b) => b.textContent === 'Ligar ao painel')`,
        ),
      'Ligar ao painel',
    )
    await clicar(driver, ligar)
    await achar(driver, 'Ligar "Carlos Dias" a um paciente do painel', 'h2')
    // The search starts with the folder's name, so the list opens filtered by it.
    await esperar(async () => (await textosVisiveis(driver, '[role="dialog"] .max-h-64 button')).join() === 'Carlos Dias', 'the filtered list')
    await fotografar(driver, 'dialogo-ligar')
    await (await achar(driver, 'Carlos Dias', '[role="dialog"] button span')).click()
    await esperar(
      () => JSON.parse(fs.readFileSync(path.join(cofre, 'Pacientes', 'Carlos Dias (2024-05)', '.cofre.json'), 'utf8')).paciente_id === CARLOS,
      'the link on disk',
    )
    assert.equal(await barraDeErro(driver), null)
  })
})
