// The patients' screens and the pending items in the real panel window, against the fake platform
// through the core's relay: the guardian fields a 17-year-old needs, the terms with a
// professional, the waiting list, the data export saved where the save dialog says, and the four
// parts of the pending items. Screenshots of each screen and dialog, at 1280 px and at the
// narrowest the window goes, are kept in build/e2e.

import assert from 'node:assert/strict'
import fs from 'node:fs'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import { Key, Origin } from 'selenium-webdriver'
import { achar, BUILD, esconderPorOcioso, esperar, existe } from './apoio.mjs'
import { abrirPainel, PROFISSIONAL } from './painel_apoio.mjs'
import { lerPng, medirRegiao } from './pixels.mjs'

const CAIO = '7b1e4c2a-9d3f-4a8b-b6e5-1c0d2f3a4b5c'
const JOANA = '0c6f1a52-3b7e-4d29-9a44-51c2e8b7d310'
const PEDRO = '1d7a2b63-4c8f-4e3a-8b55-62d3f9c8e421'

// Today in the clinic's zone, and a date `anos` years before it, as YYYY-MM-DD.
const hoje = () => new Intl.DateTimeFormat('en-CA', { timeZone: 'America/Fortaleza' }).format(new Date())
function anosAtras(anos) {
  const [a, m, d] = hoje().split('-').map(Number)
  // The day before today in that year: the birthday has passed, so the age is exactly `anos`.
  const data = new Date(Date.UTC(a - anos, m - 1, d - 1))
  return data.toISOString().slice(0, 10)
}
const digitosDe = (data) => data.split('-').reverse().join('')

const VINCULO = {
  id: 'v-1',
  profissional_id: PROFISSIONAL,
  profissional: 'Dra. Helena Prado',
  status: 'ativo',
  valor_sessao: 180,
  recorrente_frequencia: null,
  recorrente_dia_semana: null,
  recorrente_hora: null,
  recorrente_desde: null,
  sessoes_fixas_futuras: 0,
  modalidade_preferida: 'online',
  somente_presencial: false,
  politica_remarcacao: null,
  modo_link_online: null,
  contatos: {},
  destino_lembrete: null,
  destino_cobranca: 'paciente',
  cobranca: null,
  pode_editar: true,
}

const FICHA_JOANA = {
  paciente: {
    nome: 'Joana Moreira',
    // Stored as the platform keeps it: an untouched field sends it back byte for byte.
    telefone: '+55 (85) 99876-5432',
    data_nascimento: '1990-04-02',
    cpf: '123.456.789-09',
    uf_pais: 'CE',
    como_chamar: 'Jô',
    responsavel_nome: null,
    responsavel_telefone: null,
    responsavel_cpf: null,
    financeiro_nome: 'Marcos Moreira',
    financeiro_telefone: '85987650000',
    financeiro_cpf: '98765432100',
    convenio_id: 'cv1',
    convenio: 'Unimed Fortaleza',
    carteirinha: '0042 7781',
    nao_receber_mensagens: false,
    aviso_privacidade_em: '2026-01-15T10:00:00',
    ficha_preenchida_em: null,
  },
  vinculos: [VINCULO],
  consultas: [
    { id: 'c-1', inicio: '2026-03-02T14:00', profissional: 'Dra. Helena Prado', modalidade: 'online', status: 'confirmada' },
    { id: 'c-2', inicio: '2026-02-23T14:00', profissional: 'Dra. Helena Prado', modalidade: 'online', status: 'realizada' },
  ],
}

const LISTA = [
  {
    id: JOANA,
    nome: 'Joana Moreira',
    telefone: '5585998765432',
    data_nascimento: '1990-04-02',
    vinculos: [{ status: 'ativo', profissional: 'Dra. Helena Prado', profissional_id: PROFISSIONAL }],
    proxima: '2026-03-02T14:00',
  },
  {
    id: PEDRO,
    nome: 'Pedro Lima',
    telefone: '85987654321',
    data_nascimento: anosAtras(15),
    vinculos: [{ status: 'ativo', profissional: 'Dr. Caio Nunes', profissional_id: CAIO }],
    proxima: null,
  },
]

