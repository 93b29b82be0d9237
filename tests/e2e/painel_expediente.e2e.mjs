// The panel's working hours, blocks, rules, account security and income-tax screens in the real
// application's panel window against the fake platform, every request through the core's relay.
// Screenshots of each screen and dialog, at 1280 px and at 760 px, are kept in build/e2e.

import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import crypto from 'node:crypto'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import { Key } from 'selenium-webdriver'
import { achar, esperar, existe, textosVisiveis } from './apoio.mjs'
import { abrirPainel, PROFISSIONAL, usuarioDoPainel } from './painel_apoio.mjs'

const OUTRO = '7a1c9e52-3b64-4d0f-8e27-c5b9d1f04a83'
const SENHA = 'senha do painel 1'

// "Today" and the clinic's time zone, as the panel takes them.
const hoje = (deslocamento = 0) => {
  const d = new Date(Date.now() + deslocamento * 86_400_000)
  return new Intl.DateTimeFormat('en-CA', { timeZone: 'America/Fortaleza', year: 'numeric', month: '2-digit', day: '2-digit' }).format(d)
}
const AMANHA = hoje(1)

// RFC 6238 (HMAC-SHA1, 30 seconds, 6 digits) of a base32 key, computed here from the key the
// screen shows.
function totp(chave, instante = Date.now()) {
  const alfabeto = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567'
  let bits = ''
  for (const letra of chave.replace(/=+$/, '').toUpperCase()) bits += alfabeto.indexOf(letra).toString(2).padStart(5, '0')
  const bytes = Buffer.from(bits.match(/.{8}/g).map((b) => parseInt(b, 2)))
  const contador = Buffer.alloc(8)
  contador.writeBigUInt64BE(BigInt(Math.floor(instante / 1000 / 30)))
  const resumo = crypto.createHmac('sha1', bytes).update(contador).digest()
  const deslocamento = resumo[resumo.length - 1] & 0x0f
  return String((resumo.readUInt32BE(deslocamento) & 0x7fffffff) % 1_000_000).padStart(6, '0')
}

function meses(ano, mesAtual) {
  const mes = (n, mudar = {}) => ({
    mes: `${ano}-${String(n).padStart(2, '0')}-01`,
    receita: 0,
    receita_painel: 0,
    ajuste: 0,
    despesas_mes: 0,
    opcao: 'simplificado',
    deducoes_legais: 0,
    simplificado: 0,
    base: 0,
    imposto_tabela: 0,
    reducao: 0,
    imposto: 0,
    acumulado: 0,
    darf: null,
    vencimento: `${ano}-${String(Math.min(n + 1, 12)).padStart(2, '0')}-28`,
    darf_pago_em: null,
    saldo_despesas: 0,
    inss: 0,
    dependentes: 0,
    pensao: 0,
    ...mudar,
  })
  const comReceita = { receita: 9200, receita_painel: 9000, ajuste: 200, simplificado: 607.2, base: 8592.8, imposto_tabela: 1500.3, reducao: 312.5, imposto: 1187.8 }
  return Array.from({ length: 12 }, (_, i) => {
    const n = i + 1
    // The month before the current one is due today: the next DARF, not an overdue one.
    if (n === mesAtual - 1) return mes(n, { ...comReceita, darf: 1187.8, vencimento: hoje() })
    if (n === mesAtual - 2) return mes(n, { ...comReceita, darf: 1187.8, vencimento: hoje(-1) })
    if (n < mesAtual - 2) return mes(n, { ...comReceita, darf: 1187.8, darf_pago_em: `${ano}-${String(n + 1).padStart(2, '0')}-20` })
    return mes(n, n === mesAtual ? { receita: 4100, receita_painel: 4100 } : {})
  })
}

