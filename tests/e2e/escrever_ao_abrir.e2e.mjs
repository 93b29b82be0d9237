// A document the user has just made takes the keys as soon as it is on screen, with the caret where
// they write next, and so does a document window as it opens: each way is made with real clicks,
// "Teste" is typed with real keys at once once the new text is shown, and the saved file is read
// from disk.

import assert from 'node:assert/strict'
import fs from 'node:fs'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import {
  MOSTRADO,
  achar,
  clicarAte,
  clicarReal,
  esperar,
  fecharComoGerenciador,
  idDaJanelaX,
  meioDoMostrado,
  moverReal,
  rotuloPorSha256sum,
  xdotool,
} from './apoio.mjs'
import { BIA, CARTA, MEU, abrirNaBia } from './pagina_da_bia.mjs'

const SESSAO = `${BIA}/Sessões/2024-05-01`
const MEUS = path.dirname(MEU)
const TOKEN = 'token-de-escrever-ao-abrir'
// The platform has the patient's name, not the purpose: a document made from it keeps that field
// to fill.
const MODELO = {
  id: 'dec',
  titulo: 'Declaração de comparecimento',
  base: 'Declarações',
  nota: '',
  texto: '# Declaração\n\nDeclaro que {{paciente.nome}} compareceu. Finalidade: {{finalidade}}.\n',
}
const DIGITADO = 'Teste'