const PENDENCIAS = {
  triagens: 2,
  alertas: [
    { id: 'a-1', tipo: 'crise_detectada', descricao: 'Mensagem preocupante', detalhe: 'pediu ajuda urgente', paciente: 'Joana Moreira', paciente_id: JOANA, telefone: '5585998765432', profissional: 'Dra. Helena Prado', criado_em: '2026-03-01T10:00:00' },
    { id: 'a-2', tipo: 'duvida', descricao: 'Pergunta sem resposta', detalhe: null, paciente: null, paciente_id: null, telefone: '5585911112222', profissional: null, criado_em: '2026-03-02T08:00:00' },
  ],
  pedidos: [
    { id: 'r-1', paciente: 'Joana Moreira', consulta_inicio: '2026-03-02T14:00', profissional: 'Dra. Helena Prado', criado_em: '2026-02-27T09:00:00', pode_responder: true, sugeridos: ['2026-03-03T15:00', '2026-03-04T16:30'] },
    { id: 'r-2', paciente: 'Pedro Lima', consulta_inicio: '2026-03-05T09:00', profissional: 'Dr. Caio Nunes', criado_em: '2026-02-28T09:00:00', pode_responder: false, sugeridos: ['2026-03-06T09:00'] },
  ],
  espera: [],
  pacientes: { [JOANA]: { nome: 'Joana Moreira', telefone: '5585998765432' } },
  profissionais: { [PROFISSIONAL]: 'Dra. Helena Prado', [CAIO]: 'Dr. Caio Nunes' },
}

async function preparar(plataforma) {
  await plataforma.controlar('profissionais', [
    { id: PROFISSIONAL, nome_exibicao: 'Dra. Helena Prado', nivel: 3, duracao_padrao_min: 50 },
    { id: CAIO, nome_exibicao: 'Dr. Caio Nunes', nivel: 3, duracao_padrao_min: 50 },
  ])
  await plataforma.controlar('pacientes', LISTA)
  await plataforma.controlar('fichas', { [JOANA]: FICHA_JOANA })
  await plataforma.controlar('pendencias', PENDENCIAS)
  await plataforma.controlar('pacientes_planos', { convenios: [{ id: 'cv1', nome: 'Unimed Fortaleza' }] })
}

