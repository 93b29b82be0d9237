// The invoices screen in the real application's panel window, against the fake platform and the
// stand-in national NFS-e API (which verifies every signed document with xmlsec1): the company
// data saved, the A1 certificate chosen through the system's file dialog (answered by the
// automation queue), three payments issued in one run, a run stopped by a failing payment, a note
// cancelled, the portal link handed to the system browser, and issuing refused once the
// certificate is forgotten; and, in a program of its own, the certificate chosen in the real open
// dialog with real keys. Screenshots of each tab and of the cancel dialog go to build/e2e.

import assert from 'node:assert/strict'
import { execFileSync, spawn } from 'node:child_process'
import path from 'node:path'
import readline from 'node:readline'
import { after, before, describe, it } from 'node:test'
import { Key } from 'selenium-webdriver'
import { APLICACAO, BUILD, RAIZ, achar, digitarCaminho, esperar, existe, focarDialogo, textosVisiveis } from './apoio.mjs'
import { abrirPainel } from './painel_apoio.mjs'

const SENHA_PFX = 'senha-de-teste' // tests/nacional/pki_de_teste.py
const CNPJ_DO_CERTIFICADO = '12.345.678/0001-95'
const SEM_CERTIFICADO = 'Escolha o certificado digital (A1) da empresa antes de emitir.'
const JUSTIFICATIVA = 'Cobrança errada' // 15 characters
const CHAVE_DE_PRODUCAO = '2304400212345678000195000000000000000000000000001'.padEnd(50, '7')

const pagamento = (n, cpf) => ({
  cobranca_id: `0f0e0d0c-0b0a-4909-8807-06050403020${n}`,
  pago_em: `2026-03-0${n}`,
  tomador: `Pagante ${n}`,
  paciente: `Paciente ${n}`,
  tomador_cpf: cpf,
  valor: 100 + n,
})
const PRIMEIROS = [pagamento(1, '123.456.789-09'), pagamento(2, '98765432100'), pagamento(3, '111.444.777-35')]
const SEGUNDOS = [pagamento(4, '529.982.247-25'), pagamento(5, '39053344705'), pagamento(6, '453.178.287-91')]
const NOTA_DE_PRODUCAO = {
  id: 'b1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d', emitida_em: '2026-02-10', numero: '900', ambiente: 1,
  paciente: 'Paciente antigo', valor: 90, situacao: 'emitida', cancelada_em: null, chave_acesso: CHAVE_DE_PRODUCAO,
}

// The stand-in national API as a child, with the shared test certificates in build/pki-nfse.
async function iniciarNacional() {
  const processo = spawn('python3', [path.join(RAIZ, 'tests', 'nacional', 'nacional_falso.py'), '--pasta', path.join(BUILD, 'pki-nfse')], {
    stdio: ['pipe', 'pipe', 'inherit'],
  })
  const linha = await readline.createInterface({ input: processo.stdout })[Symbol.asyncIterator]().next()
  const { base, controle, pasta } = JSON.parse(linha.value)
  const controlar = async (rota, corpo) => {
    const resposta = await fetch(`${controle}/${rota}`, corpo === undefined ? {} : { method: 'POST', body: JSON.stringify(corpo) })
    if (resposta.status !== 200) throw new Error(`national /${rota} answered ${resposta.status}`)
    return resposta.json()
  }
  return { base, pasta, controlar, parar: () => processo.stdin.end() }
}

// "YYYY-MM-DD" of notAfter as the openssl command reads it.
function validadePeloOpenssl(pem) {
  const fim = execFileSync('openssl', ['x509', '-noout', '-enddate', '-in', pem], { encoding: 'utf8' }).trim().replace('notAfter=', '')
  return new Date(fim).toISOString().slice(0, 10)
}

const hojeEmFortaleza = () => new Intl.DateTimeFormat('en-CA', { timeZone: 'America/Fortaleza' }).format(new Date())
const mostrar = (data) => `${data.slice(8, 10)}/${data.slice(5, 7)}/${data.slice(0, 4)}`

