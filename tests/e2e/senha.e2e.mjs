// The vault's password from the main window, on the real application: protecting it from the
// settings, the recovery code shown once, locking, opening with the password and with the
// recovery code, changing the password and taking it away. Screenshots go to build/e2e.

import assert from 'node:assert/strict'
import fs from 'node:fs'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import { Key } from 'selenium-webdriver'
import { BUILD, achar, campo, esperar, existe, fotografar, iniciarApp, removerPasta } from './apoio.mjs'

const FORMA_DO_CODIGO = /^([A-HJ-NP-Z2-9]{4}-){5}[A-HJ-NP-Z2-9]{4}$/
const MAGICA = Buffer.from('QNCOFRE1')

// Every regular file under `pasta`, at any depth.
function arquivos(pasta) {
  return fs.readdirSync(pasta, { recursive: true, withFileTypes: true })
    .filter((e) => e.isFile())
    .map((e) => path.join(e.parentPath, e.name))
}
const cifrados = (pasta) => arquivos(pasta).filter((a) => fs.readFileSync(a).subarray(0, MAGICA.length).equals(MAGICA))

// The red lines of the page: the lock screen's, and the dialog's, which is drawn over the whole
// window, outside the root.
const linhaDeErro = (driver) =>
  driver.executeScript("return [...document.querySelectorAll('.text-red-700')].map((e) => e.textContent).join('|')")
const dialogo = (driver) =>
  driver.executeScript("return document.querySelector('[role=dialog] h2')?.textContent ?? null")
// What has the keyboard's focus: a button's text, a field's placeholder or "caixa" for a tick box,
// and whether it lies inside the dialog.
const foco = (driver) =>
  driver.executeScript(`const e = document.activeElement
    const nome = e.type === 'checkbox' ? 'caixa' : e.placeholder || e.textContent.trim()
    return e.closest('[role=dialog]') ? nome : 'fora: ' + (nome || e.tagName)`)
async function tab(driver, vezes = 1, shift = false) {
  const passos = []
  for (let i = 0; i < vezes; i++) {
    const acoes = driver.actions()
    await (shift ? acoes.keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT) : acoes.sendKeys(Key.TAB)).perform()
    passos.push(await foco(driver))
  }
  return passos
}
const botaoDesligado = (driver, texto) =>
  driver.executeScript(
    "return [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === arguments[0]).disabled",
    texto,
  )

async function digitar(driver, placeholder, texto) {
  const elemento = await campo(driver, placeholder)
  await elemento.clear()
  await elemento.sendKeys(texto)
}

