// The charges screen in the real panel window against the fake platform, every request through
// the core's relay: the lists and their actions, the reminder and monthly-fee dialogs, the tax
// receipts' file and its import, the printable payment receipt (checked in the automation PDF
// with pdftotext) and the charge settings with the payment account. Screenshots of each screen
// and dialog at 1280 px and 760 px are kept in build/e2e.

import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import { Key, Origin } from 'selenium-webdriver'
import { achar, esconderPorOcioso, esperar, existe, pdfInteiro, veuAoImprimir } from './apoio.mjs'
import { PROFISSIONAL, abrirPainel } from './painel_apoio.mjs'

const OUTRA = '9b2e4c71-3f0a-4d8e-b6a5-1c7d2e8f9a30'
const PACIENTE = '0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d'
// A receipt id that holds a slash: it must reach the platform as one path segment.
const PAGA = 'rec/2026 7'

const doisDigitos = (n) => String(n).padStart(2, '0')
// The month `n` months before the current one, YYYY-MM (the screens take today in Fortaleza).
function mesAntes(n) {
  const hoje = new Intl.DateTimeFormat('en-CA', { timeZone: 'America/Fortaleza' }).format(new Date())
  const total = Number(hoje.slice(0, 4)) * 12 + Number(hoje.slice(5, 7)) - 1 - n
  return `${Math.floor(total / 12)}-${doisDigitos((total % 12) + 1)}`
}
const MES_PASSADO = mesAntes(1)
const MES_DO_AVISO = mesAntes(2)

// Bytes no text decoder would keep as they are: the saved file must hold exactly these.
const ARQUIVO = Buffer.concat([Buffer.from('CPF;Data;Valor;Descrição\n', 'utf8'), Buffer.from([0xff, 0x00, 0xe9, 0x0d, 0x0a])])

const cobranca = (id, campos) => ({
  id,
  paciente_id: PACIENTE,
  paciente: 'Ana Souza',
  profissional_id: PROFISSIONAL,
  profissional: 'Dra. Helena',
  competencia: null,
  sessoes: [],
  valor: 150,
  lembretes_enviados: 0,
  ultimo_lembrete: null,
  ...campos,
})

