// Documents from the platform's templates in the real program against the fake platform: "Novo
// documento" with a template fills a linked patient's data on the computer, highlighted, and leaves
// a placeholder for what the platform lacks; an unlinked folder gets the notice in the fill-in bar;
// the bar counts the placeholders and fills one from the platform's data with a single request,
// saving the document at once. One of the user's own templates opens from "Editar modelo" and
// is saved where it lies.

import assert from 'node:assert/strict'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import { achar, esperar, esquecerSessoes, fotografar, guardarSessao, iniciarApp, iniciarPlataforma, removerPasta } from './apoio.mjs'

const TOKEN = 'token-dos-modelos'
const ANA = '7f3e2d1c-0b9a-4876-a5b4-c3d2e1f0a9b8'
const LIGADA = 'Pacientes/Ana Souza (2024-05)'
const SOLTA = 'Pacientes/Bruno Reis (2024-05)'

const MODELO = {
  id: 'dec',
  titulo: 'Declaração de comparecimento',
  base: 'Declarações',
  nota: 'Para a escola ou o trabalho',
  texto: '# Declaração\n\nDeclaro que {{paciente.nome}} compareceu nesta data.\n\n{{profissional.nome}}\n',
}
const NAO_LIGADA =
  'Esta pasta não está ligada a um paciente do painel. Use "Ligar ao painel" na pasta do paciente para os dados entrarem sozinhos.'

// Counts the page's dados_para_completar requests from now on.
const ESPIAR = `window.pedidosDeDados = 0
  const original = window.fetch
  window.fetch = (url, init) => {
    if (String(url).endsWith('/dados_para_completar')) window.pedidosDeDados++
    return original(url, init)
  }`

// The editor of the tab in view (the tabs behind it keep theirs, hidden).
const EDITOR = `[...document.querySelectorAll('.tiptap')].find((e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility === 'visible')`

// That editor's highlighted runs and its fill-in bar's text.
const DA_ABA = `const editor = ${EDITOR}
  if (!editor) return null
  const barra = editor.closest('.editor').parentElement.querySelector(':scope > .bg-amber-50')
  return {
    destaques: [...editor.querySelectorAll('mark')].map((m) => m.textContent),
    barra: barra ? barra.innerText.replace(/\\s+/g, ' ').trim() : null,
  }`

