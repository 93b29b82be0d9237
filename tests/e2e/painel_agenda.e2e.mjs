// The agenda screen of the real application's panel window against the fake platform, every
// request through the core's relay: marking by a click on the grid, insisting on a time outside
// the working hours with a new patient, rescheduling by dragging, and a professional seen only as
// busy. Screenshots of the grid, the list and each dialog, wide and narrow, are kept in build/e2e.

import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { after, before, describe, it } from 'node:test'
import { Key } from 'selenium-webdriver'
import { achar, esperar, textosVisiveis } from './apoio.mjs'
import { abrirPainel, PROFISSIONAL } from './painel_apoio.mjs'

const OUTRO = 'b7c1d2e3-0000-4000-8000-000000000002'

// Today in the clinic's zone and the days of its week, as the screen counts them.
const hoje = new Intl.DateTimeFormat('en-CA', { timeZone: 'America/Fortaleza' }).format(new Date())
const somarDias = (data, n) => new Date(Date.parse(`${data}T12:00:00Z`) + n * 86_400_000).toISOString().slice(0, 10)
const segunda = somarDias(hoje, -((new Date(`${hoje}T12:00:00Z`).getUTCDay() + 6) % 7))
const [terca, quarta, quinta] = [1, 2, 3].map((n) => somarDias(segunda, n))
const proximaSegunda = somarDias(segunda, 7)
const proximaTerca = somarDias(segunda, 8)
const dataBr = (data) => data.split('-').reverse().join('/')

const consulta = (id, profissional_id, inicio, fim, nome, mais = {}) => ({
  id,
  profissional_id,
  paciente: { id: `pac-${id}`, nome },
  inicio,
  fim,
  status: 'agendada',
  modalidade: 'presencial',
  origem: 'painel',
  pedido_aberto: false,
  pode_editar: true,
  ...mais,
})

async function semear(plataforma) {
  await plataforma.controlar('profissionais', [
    { id: PROFISSIONAL, nome_exibicao: 'Dra. Helena', nivel: 3, duracao_padrao_min: 50 },
    { id: OUTRO, nome_exibicao: 'Dr. Otávio', nivel: 1, duracao_padrao_min: 50 },
  ])
  const expediente = []
  for (let dia = 1; dia <= 5; dia++) {
    // On Wednesdays Dra. Helena works only in the morning.
    expediente.push({ profissional_id: PROFISSIONAL, dia_semana: dia, hora_inicio: '08:00', hora_fim: dia === 3 ? '12:00' : '18:00' })
    expediente.push({ profissional_id: OUTRO, dia_semana: dia, hora_inicio: '09:00', hora_fim: '17:00' })
  }
  await plataforma.controlar('agenda', {
    expediente,
    bloqueios: [{ id: 'bl-1', profissional_id: PROFISSIONAL, inicio: `${quinta}T12:00`, fim: `${quinta}T14:00`, tipo: 'pessoal' }],
    consultas: [
      consulta('c-1', PROFISSIONAL, `${terca}T09:00`, `${terca}T09:50`, 'Bruno Lima', { status: 'confirmada' }),
      consulta('c-2', PROFISSIONAL, `${quarta}T10:00`, `${quarta}T10:50`, 'Carla Dias', { modalidade: 'online', pedido_aberto: true }),
      consulta('c-3', PROFISSIONAL, `${segunda}T16:00`, `${segunda}T16:50`, 'Davi Rocha', { status: 'falta' }),
      consulta('c-4', OUTRO, `${terca}T11:00`, `${terca}T11:50`, 'Segredo Souza'),
      consulta('c-5', PROFISSIONAL, `${proximaTerca}T09:00`, `${proximaTerca}T09:50`, 'Elisa Prado'),
    ],
    // The platform shows Dr. Otávio's agenda to this access as busy or free only.
    niveis: { [OUTRO]: 1 },
    pacientes: { 'pac-novo': 'Renata Alves' },
    livres: { [PROFISSIONAL]: ['09:00', '11:00', '16:00', '17:00'].map((h, i) => ({ inicio: `${quinta}T${h}`, modalidade: i === 1 ? 'online' : 'presencial' })) },
  })
}