const SEMEADURA = {
  cobrancas: [
    cobranca('c-1', {
      sessoes: ['2026-03-05', '2026-03-12', '2026-03-19'],
      valor: 450,
      vencimento: '2026-03-20',
      status: 'atrasada',
      lembretes_enviados: 1,
      ultimo_lembrete: { status: 'enviada' },
    }),
    cobranca('c-2', { paciente: 'Bruno Lima', sessoes: ['2026-03-05'], valor: 200, vencimento: '2026-04-05', profissional_id: OUTRA, profissional: 'Dr. Caio' }),
    cobranca(PAGA, {
      situacao: 'paga',
      sessoes: ['2026-03-05', '2026-03-12'],
      valor: 1150.5,
      pago_em: '2026-03-12',
      recibo_numero: '77',
      pago_via: 'mercado_pago',
      recibo_emitido: true,
      recibo_receita: 'RS-9',
    }),
  ],
  envios: [
    {
      id: 'e-1', criado_em: '2026-03-21T09:15:00', paciente_id: PACIENTE, paciente: 'Ana Souza', profissional_id: PROFISSIONAL,
      destino: 'financeiro', telefone: '5585999990000', valor: 450, origem: 'automatico', passo: 1, status: 'falhou', erro: 'Número sem WhatsApp.',
    },
  ],
  previas: {
    'c-1': {
      destino: 'responsavel', nome: 'Marta Souza', telefone: '(85) 99999-0000', pode: true, motivo: null,
      texto: 'Olá, Marta!\nHá um pagamento em aberto de R$ 450,00.', pix: '00020126580014BR.GOV.BCB.PIX',
    },
  },
  mensalidades: [cobranca('m-1', { competencia: MES_PASSADO, valor: 600, vencimento: '2026-04-10' })],
  recibos: [
    { profissional_id: PROFISSIONAL, profissional: 'Dra. Helena', mes: MES_DO_AVISO, quantidade: 2, valor: 300, no_arquivo: 1, prazo: '2027-02-28', vencido: false },
  ],
  receita_saude: {
    [`${PROFISSIONAL}|${MES_DO_AVISO}`]: {
      problemas: ['Falta o CPF da profissional em Dados cadastrais.'],
      prontas: [{ id: 'x' }, { id: 'y' }],
      total: 300,
      ja_exportadas: 0,
      ja_emitidas: 1,
      prazo: '2027-02-28',
      pendentes: [{ id: 'c-9', paciente_id: PACIENTE, paciente: 'Ana Souza', valor: 150, falta: 'CPF do pagador' }],
    },
  },
  arquivos: { [`${PROFISSIONAL}|${MES_DO_AVISO}`]: { nome: 'carne-leao-helena.csv', conteudo_base64: ARQUIVO.toString('base64') } },
  importacao: {
    lidas: 3,
    casadas: [
      { cobranca_id: 'x', paciente: 'Ana Souza', data: '2026-03-05', valor: 150, numero: 'RS-1', ja_tinha: false },
      { cobranca_id: 'y', paciente: 'Bruno Lima', data: '2026-03-12', valor: 150, numero: null, ja_tinha: false },
    ],
    sem_par: [{ data: '2026-03-19', valor: 99.9 }],
  },
  comprovantes: {
    [PAGA]: {
      numero: '77',
      valor: 1150.5,
      pagador: 'Marta Souza',
      pagador_cpf: '12345678901',
      paciente: 'Ana Souza',
      competencia: null,
      sessoes: ['2026-03-05', '2026-03-12'],
      pago_em: '2026-03-12',
      profissional: { nome: 'Helena Prado', conselho: 'CRP', registro: '11/12345', documento: '12345678000199' },
      clinica: { nome: 'Clínica Aurora', endereco: 'Rua das Flores, 10' },
    },
  },
  configuracoes: {
    [PROFISSIONAL]: {
      configurado: true,
      politica: { ligado: true, modo: 'por_sessao', valor_mensal: null, dias_vencimento: 5, regua_dias: [0, 3, 7], cobra_falta: false, mostrar_valor: true, extra: 'fica' },
      profissional: { nome_exibicao: 'Dra. Helena', valor_padrao_sessao: 150, documento_fiscal: null },
      formas: [{ id: 'f-1', tipo: 'pix', chave_pix: 'helena@exemplo.com.br', favorecido: 'Helena Prado', cidade: 'Fortaleza', banco: null, agencia: null, conta: null, link_pagamento: null }],
    },
  },
  contas: { disponivel: true, contas: [] },
}

// What the printed receipt of the seeded payment says.
const COMPROVANTE_IMPRESSO = [
  'Comprovante de pagamento',
  'nº 77',
  'Recebi de Marta Souza, CPF 123.456.789-01, a importância de R$ 1.150,50 (mil cento e cinquenta reais e cinquenta centavos), referente a atendimentos em 05/03/2026, 12/03/2026 de Ana Souza.',
  'Pagamento recebido em 12/03/2026.',
  'Helena Prado CRP 11/12345 CNPJ 12.345.678/0001-99 Clínica Aurora · Rua das Flores, 10 12 de março de 2026',
  'Não substitui o recibo do Receita Saúde',
]