describe('working hours, blocks, rules, security and income tax in the panel window', () => {
  let painel
  let driver
  const ano = new Date().getFullYear()
  const mesAtual = Number(hoje().slice(5, 7))
  const usuario = usuarioDoPainel('responsavel')
  usuario.login.doisFatores = false

  before(async () => {
    painel = await abrirPainel({
      usuario,
      preparar: async (plataforma) => {
        await plataforma.controlar('profissionais', [
          { id: PROFISSIONAL, nome_exibicao: 'Dra. Helena', nivel: 3, duracao_padrao_min: 50, conselho: 'CRP' },
          { id: OUTRO, nome_exibicao: 'Dr. Caio', nivel: 2, duracao_padrao_min: 40, conselho: 'CRM' },
        ])
        await plataforma.controlar('expediente', {
          expedientes: {
            [PROFISSIONAL]: {
              duracao_padrao_min: 50,
              blocos: [
                { dia_semana: 1, hora_inicio: '08:00', hora_fim: '12:00', modalidade: 'presencial' },
                { dia_semana: 1, hora_inicio: '14:00', hora_fim: '18:00', modalidade: 'online' },
                { dia_semana: 3, hora_inicio: '09:00', hora_fim: '11:00', modalidade: 'presencial' },
                { dia_semana: 6, hora_inicio: '08:00', hora_fim: '12:00', modalidade: 'presencial' },
              ],
            },
          },
          nomes: { [PROFISSIONAL]: 'Dra. Helena', [OUTRO]: 'Dr. Caio' },
          consultas: [
            { id: 'c-1', inicio: `${AMANHA}T10:00`, paciente: 'Ana Souza', profissional_id: PROFISSIONAL, profissional: 'Dra. Helena' },
            { id: 'c-2', inicio: `${AMANHA}T22:30`, paciente: null, profissional_id: PROFISSIONAL, profissional: 'Dra. Helena' },
            { id: 'c-3', inicio: `${AMANHA}T11:00`, paciente: 'Bruno Lima', profissional_id: OUTRO, profissional: 'Dr. Caio' },
          ],
          bloqueios: [
            { id: 'b-1', inicio: `${hoje(20)}T00:00`, fim: `${hoje(21)}T23:59`, profissional: null, tipo: 'feriado', motivo_interno: null, pode_editar: false },
            { id: 'b-2', inicio: `${hoje(30)}T08:00`, fim: `${hoje(44)}T18:00`, profissional: 'Dra. Helena', tipo: 'ferias', motivo_interno: 'Viagem em família', pode_editar: true },
          ],
        })
        await plataforma.controlar('imposto', {
          anos: { [ano]: { clinica_pj: false, meses: meses(ano, mesAtual), despesas: [{ id: 'd-1', data: `${ano}-01-10`, categoria: 'aluguel', descricao: 'Sala 204', valor: 1800 }] } },
        })
      },
    })
    driver = painel.driver
  })
  after(async () => {
    await painel?.encerrar()
  })

  // The platform requests of the screens, without the reminders' polling.
  const pedidos = async () => (await painel.pedidos()).filter((p) => !p.alvo.startsWith('/api/v1/app/novidades'))
  const texto = () => driver.executeScript("return document.querySelector('main').innerText")
  const noDialogo = () => driver.executeScript("return document.querySelector('dialog[open]')?.innerText ?? null")

  // The control labelled `rotulo` (its <label for>, else its aria-label), the `n`-th of them.
  const controle = (rotulo, n = 0) =>
    esperar(
      () =>
        driver.executeScript(
          `const [rotulo, n] = arguments
           const porRotulo = [...document.querySelectorAll('label')].filter((l) => l.textContent.trim() === rotulo && l.htmlFor)
             .map((l) => document.getElementById(l.htmlFor))
           const porAria = [...document.querySelectorAll('[aria-label]')].filter((e) => e.getAttribute('aria-label') === rotulo)
           return [...porRotulo, ...porAria].filter((e) => e && e.getClientRects().length > 0)[n] ?? null`,
          rotulo,
          n,
        ),
      `the control ${rotulo}`,
    )
  const digitar = async (rotulo, valor, n = 0) => {
    const elemento = await controle(rotulo, n)
    // One call per step: keys sent after the chord in the same call are lost.
    await elemento.sendKeys(Key.chord(Key.CONTROL, 'a'))
    await elemento.sendKeys(Key.BACK_SPACE)
    await elemento.sendKeys(valor)
  }
  const escolher = async (rotulo, valor) => {
    const elemento = await controle(rotulo)
    await driver.executeScript("arguments[0].value = arguments[1]; arguments[0].dispatchEvent(new Event('change', { bubbles: true }))", elemento, valor)
  }
  const clicar = async (textoDoBotao) => (await achar(driver, textoDoBotao)).click()
  const esperarTexto = async (trecho, onde = texto) => {
    try {
      await esperar(async () => ((await onde()) ?? '').includes(trecho), JSON.stringify(trecho))
    } catch (falha) {
      falha.message += `; shown: ${await onde()}`
      throw falha
    }
  }

  // The screen (or dialog) at 1280 px and at 760 px.
  async function fotografarDuas(nome) {
    await painel.fotografar(`expediente-${nome}`)
    await painel.largura(760)
    await painel.fotografar(`expediente-${nome}-estreita`)
    await painel.largura(1280)
  }

  it('working hours: Monday copied to the other weekdays is saved whole, the weekend untouched', async () => {
    await painel.largura(1280)
    await painel.ir('Expediente')
    await esperarTexto('Não atende')
    await fotografarDuas('expediente')
    await painel.limparRegistro()
    await clicar('Copiar')
    await clicar('Salvar expediente')
    await esperarTexto('Expediente salvo.')
    const put = (await pedidos()).find((p) => p.metodo === 'PUT')
    assert.equal(put.alvo, `/api/v1/profissionais/${PROFISSIONAL}/expediente`)
    assert.equal(put.corpo.duracao_padrao_min, 50)
    const dias = (dia) => put.corpo.blocos.filter((b) => b.dia_semana === dia).map((b) => `${b.hora_inicio}-${b.hora_fim} ${b.modalidade}`)
    for (const dia of [1, 2, 3, 4, 5]) assert.deepEqual(dias(dia), ['08:00-12:00 presencial', '14:00-18:00 online'])
    assert.deepEqual(dias(6), ['08:00-12:00 presencial'])
    assert.deepEqual(dias(0), [])
  })

  it('working hours: a field changed while a save waits for its answer stays changed, and the next save sends it', async () => {
    const caminho = `/api/v1/profissionais/${PROFISSIONAL}/expediente`
    const duracao = () => controle('Duração padrão da sessão (minutos)')
    const salvos = async () => (await pedidos()).filter((p) => p.metodo === 'PUT').map((p) => p.corpo)
    const botaoSalvar = () => achar(driver, 'Salvar expediente')
    await painel.limparRegistro()
    // The platform holds its answer to the first save until the test lets it go.
    await painel.plataforma.controlar('resposta', { caminho, metodo: 'PUT', status: 200, tipo: 'application/json', corpo: '{}', segurar: true, vezes: 1 })
    await (await duracao()).sendKeys(Key.chord(Key.CONTROL, 'a'))
    await (await duracao()).sendKeys('45')
    await (await botaoSalvar()).click()
    await esperar(async () => (await salvos()).length === 1, 'the first save sent')
    await digitar('Fim', '1130')
    await esperar(async () => (await (await controle('Fim')).getAttribute('value')) === '11:30', 'the new end on screen')
    await painel.plataforma.controlar('soltar', { caminho, metodo: 'PUT' })
    await esperar(async () => (await pedidos()).some((p, i, todos) => p.metodo === 'GET' && p.alvo === caminho && todos.slice(0, i).some((q) => q.metodo === 'PUT')), 'the reload after the save')
    await esperar(async () => (await (await botaoSalvar()).isEnabled()), 'the save offered again')
    // The end typed during the save was never sent: nothing says the hours are saved.
    assert.ok(!(await existe(driver, 'Expediente salvo.')))
    assert.equal(await (await controle('Fim')).getAttribute('value'), '11:30')
    assert.equal(await (await duracao()).getAttribute('value'), '45')

    await (await botaoSalvar()).click()
    await esperar(async () => (await salvos()).length === 2, 'the second save sent')
    const [primeiro, segundo] = await salvos()
    assert.equal(primeiro.duracao_padrao_min, 45)
    assert.equal(primeiro.blocos.find((b) => b.dia_semana === 1).hora_fim, '12:00')
    assert.equal(segundo.duracao_padrao_min, 45)
    assert.equal(segundo.blocos.find((b) => b.dia_semana === 1).hora_fim, '11:30')
    await esperarTexto('Expediente salvo.')
  })

  it('working hours: the arrow keys step the session length by 5, up to 240', async () => {
    await painel.ir('Expediente')
    const duracao = await controle('Duração padrão da sessão (minutos)')
    await digitar('Duração padrão da sessão (minutos)', '233')
    const valores = []
    for (const tecla of [Key.ARROW_UP, Key.ARROW_UP, Key.ARROW_UP, Key.ARROW_DOWN]) {
      await duracao.sendKeys(tecla)
      valores.push(await duracao.getAttribute('value'))
    }
    assert.deepEqual(valores, ['235', '240', '240', '235'])
    await clicar('Desfazer')
  })

  it('blocks: an end at 24:00 sends nothing and names the field; a changed end time discards the preview; the block is made with the new period', async () => {
    await painel.ir('Bloqueios')
    await esperarTexto('Viagem em família')
    assert.ok(await existe(driver, 'clínica inteira', 'span'))
    await fotografarDuas('bloqueios')

    await clicar('Novo bloqueio')
    await esperarTexto('Anotação interna', noDialogo)
    await fotografarDuas('novo-bloqueio')
    await painel.limparRegistro()
    await clicar('Continuar')
    await esperarTexto('2 consulta(s) marcada(s) nesse período:', noDialogo)
    assert.match(await noDialogo(), /às 10:00 · Ana Souza · Dra\. Helena/)
    assert.match(await noDialogo(), /às 22:30 · ocupado · Dra\. Helena/)
    assert.ok(await existe(driver, 'Bloquear'))
    await fotografarDuas('novo-bloqueio-previa')

    // An end at 24:00 (typed over the old one, which empties the field first and so drops the
    // preview) is neither previewed nor sent: the field is named.
    await digitar('Hora', '2400', 1)
    await clicar('Continuar')
    await esperarTexto('Confira o campo "Até (hora)": 24:00 não é uma hora válida (de 00:00 a 23:59).', noDialogo)
    await fotografarDuas('novo-bloqueio-hora-impossivel')
    assert.equal((await pedidos()).filter((p) => p.metodo === 'POST').length, 1)
    // The end moves to 22:00: the preview is gone and must be asked again.
    await digitar('Hora', '2200', 1)
    await esperar(async () => !(await existe(driver, 'Bloquear')), 'the preview discarded')
    assert.ok(!(await noDialogo()).includes('marcada(s) nesse período'))
    assert.ok(await existe(driver, 'Continuar'))
    await digitar('Anotação interna', 'Congresso')
    await clicar('Continuar')
    await esperarTexto('1 consulta(s) marcada(s) nesse período:', noDialogo)
    await escolher('O que fazer com elas', 'desmarcar')
    await clicar('Bloquear')
    await esperarTexto('Bloqueio criado e 1 consulta(s) desmarcada(s). Avise os pacientes: o aviso automático ainda não está ligado.')
    assert.equal(await noDialogo(), null)

    const enviados = (await pedidos()).filter((p) => p.metodo === 'POST').map((p) => [p.alvo, p.corpo])
    const bloco = (fim, consultas) => ({
      profissional_id: PROFISSIONAL,
      inicio: `${AMANHA}T00:00`,
      fim: `${AMANHA}T${fim}`,
      tipo: 'ferias',
      motivo_interno: fim === '22:00' ? 'Congresso' : null,
      consultas,
    })
    assert.deepEqual(enviados, [
      ['/api/v1/bloqueios/previa', bloco('23:59', 'manter')],
      ['/api/v1/bloqueios/previa', bloco('22:00', 'manter')],
      ['/api/v1/bloqueios', bloco('22:00', 'desmarcar')],
    ])
    await esperarTexto('Congresso')
  })

  it('rules: editable at level 3, read-only at level 2', async () => {
    await painel.ir('Minhas regras', 'Regras de atendimento')
    await esperarTexto('Remarcação pelo WhatsApp')
    assert.ok((await texto()).includes('Mostrar CRP aos pacientes'))
    await fotografarDuas('regras')
    await painel.limparRegistro()
    const interruptor = await driver.executeScript(
      "return [...document.querySelectorAll('button[role=switch]')].find((b) => document.getElementById(b.getAttribute('aria-labelledby'))?.textContent === arguments[0])",
      'Atende menores de idade',
    )
    await interruptor.click()
    await clicar('Salvar regras')
    await esperarTexto('Regras salvas.')
    const put = (await pedidos()).find((p) => p.metodo === 'PUT')
    assert.equal(put.alvo, `/api/v1/profissionais/${PROFISSIONAL}/regras`)
    assert.equal(put.corpo.atende_menores, true)
    assert.equal(put.corpo.remarcacao_antecedencia_h, 24)

    await escolher('Profissional', OUTRO)
    await esperarTexto('Você pode ver estas regras, mas só quem edita a agenda de Dr. Caio pode mudar.')
    assert.ok((await texto()).includes('Mostrar CRM aos pacientes'))
    // Only the choice of professional stays usable.
    const ativos = await driver.executeScript(
      `return [...document.querySelectorAll('main input, main select, main textarea, main button')]
         .filter((e) => !e.matches(':disabled'))
         .map((e) => e.tagName + ' ' + (e.labels?.[0]?.textContent ?? e.textContent))`,
    )
    assert.deepEqual(ativos, ['SELECT Profissional'])
    await fotografarDuas('regras-leitura')
  })

  it('rules: a minimum notice of "1,5" hours sends nothing and marks the field; 36 is sent as typed', async () => {
    await painel.ir('Minhas regras', 'Regras de atendimento')
    await escolher('Profissional', PROFISSIONAL)
    await esperarTexto('Remarcação pelo WhatsApp')
    await esperar(async () => !(await texto()).includes('Você pode ver estas regras'), 'the rules editable')
    await painel.limparRegistro()
    const campo = () => controle('Antecedência mínima (horas)')
    await digitar('Antecedência mínima (horas)', '1,5')
    await clicar('Salvar regras')
    await esperarTexto('1,5 não é um número inteiro de 0 a 336.')
    const marcas = await driver.executeScript(
      'const c = arguments[0]; return [c.value, c.getAttribute("aria-invalid"), c.validity.valid, c.validationMessage]',
      await campo(),
    )
    assert.deepEqual(marcas, ['1,5', 'true', false, 'Use um número inteiro de 0 a 336.'])
    await fotografarDuas('regras-antecedencia-recusada')

    // The save that follows is the first request of all: "1,5" sent nothing, neither 15 nor 1.
    await digitar('Antecedência mínima (horas)', '36')
    await clicar('Salvar regras')
    await esperarTexto('Regras salvas.')
    const escritas = (await pedidos()).filter((p) => p.metodo !== 'GET')
    assert.deepEqual(
      escritas.map((p) => [p.metodo, p.alvo, p.corpo.remarcacao_antecedencia_h]),
      [['PUT', `/api/v1/profissionais/${PROFISSIONAL}/regras`, 36]],
    )
  })

  it('income tax: the DARF due today is the next one; a month saved with amounts in both written forms; an expense', async () => {
    await painel.ir('Imposto de Renda', 'Imposto de Renda (Carnê-Leão)')
    await esperarTexto(`Livro-caixa de ${ano}`)
    const tela = await texto()
    if (mesAtual >= 2) assert.match(tela, /DARF de [a-zç]+: R\$\s1\.187,80, vence em/)
    if (mesAtual >= 3) assert.match(tela, /DARF vencido: [a-z]{3}\/\d{4}\. Dá para pagar com multa/)
    assert.ok(tela.includes('mês em andamento'))
    await fotografarDuas('imposto')

    await painel.limparRegistro()
    const detalhes = await driver.executeScript("return [...document.querySelectorAll('main button')].filter((b) => b.textContent === 'Detalhes')")
    await detalhes[mesAtual - 1].click()
    await esperarTexto('Recebido de pacientes (painel)', noDialogo)
    await fotografarDuas('imposto-mes')
    await digitar('Ajuste de recebimentos', '1.234,56')
    await digitar('INSS pago como autônomo', '12.5')
    await digitar('Dependentes', '2')
    await clicar('Salvar')
    await esperar(async () => (await noDialogo()) === null, 'the month dialog closed')
    const put = (await pedidos()).find((p) => p.metodo === 'PUT')
    assert.equal(put.alvo, `/api/v1/carne-leao/mes/${ano}-${String(mesAtual).padStart(2, '0')}-01`)
    assert.deepEqual(put.corpo, { ajuste: 1234.56, inss: 12.5, dependentes: 2, pensao: 0 })

    await digitar('Valor', '2.500,00')
    await digitar('Descrição (opcional)', 'Contador do ano')
    await clicar('Lançar')
    await esperarTexto('Contador do ano')
    const post = (await pedidos()).find((p) => p.metodo === 'POST')
    assert.deepEqual(post.corpo, { data: hoje(), categoria: 'aluguel', valor: 2500, descricao: 'Contador do ano' })
    assert.match(await texto(), /Total do ano\s+R\$\s4\.300,00/)
  })

  it('two-factor: the QR code reads as the URI, a code from the shown key turns it on, the recovery codes are shown', async () => {
    await painel.ir('Segurança')
    await esperarTexto('Desativada')
    await fotografarDuas('seguranca')
    await digitar('Sua senha', SENHA)
    await clicar('Continuar')
    await esperarTexto('Não consegue ler? Digite esta chave:')
    await fotografarDuas('seguranca-qr')

    const estado = await painel.plataforma.controlar('seguranca')
    const imagem = await driver.executeScript("return document.querySelector('img[alt=\"QR code para o aplicativo autenticador\"]').src")
    assert.match(imagem, /^data:image\/png;base64,/)
    const arquivo = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'qr-')), 'qr.png')
    fs.writeFileSync(arquivo, Buffer.from(imagem.split(',')[1], 'base64'))
    assert.equal(execFileSync('zbarimg', ['--raw', '-q', arquivo], { encoding: 'utf8' }).trim(), estado.uri)

    const chave = (await driver.executeScript("return document.querySelector('main code').textContent")).trim()
    assert.equal(chave, new URL(estado.uri).searchParams.get('secret'))
    assert.deepEqual(await textosVisiveis(driver, 'ul[aria-label="Códigos de recuperação"] li'), estado.codigos)

    // The code holds for its 30 s step and one step either side; on a loaded machine typing it and
    // clicking can take longer. A refusal of a code that had run out by the time the platform
    // checked it is the clock's: read the code again, as a user would, and send it once more.
    // A refusal of a code still in its time fails the case.
    const recusados = async () => (await painel.plataforma.controlar('seguranca')).codigos_recusados
    for (let vez = 1; ; vez++) {
      const antes = (await recusados()).length
      const codigo = totp(chave)
      await digitar('Código', `${codigo.slice(0, 3)} ${codigo.slice(3)}`)
      await painel.limparRegistro()
      await clicar('Ativar verificação em duas etapas')
      let recusa
      await esperar(async () => {
        if ((await painel.titulo()) === 'Agenda') return true
        if (!(await texto()).includes('Código incorreto. Confira no aplicativo autenticador.')) return false
        ;[recusa] = (await recusados()).slice(antes)
        return recusa !== undefined
      }, 'the agenda after two-factor is on, or the code refused')
      if (!recusa) break
      assert.equal(recusa.codigo, codigo)
      const aindaValido = [-30, 0, 30].some((passo) => totp(chave, (recusa.instante + passo) * 1000) === codigo)
      assert.ok(!aindaValido, 'a code still in its time was refused')
      assert.ok(vez < 3, `the code ran out ${vez} times before the platform checked it`)
    }
    const depois = await painel.plataforma.controlar('seguranca')
    assert.equal(depois.ativo, true)
    assert.equal(depois.codigos_aceitos.length, 1)
    const verificacao = (await pedidos()).find((p) => p.alvo === '/api/auth/two-factor/verify-totp')
    assert.equal(verificacao.corpo.code, depois.codigos_aceitos[0])
    assert.match(verificacao.corpo.code, /^\d{6}$/)
  })

  it('"Sair de todos os aparelhos": a refusal keeps the user signed in with the error; then it signs out', async () => {
    await painel.ir('Segurança')
    await esperarTexto('Aparelhos conectados')
    await painel.plataforma.controlar('resposta', {
      caminho: '/api/auth/revoke-sessions',
      status: 429,
      corpo: JSON.stringify({ code: 'RATE_LIMITED', message: 'Too many requests' }),
      tipo: 'application/json',
      vezes: 1,
    })
    await painel.limparRegistro()
    await clicar('Sair de todos os aparelhos')
    await esperarTexto('Muitas tentativas. Espere um minuto e tente de novo.')
    assert.equal(await painel.titulo(), 'Segurança')
    assert.ok(!(await painel.registro()).includes('POST /api/v1/app/sair'))
    assert.equal((await painel.plataforma.controlar('seguranca')).revogacoes, 0)

    await clicar('Sair de todos os aparelhos')
    await esperar(async () => (await painel.titulo()) === 'Entrar no painel', 'the sign-in screen')
    assert.equal((await painel.plataforma.controlar('seguranca')).revogacoes, 1)
    assert.ok((await painel.registro()).includes('POST /api/v1/app/sair'))
  })
})
