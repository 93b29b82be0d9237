// The finance screen in the real panel window against the fake platform, every request through
// the core's relay: the month summary and its settlement, the spreadsheet's edits (what is sent,
// typed or pasted, what is refused, the order of quick edits, the grid kept through the month's
// reload) and the month's CSV download. Screenshots of each tab at 1280 and 760 px are kept in build/e2e.

import assert from 'node:assert/strict'
import fs from 'node:fs'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import { Key } from 'selenium-webdriver'
import { achar, BUILD, esperar, existe, MOSTRADO } from './apoio.mjs'
import { abrirPainel, usuarioDoPainel } from './painel_apoio.mjs'
import { lerPng, medirRegiao } from './pixels.mjs'

// This month and the one before, as the screen takes them (the clinic's zone).
const hoje = new Intl.DateTimeFormat('en-CA', { timeZone: 'America/Fortaleza' }).format(new Date())
const MES = hoje.slice(0, 7)
const [ano, numero] = MES.split('-').map(Number)
const ANTERIOR = numero === 1 ? `${ano - 1}-12` : `${ano}-${String(numero - 1).padStart(2, '0')}`

function linha(consulta_id, dia, paciente, mudar = {}) {
  return {
    consulta_id,
    dia: `${MES}-${dia}`,
    hora: '09:00',
    profissional: 'Helena Prado',
    paciente_id: `pa-${consulta_id}`,
    paciente,
    forma: 'particular',
    convenio: null,
    status: 'realizada',
    valor: 150,
    situacao: 'aberta',
    pago_em: null,
    valor_clinica: 45,
    valor_profissional: 105,
    mensalidade: false,
    cobranca_sessoes: 1,
    cobranca_id: `cb-${consulta_id}`,
    ...mudar,
  }
}

const profissional = (id, nome, mudar = {}) => ({
  id, nome, sessoes: 3, faltas: 1, valor: 450, recebido: 200, parte_clinica: 135, aluguel: 0, parte_profissional: 315, acerto: null, ...mudar,
})

const LINHAS = [
  linha('c-1', '03', 'Ana Beatriz Souza'),
  linha('c-2', '04', 'Bruno da Costa Lima', { forma: 'convenio', convenio: 'Vida Plena', situacao: 'convenio', valor: 90, cobranca_id: null }),
  linha('c-3', '05', 'Carla Mendes', { situacao: 'paga', pago_em: `${MES}-06`, valor: 200, profissional: 'Caio Nunes' }),
  linha('c-4', '06', 'Daniel Rocha', { status: 'falta', situacao: 'nao_cobrada', valor: 0, cobranca_id: null }),
  linha('c-5', '10', 'Elisa Prado', { valor: 180 }),
]

const MESES = {
  [MES]: {
    profissionais: [profissional('p-1', 'Helena Prado'), profissional('p-2', 'Caio Nunes', { aluguel: 300, faltas: 0 })],
    pode_acertar: true,
    mes_fechado: false,
    convenios: [
      { nome: 'Particular', sessoes: 3, faltas: 1, valor: 530, recebido: 200 },
      { nome: 'Vida Plena', sessoes: 1, faltas: 0, valor: 90, recebido: 0 },
    ],
    linhas: LINHAS,
  },
  [ANTERIOR]: {
    total: { sessoes: 7, faltas: 1, taxa_faltas: 12.5, valor: 1050, recebido: 1050, em_aberto: 0 },
    profissionais: [profissional('p-1', 'Helena Prado', { sessoes: 7 })],
    pode_acertar: true,
    mes_fechado: true,
    convenios: [{ nome: 'Particular', sessoes: 7, faltas: 1, valor: 1050, recebido: 1050 }],
    linhas: [],
  },
}