describe('the charges screen', () => {
  let painel
  let driver
  let pasta
  let pdf

  // Every request to the platform but the reminders loop's.
  const pedidos = async () => (await painel.pedidos()).filter((p) => !p.alvo.startsWith('/api/v1/app/novidades'))
  const texto = () => driver.executeScript("return document.body.innerText.replace(/\\u00a0/g, ' ')")
  const mostra = (trecho) => esperar(async () => (await texto()).includes(trecho), JSON.stringify(trecho))
  const clicar = async (rotulo, seletor = 'button') => (await achar(driver, rotulo, seletor)).click()
  const botaoDesligado = (rotulo) =>
    driver.executeScript(
      "return [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === arguments[0] && b.getClientRects().length > 0)?.disabled",
      rotulo,
    )
  // Screenshots at 1280 px as the tests go; the 760 px ones are taken together at the end, the
  // window resized once.
  const fotos = (nome) => painel.fotografar(`cobrancas-${nome}`)
  // The text of the print the page has just asked for, once its PDF is whole; the file is then
  // removed for the print after it.
  async function textoImpresso() {
    await pdfInteiro(pdf)
    const texto = execFileSync('pdftotext', [pdf, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ')
    fs.rmSync(pdf)
    return texto
  }

  before(async () => {
    pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'cofre-cobrancas-'))
    pdf = path.join(pasta, 'comprovante.pdf')
    painel = await abrirPainel({
      ambiente: { COFRE_AUTOMACAO_IMPRESSAO: pdf },
      async preparar(plataforma) {
        await plataforma.controlar('profissionais', [
          { id: PROFISSIONAL, nome_exibicao: 'Dra. Helena', nivel: 3, duracao_padrao_min: 50 },
          { id: OUTRA, nome_exibicao: 'Dr. Caio', nivel: 3, duracao_padrao_min: 50 },
          { id: 'c0ffee00-0000-4000-8000-000000000000', nome_exibicao: 'Só leitura', nivel: 1, duracao_padrao_min: 50 },
        ])
        await plataforma.controlar('cobrancas', SEMEADURA)
      },
    })
    driver = painel.driver
    await painel.largura(1280)
    await painel.ir('Cobranças')
  })
  after(async () => {
    await painel?.encerrar()
    if (pasta) fs.rmSync(pasta, { recursive: true, force: true })
  })

  it('lists the open charges with their totals, and records a payment', async () => {
    await mostra('sessões de 05/03, 12/03 e 19/03')
    // The banner's rows are a load of their own, which may answer after the list's.
    await mostra('2 pagamentos sem recibo do Receita Saúde')
    const tela = await texto()
    for (const trecho of ['Em aberto (2)', 'R$ 650,00', 'R$ 450,00', 'atrasada', '1/3', 'último enviada', 'Dr. Caio', '2 pagamentos sem recibo do Receita Saúde']) {
      assert.ok(tela.includes(trecho), trecho)
    }
    // Only the professionals at level 3 are offered.
    const opcoes = await driver.executeScript(
      "return [...document.querySelectorAll('select')].flatMap((s) => [...s.options].map((o) => o.text))",
    )
    assert.deepEqual(opcoes, ['Todos', 'Dra. Helena', 'Dr. Caio'])
    await fotos('abertas')

    await painel.limparRegistro()
    const pago = await driver.executeScript("return [...document.querySelectorAll('tr')].find((tr) => tr.textContent.includes('Bruno Lima')).querySelector('button')")
    await pago.click()
    await mostra('Pagamento de Bruno Lima registrado.')
    await achar(driver, 'Abrir comprovante', 'a')
    const feitos = await pedidos()
    assert.deepEqual(feitos[0], { metodo: 'POST', alvo: '/api/v1/cobrancas/c-2/pagar', corpo: {}, texto: '{}' })
    await mostra('Em aberto (1)')
  })

  it('queues a reminder and waives a charge, each after its dialog', async () => {
    await clicar('Lembrar')
    await mostra('Vai para Marta Souza (o responsável legal), no WhatsApp (85) 99999-0000.')
    assert.ok((await texto()).includes('00020126580014BR.GOV.BCB.PIX'))
    await fotos('dialogo-lembrar')
    await painel.limparRegistro()
    await clicar('Pôr na fila')
    await mostra('Lembrete posto na fila. Ele aparece na aba Lembretes.')
    assert.deepEqual((await pedidos()).filter((p) => p.metodo === 'POST').map((p) => [p.alvo, p.texto]), [['/api/v1/cobrancas/c-1/lembrete', '']])

    await clicar('Não cobrar')
    await mostra('A cobrança de R$ 450,00 de Ana Souza (sessões de 05/03, 12/03 e 19/03) sai da lista e os lembretes param.')
    await fotos('dialogo-nao-cobrar')
    await painel.limparRegistro()
    const confirmar = await driver.executeScript("return [...document.querySelectorAll('dialog[open] button')].find((b) => b.textContent === 'Não cobrar')")
    await confirmar.click()
    await mostra('Cobrança retirada. Nenhum lembrete será enviado.')
    await mostra('Nada em aberto.')
    assert.deepEqual((await pedidos()).filter((p) => p.metodo === 'POST').map((p) => p.alvo), ['/api/v1/cobrancas/c-1/isentar'])
  })

  it('generates the monthly fees of a closed month', async () => {
    await clicar('Gerar mensalidades')
    await mostra('Para quem paga por mês.')
    await fotos('dialogo-mensalidades')
    await painel.limparRegistro()
    await clicar('Gerar')
    await mostra('1 mensalidade gerada.')
    const [gerar] = (await pedidos()).filter((p) => p.metodo === 'POST')
    assert.deepEqual(gerar.corpo, { profissional_id: PROFISSIONAL, mes: MES_PASSADO })
    await mostra('Em aberto (1)')
  })

  it('keeps each charge\'s "Pago" busy until its own answer: one payment ending frees no other, and each charge is paid once', async () => {
    const { cobrancas } = await painel.plataforma.controlar('cobrancas')
    const outras = [
      cobranca('c-7', { paciente: 'Carla Dias', sessoes: ['2026-03-06'], vencimento: '2026-04-06' }),
      cobranca('c-8', { paciente: 'Davi Rocha', sessoes: ['2026-03-07'], vencimento: '2026-04-07' }),
    ]
    await painel.plataforma.controlar('cobrancas', { cobrancas: [...cobrancas, ...outras] })
    // Each payment is answered only when the test lets it go.
    for (const { id } of outras) {
      await painel.plataforma.controlar('resposta', {
        caminho: `/api/v1/cobrancas/${id}/pagar`, metodo: 'POST', status: 200, corpo: '{}', tipo: 'application/json', segurar: true, vezes: 1,
      })
    }
    await clicar('Pagas', '[role=tab]')
    await clicar('Em aberto', '[role=tab]')
    await mostra('Davi Rocha')
    const pago = (nome) =>
      driver.executeScript("return [...document.querySelectorAll('tr')].find((tr) => tr.textContent.includes(arguments[0])).querySelector('button')", nome)
    const pagamentos = async () => (await pedidos()).filter((p) => p.metodo === 'POST').map((p) => p.alvo)

    await painel.limparRegistro()
    await (await pago('Carla Dias')).click()
    await (await pago('Davi Rocha')).click()
    await esperar(async () => (await pagamentos()).length === 2, 'both payments sent')
    await painel.plataforma.controlar('soltar', { caminho: '/api/v1/cobrancas/c-7/pagar' })
    await mostra('Pagamento de Carla Dias registrado.')
    // Davi's payment still runs: a click on its button sends nothing.
    await driver.executeScript('arguments[0].click()', await pago('Davi Rocha'))
    await painel.plataforma.controlar('soltar', { caminho: '/api/v1/cobrancas/c-8/pagar' })
    await mostra('Pagamento de Davi Rocha registrado.')
    assert.deepEqual((await pagamentos()).sort(), ['/api/v1/cobrancas/c-7/pagar', '/api/v1/cobrancas/c-8/pagar'])

    await painel.plataforma.controlar('cobrancas', { cobrancas })
    await clicar('Pagas', '[role=tab]')
    await clicar('Em aberto', '[role=tab]')
    await esperar(async () => !(await texto()).includes('sessão de 07/03'), 'the list as it was')
  })

  it('a payment answered after the user moved to "Pagas" loads that tab again once the answer is in', async () => {
    const { cobrancas } = await painel.plataforma.controlar('cobrancas')
    await painel.plataforma.controlar('cobrancas', { cobrancas: [...cobrancas, cobranca('c-9', { paciente: 'Elisa Prates', sessoes: ['2026-03-09'], vencimento: '2026-04-09' })] })
    // The platform takes the payment, and answers it, only when the test lets it go.
    await painel.plataforma.controlar('resposta', { caminho: '/api/v1/cobrancas/c-9/pagar', metodo: 'POST', propria: true, segurar: true, vezes: 1 })
    await clicar('Pagas', '[role=tab]')
    await clicar('Em aberto', '[role=tab]')
    await mostra('Elisa Prates')
    const alvos = async () => (await pedidos()).map((p) => `${p.metodo} ${p.alvo}`)
    const listaPagas = 'GET /api/v1/cobrancas?situacao=pagas'

    await painel.limparRegistro()
    await (await driver.executeScript("return [...document.querySelectorAll('tr')].find((tr) => tr.textContent.includes('Elisa Prates')).querySelector('button')")).click()
    await esperar(async () => (await alvos()).includes('POST /api/v1/cobrancas/c-9/pagar'), 'the payment sent')
    await clicar('Pagas', '[role=tab]')
    await esperar(async () => (await alvos()).includes(listaPagas), 'the paid charges asked for')
    await mostra('nº 77')
    assert.ok(!(await texto()).includes('Elisa Prates'))

    const antes = (await alvos()).length
    await painel.plataforma.controlar('soltar', { caminho: '/api/v1/cobrancas/c-9/pagar', metodo: 'POST' })
    await mostra('Elisa Prates')
    assert.ok((await alvos()).slice(antes).includes(listaPagas), 'the paid charges asked for again after the answer')

    await painel.plataforma.controlar('cobrancas', { cobrancas })
    await clicar('Em aberto', '[role=tab]')
    await esperar(async () => !(await texto()).includes('Elisa Prates'), 'the list as it was')
  })

  it("downloads the month's receipt file only without problems, confirms it, and imports the issued receipts in two steps", async () => {
    await clicar('Resolver')
    await mostra('Falta o CPF da profissional em Dados cadastrais.')
    await mostra('1 deste mês já tem recibo e não entra de novo.')
    assert.ok((await texto()).includes('2 recibos no arquivo, somando R$ 300,00.'))
    assert.equal(await botaoDesligado('Baixar arquivo'), true)

    // Once the platform has nothing against it, the file goes out.
    const chave = `${PROFISSIONAL}|${MES_DO_AVISO}`
    await painel.plataforma.controlar('cobrancas', {
      receita_saude: { [chave]: { ...SEMEADURA.receita_saude[chave], problemas: [] } },
    })
    await clicar('Fechar')
    await clicar('Resolver')
    await esperar(async () => (await botaoDesligado('Baixar arquivo')) === false, 'the download enabled')
    await fotos('dialogo-receita-saude')

    const destino = path.join(pasta, 'salvo.csv')
    painel.app.responder(destino)
    await painel.limparRegistro()
    await clicar('Baixar arquivo')
    await esperar(() => fs.existsSync(destino) && fs.statSync(destino).size === ARQUIVO.length, 'the saved file')
    assert.deepEqual(fs.readFileSync(destino), ARQUIVO)
    const [baixar] = (await pedidos()).filter((p) => p.metodo === 'POST')
    assert.deepEqual([baixar.alvo, baixar.corpo], ['/api/v1/cobrancas/receita-saude', { profissional: PROFISSIONAL, mes: MES_DO_AVISO }])
    await mostra('2 já foram para um arquivo antes')

    await clicar('Já importei no Carnê-Leão')
    await mostra('2 recibos marcados como emitidos.')

    // The issued receipts' list: read first, stored only on request.
    await painel.limparRegistro()
    await driver.executeScript(`
      const entrada = document.querySelector('dialog[open] input[type=file]');
      entrada.closest('details').open = true;
      const lista = new DataTransfer();
      lista.items.add(new File(['data;valor;numero\\n05/03/2026;150,00;RS-1\\n'], 'recibos.csv', { type: 'text/csv' }));
      entrada.files = lista.files;
      entrada.dispatchEvent(new Event('change', { bubbles: true }));`)
    await mostra('3 recibos no arquivo · 2 bateram com pagamentos · 1 sem pagamento correspondente')
    assert.ok((await texto()).includes('Sem correspondência: 19/03/2026 R$ 99,90'))
    await clicar('Guardar 2 recibos')
    await mostra('Pronto: 2 pagamentos com recibo guardado.')
    const importar = (await pedidos()).filter((p) => p.alvo === '/api/v1/cobrancas/recibos/importar').map((p) => p.corpo)
    const conteudo = 'data;valor;numero\n05/03/2026;150,00;RS-1\n'
    assert.deepEqual(importar, [
      { profissional: PROFISSIONAL, conteudo },
      { profissional: PROFISSIONAL, conteudo, aplicar: true },
    ])
    await clicar('Fechar')
  })

  it('lists the reminders and the paid charges', async () => {
    await clicar('Lembretes', '[role=tab]')
    await mostra('automático (1º)')
    for (const trecho of ['21/03/2026 09:15', 'o responsável financeiro', '(85) 99999-0000', 'falhou', 'Número sem WhatsApp.', 'Lembrar agora']) {
      assert.ok((await texto()).includes(trecho), trecho)
    }
    await fotos('lembretes')

    await clicar('Pagas', '[role=tab]')
    await mostra('nº 77')
    for (const trecho of ['Mercado Pago', 'Receita Saúde nº RS-9', 'sessões de 05/03 e 12/03', 'R$ 1.150,50']) {
      assert.ok((await texto()).includes(trecho), trecho)
    }
    await fotos('pagas')
  })

  it('prints the payment receipt, fetched with its id as one path segment', async () => {
    await painel.limparRegistro()
    await clicar('nº 77', 'a')
    await mostra('Comprovante de pagamento')
    assert.ok((await pedidos()).some((p) => p.alvo === '/api/v1/cobrancas/rec%2F2026%207/comprovante'))
    await fotos('comprovante')
    await clicar('Imprimir ou salvar em PDF')
    const impresso = await textoImpresso()
    for (const trecho of COMPROVANTE_IMPRESSO) assert.ok(impresso.includes(trecho), `the PDF holds ${JSON.stringify(trecho)}: ${impresso}`)
    for (const trecho of ['Imprimir ou salvar em PDF', 'Voltar às cobranças']) assert.ok(!impresso.includes(trecho), trecho)

    // A receipt the platform no longer knows shows the load failure, with a retry.
    await clicar('← Voltar às cobranças')
    await clicar('Pagas', '[role=tab]')
    await painel.plataforma.controlar('cobrancas', { comprovantes: {} })
    await clicar('nº 77', 'a')
    await mostra('Comprovante não encontrado.')
    await achar(driver, 'Tentar de novo')
    await clicar('← Voltar às cobranças')
    await mostra('Em aberto (')
  })

  // The print dialog holds no script of the page, so the idle veil may come up while it is open:
  // the print is still the receipt alone. The print is started by a script's click, which is no
  // input to the idle timer.
  it('prints the receipt, not the idle veil, when the veil is up', async () => {
    await painel.plataforma.controlar('cobrancas', { comprovantes: SEMEADURA.comprovantes })
    await clicar('Pagas', '[role=tab]')
    await clicar('nº 77', 'a')
    await mostra('Pagamento recebido em 12/03/2026.')
    const imprimir = await achar(driver, 'Imprimir ou salvar em PDF')
    await esconderPorOcioso(driver)
    try {
      assert.ok(await veuAoImprimir(driver, () => driver.executeScript('arguments[0].click()', imprimir)), 'the veil up as the print began')
      const impresso = await textoImpresso()
      for (const trecho of ['escondido', 'sem uso']) assert.ok(!impresso.includes(trecho), `the PDF holds ${JSON.stringify(trecho)}: ${impresso}`)
      for (const trecho of COMPROVANTE_IMPRESSO) assert.ok(impresso.includes(trecho), `the PDF holds ${JSON.stringify(trecho)}: ${impresso}`)
    } finally {
      // Back to the charges, as the next test expects, whatever failed.
      await driver.actions().move({ origin: Origin.POINTER, x: 7, y: 3 }).perform()
      await esperar(async () => !(await existe(driver, 'Ruzud escondido', 'span')), 'the veil gone')
      await clicar('← Voltar às cobranças')
      await mostra('Em aberto (')
    }
  })

  it('saves the charge settings whole and opens the payment account page only over https, in the system browser', async () => {
    await clicar('Configurar', '[role=tab]')
    await mostra('Pix com baixa automática (Mercado Pago)')
    await mostra('Onde o paciente paga')
    const escolhido = await driver.executeScript(
      "const s = [...document.querySelectorAll('select')].find((s) => s.previousElementSibling?.textContent === 'Quando lembrar'); return s.options[s.selectedIndex].text",
    )
    assert.equal(escolhido, 'No vencimento, 3 e 7 dias depois')
    assert.equal(await botaoDesligado('Salvar'), true)
    await fotos('configurar')

    // Emptying the session price sends null; the policy goes back whole, with what the screen does not know.
    const valor = await driver.executeScript(
      "return [...document.querySelectorAll('label')].find((l) => l.textContent === 'Valor da sessão (R$)').control",
    )
    await valor.sendKeys(Key.chord(Key.CONTROL, 'a'), Key.BACK_SPACE)
    await esperar(async () => (await botaoDesligado('Salvar')) === false, 'a change to save')
    await painel.limparRegistro()
    await clicar('Salvar')
    await mostra('Configuração salva.')
    const [gravar] = (await pedidos()).filter((p) => p.metodo === 'PUT')
    assert.equal(gravar.alvo, `/api/v1/profissionais/${PROFISSIONAL}/cobranca`)
    const semeada = SEMEADURA.configuracoes[PROFISSIONAL]
    assert.deepEqual(gravar.corpo, { politica: semeada.politica, valor_padrao_sessao: null, documento_fiscal: null, formas: semeada.formas })

    // An address that is not https is refused and nothing is opened.
    await painel.plataforma.controlar('cobrancas', { url_conectar: 'http://auth.exemplo.com/autorizar' })
    await clicar('Conectar Mercado Pago')
    await mostra('O endereço de conexão recebido não é seguro (https). Nada foi aberto.')
    const url = 'https://auth.mercadopago.com.br/authorization?client_id=1&state=abc'
    await painel.plataforma.controlar('cobrancas', { url_conectar: url })
    await clicar('Conectar Mercado Pago')
    await esperar(() => painel.app.navegador.abertos().includes(url), 'the system browser')
    assert.deepEqual(painel.app.navegador.abertos().filter((a) => a.includes('authorization')), [url])
    assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html?painel=1')
    assert.equal((await driver.getAllWindowHandles()).length, 2)
    assert.ok(await existe(driver, 'Conectar Mercado Pago', 'button'))
  })

  it('lays out every screen and dialog below 768 px', async () => {
    const estreita = (nome) => painel.fotografar(`cobrancas-${nome}-estreita`)
    await painel.largura(760)
    await mostra('Onde o paciente paga')
    await estreita('configurar')
    await clicar('Em aberto', '[role=tab]')
    await mostra('mensalidade de ')
    await estreita('abertas')
    await clicar('Lembrar')
    await mostra('Vai para Ana Souza')
    await estreita('dialogo-lembrar')
    await clicar('Cancelar')
    await clicar('Não cobrar')
    await mostra('sai da lista e os lembretes param')
    await estreita('dialogo-nao-cobrar')
    await clicar('Voltar')
    await clicar('Gerar mensalidades')
    await mostra('Para quem paga por mês.')
    await estreita('dialogo-mensalidades')
    await clicar('Cancelar')
    await clicar('Lembretes', '[role=tab]')
    await mostra('automático (1º)')
    await estreita('lembretes')
    await clicar('Pagas', '[role=tab]')
    await mostra('nº 77')
    await estreita('pagas')
    await clicar('Arquivo do Receita Saúde')
    await mostra('Como importar no Carnê-Leão')
    await estreita('dialogo-receita-saude')
    await clicar('Fechar')
    await painel.plataforma.controlar('cobrancas', { comprovantes: SEMEADURA.comprovantes })
    await clicar('nº 77', 'a')
    await mostra('Pagamento recebido em 12/03/2026.')
    await estreita('comprovante')
  })
})