describe('the vault password from the main window', () => {
  const SENHA = 'senha do cofre 1'
  const RECUPERADA = 'nova senha depois do código'
  const TROCADA = 'terceira senha boa'
  let app
  let raiz
  let cofre
  let codigo
  before(async () => {
    raiz = fs.mkdtempSync(path.join(BUILD, 'e2e-senha-'))
    cofre = path.join(raiz, 'Cofre')
    fs.mkdirSync(path.join(cofre, 'Pacientes', 'Maria Souza'), { recursive: true })
    fs.mkdirSync(path.join(cofre, 'Encerrados'))
    fs.writeFileSync(path.join(cofre, 'Pacientes', 'Maria Souza', '2024-03-05 Evolução.md'), '# Evolução\n\nSessão boa.\n')
    app = await iniciarApp({ config: { pasta_cofre: cofre }, disco: '1' })
    await achar(app.driver, 'protótipo 0.1.0', 'span')
  })
  after(async () => {
    await app?.encerrar()
    removerPasta(raiz)
  })

  const trancar = async () => {
    await (await achar(app.driver, '🔒 Trancar')).click()
    await achar(app.driver, '🔒 Ruzud trancado', 'h1')
  }

  it('the protect dialog: its texts, "Proteger" only after "Entendi", the length and mismatch texts', async () => {
    assert.equal(await existe(app.driver, '🔒 Trancar', 'button'), false)
    await (await achar(app.driver, '⚙')).click()
    await (await achar(app.driver, 'Proteger com senha…')).click()
    await esperar(async () => (await dialogo(app.driver)) === 'Proteger o cofre com senha', 'the dialog')
    assert.equal(await existe(app.driver, 'Endereço do painel', 'label'), false)
    await fotografar(app.driver, 'dialogo-proteger')
    assert.equal(await botaoDesligado(app.driver, 'Proteger'), true)
    // The keyboard stays in the dialog: Tab from its last control (here "Cancelar", since
    // "Proteger" is off) goes to the first, Shift+Tab from the first to the last.
    assert.equal(await foco(app.driver), 'Senha (mínimo 10 caracteres)')
    const SENHA_NOVA = 'Senha (mínimo 10 caracteres)'
    assert.deepEqual(await tab(app.driver, 5), ['Repita a senha', 'Cancelar', '✕', 'caixa', SENHA_NOVA])
    assert.deepEqual(await tab(app.driver, 4, true), ['caixa', '✕', 'Cancelar', 'Repita a senha'])
    await (await achar(app.driver, 'Entendi. Se eu perder a senha e o código de recuperação, os documentos não podem ser recuperados.', 'label')).click()
    assert.equal(await botaoDesligado(app.driver, 'Proteger'), false)
    // A click on the darkened layer takes the focus from the dialog; Tab brings it back.
    await app.driver.actions().move({ x: 5, y: 5 }).click().perform()
    assert.equal(await dialogo(app.driver), 'Proteger o cofre com senha')
    assert.deepEqual(await tab(app.driver, 6), ['✕', 'caixa', SENHA_NOVA, 'Repita a senha', 'Cancelar', 'Proteger'])
    assert.deepEqual(await tab(app.driver), ['✕'])
    await fotografar(app.driver, 'dialogo-proteger-teclado')

    const casos = [
      ['123456789', '123456789', 'A senha precisa ter pelo menos 10 caracteres.'],
      ['1234567890', '1234567891', 'As duas senhas não são iguais.'],
    ]
    for (const [nova, repetida, frase] of casos) {
      await digitar(app.driver, 'Senha (mínimo 10 caracteres)', nova)
      await digitar(app.driver, 'Repita a senha', repetida)
      await (await achar(app.driver, 'Proteger')).click()
      await esperar(async () => (await linhaDeErro(app.driver)) === frase, frase)
    }
    assert.equal(fs.existsSync(path.join(cofre, '.cofre-trancado.json')), false, 'nothing was sent')
  })

  it('protects, shows the recovery code once, and "Pronto" waits for "Guardei"', async () => {
    await digitar(app.driver, 'Senha (mínimo 10 caracteres)', SENHA)
    await digitar(app.driver, 'Repita a senha', SENHA)
    await (await achar(app.driver, 'Proteger')).click()
    await esperar(async () => (await dialogo(app.driver)) === 'Guarde o código de recuperação', 'the code view')
    codigo = await app.driver.executeScript("return document.querySelector('[role=dialog] .select-all').textContent")
    assert.match(codigo, FORMA_DO_CODIGO)
    assert.equal(await existe(app.driver, '✕', 'button'), false)
    assert.equal(await botaoDesligado(app.driver, 'Pronto'), true)
    // The only control on offer is the tick: the keyboard stays on it.
    assert.deepEqual(await tab(app.driver, 2), ['caixa', 'caixa'])
    await fotografar(app.driver, 'dialogo-codigo')
    await (await achar(app.driver, 'Guardei o código em lugar seguro.', 'label')).click()
    assert.equal(await botaoDesligado(app.driver, 'Pronto'), false)
    await (await achar(app.driver, 'Pronto')).click()
    await esperar(async () => (await dialogo(app.driver)) === null, 'the dialog to close')
    await achar(app.driver, '🔒 Trancar')
    assert.ok(cifrados(cofre).length >= 1, 'the vault files are encrypted')
  })

  it('"🔒 Trancar" shows the lock screen; a wrong password is refused, the right one opens', async () => {
    await trancar()
    assert.equal(await existe(app.driver, '🔒 Trancar', 'button'), false)
    await fotografar(app.driver, 'tela-trancada')
    await digitar(app.driver, 'Senha do cofre', 'senha errada 123')
    await (await achar(app.driver, 'Abrir o cofre')).click()
    await esperar(async () => (await linhaDeErro(app.driver)) === 'Senha incorreta.', 'the refusal')
    await fotografar(app.driver, 'tela-trancada-erro')
    // The refused password is selected in its focused field: typing replaces it at once.
    const selecao = await app.driver.executeScript(
      'const e = document.activeElement; return [e.placeholder, e.selectionStart, e.selectionEnd, e.value.length]',
    )
    assert.deepEqual(selecao, ['Senha do cofre', 0, 'senha errada 123'.length, 'senha errada 123'.length])
    await app.driver.actions().sendKeys(SENHA, Key.ENTER).perform()
    await achar(app.driver, '🔒 Trancar')
    assert.equal(await existe(app.driver, '🔒 Ruzud trancado'), false)
  })

  it('the recovery code typed in lower case with spaces opens with a new password', async () => {
    await trancar()
    await (await achar(app.driver, 'Esqueci a senha')).click()
    await digitar(app.driver, 'XXXX-XXXX-XXXX-XXXX-XXXX-XXXX', codigo.toLowerCase().replaceAll('-', ' '))
    await digitar(app.driver, 'Senha nova (mínimo 10 caracteres)', RECUPERADA)
    await digitar(app.driver, 'Repita a senha nova', RECUPERADA)
    await fotografar(app.driver, 'tela-trancada-codigo')
    await (await achar(app.driver, 'Abrir o cofre')).click()
    await achar(app.driver, '🔒 Trancar')
    await trancar()
    await digitar(app.driver, 'Senha do cofre', RECUPERADA)
    await (await achar(app.driver, 'Abrir o cofre')).click()
    await achar(app.driver, '🔒 Trancar')
  })

  it('changes the password from the lock screen’s settings', async () => {
    await trancar()
    await (await achar(app.driver, '⚙')).click()
    await (await achar(app.driver, 'Trocar senha…')).click()
    await esperar(async () => (await dialogo(app.driver)) === 'Trocar a senha do cofre', 'the dialog')
    await digitar(app.driver, 'Senha atual', RECUPERADA)
    await digitar(app.driver, 'Senha nova (mínimo 10 caracteres)', TROCADA)
    await digitar(app.driver, 'Repita a senha', TROCADA)
    await fotografar(app.driver, 'dialogo-trocar')
    await (await achar(app.driver, 'Trocar senha')).click()
    await esperar(async () => (await dialogo(app.driver)) === null, 'the dialog to close')
    await digitar(app.driver, 'Senha do cofre', TROCADA)
    await (await achar(app.driver, 'Abrir o cofre')).click()
    await achar(app.driver, '🔒 Trancar')
  })

  it('taking the password away leaves no encrypted file', async () => {
    await (await achar(app.driver, '⚙')).click()
    await (await achar(app.driver, 'Tirar a senha…')).click()
    await esperar(async () => (await dialogo(app.driver)) === 'Tirar a senha do cofre', 'the dialog')
    await digitar(app.driver, 'Senha atual', 'não é esta senha')
    await (await achar(app.driver, 'Tirar a senha')).click()
    await esperar(async () => (await linhaDeErro(app.driver)) === 'Senha incorreta.', 'the refusal')
    await fotografar(app.driver, 'dialogo-remover')
    await digitar(app.driver, 'Senha atual', TROCADA)
    await (await achar(app.driver, 'Tirar a senha')).click()
    await esperar(async () => (await dialogo(app.driver)) === null, 'the dialog to close')
    assert.equal(await existe(app.driver, '🔒 Trancar', 'button'), false)
    assert.deepEqual(cifrados(cofre), [])
    assert.equal(fs.existsSync(path.join(cofre, '.cofre-trancado.json')), false)
    // The patient's folder gets its name back (the core may add a suffix); the document its text.
    const [documento] = arquivos(path.join(cofre, 'Pacientes')).filter((a) => a.endsWith('/2024-03-05 Evolução.md'))
    assert.match(path.basename(path.dirname(documento)), /^Maria Souza/)
    assert.equal(fs.readFileSync(documento, 'utf8'), '# Evolução\n\nSessão boa.\n')
  })
})