describe('the finance screen', () => {
  let painel
  let driver
  const linhasSalvas = async () =>
    (await painel.pedidos()).filter((p) => p.alvo.startsWith('/api/v1/financeiro/linhas/')).map((p) => [p.alvo.split('/').pop(), p.corpo])
  const celula = (x, id) =>
    driver.executeScript(
      `const [x, id] = arguments
       const y = [...document.querySelectorAll('.planilha-financeiro td[data-x="0"]')].find((td) => td.textContent === id)?.dataset.y
       return document.querySelector('.planilha-financeiro td[data-x="' + x + '"][data-y="' + y + '"]')`,
      x,
      id,
    )
  const estado = () => driver.executeScript("return document.querySelector('[aria-live=\"polite\"]')?.textContent ?? null")
  const aba = async (texto) => (await achar(driver, texto, '[role=tab]')).click()
  const textoDaCelula = async (x, id) => driver.executeScript('return arguments[0].textContent', await celula(x, id))
  // The pointer goes to the element on the page, near its top (the last row lies along the
  // grid's sideways scroll bar): WebDriver takes the grid's cells for hidden ones and would not
  // click them.
  async function clicar(elemento) {
    const [x, y] = await driver.executeScript(
      'const r = arguments[0].getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + Math.min(6, r.height / 2))]',
      elemento,
    )
    await driver.actions().move({ origin: 'viewport', x, y }).click().perform()
  }
  // Opens a cell's editor as a user does with the keyboard: a click selects the cell, F2 opens it.
  async function abrirEditor(x, id) {
    await clicar(await celula(x, id))
    await esperar(() => driver.executeScript('return arguments[0].classList.contains("highlight-selected")', celula(x, id)), 'the selected cell')
    await driver.actions().sendKeys(Key.F2).perform()
    await esperar(() => driver.executeScript("return document.querySelector('.planilha-financeiro td.editor') !== null"), 'the cell editor')
  }
  // Types into a cell; Enter closes its editor.
  async function digitar(x, id, texto) {
    await abrirEditor(x, id)
    await driver.executeScript("document.querySelector('.planilha-financeiro td.editor input').select()")
    await driver.actions().sendKeys(texto, Key.ENTER).perform()
  }
  // Pastes `texto` into a cell as a user does: Ctrl+C in a text box of the page puts it on the
  // system clipboard (a click outside the grid leaves the grid unselected, so the keys are the
  // browser's), a click selects the cell and Ctrl+V pastes it.
  async function colar(x, id, texto) {
    const caixa = await driver.executeScript(
      `const caixa = document.createElement('textarea')
       caixa.value = arguments[0]
       caixa.style.cssText = 'position: fixed; top: 8px; left: 8px; z-index: 1000'
       document.body.append(caixa)
       return caixa`,
      texto,
    )
    await clicar(caixa)
    await driver.executeScript('arguments[0].select()', caixa)
    await driver.actions().keyDown(Key.CONTROL).sendKeys('c').keyUp(Key.CONTROL).perform()
    await driver.executeScript('arguments[0].remove()', caixa)
    await clicar(await celula(x, id))
    await esperar(() => driver.executeScript('return arguments[0].classList.contains("highlight-selected")', celula(x, id)), 'the selected cell')
    await driver.actions().keyDown(Key.CONTROL).sendKeys('v').keyUp(Key.CONTROL).perform()
  }
  // Opens the "Pago em" editor of line `id`: the calendar lies whole in the window, and its 20th is
  // drawn (edges in the screenshot `foto`) and is the topmost element at its centre, which is the
  // answer.
  async function abrirCalendario(id, foto) {
    await driver.executeScript("arguments[0].scrollIntoView({ block: 'nearest', inline: 'nearest' })", await celula(9, id))
    await abrirEditor(9, id)
    const conteudo = await esperar(() => driver.executeScript("return document.querySelector('.jcalendar-focus .jcalendar-content')"), 'the calendar')
    // On a narrow window the calendar slides up from below the window; it is measured once it
    // stands still.
    await esperar(() => driver.executeScript('return arguments[0].getAnimations().length === 0', conteudo), 'the calendar at rest')
    const [esquerda, topo, direita, baixo, largura, altura, escala] = await driver.executeScript(
      'const r = arguments[0].getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom, innerWidth, innerHeight, devicePixelRatio]',
      conteudo,
    )
    assert.ok(esquerda >= 0 && topo >= 0 && direita <= largura && baixo <= altura, `the calendar ${[esquerda, topo, direita, baixo]} in ${[largura, altura]}`)
    const dia = await driver.executeScript(
      "return [...document.querySelectorAll('.jcalendar-focus .jcalendar-set-day')].find((d) => d.textContent.trim() === '20')",
    )
    // The digits are measured in their own box: a cell's width follows the table's layout (a bold
    // "today" elsewhere in the month widens its column), and most of a wide cell is background.
    const [dx, dy, dl, da, noTopo, [tx, ty, tl, ta]] = await driver.executeScript(
      `const r = arguments[0].getBoundingClientRect()
       const intervalo = document.createRange()
       intervalo.selectNodeContents(arguments[0])
       const t = intervalo.getBoundingClientRect()
       return [r.left, r.top, r.width, r.height, document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) === arguments[0],
         [t.left, t.top, t.width, t.height]]`,
      dia,
    )
    assert.ok(noTopo, 'the 20th is the topmost element at its centre')
    await painel.fotografar(foto)
    const imagem = lerPng(fs.readFileSync(path.join(BUILD, 'e2e', `${foto}.png`)))
    const px = (v) => v * escala
    const caixa = medirRegiao(imagem, { x: px(esquerda), y: px(topo), largura: px(direita - esquerda), altura: px(baixo - topo) })
    const numero = medirRegiao(imagem, { x: px(tx), y: px(ty), largura: px(tl), altura: px(ta) })
    // A month of days and controls: many shades and the edges of the digits, in the box and in the day.
    assert.ok(caixa.cores > 20 && caixa.bordas > 0.01, `the calendar box ${JSON.stringify(caixa)}`)
    assert.ok(numero.bordas > 0.02, `the 20th ${JSON.stringify(numero)}`)
    return [Math.round(dx + dl / 2), Math.round(dy + da / 2)]
  }
  // The entries of the context menu a right click on `elemento` opens; the menu is closed again.
  // The click is the page's own event: after a right click of the driver, WebKitWebDriver keeps
  // reporting the right button as held, and the grid ignores the later left clicks.
  async function menuEm(elemento) {
    await driver.executeScript(
      `const r = arguments[0].getBoundingClientRect()
       const ponto = { bubbles: true, cancelable: true, view: window, button: 2, buttons: 2, clientX: r.left + r.width / 2, clientY: r.top + Math.min(6, r.height / 2) }
       arguments[0].dispatchEvent(new MouseEvent('mousedown', ponto))
       arguments[0].dispatchEvent(new MouseEvent('mouseup', { ...ponto, buttons: 0 }))
       arguments[0].dispatchEvent(new MouseEvent('contextmenu', ponto))`,
      elemento,
    )
    const abertos = `${MOSTRADO}
      return [...document.querySelectorAll('.jss_contextmenu > div')].filter(mostrado).map((d) => d.querySelector('a')?.textContent.trim())`
    const itens = await esperar(async () => {
      const textos = await driver.executeScript(abertos)
      return textos.length > 0 && textos
    }, 'the context menu')
    // Closed as a user does, with the Escape key.
    await driver.actions().sendKeys(Key.ESCAPE).perform()
    await esperar(async () => (await driver.executeScript(abertos)).length === 0, 'the context menu closed')
    return itens
  }
  // Picks an entry of a dropdown cell.
  async function escolher(x, id, texto) {
    await abrirEditor(x, id)
    await clicar(await achar(driver, texto, '.jdropdown-item'))
  }

  before(async () => {
    // Under the Brazilian locale; the amounts typed must read as written all the same.
    painel = await abrirPainel({
      ambiente: { LANG: 'pt_BR.UTF-8', LC_ALL: 'pt_BR.UTF-8' },
      usuario: usuarioDoPainel('responsavel'),
      preparar: (p) => p.controlar('financeiro', { meses: MESES, hoje }),
    })
    driver = painel.driver
    await painel.largura(1280)
  })
  after(() => painel?.encerrar())

  it('shows the month summary and records the last month’s settlement', async () => {
    await painel.ir('Financeiro')
    await achar(driver, 'Por profissional', 'h2')
    assert.ok(await existe(driver, 'inclui aluguel R$\u00a0300,00', 'div'))
    await painel.fotografar('financeiro-resumo')
    await (await driver.findElement({ css: 'button[aria-label="Mês anterior"]' })).click()
    await achar(driver, '1 falta (12,5%)', 'p')
    await (await achar(driver, 'Marcar como feito')).click()
    await achar(driver, `feito em ${hoje.slice(8, 10)}/${hoje.slice(5, 7)}/${hoje.slice(0, 4)}`, 'span')
    const acertos = (await painel.pedidos()).filter((p) => p.alvo === '/api/v1/financeiro/acerto').map((p) => p.corpo)
    assert.deepEqual(acertos, [{ profissional_id: 'p-1', mes: ANTERIOR, feito: true }])
    await painel.fotografar('financeiro-resumo-acerto')
    await (await driver.findElement({ css: 'button[aria-label="Próximo mês"]' })).click()
    await achar(driver, 'Por profissional', 'h2')
  })

  it("a settlement answered after the user moved to this month leaves this month's figures under its name, and is sent once", async () => {
    // Last month unsettled again, its settlement held by the platform until the test lets it go.
    await painel.plataforma.controlar('financeiro', { meses: MESES, hoje })
    const meses = ['janeiro', 'fevereiro', 'março', 'abril', 'maio', 'junho', 'julho', 'agosto', 'setembro', 'outubro', 'novembro', 'dezembro']
    const nomeDoMes = (mes) => `${meses[Number(mes.slice(5, 7)) - 1]} de ${mes.slice(0, 4)}`
    const barra = () => driver.executeScript("return document.querySelector('button[aria-label=\"Mês anterior\"]').nextElementSibling.textContent")
    await painel.plataforma.controlar('resposta', {
      caminho: '/api/v1/financeiro/acerto', metodo: 'POST', status: 200, corpo: '{}', tipo: 'application/json', segurar: true, vezes: 1,
    })
    await (await driver.findElement({ css: 'button[aria-label="Mês anterior"]' })).click()
    await achar(driver, '1 falta (12,5%)', 'p')
    await painel.limparRegistro()
    await (await achar(driver, 'Marcar como feito')).click()
    await esperar(async () => (await painel.registro()).includes('POST /api/v1/financeiro/acerto'), 'the settlement sent')
    await (await driver.findElement({ css: 'button[aria-label="Próximo mês"]' })).click()
    await achar(driver, 'inclui aluguel R$\u00a0300,00', 'div')
    await painel.plataforma.controlar('soltar', { caminho: '/api/v1/financeiro/acerto', metodo: 'POST' })
    // The late answer's reload, then time for anything more it would load.
    const cargas = async () => (await painel.pedidos()).filter((p) => p.alvo.startsWith('/api/v1/financeiro?')).length
    await esperar(async () => (await cargas()) >= 2, 'the reload after the late answer')
    await new Promise((r) => setTimeout(r, 1500))
    assert.equal(await barra(), nomeDoMes(MES))
    assert.ok(await existe(driver, 'inclui aluguel R$\u00a0300,00', 'div'), "this month's figures")
    assert.ok(!(await existe(driver, '1 falta (12,5%)', 'p')), "no figure of last month")
    const pedidos = await painel.pedidos()
    assert.deepEqual(pedidos.filter((p) => p.alvo === '/api/v1/financeiro/acerto').map((p) => p.corpo), [{ profissional_id: 'p-1', mes: ANTERIOR, feito: true }])
    // The reload runs inside the action: it loads the month shown now, never last month again.
    assert.deepEqual(pedidos.filter((p) => p.alvo.startsWith('/api/v1/financeiro?')).map((p) => p.alvo), [`/api/v1/financeiro?mes=${MES}`, `/api/v1/financeiro?mes=${MES}`])
  })

  it('sends "1.234,56" typed in the grid as 1234.56 and keeps the grid through the month reload', async () => {
    await aba('Atendimentos')
    await esperar(() => celula(7, 'c-1'), 'the grid')
    await painel.fotografar('financeiro-planilha')
    assert.equal(await textoDaCelula(4, 'c-1'), 'A. B. S.')
    assert.equal(await estado(), 'Tudo salvo')
    // A mark on the grid: a grid built again would not have it.
    await driver.executeScript(
      `document.querySelector('.planilha-financeiro table').dataset.marca = 'mesma'
       document.querySelector('.planilha-financeiro .jss_content').scrollLeft = 40`,
    )
    await painel.limparRegistro()
    await digitar(7, 'c-1', '1.234,56')
    await esperar(async () => (await linhasSalvas()).length === 1, 'the saved amount')
    assert.deepEqual(await linhasSalvas(), [['c-1', { campo: 'valor', valor: 1234.56 }]])
    await esperar(async () => (await painel.registro()).filter((r) => r.startsWith('GET /api/v1/financeiro?')).length === 1, 'the month reloaded')
    await esperar(async () => (await textoDaCelula(10, 'c-1')) === 'R$ 370,37', 'the split from the server')
    assert.equal(await textoDaCelula(7, 'c-1'), 'R$ 1.234,56')
    assert.equal(await estado(), 'Tudo salvo')
    // The same grid, its cursor moved down by Enter and its sideways scroll as the user left them.
    assert.deepEqual(
      await driver.executeScript(
        `const cursor = document.querySelector('.planilha-financeiro td.highlight-selected')
         return [document.querySelector('.planilha-financeiro table').dataset.marca, cursor?.dataset.x, cursor?.dataset.y,
           document.querySelector('.planilha-financeiro .jss_content').scrollLeft]`,
      ),
      ['mesma', '7', '1', 40],
    )
  })

  it('opens the "Pago em" calendar whole in the window, a click on a shown day sends that date, and the menu offers "Copiar"', async () => {
    await painel.limparRegistro()
    const [x, y] = await abrirCalendario('c-3', 'financeiro-planilha-calendario')
    await driver.actions().move({ origin: 'viewport', x, y }).click().perform()
    await esperar(async () => (await linhasSalvas()).length === 1, 'the saved date')
    assert.deepEqual(await linhasSalvas(), [['c-3', { campo: 'pago_em', valor: `${MES}-20` }]])
    await esperar(async () => (await textoDaCelula(9, 'c-3')) === `20/${MES.slice(5, 7)}/${MES.slice(0, 4)}`, 'the date in the cell')

    // On a cell the library offers copying only; on a column title also the two sorts.
    const cabecalho = await driver.executeScript("return document.querySelector('.planilha-financeiro thead tr:not(.jss_nested) td[data-x=\"4\"]:not(.jss_column_filter)')")
    assert.deepEqual(await menuEm(await celula(4, 'c-1')), ['Copiar'])
    assert.deepEqual(await menuEm(cabecalho), ['Ordenar do menor para o maior', 'Ordenar do maior para o menor', 'Copiar'])
  })

  it('refuses "atrasado" in Pagamento and shows "em aberto" again', async () => {
    await painel.limparRegistro()
    await escolher(8, 'c-5', 'atrasado')
    await achar(driver, 'Escolha "pago", "em aberto" ou "isento". fechar', '[role=alert]')
    await esperar(async () => (await textoDaCelula(8, 'c-5')) === 'em aberto', 'the old payment text')
    await painel.fotografar('financeiro-planilha-recusa')
    assert.deepEqual(await linhasSalvas(), [])
    await (await achar(driver, 'fechar')).click()
  })

  it('saves two quick edits in order, "Salvando…" until both are answered; "12.5" is twelve reais and a half', async () => {
    // Each answer late enough that both edits are typed, on a loaded machine, before the first comes.
    await painel.plataforma.controlar('financeiro', { atraso: 10 })
    await painel.limparRegistro()
    await digitar(7, 'c-5', '12.5')
    await digitar(7, 'c-1', '300')
    assert.equal(await estado(), 'Salvando…')
    await painel.fotografar('financeiro-planilha-salvando')
    await esperar(async () => (await estado()) === 'Tudo salvo', '"Tudo salvo"')
    assert.deepEqual(await linhasSalvas(), [
      ['c-5', { campo: 'valor', valor: 12.5 }],
      ['c-1', { campo: 'valor', valor: 300 }],
    ])
    assert.equal(await textoDaCelula(7, 'c-5'), 'R$ 12,50')
    assert.equal(await textoDaCelula(7, 'c-1'), 'R$ 300,00')
    await painel.plataforma.controlar('financeiro', { atraso: 0 })
  })

  it('reads a pasted amount as a typed one: "12.5" is twelve reais and a half, "1.2.3" is refused', async () => {
    await painel.limparRegistro()
    const colados = [
      ['12.5', 12.5, 'R$ 12,50'],
      ['1.234,50', 1234.5, 'R$ 1.234,50'],
    ]
    for (const [texto, valor, mostrado] of colados) {
      await colar(7, 'c-1', texto)
      await esperar(async () => (await linhasSalvas()).some(([, corpo]) => corpo.valor === valor), `${texto} saved`)
      await esperar(async () => (await textoDaCelula(7, 'c-1')) === mostrado, `${texto} in the cell`)
    }
    assert.deepEqual(await linhasSalvas(), colados.map(([, valor]) => ['c-1', { campo: 'valor', valor }]))
    await colar(7, 'c-1', '1.2.3')
    await achar(driver, 'Digite um valor em reais entre 0 e 100.000, por exemplo 150 ou 150,00. fechar', '[role=alert]')
    await esperar(async () => (await textoDaCelula(7, 'c-1')) === 'R$ 1.234,50', 'the saved amount again')
    assert.equal((await linhasSalvas()).length, colados.length)
    await (await achar(driver, 'fechar')).click()
  })

  it('rounds "150,555" typed in the grid to the cent and refuses "0.500", sending nothing', async () => {
    await painel.limparRegistro()
    await digitar(7, 'c-5', '150,555')
    await esperar(async () => (await linhasSalvas()).length === 1, 'the saved amount')
    assert.deepEqual(await linhasSalvas(), [['c-5', { campo: 'valor', valor: 150.56 }]])
    await esperar(async () => (await textoDaCelula(7, 'c-5')) === 'R$ 150,56', 'the amount in the cell')
    await digitar(7, 'c-5', '0.500')
    await achar(driver, 'Digite um valor em reais entre 0 e 100.000, por exemplo 150 ou 150,00. fechar', '[role=alert]')
    await esperar(async () => (await textoDaCelula(7, 'c-5')) === 'R$ 150,56', 'the saved amount again')
    assert.equal((await linhasSalvas()).length, 1)
    await (await achar(driver, 'fechar')).click()
  })

  it('at 1280×800 the last line can be reached: a click on its "Pagamento" cell and F2 open its editor', async () => {
    await painel.largura(1280, 800)
    const ultima = await driver.executeScript("return document.querySelector('.planilha-financeiro td[data-x=\"8\"][data-y=\"4\"]')")
    await driver.executeScript("arguments[0].scrollIntoView({ block: 'nearest' })", ultima)
    // The driver's own click, at the cell's centre: refused when another element covers that point.
    await ultima.click()
    await esperar(() => driver.executeScript('return arguments[0].classList.contains("highlight-selected")', ultima), 'the selected cell')
    await driver.actions().sendKeys(Key.F2).perform()
    await esperar(() => driver.executeScript('return arguments[0].classList.contains("editor")', ultima), 'the cell editor')
    await driver.actions().sendKeys(Key.ESCAPE).perform()
    await esperar(async () => !(await driver.executeScript('return arguments[0].classList.contains("editor")', ultima)), 'the editor closed')
    await painel.largura(1280)
  })

  it("downloads the month's CSV with the patients as initials", async () => {
    const destino = path.join(painel.app.pasta, 'financeiro.csv')
    await painel.limparRegistro()
    painel.app.responder(destino)
    await (await achar(driver, 'Baixar para o Excel')).click()
    await esperar(() => fs.existsSync(destino) && fs.statSync(destino).size > 0, 'the saved CSV')
    const pedidos = (await painel.pedidos()).filter((p) => p.alvo === '/api/v1/financeiro/exportar')
    assert.deepEqual(pedidos.map((p) => p.corpo), [{ mes: MES, nomes: false }])
    const texto = fs.readFileSync(destino, 'utf8')
    assert.ok(texto.startsWith('Data;Hora;Paciente;'), texto)
    assert.ok(texto.includes(';A. B. S.;') && !texto.includes('Ana Beatriz'), texto)
  })

  it('shows every tab at 1280 px and at 760 px, where "Atendimentos" opens as the list', async () => {
    const telas = [
      ['Lista', 'financeiro-lista'],
      ['Faturamento de convênios', 'financeiro-convenios'],
      ['Repasse e convênios', 'financeiro-repasse'],
    ]
    for (const [texto, nome] of telas) {
      await aba(texto)
      await painel.fotografar(nome)
    }
    await painel.largura(760)
    await aba('Resumo do mês')
    await achar(driver, 'Por profissional', 'h2')
    await painel.fotografar('financeiro-resumo-estreita')
    await aba('Atendimentos')
    await achar(driver, 'Ana Beatriz Souza', 'a')
    assert.deepEqual(
      await driver.executeScript("return [...document.querySelectorAll('[role=tab][aria-selected=true]')].map((t) => t.textContent)"),
      ['Atendimentos', 'Lista'],
    )
    await painel.fotografar('financeiro-lista-estreita')
    await aba('Planilha')
    await esperar(() => celula(7, 'c-1'), 'the grid')
    await painel.fotografar('financeiro-planilha-estreita')
    // The library lays the calendar across the bottom of a narrow window; there too it is whole.
    await abrirCalendario('c-3', 'financeiro-planilha-calendario-estreita')
    await driver.actions().sendKeys(Key.ESCAPE).perform()
    await esperar(async () => !(await driver.executeScript("return document.querySelector('.jcalendar-focus') !== null")), 'the calendar closed')
    for (const [texto, nome] of telas.slice(1)) {
      await aba(texto)
      await painel.fotografar(`${nome}-estreita`)
    }
  })
})