describe('the panel agenda', () => {
  let painel
  let driver
  const titulosDeDialogo = () => textosVisiveis(driver, 'dialog[open] h2')
  const esperarDialogo = (titulo) => esperar(async () => (await titulosDeDialogo()).includes(titulo), `the dialog ${titulo}`)
  const fecharDialogo = async () => {
    await (await achar(driver, '✕')).click()
    await esperar(async () => (await titulosDeDialogo()).length === 0, 'the dialog to close')
  }
  const bloco = (id) => driver.findElement({ css: `[data-consulta="${id}"]` })
  const coluna = (data, profissional = PROFISSIONAL) => driver.findElement({ css: `[data-coluna="${data}"][data-profissional="${profissional}"]` })
  // The value of the field labelled `rotulo` in the open dialog.
  const valorDoCampo = (rotulo) =>
    driver.executeScript(
      `const r = [...document.querySelectorAll('dialog[open] label')].find((l) => l.textContent === arguments[0]); return document.getElementById(r.htmlFor).value`,
      rotulo,
    )
  const idDoCampo = (rotulo) =>
    driver.executeScript(`return [...document.querySelectorAll('dialog[open] label')].find((l) => l.textContent === arguments[0]).htmlFor`, rotulo)
  const digitarNoCampo = async (rotulo, texto) => {
    await driver.findElement({ id: await idDoCampo(rotulo) }).sendKeys(texto)
  }
  // Replaces what the field shows, as a user selecting it all and typing over it would.
  const trocarNoCampo = async (rotulo, texto) => {
    const campo = driver.findElement({ id: await idDoCampo(rotulo) })
    await driver.executeScript('arguments[0].select()', campo)
    await campo.sendKeys(texto)
  }
  // The platform answers the next `vezes` new patients with the id "pac-novo".
  const pacienteNovoSeraCriado = (vezes) =>
    painel.plataforma.controlar('resposta', {
      caminho: '/api/v1/pacientes',
      metodo: 'POST',
      status: 201,
      tipo: 'application/json',
      corpo: JSON.stringify({ id: 'pac-novo' }),
      vezes,
    })
  // "+ Nova consulta" for a new patient, Renata Alves, on `data` at `hora` (typed as digits).
  const abrirNovaConsultaParaRenata = async (data, hora) => {
    await (await achar(driver, '+ Nova consulta')).click()
    await esperarDialogo('Nova consulta')
    await (await achar(driver, '+ Cadastrar paciente novo')).click()
    await digitarNoCampo('Nome do paciente', 'Renata Alves')
    await digitarNoCampo('Telefone (WhatsApp)', '85988887777')
    await trocarNoCampo('Data', dataBr(data).replaceAll('/', ''))
    await trocarNoCampo('Hora', hora)
  }
  const alertasDoDialogo = () => textosVisiveis(driver, 'dialog[open] [role=alert]')
  // Requests to the platform other than the reminders' polling.
  const pedidos = async () => (await painel.pedidos()).filter((p) => !p.alvo.startsWith('/api/v1/app/novidades'))
  const esperarPedido = (metodo, prefixo, quantos = 1) =>
    esperar(async () => (await pedidos()).filter((p) => p.metodo === metodo && p.alvo.startsWith(prefixo)).length >= quantos, `${metodo} ${prefixo}`)
  // A real drag with the pointer of the virtual display, from one point of the page to another:
  // WebDriver's pointer actions do not start the web view's drag and drop.
  const arrastar = async (de, para) => {
    const janela = await driver.manage().window().getRect()
    const borda = await driver.executeScript('return window.outerHeight - window.innerHeight')
    const mover = ({ x, y }) => execFileSync('xdotool', ['mousemove', String(Math.round(janela.x + x)), String(Math.round(janela.y + borda + y))])
    const pausa = () => new Promise((r) => setTimeout(r, 50))
    // Where the page last saw the drag pass (its dragover events, in the page's coordinates).
    await driver.executeScript(
      `window.arrastoVisto = null
       if (!window.ouveArrasto) {
         window.ouveArrasto = true
         addEventListener('dragover', (e) => (window.arrastoVisto = { x: e.clientX, y: e.clientY }), true)
       }`,
    )
    const vistoEm = async (ponto) => {
      const visto = await driver.executeScript('return window.arrastoVisto')
      return visto !== null && Math.abs(visto.x - ponto.x) < 1 && Math.abs(visto.y - ponto.y) < 1
    }
    mover(de)
    await pausa()
    execFileSync('xdotool', ['mousedown', '1'])
    for (let passo = 1; passo <= 10; passo++) {
      mover({ x: de.x + ((para.x - de.x) * passo) / 10, y: de.y + ((para.y - de.y) * passo) / 10 })
      await pausa()
    }
    // The drop lands where the web view last saw the pointer: on a loaded machine it may still be
    // behind, so the pointer rests on the target until the page has seen the drag there (a
    // pixel's wiggle keeps motion coming), and the button is let go only then.
    let vez = 0
    await esperar(async () => {
      const ponto = { x: para.x + (vez++ % 2), y: para.y }
      mover(ponto)
      await pausa()
      return vistoEm(ponto)
    }, 'the drag seen over the target')
    mover(para)
    await esperar(() => vistoEm(para), 'the drag seen on the target')
    execFileSync('xdotool', ['mouseup', '1'])
  }
  // Screenshots of the same state wide and narrow.
  const fotografarNasDuas = async (nome) => {
    await painel.fotografar(`agenda-${nome}`)
    await painel.largura(760)
    await painel.fotografar(`agenda-${nome}-estreita`)
    await painel.largura(1280)
  }

  before(async () => {
    painel = await abrirPainel({ preparar: semear })
    driver = painel.driver
    await painel.largura(1280)
    await esperar(async () => (await driver.findElements({ css: '[data-consulta="c-1"]' })).length === 1, 'the week on the grid')
  })
  after(async () => {
    await painel?.encerrar()
  })

  it('shows the own professional\'s week on the grid, and the list by day', async () => {
    assert.equal(await painel.titulo(), 'Agenda')
    const agenda = (await pedidos()).find((p) => p.alvo.startsWith('/api/v1/agenda?'))
    assert.equal(agenda.alvo, `/api/v1/agenda?de=${segunda}&ate=${somarDias(segunda, 6)}&profissionais=${PROFISSIONAL}`)
    // Nobody works on Sunday and nothing falls on it: six days.
    assert.equal((await driver.findElements({ css: '[data-coluna]' })).length, 6)
    assert.equal(await bloco('c-2').getText(), '10:00 Carla Dias · on-line · pedido')
    await fotografarNasDuas('grade')
    await (await achar(driver, 'Lista', '[role=tab]')).click()
    await achar(driver, 'Bruno Lima', 'li span')
    await fotografarNasDuas('lista')
    await (await achar(driver, 'Semana', '[role=tab]')).click()
    await esperar(async () => (await driver.findElements({ css: '[data-consulta="c-1"]' })).length === 1, 'the grid again')
  })

  it('a click at 14:37 opens "Nova consulta" at 14:30', async () => {
    await painel.limparRegistro()
    const ponto = await driver.executeScript(
      `const c = arguments[0].getBoundingClientRect()
       return { x: Math.round(c.left + c.width / 2), y: Math.round(c.top + (14 * 60 + 37 - 480) * 1.1) }`,
      await coluna(quarta),
    )
    assert.ok(ponto.y < (await driver.executeScript('return window.innerHeight')), 'the spot is on screen')
    await driver.actions({ async: true }).move({ x: ponto.x, y: ponto.y, origin: 'viewport' }).click().perform()
    await esperarDialogo('Nova consulta')
    assert.equal(await valorDoCampo('Hora'), '14:30')
    assert.equal(await valorDoCampo('Data'), dataBr(quarta))
    await fotografarNasDuas('nova-consulta')
  })

  it('an impossible date books nothing and names the field; a new patient at a time outside the working hours: one patient, then the consultation again with forcar', async () => {
    await pacienteNovoSeraCriado(1)
    await (await achar(driver, '+ Cadastrar paciente novo')).click()
    await digitarNoCampo('Nome do paciente', 'Renata Alves')
    await digitarNoCampo('Telefone (WhatsApp)', '85988887777')
    // The 31st of February stays on screen in red while the day clicked is still in effect.
    await trocarNoCampo('Data', '31022026')
    assert.equal(await valorDoCampo('Data'), '31/02/2026')
    await (await achar(driver, 'Marcar')).click()
    await esperar(async () => (await alertasDoDialogo()).includes('Confira o campo "Data": 31/02/2026 não é uma data válida (dd/mm/aaaa).'), 'the field named')
    await fotografarNasDuas('nova-consulta-data-impossivel')
    assert.deepEqual((await pedidos()).filter((p) => p.metodo !== 'GET'), [])
    await trocarNoCampo('Data', dataBr(quarta).replaceAll('/', ''))
    await (await achar(driver, 'Marcar')).click()
    await achar(driver, 'Esse horário fica fora do expediente do profissional.', 'dialog[open] [role=status]')
    await fotografarNasDuas('nova-consulta-aviso')
    await (await achar(driver, 'Marcar mesmo assim')).click()
    await esperar(async () => (await titulosDeDialogo()).length === 0, 'the dialog to close')
    await esperar(async () => (await driver.findElements({ css: '[data-consulta="consulta-1"]' })).length === 1, 'the new consultation on the grid')

    const escritos = (await pedidos()).filter((p) => p.metodo === 'POST')
    assert.deepEqual(
      escritos.map((p) => [p.alvo, p.corpo]),
      [
        ['/api/v1/pacientes', { nome: 'Renata Alves', telefone: '85988887777', data_nascimento: null, profissional_id: PROFISSIONAL }],
        ['/api/v1/consultas', { profissional_id: PROFISSIONAL, paciente_id: 'pac-novo', inicio: `${quarta}T14:30`, modalidade: 'presencial', forcar: false }],
        ['/api/v1/consultas', { profissional_id: PROFISSIONAL, paciente_id: 'pac-novo', inicio: `${quarta}T14:30`, modalidade: 'presencial', forcar: true }],
      ],
    )
    assert.equal(await bloco('consulta-1').getText(), '14:30 Renata Alves')
  })

  it('"Duração (min)" is read as typed: "90 min" and "abc" book nothing and name the field, 90 is sent, an empty field sends none', async () => {
    await pacienteNovoSeraCriado(2)
    const consultasMarcadas = async () => (await pedidos()).filter((p) => p.metodo === 'POST' && p.alvo === '/api/v1/consultas').map((p) => p.corpo)
    const casos = [
      ['90 min', 'recusa'],
      ['abc', 'recusa'],
      ['90', 90],
      ['', undefined],
    ]
    let aberto = false
    for (const [duracao, esperado] of casos) {
      await painel.limparRegistro()
      if (!aberto) {
        await abrirNovaConsultaParaRenata(segunda, '1000')
        aberto = true
      }
      // An empty text is typed as the erasing of what the field shows.
      await trocarNoCampo('Duração (min)', duracao || Key.BACK_SPACE)
      assert.equal(await valorDoCampo('Duração (min)'), duracao)
      await (await achar(driver, 'Marcar')).click()
      if (esperado === 'recusa') {
        const frase = `Confira o campo "Duração (min)": ${duracao} não é um número inteiro de 10 a 240.`
        await esperar(async () => (await alertasDoDialogo()).includes(frase), `the field named for ${duracao}`)
        assert.deepEqual((await pedidos()).filter((p) => p.metodo !== 'GET'), [])
        continue
      }
      await esperar(async () => (await titulosDeDialogo()).length === 0, 'the dialog to close')
      aberto = false
      const [marcada] = await consultasMarcadas()
      assert.equal(marcada.inicio, `${segunda}T10:00`)
      assert.equal(marcada.duracao_min, esperado)
      assert.equal('duracao_min' in marcada, esperado !== undefined)
    }
  })

  it('a consultation dragged to another time is moved by "Remarcar"', async () => {
    await painel.limparRegistro()
    const origem = await driver.executeScript('const r = arguments[0].getBoundingClientRect(); return { x: r.left + 20, y: r.top + 10 }', await bloco('c-1'))
    const alvo = await driver.executeScript(
      'const r = arguments[0].getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + (16 * 60 + 5 - 480) * 1.1 }',
      await coluna(quinta),
    )
    await arrastar(origem, alvo)
    await esperarDialogo('Remarcar consulta')
    const texto = await driver.executeScript("return document.querySelector('dialog[open] p').textContent")
    assert.match(texto, new RegExp(`^Bruno Lima, de terça, ${dataBr(terca).slice(0, 5)} às 09:00 para quinta, ${dataBr(quinta).slice(0, 5)} às 16:00\\.$`))
    await fotografarNasDuas('remarcar-arrasto')
    await (await achar(driver, 'Remarcar')).click()
    await esperar(async () => (await titulosDeDialogo()).length === 0, 'the dialog to close')
    await esperarPedido('GET', '/api/v1/agenda?')
    const mudancas = (await pedidos()).filter((p) => p.metodo === 'PATCH')
    assert.deepEqual(
      mudancas.map((p) => [p.alvo, p.corpo]),
      [['/api/v1/consultas/c-1', { acao: 'remarcar', inicio: `${quinta}T16:00`, forcar: false }]],
    )
    await esperar(async () => (await driver.executeScript(`return document.querySelector('[data-consulta="c-1"]').parentElement.dataset.coluna`)) === quinta, 'the block on Thursday')
  })

  it('a consultation opens its dialog; "Remarcar" there offers the day\'s free times, moves nothing to 24:00 and names the field, and moves to the time shown', async () => {
    await bloco('c-1').click()
    await esperarDialogo('Bruno Lima')
    await fotografarNasDuas('consulta')
    await (await achar(driver, 'Remarcar')).click()
    await esperarDialogo('Remarcar consulta')
    await achar(driver, '11:00', 'dialog[open] button')
    assert.equal(await valorDoCampo('Nova hora'), '16:00')
    await fotografarNasDuas('remarcar')
    await painel.limparRegistro()
    await trocarNoCampo('Nova hora', '2400')
    await (await achar(driver, 'Remarcar', 'dialog[open] button')).click()
    await esperar(async () => (await alertasDoDialogo()).includes('Confira o campo "Nova hora": 24:00 não é uma hora válida (de 00:00 a 23:59).'), 'the field named')
    assert.deepEqual((await pedidos()).filter((p) => p.metodo !== 'GET'), [])
    await trocarNoCampo('Nova hora', '1010')
    await (await achar(driver, 'Remarcar', 'dialog[open] button')).click()
    await esperar(async () => (await titulosDeDialogo()).length === 0, 'the dialog to close')
    assert.deepEqual(
      (await pedidos()).filter((p) => p.metodo === 'PATCH').map((p) => [p.alvo, p.corpo]),
      [['/api/v1/consultas/c-1', { acao: 'remarcar', inicio: `${quinta}T10:10`, forcar: false }]],
    )
  })

  it('a consultation marked, answered after the user moved to the next week, leaves the next week shown', async () => {
    await pacienteNovoSeraCriado(1)
    await painel.plataforma.controlar('resposta', {
      caminho: '/api/v1/consultas', metodo: 'POST', status: 201, tipo: 'application/json', corpo: JSON.stringify({ id: 'consulta-tarde' }), segurar: true, vezes: 1,
    })
    await painel.limparRegistro()
    await abrirNovaConsultaParaRenata(terca, '1500')
    await (await achar(driver, 'Marcar')).click()
    await esperarPedido('POST', '/api/v1/consultas')
    await fecharDialogo()
    await (await driver.findElement({ css: 'button[aria-label="Próximo"]' })).click()
    await esperar(async () => (await driver.findElements({ css: '[data-consulta="c-5"]' })).length === 1, "the next week's consultation")
    await painel.plataforma.controlar('soltar', { caminho: '/api/v1/consultas', metodo: 'POST' })
    // The late answer reloads the week shown: a second load of the next week, and nothing else.
    const proximaSemana = `/api/v1/agenda?de=${proximaSegunda}&ate=${somarDias(proximaSegunda, 6)}&profissionais=${PROFISSIONAL}`
    await esperar(async () => (await pedidos()).filter((p) => p.alvo === proximaSemana).length === 2, 'the next week reloaded')
    assert.deepEqual((await pedidos()).filter((p) => p.alvo.startsWith('/api/v1/agenda?')).map((p) => p.alvo), [proximaSemana, proximaSemana])
    assert.equal((await driver.findElements({ css: '[data-consulta="c-5"]' })).length, 1)
    assert.equal((await driver.findElements({ css: '[data-consulta="c-1"]' })).length, 0)
    assert.deepEqual(await titulosDeDialogo(), [])
    await (await driver.findElement({ css: 'button[aria-label="Anterior"]' })).click()
    await esperar(async () => (await driver.findElements({ css: '[data-consulta="c-1"]' })).length === 1, 'this week again')
  })

  it('a professional seen at level 1 shows only "Ocupado"', async () => {
    await (await achar(driver, 'Dr. Otávio(livre/ocupado)', 'button[aria-pressed]')).click()
    await (await achar(driver, 'Dra. Helena', 'button[aria-pressed]')).click()
    await esperar(async () => (await driver.findElements({ css: '[data-consulta="c-1"]' })).length === 0, 'only Dr. Otávio on the grid')
    await esperar(async () => (await driver.findElements({ css: '[data-consulta="c-4"]' })).length === 1, 'his consultation')
    assert.equal(await bloco('c-4').getText(), '11:00 Ocupado')
    assert.equal(await bloco('c-4').getAttribute('title'), '11:00 Ocupado')
    const pagina = await driver.executeScript('return document.body.textContent')
    assert.ok(!pagina.includes('Segredo'), 'no patient of his is on the page')
    // A click on his free time marks nothing.
    const antes = (await pedidos()).length
    await coluna(terca, OUTRO).click()
    assert.deepEqual(await titulosDeDialogo(), [])
    await bloco('c-4').click()
    await esperarDialogo('Horário ocupado')
    await achar(driver, 'Você vê só que o horário está ocupado.', 'dialog[open] [role=status]')
    assert.deepEqual(await textosVisiveis(driver, 'dialog[open] button'), ['✕'])
    await fotografarNasDuas('ocupado')
    await fecharDialogo()
    assert.ok((await pedidos()).slice(antes).every((p) => p.metodo === 'GET'))
  })
})