describe('a damaged patient record never keeps the user out', () => {
  const SENHA = 'senha do cofre 2'
  let app
  let raiz
  let cofre
  before(async () => {
    raiz = fs.mkdtempSync(path.join(BUILD, 'e2e-registro-'))
    cofre = path.join(raiz, 'Cofre')
    for (const [pasta, documento] of [['Maria Souza (2024-03)', '2024-03-05 Evolução.md'], ['João Lima (2024-04)', '2024-04-01 Anamnese.md']]) {
      fs.mkdirSync(path.join(cofre, 'Pacientes', pasta), { recursive: true })
      fs.writeFileSync(path.join(cofre, 'Pacientes', pasta, documento), `# ${documento}\n`)
    }
    fs.mkdirSync(path.join(cofre, 'Encerrados'))
    app = await iniciarApp({ config: { pasta_cofre: cofre }, disco: '1' })
    await achar(app.driver, 'protótipo 0.1.0', 'span')
  })
  after(async () => {
    await app?.encerrar()
    removerPasta(raiz)
  })

  it('the lock screen opens a vault with an unreadable record, which stays byte for byte', async () => {
    const protecao = await app.invocar('proteger_com_senha', { senha: SENHA })
    assert.match(protecao.ok ?? protecao.erro, FORMA_DO_CODIGO)
    await app.driver.navigate().refresh()  // the window asks the core for the new state
    await (await achar(app.driver, '🔒 Trancar')).click()
    await achar(app.driver, '🔒 Ruzud trancado', 'h1')

    // One record one bit off, so that it no longer opens; a patient copied in while locked.
    const [danificada, intacta] = fs.readdirSync(path.join(cofre, 'Pacientes')).sort()
    const registro = path.join(cofre, 'Pacientes', danificada, '.cofre.json')
    const bytes = fs.readFileSync(registro)
    bytes[40] ^= 1
    fs.writeFileSync(registro, bytes)
    fs.mkdirSync(path.join(cofre, 'Pacientes', 'Ana Reis (2024-06)'))
    fs.writeFileSync(path.join(cofre, 'Pacientes', 'Ana Reis (2024-06)', 'nota.md'), 'nota da Ana')

    await digitar(app.driver, 'Senha do cofre', SENHA)
    await (await achar(app.driver, 'Abrir o cofre')).click()
    await achar(app.driver, '🔒 Trancar')
    assert.equal(await existe(app.driver, '🔒 Ruzud trancado'), false)
    assert.equal(await linhaDeErro(app.driver), '')
    assert.equal((await app.invocar('estado')).ok.senha, 'aberto')

    assert.deepEqual(fs.readFileSync(registro), bytes, 'the unreadable record is untouched')
    const pastas = fs.readdirSync(path.join(cofre, 'Pacientes')).sort()
    assert.equal(pastas.length, 3)
    assert.ok(pastas.includes(danificada) && pastas.includes(intacta), pastas.join(', '))
    const nova = pastas.find((p) => p !== danificada && p !== intacta)
    assert.match(nova, /^Paciente \d{4} \(2024-06\)$/)
    assert.ok(cifrados(path.join(cofre, 'Pacientes', nova)).length === 2, 'the copied patient is sealed')
    const nomes = (await app.invocar('pacientes_cofre')).ok.map((p) => p.nome)
    assert.ok(nomes.includes('Ana Reis') && nomes.includes(danificada), nomes.join(', '))
  })
})