describe('new documents from the platform\'s templates', () => {
  let plataforma
  let app
  let raiz
  let cofre
  before(async () => {
    raiz = fs.mkdtempSync(path.join(os.tmpdir(), 'cofre-modelos-'))
    cofre = path.join(raiz, 'Cofre')
    for (const [pasta, id] of [[LIGADA, ANA], [SOLTA, null]]) {
      fs.mkdirSync(path.join(cofre, pasta), { recursive: true })
      fs.writeFileSync(path.join(cofre, pasta, '.cofre.json'), JSON.stringify({ paciente_id: id, criado_em: '2024-05-02T10:00:00-03:00' }))
    }
    plataforma = await iniciarPlataforma()
    await plataforma.controlar('sessao', { token: TOKEN })
    await plataforma.controlar('modelos', { versao: '1', modelos: [MODELO] })
    // The platform knows the patient's name, not yet the professional's.
    await plataforma.controlar('cabecalhos', { [ANA]: { 'paciente.nome': 'Ana Souza', 'profissional.nome': null } })
    guardarSessao(plataforma.origem, TOKEN)
    app = await iniciarApp({ config: { pasta_cofre: cofre, servidor: plataforma.origem } })
    await achar(app.driver, 'Helena Prado Vasconcelos · Clínica Exemplo de Psicologia', 'span')
  })
  after(async () => {
    await app?.encerrar()
    plataforma?.parar()
    esquecerSessoes()
    removerPasta(raiz)
  })

  // Opens the patient's page, then its "Novo documento" dialog.
  async function abrirNovoDocumento(nome) {
    const { driver } = app
    await (await achar(driver, nome, 'span')).click()
    await achar(driver, `👤 ${nome}`, '.dv-tab .dv-default-tab-content')
    const botao = await esperar(
      () =>
        driver.executeScript(
          `const h = [...document.querySelectorAll('h1')].find((e) => e.textContent === arguments[0] && e.getClientRects().length)
           return h && [...h.parentElement.querySelectorAll('button')].find((b) => b.textContent === '+ Documento')`,
          nome,
        ),
      '"+ Documento" on the page',
    )
    // The page may still be settling into its tab's layer: a click from the page itself.
    await driver.executeScript('arguments[0].click()', botao)
    await achar(driver, 'Novo documento', 'h2')
  }

  // The same, and picks the platform's template.
  async function novoDoModelo(nome) {
    const { driver } = app
    await abrirNovoDocumento(nome)
    await (await achar(driver, MODELO.titulo, '[role="dialog"] .font-medium')).click()
    await achar(driver, `${MODELO.titulo} · ${nome}`, '.dv-tab .dv-default-tab-content')
    // The bar may come before the text it speaks of has loaded into the editor.
    return esperar(async () => {
      const aba = await driver.executeScript(DA_ABA)
      return aba?.barra && aba.destaques.length > 0 ? aba : null
    }, 'the new document\'s editor with its highlights and its fill-in bar')
  }

  const documentosDe = (pasta) => fs.readdirSync(path.join(cofre, pasta)).filter((n) => n.endsWith('.md'))

  it('an unlinked folder: every field is a placeholder and the bar shows why', async () => {
    plataforma.controlar('registro/limpar', {})
    const aba = await novoDoModelo('Bruno Reis')
    assert.deepEqual(aba.destaques, ['[preencher: nome do paciente]', '[preencher: seu nome]'])
    assert.equal(
      aba.barra,
      `${NAO_LIGADA} Buscar dados do painel de novo Confira os campos destacados; 2 ainda para preencher. Conferi, tirar destaque`,
    )
    await fotografar(app.driver, 'documento-de-modelo-sem-painel')
    // The platform was not asked for anyone's data.
    const alvos = (await plataforma.controlar('registro')).map((p) => p.alvo)
    assert.ok(!alvos.some((a) => a.startsWith('/api/v1/app/cabecalho/')), alvos.join(', '))
    const [arquivo] = documentosDe(SOLTA)
    assert.equal(
      fs.readFileSync(path.join(cofre, SOLTA, arquivo), 'utf8'),
      '# Declaração\n\nDeclaro que ==[preencher: nome do paciente]== compareceu nesta data.\n\n==[preencher: seu nome]==\n',
    )
  })

  it('a linked folder: the value highlighted, a placeholder for the rest, filled later in one request', async () => {
    const { driver } = app
    const aba = await novoDoModelo('Ana Souza')
    assert.deepEqual(aba.destaques, ['Ana Souza', '[preencher: seu nome]'])
    assert.equal(aba.barra, 'Buscar dados do painel de novo Confira os campos destacados; 1 ainda para preencher. Conferi, tirar destaque')
    const [arquivo] = documentosDe(LIGADA)
    const caminho = path.join(cofre, LIGADA, arquivo)
    assert.equal(fs.readFileSync(caminho, 'utf8'), '# Declaração\n\nDeclaro que ==Ana Souza== compareceu nesta data.\n\n==[preencher: seu nome]==\n')
    await fotografar(driver, 'documento-de-modelo')

    // The platform now has the professional's name.
    await plataforma.controlar('cabecalhos', { [ANA]: { 'paciente.nome': 'Ana Souza', 'profissional.nome': 'Helena Prado' } })
    await plataforma.controlar('registro/limpar', {})
    await driver.executeScript(ESPIAR)
    await driver.executeScript(`[...${EDITOR}.closest('.editor').parentElement.querySelectorAll(':scope > .bg-amber-50 button')]
      .find((b) => b.textContent === 'Buscar dados do painel de novo').click()`)
    const depois = await esperar(async () => {
      const agora = await driver.executeScript(DA_ABA)
      return agora?.barra?.startsWith('1 campo(s)') ? agora : null
    }, 'the fill')
    assert.deepEqual(depois.destaques, ['Ana Souza', 'Helena Prado'])
    assert.equal(depois.barra, '1 campo(s) completado(s) com os dados do painel. Confira. Confira os campos destacados. Conferi, tirar destaque')
    assert.equal(await driver.executeScript('return window.pedidosDeDados'), 1)
    const cabecalhos = (await plataforma.controlar('registro')).filter((p) => p.alvo.startsWith('/api/v1/app/cabecalho/'))
    assert.deepEqual(cabecalhos.map((p) => [p.metodo, p.alvo]), [['GET', `/api/v1/app/cabecalho/${ANA}`]])
    // Saved at once, the value still highlighted.
    await esperar(
      () => fs.readFileSync(caminho, 'utf8') === '# Declaração\n\nDeclaro que ==Ana Souza== compareceu nesta data.\n\n==Helena Prado==\n',
      'the filled document on disk',
    )
    await fotografar(driver, 'documento-de-modelo-completado')
  })

  it('"Editar modelo" opens one of the user\'s own templates in a tab; an edit there is saved to its file', async () => {
    const { driver } = app
    const arquivo = path.join(cofre, 'Modelos', 'Meus modelos', `${MODELO.titulo}.md`)
    fs.mkdirSync(path.dirname(arquivo), { recursive: true })
    fs.writeFileSync(arquivo, '# Declaração\n\nDeclaro que {{paciente.nome}} esteve aqui.\n')
    await abrirNovoDocumento('Bruno Reis')
    // The platform's template of the same title is the other row; the button shows while the
    // pointer is over its row: a click from the page itself.
    const editar = await esperar(
      () =>
        driver.executeScript(
          `const linha = [...document.querySelectorAll('[role="dialog"] .group')].find(
             (l) => l.querySelector('.font-medium')?.textContent === arguments[0] && l.textContent.includes('Meus modelos'))
           return linha && [...linha.querySelectorAll('button')].find((b) => b.textContent === 'Editar modelo')`,
          MODELO.titulo,
        ),
      '"Editar modelo" of the user\'s template',
    )
    await driver.executeScript('arguments[0].click()', editar)
    await achar(driver, `Modelo: ${MODELO.titulo}`, '.dv-tab .dv-default-tab-content')
    await esperar(
      async () => (await driver.executeScript(`return ${EDITOR}?.textContent`)) === 'DeclaraçãoDeclaro que {{paciente.nome}} esteve aqui.',
      'the template\'s text in the tab',
    )
    await driver.executeScript(`const editavel = ${EDITOR}
      editavel.focus()
      const faixa = document.createRange()
      const paragrafos = editavel.querySelectorAll(":scope > p")
      faixa.selectNodeContents(paragrafos[paragrafos.length - 1])
      faixa.collapse(false)
      getSelection().removeAllRanges()
      getSelection().addRange(faixa)`)
    await driver.actions().sendKeys(' Assinado.').perform()
    await esperar(
      () => fs.readFileSync(arquivo, 'utf8') === '# Declaração\n\nDeclaro que {{paciente.nome}} esteve aqui. Assinado.\n',
      'the edit saved to the template\'s file',
    )
  })
})