function esquecerSenhaDoCertificado() {
  try {
    execFileSync('secret-tool', ['clear', 'service', APLICACAO.identificador + '.nfse', 'user', 'certificado-a1'])
  } catch {
    // nothing stored
  }
}

describe('the invoices screen', () => {
  let painel
  let driver
  let nacional

  // The control labelled `rotulo` (its label's `for`).
  const campoRotulado = (rotulo) =>
    esperar(
      () =>
        driver.executeScript(
          `const rotulo = [...document.querySelectorAll('label')].find((l) => l.textContent.trim() === arguments[0] && l.getClientRects().length > 0)
           return rotulo ? document.getElementById(rotulo.htmlFor) : null`,
          rotulo,
        ),
      `the field ${rotulo}`,
    )
  const escrever = async (rotulo, texto) => {
    const campo = await campoRotulado(rotulo)
    await campo.sendKeys(Key.chord(Key.CONTROL, 'a'), Key.BACK_SPACE)
    if (texto) await campo.sendKeys(texto)
  }
  const aba = async (nome) => (await achar(driver, nome, '[role=tab]')).click()
  const clicar = async (texto, seletor = 'button') => (await achar(driver, texto, seletor)).click()
  const aparece = (texto, seletor = '*') => esperar(() => existe(driver, texto, seletor), JSON.stringify(texto))
  // The shown rows of the visible table, each as its cells' texts.
  const linhas = () =>
    driver.executeScript(
      `return [...document.querySelectorAll('tbody tr')].filter((l) => l.getClientRects().length > 0)
         .map((l) => [...l.cells].map((c) => c.innerText.trim()))`,
    )
  const linhaDe = async (texto) => (await linhas()).find((l) => l.some((c) => c.includes(texto)))
  const botaoDaLinha = async (texto, botao) =>
    driver.executeScript(
      `const linha = [...document.querySelectorAll('tbody tr')].find((l) => l.getClientRects().length > 0 && l.innerText.includes(arguments[0]))
       return [...(linha?.querySelectorAll('button') ?? [])].find((b) => b.textContent.trim() === arguments[1]) ?? null`,
      texto,
      botao,
    )
  const nacionalPosts = async () => (await nacional.controlar('registro')).filter((p) => p.metodo === 'POST')
  const fotografarNasDuas = async (nome) => {
    await painel.fotografar(nome)
    await painel.largura(760)
    await painel.fotografar(nome + '-estreita')
    await painel.largura(1280)
  }

  before(async () => {
    esquecerSenhaDoCertificado()
    nacional = await iniciarNacional()
    painel = await abrirPainel({
      preparar: (plataforma) => plataforma.controlar('nfse', { config: null, pendentes: PRIMEIROS, emitidas: [NOTA_DE_PRODUCAO] }),
      ambiente: { COFRE_AUTOMACAO_NFSE_BASE: nacional.base, COFRE_AUTOMACAO_NFSE_CA: path.join(nacional.pasta, 'raiz.pem') },
    })
    driver = painel.driver
    await painel.largura(1280)
    await painel.ir('Notas fiscais')
  })
  after(async () => {
    await painel?.encerrar()
    nacional?.parar()
    esquecerSenhaDoCertificado()
  })

  it('opens on the company data, shows the platform refusing a save, then saves the form in order', async () => {
    await aparece('Dados da empresa para a nota', 'h2')
    await aba('Dados da empresa')
    await escrever('CNPJ', '12.345.678/0001-9')
    await escrever('Razão social', 'Clínica Exemplo Ltda')
    await escrever('Código IBGE do município', '2304400123')
    await fotografarNasDuas('notas-dados-da-empresa')
    await painel.limparRegistro()
    await clicar('Salvar')
    await aparece('CNPJ inválido.', '[role=alert]')
    await escrever('CNPJ', CNPJ_DO_CERTIFICADO)
    await clicar('Salvar')
    await aparece('Salvo.', '[role=status]')
    const puts = (await painel.pedidos()).filter((p) => p.metodo === 'PUT')
    assert.equal(puts.length, 2)
    assert.equal(puts[1].alvo, '/api/v1/nfse/config')
    // Keys in the form's order, the regime and environment as numbers, issuing as a flag, the
    // CNPJ as typed and the municipality cut at 7 digits by the field.
    assert.equal(
      puts[1].texto,
      JSON.stringify({
        ativo: true, ambiente: 2, cnpj: CNPJ_DO_CERTIFICADO, razao_social: 'Clínica Exemplo Ltda', inscricao_municipal: '',
        municipio_ibge: '2304400', op_simples: 3, cod_trib_nacional: '041601', cod_trib_municipal: '', cod_nbs: '',
        aliquota_simples: '', descricao: 'Serviços de psicologia prestados nos dias {datas}.', serie: '1', proximo_ndps: '1',
        desde: hojeEmFortaleza(),
      }),
    )
    await aparece('Modo de teste (produção restrita): as notas emitidas aqui não valem. Quando tudo estiver certo, troque para produção em "Dados da empresa".')
  })

  it('chooses the A1 file through the system dialog: a wrong password stays in the dialog, the right one fills the card', async () => {
    await aba('A emitir (3)')
    await aparece('Nenhum certificado escolhido. Ele fica só neste computador; a senha vai para o cofre de senhas do sistema.', 'p')
    const arquivo = path.join(nacional.pasta, 'cliente.pfx')
    await clicar('Escolher certificado (.pfx)')
    await escrever('Senha do certificado', 'errada')
    painel.app.responder(arquivo)
    await clicar('Escolher o arquivo .pfx')
    await esperar(async () => (await textosVisiveis(driver, 'dialog [role=alert]')).length === 1, 'the refusal in the dialog')
    assert.match((await textosVisiveis(driver, 'dialog [role=alert]'))[0], /^Não consegui abrir o certificado/)
    await escrever('Senha do certificado', SENHA_PFX)
    painel.app.responder(arquivo)
    await clicar('Escolher o arquivo .pfx')
    const validade = mostrar(validadePeloOpenssl(path.join(nacional.pasta, 'cliente.pem')))
    await aparece(`CLINICA EXEMPLO LTDA · ${CNPJ_DO_CERTIFICADO} · válido até ${validade}`, 'p')
    assert.equal(painel.app.respostasPendentes(), 0)
    // The company's CNPJ was saved punctuated: the same digits, so no warning.
    assert.equal(await existe(driver, 'Esse certificado é de outro CNPJ', '[role=alert]'), false)
    assert.deepEqual(await textosVisiveis(driver, '[role=alert]'), [])
  })

  it('issues three payments in one run, each DPS verified by the national API, and lists them with their numbers', async () => {
    await fotografarNasDuas('notas-a-emitir')
    await clicar('Emitir as 3')
    await aparece('Tudo em dia.', 'p')
    const posts = await nacionalPosts()
    assert.equal(posts.length, 3)
    assert.deepEqual(posts.map((p) => p.erro), [null, null, null]) // signature checked with xmlsec1
    const emitidas = await nacional.controlar('emitidas')
    assert.equal(emitidas.length, 3)
    const { resultados } = await painel.plataforma.controlar('nfse')
    assert.deepEqual(resultados.map((r) => r.corpo.ok), [true, true, true])
    await aba('Emitidas')
    for (const [i, nota] of emitidas.entries()) {
      const linha = await linhaDe(`Paciente ${i + 1}`)
      assert.ok(linha, `the note of Paciente ${i + 1}`)
      assert.equal(linha[1], `${nota.numero}\nteste`)
      assert.equal(linha[4], 'emitida')
    }
    await fotografarNasDuas('notas-emitidas')
  })

  it('stops a run at a failing second payment and shows its error; a national refusal comes back as the payment\'s error', async () => {
    await painel.plataforma.controlar('nfse', { pendentes: SEGUNDOS })
    await painel.plataforma.controlar('resposta', {
      caminho: `/api/v1/nfse/dps/${SEGUNDOS[1].cobranca_id}`, metodo: 'POST', status: 422, vezes: 1,
      tipo: 'application/json', corpo: JSON.stringify({ mensagem: 'O tomador não tem endereço cadastrado.' }),
    })
    // Another screen and back: the screen loads its lists afresh.
    await clicar('Agenda', 'nav a')
    await esperar(async () => (await painel.titulo()) !== 'Notas fiscais', 'another screen')
    await painel.ir('Notas fiscais')
    await painel.limparRegistro()
    const antes = (await nacionalPosts()).length
    await clicar('Emitir as 3')
    await aparece('O tomador não tem endereço cadastrado.', 'p')
    await esperar(async () => !(await linhaDe('Pagante 4')), 'the issued payment to leave the list')
    assert.equal((await nacionalPosts()).length, antes + 1)
    const dps = (await painel.registro()).filter((r) => r.startsWith('POST /api/v1/nfse/dps/'))
    assert.deepEqual(dps, [`POST /api/v1/nfse/dps/${SEGUNDOS[0].cobranca_id}`, `POST /api/v1/nfse/dps/${SEGUNDOS[1].cobranca_id}`])
    const erro = await driver.executeScript(
      "return [...document.querySelectorAll('tbody p')].find((p) => p.textContent === 'O tomador não tem endereço cadastrado.').className",
    )
    assert.match(erro, /text-red-700/)
    assert.equal((await linhaDe('Pagante 6'))[1].includes('Nota'), false)

    await nacional.controlar('resposta', {
      caminho: '/nfse', metodo: 'POST', status: 400, vezes: 1,
      json: { erros: [{ Codigo: 'E0312', Descricao: 'CPF do tomador inválido', Complemento: null }] },
    })
    await (await botaoDaLinha('Pagante 5', 'Emitir')).click()
    await esperar(async () => (await botaoDaLinha('Pagante 5', 'Tentar de novo')) !== null, '"Tentar de novo" after the refusal')
    assert.match((await linhaDe('Pagante 5'))[1], /E0312.*CPF do tomador inválido/s)
  })

  it('cancels a note with a 15-character justification, which lists it as cancelled', async () => {
    await aba('Emitidas')
    const [primeira] = await nacional.controlar('emitidas')
    await (await botaoDaLinha('Paciente 1', 'Cancelar')).click()
    await aparece(`Cancelar a nota ${primeira.numero}`, 'h2')
    const cancelar = async () => achar(driver, 'Cancelar a nota', 'dialog button')
    await escrever('Justificativa (mínimo 15 caracteres)', '  ' + JUSTIFICATIVA.slice(0, 14) + '  ')
    assert.equal(await (await cancelar()).isEnabled(), false)
    await escrever('Justificativa (mínimo 15 caracteres)', '  ' + JUSTIFICATIVA + '  ')
    assert.equal(await (await cancelar()).isEnabled(), true)
    await fotografarNasDuas('notas-cancelar')
    await (await cancelar()).click()
    await aparece(`cancelada em ${mostrar(hojeEmFortaleza())}`, 'span')
    const linha = await linhaDe('Paciente 1')
    assert.equal(linha[4], `cancelada em ${mostrar(hojeEmFortaleza())}`)
    assert.equal(await botaoDaLinha('Paciente 1', 'Cancelar'), null)
    const evento = (await nacionalPosts()).at(-1)
    assert.equal(evento.alvo, `/SefinNacional/nfse/${primeira.chave}/eventos`)
    assert.equal(evento.erro, null)
    assert.match(evento.documento, new RegExp(`<xMotivo>${JUSTIFICATIVA}</xMotivo>`))
    const { canceladas } = await painel.plataforma.controlar('nfse')
    assert.equal(canceladas.length, 1)
    // The payment is back among those to issue.
    await aparece('A emitir (3)', '[role=tab]')
  })

  it('hands the portal link of a production note to the system browser', async () => {
    await aba('Emitidas')
    await clicar('Ver no portal', 'a')
    await esperar(() => painel.app.navegador.abertos().length > 0, 'the system browser')
    assert.deepEqual(painel.app.navegador.abertos(), [`https://www.nfse.gov.br/ConsultaPublica/?tpc=1&chave=${CHAVE_DE_PRODUCAO}`])
  })

  it('forgets the certificate: the card asks for one and issuing is refused with the core\'s sentence', async () => {
    await aba('A emitir (3)')
    await clicar('Esquecer')
    await aparece('Nenhum certificado escolhido. Ele fica só neste computador; a senha vai para o cofre de senhas do sistema.', 'p')
    const antes = (await nacional.controlar('registro')).length
    await (await botaoDaLinha('Pagante 6', 'Emitir')).click()
    await aparece(SEM_CERTIFICADO, 'p')
    assert.equal((await nacional.controlar('registro')).length, antes)
  })
})