describe('a document just made takes the keys typed once it is on screen', () => {
  let app
  let cofre
  let encerrar
  before(async () => {
    ;({ app, cofre, encerrar } = await abrirNaBia({
      prefixo: 'e2e-escrever-',
      token: TOKEN,
      modelo: MODELO,
      preparar: (pasta) => fs.mkdirSync(path.join(pasta, SESSAO), { recursive: true }),
    }))
  })
  after(() => encerrar?.())

  const clicarEm = async (texto, seletor) => clicarReal('main', await meioDoMostrado(app.driver, texto, seletor))
  const dialogoAberto = () => app.driver.executeScript(`return !!document.querySelector('[role="dialog"]')`)
  // The new-document dialog, opened by a real click, made again should the web view miss it; its
  // templates listed, so that its buttons no longer move as the list comes.
  async function abrirDialogo() {
    await clicarAte(() => clicarEm('+ Documento', 'button'), dialogoAberto, 'the new-document dialog', 10_000, 3)
    await achar(app.driver, MODELO.titulo, '[role="dialog"] .font-medium')
  }
  // A template's row button, shown while the pointer is over the row.
  async function botaoDoModelo(titulo, botao) {
    moverReal('main', await meioDoMostrado(app.driver, titulo, '[role="dialog"] .font-medium'))
    await clicarEm(botao, '[role="dialog"] button')
  }
  const documentos = (pasta) => fs.readdirSync(path.join(cofre, pasta)).filter((n) => n.endsWith('.md'))
  const ler = (relativo) => fs.readFileSync(path.join(cofre, relativo), 'utf8')
  // Whether an editor shown in the current window holds `trecho`.
  const textoMostrado = (trecho) =>
    app.driver.executeScript(
      `${MOSTRADO}
       return [...document.querySelectorAll('.ProseMirror')].some((e) => mostrado(e) && e.textContent.includes(arguments[0]))`,
      trecho,
    )

  // A choice of the new-document dialog, the dialog opened first.
  const noDialogo = (escolher) => async () => {
    await abrirDialogo()
    await escolher()
  }
  // Each way: its clicks, the folder where it makes its file, a text of the new document to wait
  // for on screen, and the file once "Teste" is typed, from the file as made.
  const MANEIRAS = [
    [
      '"Documento em branco": the line after its heading',
      noDialogo(() => clicarEm('Documento em branco', '[role="dialog"] button')),
      BIA,
      'Anotações',
      (feito) => (assert.equal(feito, '# Anotações\n\n'), '# Anotações\n\nTeste\n'),
    ],
    [
      "the maker's template: the field left to fill, which the keys replace, highlighted",
      noDialogo(() => clicarEm(MODELO.titulo, '[role="dialog"] .font-medium')),
      BIA,
      'Declaro que',
      (feito) => {
        const campo = /==\\?\[preencher: finalidade\\?\]==/
        assert.match(feito, campo)
        return feito.replace(campo, '==Teste==')
      },
    ],
    [
      "the user's own template, its fields all filled: the start of its text",
      noDialogo(() => clicarEm('Recibo', '[role="dialog"] .font-medium')),
      BIA,
      'Recebi de',
      (feito) => feito.replace(/^# /, '# Teste'),
    ],
    [
      '"Copiar e editar" of the maker\'s template: the start of the copy',
      noDialogo(() => botaoDoModelo(MODELO.titulo, 'Copiar e editar')),
      MEUS,
      'Declaro que',
      (feito) => feito.replace(/^# /, '# Teste'),
    ],
    [
      '"+ Novo modelo", a name, "Criar e editar": the start of the new template',
      noDialogo(async () => {
        await clicarEm('+ Novo modelo', '[role="dialog"] button')
        await esperar(() => app.driver.executeScript(`return document.activeElement?.placeholder?.startsWith('Nome do modelo')`), 'the name field')
        xdotool('type', '--delay', 40, 'Atestado escolar')
        await esperar(() => app.driver.executeScript(`return document.activeElement?.value === 'Atestado escolar'`), 'the name typed')
        await clicarEm('Criar e editar', '[role="dialog"] button')
      }),
      MEUS,
      'Escreva aqui o seu modelo.',
      // Only the heading is compared: the editor writes the rest of the skeleton in its own form
      // (an underscore escaped).
      (_feito, salvo) => salvo.split('\n')[0] === '# TesteAtestado escolar',
    ],
    [
      '"+ Evolução" on a session of the patient\'s page: the line after its heading',
      () => clicarEm('+ Evolução', 'button'),
      SESSAO,
      'Evolução · 01/05/2024',
      (feito) => (assert.equal(feito, '# Evolução · 01/05/2024\n\n'), '# Evolução · 01/05/2024\n\nTeste\n'),
    ],
  ]

  for (const [maneira, escolher, pasta, trecho, esperado] of MANEIRAS) {
    it(maneira, async () => {
      const antes = documentos(pasta)
      try {
        await escolher()
        await esperar(() => textoMostrado(trecho), 'the new document on screen')
        // Made before its tab opened: read in the moment before the keys.
        const novos = documentos(pasta).filter((n) => !antes.includes(n))
        const relativo = `${pasta}/${novos[0]}`
        const feito = novos.length === 1 ? ler(relativo) : null
        xdotool('type', '--delay', 40, DIGITADO)
        assert.equal(novos.length, 1, `new files in ${pasta}: ${novos}`)
        await conferirSalvo(relativo, feito, esperado)
      } finally {
        await fecharAsNovas()
      }
    })
  }

  it('"Editar modelo" of one of the user\'s templates: the start of its text', async () => {
    const feito = ler(MEU)
    await abrirDialogo()
    await botaoDoModelo('Recibo', 'Editar modelo')
    await esperar(() => textoMostrado('Recebi de'), 'the template on screen')
    xdotool('type', '--delay', 40, DIGITADO)
    try {
      await conferirSalvo(MEU, feito, (f) => f.replace(/^# /, '# Teste'))
    } finally {
      await fecharAsNovas()
    }
  })

  it('"Nova janela" on a tab: the document window takes the keys at the start of its text', async () => {
    const { driver } = app
    const feito = ler(CARTA)
    await clicarEm('Carta', '[title="Carta.md (clique duplo para renomear)"]')
    await esperar(() => textoMostrado('Texto da carta.'), 'Carta in a tab')
    const principal = await driver.getWindowHandle()
    await clicarEm('Nova janela', 'button')
    const rotulo = rotuloPorSha256sum(CARTA)
    // As a window manager gives a new window the keyboard once it is mapped.
    const id = await esperar(() => idDaJanelaX(rotulo), "Carta's window")
    xdotool('windowfocus', '--sync', id)
    await esperar(async () => {
      for (const alca of await driver.getAllWindowHandles()) {
        await driver.switchTo().window(alca)
        if ((await driver.getCurrentUrl()).includes('doc=')) return true
      }
      return false
    }, "Carta's window for the driver")
    await esperar(() => textoMostrado('Texto da carta.'), 'Carta on screen in its window')
    xdotool('type', '--delay', 40, DIGITADO)
    try {
      await conferirSalvo(CARTA, feito, (f) => f.replace(/^# /, '# Teste'))
    } finally {
      fecharComoGerenciador(rotulo)
      await driver.switchTo().window(principal)
      await esperar(async () => (await driver.getAllWindowHandles()).length === 1, "Carta's window closed")
      xdotool('windowfocus', '--sync', idDaJanelaX('main'))
    }
  })

  // The keys shown in the document, then its file as `esperado` says from the file as made
  // (`feito`): a text to be equal to, or, given the saved text too, whether it is right.
  async function conferirSalvo(relativo, feito, esperado) {
    await esperar(() => textoMostrado(DIGITADO), 'the keys in the new text', 30_000).catch(async (falha) => {
      const foco = await app.driver.executeScript(`const e = document.activeElement; return e && (e.tagName + ' ' + e.className).trim()`)
      falha.message += `; the focus on ${foco}; the file reads ${JSON.stringify(ler(relativo))}`
      throw falha
    })
    let ultimo
    await esperar(() => {
      ultimo = ler(relativo)
      const conta = esperado(feito, ultimo)
      return typeof conta === 'string' ? ultimo === conta : conta
    }, 'the keys saved where the user writes next').catch((falha) => {
      falha.message += `; the file reads ${JSON.stringify(ultimo)}`
      throw falha
    })
  }

  // Every tab but the patient's page closed, so that the page is in front for the next case and a
  // case that failed leaves nothing over it.
  async function fecharAsNovas() {
    const pagina = '👤 Bia Lima'
    await app.driver.executeScript(
      `for (const aba of document.querySelectorAll('.dv-tab')) {
         if (aba.textContent.trim() !== arguments[0]) aba.querySelector('.dv-default-tab-action')?.click()
       }`,
      pagina,
    )
    await esperar(
      async () => JSON.stringify(await app.driver.executeScript(`return [...document.querySelectorAll('.dv-tab')].map((a) => a.textContent.trim())`)) === JSON.stringify([pagina]),
      'only the patient\'s page open',
    )
  }
})