describe('the patients and pending items screens of the panel window', () => {
  let painel
  let driver

  // The control of the first shown label `rotulo` (inside `dentro`, a CSS selector, when given).
  const controle = (rotulo, dentro = 'body') =>
    esperar(
      () =>
        driver.executeScript(
          `const [rotulo, dentro] = arguments
           const rotulos = [...document.querySelector(dentro).querySelectorAll('label')].filter((l) => l.textContent.trim() === rotulo && l.getClientRects().length)
           return rotulos.length ? document.getElementById(rotulos[0].htmlFor) : null`,
          rotulo,
          dentro,
        ),
      `the field ${rotulo}`,
    )
  async function digitar(rotulo, texto, dentro) {
    const elemento = await controle(rotulo, dentro)
    await driver.executeScript('arguments[0].focus(); arguments[0].select()', elemento)
    await elemento.sendKeys(Key.BACK_SPACE)
    if (texto) await elemento.sendKeys(texto)
  }
  // Chooses the option whose text is `texto` in the select labelled `rotulo`, once it is offered:
  // the professionals come from a request of their own.
  async function escolher(rotulo, texto, dentro) {
    const select = await controle(rotulo, dentro)
    await esperar(
      () =>
        driver.executeScript(
          `const [select, texto] = arguments
           const opcao = [...select.options].find((o) => o.text === texto)
           if (!opcao) return false
           select.value = opcao.value
           select.dispatchEvent(new Event('change', { bubbles: true }))
           return true`,
          select,
          texto,
        ),
      `the option ${texto} of ${rotulo}`,
    )
  }
  const pedidosFeitos = async () => (await painel.pedidos()).filter((p) => !p.alvo.startsWith('/api/v1/app/novidades'))
  const escritas = async () => (await pedidosFeitos()).filter((p) => p.metodo !== 'GET')
  const dialogoAberto = () => driver.executeScript("return document.querySelector('dialog[open] h2')?.textContent ?? null")
  // The window back at 1280 px: growing, it is not enough that it is no wider than asked.
  async function larga() {
    await painel.largura(1280)
    await esperar(async () => (await driver.executeScript('return window.innerWidth')) > 1200, 'a wide window')
  }
  async function fotografarLarguras(nome) {
    await painel.fotografar(nome)
    await painel.largura(760)
    await painel.fotografar(`${nome}-estreita`)
    await larga()
  }
  const textoDe = (seletor) => driver.executeScript('return document.querySelector(arguments[0])?.textContent ?? null', seletor)

  before(async () => {
    // Under the plain C locale: amounts typed in the Brazilian form must still read as written.
    painel = await abrirPainel({ preparar, ambiente: { LANG: 'C', LC_ALL: 'C' } })
    driver = painel.driver
    await larga()
  })
  after(async () => {
    await painel?.encerrar()
  })

  it('lists the patients with their professionals and the minor badge', async () => {
    await painel.ir('Pacientes')
    await esperar(() => existe(driver, 'Pedro Lima', 'a'), 'the patient list')
    const linhas = await driver.executeScript(
      "return [...document.querySelectorAll('tbody tr')].map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent))",
    )
    assert.deepEqual(linhas, [
      ['Joana Moreira', '(85) 99876-5432', 'Dra. Helena Prado', 'segunda, 02/03 às 14:00'],
      ['Pedro Limamenor', '(85) 98765-4321', 'Dr. Caio Nunes', '—'],
    ])
    await fotografarLarguras('pacientes-lista')

    await painel.limparRegistro()
    await digitar('Buscar', 'pedro')
    // Each key from the second on asks again: the list may show one row already for "pe", before
    // "pedro" has gone out.
    const buscas = await esperar(async () => {
      const feitas = (await pedidosFeitos()).map((p) => `${p.metodo} ${p.alvo}`).filter((a) => a.startsWith('GET /api/v1/pacientes?'))
      const linhas = await driver.executeScript("return document.querySelectorAll('tbody tr').length")
      return linhas === 1 && feitas.includes('GET /api/v1/pacientes?busca=pedro') && feitas
    }, 'the search for "pedro"')
    const prefixos = ['pe', 'ped', 'pedr', 'pedro'].map((t) => `GET /api/v1/pacientes?busca=${t}`)
    assert.ok(buscas.every((a) => prefixos.includes(a)), buscas.join(', '))
    await digitar('Buscar', '')
  })

  it('the idle veil leaves no patient name readable, on the list and over an open dialog', async () => {
    await esperar(async () => (await driver.executeScript("return document.querySelectorAll('tbody tr').length")) === 2, 'both patients listed')
    // What `seletor` shows, measured in the screenshot `nome`'s pixels.
    const medir = async (nome, seletor) => {
      await painel.fotografar(nome)
      const imagem = lerPng(fs.readFileSync(path.join(BUILD, 'e2e', `${nome}.png`)))
      const regioes = await driver.executeScript(
        `return [...document.querySelectorAll(arguments[0])].map((e) => {
           const r = e.getBoundingClientRect()
           return { x: r.left * devicePixelRatio, y: r.top * devicePixelRatio, largura: r.width * devicePixelRatio, altura: r.height * devicePixelRatio }
         })`,
        seletor,
      )
      assert.ok(regioes.length > 0, seletor)
      return regioes.map((r) => medirRegiao(imagem, r))
    }
    // The veil, brought up without the ten minutes, stays until the pointer moves.
    async function esconder(nome, seletor) {
      const abertas = await medir(`${nome}-antes`, seletor)
      assert.ok(abertas.every((m) => m.bordas > 0.01), `readable before: ${JSON.stringify(abertas)}`)
      await esconderPorOcioso(driver)
      const veladas = await medir(nome, seletor)
      assert.ok(veladas.every((m) => m.cores === 1 && m.bordas === 0), `nothing readable under the veil: ${JSON.stringify(veladas)}`)
      await driver.actions().move({ origin: Origin.POINTER, x: 7, y: 3 }).perform()
      await esperar(async () => !(await existe(driver, 'Ruzud escondido', 'span')), 'the veil gone')
    }
    await esconder('painel-escondido', 'tbody td:first-child a')
    // A modal dialog lies above the page: the veil must cover it too.
    await (await achar(driver, 'Novo paciente')).click()
    await esperar(async () => (await dialogoAberto()) === 'Novo paciente', 'the new-patient dialog')
    await esconder('painel-escondido-dialogo', 'dialog[open] h2')
    await driver.actions().sendKeys(Key.ESCAPE).perform()
    await esperar(async () => (await dialogoAberto()) === null, 'the dialog closed')
  })

  it('a 17-year-old requires the guardian fields before the patient is sent', async () => {
    await painel.ir('Pacientes')
    await (await achar(driver, 'Novo paciente')).click()
    await esperar(async () => (await dialogoAberto()) === 'Novo paciente', 'the new-patient dialog')
    await digitar('Nome completo', 'Lucas Araújo', 'dialog[open]')
    await digitar('WhatsApp', '85 99123-4567', 'dialog[open]')
    await digitar('Data de nascimento', digitosDe(anosAtras(17)), 'dialog[open]')
    await esperar(() => existe(driver, 'Responsável legal (obrigatório para menor)', 'legend'), 'the guardian group')
    const obrigatorios = await driver.executeScript(
      `return ['Nome do responsável', 'WhatsApp do responsável', 'CPF do responsável'].map((r) => {
         const l = [...document.querySelectorAll('dialog label')].find((l) => l.textContent === r)
         return document.getElementById(l.htmlFor).required
       })`,
    )
    assert.deepEqual(obrigatorios, [true, true, false])
    await fotografarLarguras('pacientes-novo')

    await painel.limparRegistro()
    await (await achar(driver, 'Cadastrar')).click()
    await new Promise((r) => setTimeout(r, 500))
    assert.deepEqual(await escritas(), [], 'the browser keeps the form until the guardian is given')
    assert.equal(await dialogoAberto(), 'Novo paciente')

    await digitar('Nome do responsável', 'Marta Araújo', 'dialog[open]')
    await digitar('WhatsApp do responsável', '85 98111-2222', 'dialog[open]')
    await escolher('Vai ser atendido por', 'Dr. Caio Nunes', 'dialog[open]')
    await (await achar(driver, 'Cadastrar')).click()
    await esperar(async () => (await painel.titulo()) === 'Lucas Araújo', 'the new patient screen')
    const [post] = await escritas()
    assert.equal(`${post.metodo} ${post.alvo}`, 'POST /api/v1/pacientes')
    assert.deepEqual(post.corpo, {
      nome: 'Lucas Araújo',
      telefone: '85 99123-4567',
      data_nascimento: anosAtras(17),
      cpf: '',
      responsavel_nome: 'Marta Araújo',
      responsavel_telefone: '85 98111-2222',
      responsavel_cpf: '',
      uf_pais: '',
      como_chamar: '',
      financeiro_nome: '',
      financeiro_telefone: '',
      financeiro_cpf: '',
      convenio_id: '',
      carteirinha: '',
      profissional_id: CAIO,
    })
    assert.match(await driver.executeScript("return document.querySelector('h1').nextElementSibling.textContent"), /^\(85\) 99123-4567 · 17 anos$/)
  })

  it('a CPF typed while "Cadastrar" is out opens unsaved with the new patient; an answer to a dialog closed meanwhile opens nothing', async () => {
    const segurarCriacao = () =>
      painel.plataforma.controlar('resposta', { caminho: '/api/v1/pacientes', metodo: 'POST', propria: true, segurar: true, vezes: 1 })
    const soltarCriacao = () => painel.plataforma.controlar('soltar', { caminho: '/api/v1/pacientes', metodo: 'POST' })
    const criacoes = async () => (await escritas()).filter((p) => `${p.metodo} ${p.alvo}` === 'POST /api/v1/pacientes')
    const valorDe = async (rotulo, dentro) => driver.executeScript('return arguments[0].value', await controle(rotulo, dentro))
    // The id the platform gave the patient of this name.
    const idDe = async (nome) => Object.entries(await painel.plataforma.controlar('fichas')).find(([, f]) => f.paciente.nome === nome)?.[0]
    async function novoPaciente(nome, telefone) {
      await (await achar(driver, 'Novo paciente')).click()
      await esperar(async () => (await dialogoAberto()) === 'Novo paciente', 'the new-patient dialog')
      await digitar('Nome completo', nome, 'dialog[open]')
      await digitar('WhatsApp', telefone, 'dialog[open]')
    }

    await painel.ir('Pacientes')
    await novoPaciente('Renata Alves', '85 99555-0001')
    await segurarCriacao()
    await painel.limparRegistro()
    await (await achar(driver, 'Cadastrar')).click()
    await esperar(async () => (await criacoes()).length === 1, 'the creation sent')
    await digitar('CPF', '529.982.247-25', 'dialog[open]')
    await soltarCriacao()
    await esperar(async () => (await painel.titulo()) === 'Renata Alves', 'the new patient screen')
    const renata = await idDe('Renata Alves')
    await esperar(async () => (await valorDe('CPF', 'main')) === '529.982.247-25', 'the CPF typed during the creation, in "Cadastro"')
    assert.equal(await valorDe('Nome completo', 'main'), 'Renata Alves')
    assert.equal((await criacoes())[0].corpo.cpf, '')
    assert.equal((await escritas()).length, 1, 'nothing saved on its own')
    assert.equal((await painel.plataforma.controlar('fichas'))[renata].paciente.cpf, '')
    await (await achar(driver, 'Salvar', 'main button')).click()
    await esperar(() => existe(driver, '***.982.***-**', 'dd'), 'the CPF saved')
    const [, patch] = await escritas()
    assert.deepEqual([`${patch.metodo} ${patch.alvo}`, patch.corpo.cpf], [`PATCH /api/v1/pacientes/${renata}`, '529.982.247-25'])
    assert.equal((await painel.plataforma.controlar('fichas'))[renata].paciente.cpf, '529.982.247-25')

    // Closed while "Cadastrar" is out and opened again for another patient: the late answer
    // neither opens the first patient nor touches the second; the list shows the first.
    await painel.ir('Pacientes')
    await novoPaciente('Sérgio Dias', '85 99555-0002')
    await segurarCriacao()
    await painel.limparRegistro()
    await (await achar(driver, 'Cadastrar')).click()
    await esperar(async () => (await criacoes()).length === 1, 'the creation sent')
    await driver.actions().sendKeys(Key.ESCAPE).perform()
    await esperar(async () => (await dialogoAberto()) === null, 'the dialog closed')
    await novoPaciente('Tânia Melo', '85 99555-0003')
    await soltarCriacao()
    await esperar(() => existe(driver, 'Sérgio Dias', 'tbody a'), 'the list reloaded with the patient created')
    assert.equal(await painel.titulo(), 'Pacientes')
    assert.equal(await dialogoAberto(), 'Novo paciente')
    assert.deepEqual([await valorDe('Nome completo', 'dialog[open]'), await valorDe('WhatsApp', 'dialog[open]')], ['Tânia Melo', '85 99555-0003'])
    assert.equal((await criacoes()).length, 1)
    await driver.actions().sendKeys(Key.ESCAPE).perform()
    await esperar(async () => (await dialogoAberto()) === null, 'the dialog closed')
  })

  it("shows one patient's record; the data export is saved with its name and the platform's JSON", async () => {
    await painel.ir('Pacientes')
    await (await achar(driver, 'Joana Moreira', 'a')).click()
    await esperar(async () => (await painel.titulo()) === 'Joana Moreira', 'the patient screen')
    const linhas = await driver.executeScript(
      "return Object.fromEntries([...document.querySelectorAll('dl dt')].map((dt) => [dt.textContent, dt.nextElementSibling.textContent]))",
    )
    assert.deepEqual(linhas, {
      Nascimento: '02/04/1990',
      CPF: '***.456.***-**',
      'Estado ou país': 'CE',
      'Aviso de privacidade': 'recebido em 15/01/2026',
      'Prefere ser chamado de': 'Jô',
      'Quem paga': 'Marcos Moreira · (85) 98765-0000',
      Convênio: 'Unimed Fortaleza · carteirinha 0042 7781',
    })
    assert.equal(await textoDe('article p'), 'R$ 180,00 por sessão · on-line · cobrança vai para o paciente')
    await fotografarLarguras('paciente')

    // The name the page gives the download, and the file the save dialog put where it said.
    await driver.executeScript(
      `window.__baixados = []
       const clicar = HTMLAnchorElement.prototype.click
       HTMLAnchorElement.prototype.click = function () { window.__baixados.push(this.download); return clicar.call(this) }`,
    )
    const destino = path.join(painel.app.pasta, 'exportado.json')
    painel.app.responder(destino)
    await (await achar(driver, 'Exportar dados (LGPD)')).click()
    await esperar(() => fs.existsSync(destino) && fs.statSync(destino).size > 0, 'the exported file')
    assert.deepEqual(await driver.executeScript('return window.__baixados'), [`dados-paciente-${hoje()}.json`])
    const esperado = (await painel.plataforma.controlar('fichas'))[JOANA]
    await esperar(() => fs.readFileSync(destino, 'utf8') === JSON.stringify(esperado, null, 2), 'the whole file')
    assert.deepEqual(JSON.parse(fs.readFileSync(destino, 'utf8')), esperado)
  })

  it('edits the record keeping the stored CPF and the untouched phones as they were', async () => {
    await painel.limparRegistro()
    await driver.executeScript("[...document.querySelectorAll('section')].find((s) => s.querySelector('h2')?.textContent === 'Cadastro').querySelectorAll('button')[1].click()")
    await digitar('Nome completo', 'Joana M. Moreira', 'section')
    await fotografarLarguras('paciente-editar')
    await (await achar(driver, 'Salvar')).click()
    await esperar(async () => (await painel.titulo()) === 'Joana M. Moreira', 'the saved record')
    const [patch] = await escritas()
    assert.equal(`${patch.metodo} ${patch.alvo}`, `PATCH /api/v1/pacientes/${JOANA}`)
    assert.equal(patch.corpo.cpf, '123.456.789-09')
    assert.equal(patch.corpo.financeiro_cpf, '98765432100')
    // The phones, byte for byte in the request as the platform received it.
    assert.ok(patch.texto.includes('"telefone":"+55 (85) 99876-5432"'), patch.texto)
    assert.ok(patch.texto.includes('"financeiro_telefone":"85987650000"'), patch.texto)
    const guardado = (await painel.plataforma.controlar('fichas'))[JOANA].paciente
    assert.deepEqual([guardado.cpf, guardado.telefone, guardado.financeiro_telefone], ['123.456.789-09', '+55 (85) 99876-5432', '85987650000'])
  })

  it('a birth date half-typed while the record is being saved stays on screen, unsaved, and the next save sends it', async () => {
    const caminho = `/api/v1/pacientes/${JOANA}`
    const salvamentos = async () => (await escritas()).filter((p) => `${p.metodo} ${p.alvo}` === `PATCH ${caminho}`)
    const cadastro = "[...document.querySelectorAll('section')].find((s) => s.querySelector('h2')?.textContent === 'Cadastro')"
    const salvar = () => driver.executeScript(`[...${cadastro}.querySelectorAll('button')].find((b) => b.textContent === 'Salvar').click()`)
    const nascimento = async () => driver.executeScript('return arguments[0].value', await controle('Data de nascimento', 'section'))
    await painel.limparRegistro()
    await driver.executeScript(`${cadastro}.querySelectorAll('button')[1].click()`)
    await digitar('Estado ou país', 'PE', 'section')
    await painel.plataforma.controlar('resposta', { caminho, metodo: 'PATCH', propria: true, segurar: true, vezes: 1 })
    await salvar()
    await esperar(async () => (await salvamentos()).length === 1, 'the save sent')
    // Typed over the stored date as a user does, the selection replaced by the first digit: the
    // field never reads empty on the way.
    const campo = await controle('Data de nascimento', 'section')
    await driver.executeScript('arguments[0].focus(); arguments[0].select()', campo)
    await campo.sendKeys('0304')
    await painel.plataforma.controlar('soltar', { caminho, metodo: 'PATCH' })
    // The save took and the record reloaded after it: "Salvar" is no longer busy, or gone with
    // the form.
    await esperar(async () => (await pedidosFeitos()).some((p) => `${p.metodo} ${p.alvo}` === `GET ${caminho}`), 'the reload after the save')
    await esperar(
      () => driver.executeScript(`const b = [...${cadastro}.querySelectorAll('button')].find((b) => b.textContent === 'Salvar'); return !b || !b.disabled`),
      'the save ended',
    )
    assert.equal((await painel.plataforma.controlar('fichas'))[JOANA].paciente.uf_pais, 'PE')
    await painel.fotografar('paciente-nascimento-pela-metade')
    assert.equal(await nascimento(), '03/04')
    assert.equal((await salvamentos())[0].corpo.data_nascimento, '1990-04-02')

    await digitar('Data de nascimento', '03041990', 'section')
    await salvar()
    await esperar(() => existe(driver, '03/04/1990', 'dd'), 'the birth date saved')
    assert.deepEqual((await salvamentos()).map((p) => p.corpo.data_nascimento), ['1990-04-02', '1990-04-03'])
  })

  it('saves the terms with a professional (not while a field is unreadable), adds another and puts the patient on the waiting list', async () => {
    await painel.limparRegistro()
    await driver.executeScript("document.querySelector('article button').click()")
    await escolher('Sessão fixa', 'Toda semana', 'article')
    assert.equal(await (await controle('Hora', 'article')).getAttribute('value'), '14:00')
    const salvarTermos = () => driver.executeScript("[...document.querySelectorAll('article button')].find((b) => b.textContent === 'Salvar').click()")
    const alertas = () => driver.executeScript("return [...document.querySelectorAll('article [role=alert]')].map((a) => a.textContent)")
    // The web view does run under a locale other than the Brazilian one.
    assert.notEqual(await driver.executeScript('return navigator.language'), 'pt-BR')
    // A price in the Brazilian form and a time that does not exist: nothing goes, the time is named.
    await digitar('Valor da sessão (R$)', '1.234,50', 'article')
    await digitar('Hora', '2400', 'article')
    await salvarTermos()
    await esperar(async () => (await alertas()).includes('Confira o campo "Hora": 24:00 não é uma hora válida (de 00:00 a 23:59).'), 'the time named')
    assert.deepEqual(await escritas(), [])
    await digitar('Hora', '1400', 'article')
    await driver.executeScript("document.querySelector('article').scrollIntoView()")
    await fotografarLarguras('paciente-atendimento')
    await salvarTermos()
    await esperar(
      async () => (await textoDe('article p')) === 'toda segunda às 14:00 (8 próximas sessões na agenda) · R$ 1234,50 por sessão · on-line · cobrança vai para o paciente',
      'the summary of the saved terms',
    )
    const [put] = await escritas()
    assert.equal(`${put.metodo} ${put.alvo}`, `PUT /api/v1/pacientes/${JOANA}/vinculos/${PROFISSIONAL}`)
    assert.deepEqual(
      [put.corpo.recorrente_frequencia, put.corpo.recorrente_dia_semana, put.corpo.recorrente_hora, put.corpo.recorrente_desde, put.corpo.valor_sessao],
      ['semanal', 1, '14:00', hoje(), 1234.5],
    )

    await painel.limparRegistro()
    await (await achar(driver, 'Adicionar profissional')).click()
    await esperar(async () => (await dialogoAberto()) === 'Adicionar profissional', 'the dialog to add a professional')
    await digitar('Valor da sessão (R$)', '12.5', 'dialog[open]')
    await fotografarLarguras('paciente-adicionar-profissional')
    await driver.executeScript("[...document.querySelectorAll('dialog[open] button')].find((b) => b.textContent === 'Salvar').click()")
    await esperar(async () => (await driver.executeScript("return document.querySelectorAll('article').length")) === 2, 'the second card')
    assert.equal((await escritas())[0].corpo.valor_sessao, 12.5)
    assert.equal(await existe(driver, 'Adicionar profissional', 'button'), false)

    await (await achar(driver, 'Pôr na lista de espera')).click()
    await esperar(async () => (await dialogoAberto()) === 'Lista de espera', 'the waiting-list dialog')
    await escolher('Com quem', 'Dra. Helena Prado', 'dialog[open]')
    await digitar('Preferência de horário', '  terças à tarde ', 'dialog[open]')
    await fotografarLarguras('paciente-lista-espera')
    await painel.limparRegistro()
    await (await achar(driver, 'Adicionar')).click()
    await esperar(() => existe(driver, 'Paciente na lista de espera. Aparece em Pedidos e alertas.'), 'the waiting-list success')
    const [post] = await escritas()
    assert.deepEqual(post.corpo, { paciente_id: JOANA, profissional_id: PROFISSIONAL, preferencia: 'terças à tarde' })
    await (await achar(driver, 'Fechar')).click()
  })

  it('gathers the pending items in four parts, and accepting the second time sends horario 1', async () => {
    await painel.ir('Pedidos e alertas')
    await esperar(() => existe(driver, 'Alertas (2)', 'h2'), 'the pending items')
    const titulos = await driver.executeScript("return [...document.querySelectorAll('section h2')].map((h) => h.textContent)")
    assert.deepEqual(titulos, ['Alertas (2)', 'Pedidos de remarcação (2)', 'Lista de espera (1)'])
    assert.equal(
      await driver.executeScript("return [...document.querySelectorAll('[role=status]')].map((s) => s.textContent).find((t) => t.includes('esperam'))"),
      '2 pacientes novos esperam você escolher o profissional. Abrir Distribuição',
    )
    assert.ok(await existe(driver, 'Número (85) 91111-2222 · 02/03/2026', 'p'))
    assert.ok(await existe(driver, 'Só quem pode editar a agenda de Dr. Caio Nunes responde.', 'p'))
    assert.ok(await existe(driver, '(85) 99876-5432 · Dra. Helena Prado · prefere terças à tarde · desde ' + hoje().split('-').reverse().join('/'), 'p'))
    await fotografarLarguras('pendencias')

    await painel.limparRegistro()
    await (await achar(driver, 'Aceitar quarta, 04/03 às 16:30')).click()
    await esperar(() => existe(driver, 'Consulta remarcada.'), 'the success notice')
    const [post] = await escritas()
    assert.equal(`${post.metodo} ${post.alvo}`, 'POST /api/v1/pedidos/r-1/responder')
    assert.deepEqual(post.corpo, { aceitar: true, horario: 1 })
    await esperar(() => existe(driver, 'Pedidos de remarcação (1)', 'h2'), 'the reloaded list')

    await (await achar(driver, 'Tirar da lista')).click()
    await esperar(() => existe(driver, 'Ninguém na lista de espera.'), 'the emptied waiting list')
  })
})