// The A1 file chosen in the system's own open dialog, as a person answers it with the keyboard: the
// dialog stands over the panel window, whose page asked for it (WM_TRANSIENT_FOR); the password
// typed in the card's dialog, the file's path typed in the open dialog (its "/" opens the dialog's
// location field) and Enter fill the card with the certificate.
describe('the A1 certificate chosen in the real open dialog', () => {
  let painel
  let nacional
  const CONFIG = {
    ativo: true, ambiente: 2, cnpj: CNPJ_DO_CERTIFICADO, razao_social: 'Clínica Exemplo Ltda', inscricao_municipal: '',
    municipio_ibge: '2304400', op_simples: 3, cod_trib_nacional: '041601', cod_trib_municipal: '', cod_nbs: '',
    aliquota_simples: null, descricao: 'Serviços de psicologia prestados nos dias {datas}.', serie: '1', proximo_ndps: 1,
    desde: hojeEmFortaleza(),
  }
  before(async () => {
    esquecerSenhaDoCertificado()
    nacional = await iniciarNacional()
    painel = await abrirPainel({
      preparar: (plataforma) => plataforma.controlar('nfse', { config: CONFIG, pendentes: PRIMEIROS, emitidas: [] }),
      dialogosReais: true,
    })
    await painel.largura(1280)
    await painel.ir('Notas fiscais')
  })
  after(async () => {
    await painel?.encerrar()
    nacional?.parar()
    esquecerSenhaDoCertificado()
  })

  it('the dialog is the panel window\'s; the password, the path typed and Enter show the certificate on the card', async () => {
    const { driver } = painel
    await (await achar(driver, 'Escolher certificado (.pfx)')).click()
    const senha = await esperar(
      () =>
        driver.executeScript(
          "const r = [...document.querySelectorAll('dialog label')].find((l) => l.textContent.trim() === 'Senha do certificado'); return r && document.getElementById(r.htmlFor)",
        ),
      'the password field',
    )
    await senha.sendKeys(SENHA_PFX)
    await (await achar(driver, 'Escolher o arquivo .pfx')).click()
    await digitarCaminho(await focarDialogo('painel'), path.join(nacional.pasta, 'cliente.pfx'))
    const validade = mostrar(validadePeloOpenssl(path.join(nacional.pasta, 'cliente.pem')))
    await esperar(() => existe(driver, `CLINICA EXEMPLO LTDA · ${CNPJ_DO_CERTIFICADO} · válido até ${validade}`, 'p'), 'the certificate on the card')
    assert.deepEqual(await textosVisiveis(driver, '[role=alert]'), [])
  })
})
