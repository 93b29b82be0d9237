// The health-plan billing and split-rule tabs of the finance screen, and the distribution of new
// patients, in the panel window of the real application against the fake platform, every request
// through the core's relay. Screenshots of each screen, tab and dialog at 1280 and 760 px are kept
// in build/e2e.

import assert from 'node:assert/strict'
import { after, before, describe, it } from 'node:test'
import { Key } from 'selenium-webdriver'
import { achar, esperar } from './apoio.mjs'
import { abrirPainel, usuarioDoPainel } from './painel_apoio.mjs'

const PROFISSIONAIS = [
  { id: 'p1', nome_exibicao: 'Ana Lima', nivel: 3, duracao_padrao_min: 50 },
  { id: 'p2', nome_exibicao: 'Bruno Reis', nivel: 3, duracao_padrao_min: 50 },
]

const atendimento = (id, dia, hora, paciente, carteirinha, valor) => ({ id, dia, hora, paciente, carteirinha, valor })
const loteAntigo = (id, competencia, convenio, enviado_em, previsto_em, extra = {}) => ({
  id,
  competencia,
  convenio_id: 'cv1',
  convenio,
  profissional_id: null,
  profissional: null,
  enviado_em,
  protocolo: null,
  previsto_em,
  pago_em: null,
  valor_pago: null,
  itens: [{ ...atendimento(`${id}-1`, `${competencia}-05`, '10:00', 'Gil Torres', '771', 150), profissional: 'Ana Lima', situacao: 'aguardando' }],
  ...extra,
})

const FATURAMENTO = {
  responsavel: true,
  pendentes: [
    {
      competencia: '2026-11', convenio_id: 'cv1', convenio: 'Unimed', profissional_id: 'p1', profissional: 'Ana Lima', itens: 2, valor: 300,
      atendimentos: [atendimento('a1', '2026-11-03', '09:00', 'Carla Souza', '0001', 150), atendimento('a2', '2026-11-10', '09:00', null, null, 150)],
    },
    {
      competencia: '2026-11', convenio_id: 'cv1', convenio: 'Unimed', profissional_id: 'p2', profissional: 'Bruno Reis', itens: 1, valor: 87.5,
      atendimentos: [atendimento('a3', '2026-11-12', '14:30', 'Davi Melo', '0093', 87.5)],
    },
  ],
  lotes: [
    loteAntigo('l-1', '2025-01', 'Unimed', '2025-02-05', '2025-03-07'),
    loteAntigo('l-2', '2025-02', 'Amil', '2025-03-05', '2025-04-04'),
  ],
}

const REPASSE = {
  pode_editar: true,
  profissionais: { p1: 'Ana Lima', p2: 'Bruno Reis' },
  convenios: [{ id: 'cv1', nome: 'Unimed', valor_pago_sessao: 150 }],
  regras: [
    { id: 'r1', profissional: 'Ana Lima', convenio: null, tipo: 'percentual', valor: 12.5, vigencia_inicio: '2026-01-01', vigencia_fim: null },
    { id: 'r2', profissional: 'Bruno Reis', convenio: 'Unimed', tipo: 'valor_fixo_sessao', valor: 40, vigencia_inicio: '2025-01-01', vigencia_fim: '2025-12-31' },
  ],
}

const filtros = (id, nome, mais) => ({
  id, nome, especialidade: null, aceita_novos_pacientes: true, novos_mes: 0, limite_novos_mes: null, idade_minima: null, idade_maxima: null,
  atende_menores: false, atende_particular: true, convenios_aceitos: [], ...mais,
})

const DISTRIBUICAO = {
  modo: 'rodizio',
  convenios: [{ id: 'cv1', nome: 'Unimed' }],
  profissionais: [
    filtros('p1', 'Ana Lima', { especialidade: 'Psicologia clínica', novos_mes: 1, limite_novos_mes: 4, convenios_aceitos: ['cv1'], livres: 7 }),
    filtros('p2', 'Bruno Reis', { novos_mes: 2, idade_maxima: 12, atende_menores: true, livres: 3 }),
    filtros('p3', 'Célia Nunes', { aceita_novos_pacientes: false, atende_particular: false }),
  ],
  triagens: [
    {
      id: 't1', paciente_id: 'pac-1', paciente: 'Érica Prado', idade: 34, modalidade: 'online', convenio: 'Unimed', turno: 'manha',
      preferencia: 'prefere fim de semana', criado_em: '2026-12-10T08:15:00', profissional_pedido: 'p2', profissional_pedido_nome: 'Bruno Reis',
    },
    {
      id: 't2', paciente_id: 'pac-2', paciente: 'Fábio Gomes', idade: 40, modalidade: null, convenio: null, turno: null, preferencia: null,
      criado_em: '2026-12-11T10:00:00', profissional_pedido: null, profissional_pedido_nome: null,
    },
  ],
}

const semEspacoDuro = (texto) => texto.replace(/\u00a0/g, ' ')

describe('health-plan billing, split rules and distribution in the panel window', () => {
  let painel
  let driver

  // The text of the page's open dialog (or of the page without one), no-break spaces made plain.
  const textoDe = async (seletor) => semEspacoDuro(await driver.executeScript('return document.querySelector(arguments[0])?.innerText ?? ""', seletor))
  const dialogo = () => textoDe('dialog[open]')
  const pagina = () => textoDe('main')
  const clicar = async (texto, seletor = 'button') => (await achar(driver, texto, seletor)).click()
  // The control a visible label names.
  const rotulado = (rotulo) =>
    esperar(
      () =>
        driver.executeScript(
          `const l = [...document.querySelectorAll('label')].find((l) => l.textContent.trim() === arguments[0] && l.getClientRects().length > 0)
           return l ? document.getElementById(l.htmlFor) : null`,
          rotulo,
        ),
      `the field ${rotulo}`,
    )
  const digitar = async (elemento, texto) => {
    await elemento.sendKeys(Key.chord(Key.CONTROL, 'a'), Key.BACK_SPACE)
    if (texto) await elemento.sendKeys(texto)
  }
  // The options may come with a list read apart from the screen's own (the professionals).
  const escolher = async (rotulo, opcao) => {
    const selecao = await rotulado(rotulo)
    const [item] = await esperar(
      () => selecao.findElements({ xpath: `option[normalize-space(.)=${JSON.stringify(opcao)}]` }).then((achados) => achados.length > 0 && achados),
      `the option ${opcao}`,
    )
    await item.click()
  }
  // The requests so far of `metodo` to `alvo`, with their bodies.
  const pedidosPara = async (metodo, alvo) => (await painel.pedidos()).filter((p) => p.metodo === metodo && p.alvo === alvo)
  const esperarPedido = (metodo, alvo, quantos = 1) =>
    esperar(async () => {
      const achados = await pedidosPara(metodo, alvo)
      return achados.length >= quantos && achados
    }, `${metodo} ${alvo}`)
  const esperarTexto = (ler, trecho) => esperar(async () => (await ler()).includes(trecho), JSON.stringify(trecho))
  const fotografarAsDuas = async (nome) => {
    await painel.fotografar(nome)
    await painel.largura(760)
    await painel.fotografar(`${nome}-estreita`)
    await painel.largura(1280)
  }
  // Today in the clinic's zone, YYYY-MM-DD.
  const hoje = () => {
    const formato = new Intl.DateTimeFormat('en', { timeZone: 'America/Fortaleza', year: 'numeric', month: '2-digit', day: '2-digit' })
    const p = Object.fromEntries(formato.formatToParts(new Date()).map((parte) => [parte.type, parte.value]))
    return `${p.year}-${p.month}-${p.day}`
  }

  before(async () => {
    // Under the Brazilian locale, whose own reading of "1.234,50" must not be what counts.
    painel = await abrirPainel({
      ambiente: { LANG: 'pt_BR.UTF-8', LC_ALL: 'pt_BR.UTF-8' },
      usuario: usuarioDoPainel('responsavel', { profissional_id: 'p1' }),
      async preparar(plataforma) {
        await plataforma.controlar('profissionais', PROFISSIONAIS)
        await plataforma.controlar('convenios', FATURAMENTO)
        await plataforma.controlar('repasse', REPASSE)
        await plataforma.controlar('distribuicao', DISTRIBUICAO)
      },
    })
    driver = painel.driver
    await painel.largura(1280)
  })
  after(async () => {
    await painel?.encerrar()
  })

  it('distribution: the queue with the rule’s suggestion, the table, the current rule sends nothing', async () => {
    await painel.ir('Distribuição', 'Distribuição de pacientes novos')
    await esperarTexto(pagina, 'pela regra: Ana Lima')
    const texto = await pagina()
    assert.match(texto, /Pacientes novos esperando encaminhamento \(2\)/)
    assert.match(texto, /34 anos · on-line · Unimed · de manhã · prefere fim de semana/)
    assert.match(texto, /pedido em quinta, 10\/12 às 08:15 · pediu Bruno Reis · pela regra: Ana Lima/)
    assert.match(texto, /Ana Lima\s+Psicologia clínica\s+sim\s+1 de 4\s+18 anos ou mais\s+particular, Unimed/)
    assert.match(texto, /Bruno Reis\s+sim\s+2\s+0 a 12 anos\s+particular/)
    assert.match(texto, /Célia Nunes\s+pausado\s+0\s+18 anos ou mais\s+nenhum/)
    // Who asked for someone keeps that choice after the suggestion; the other gets the rule's.
    const escolhas = await driver.executeScript(
      "return [...document.querySelectorAll('li select')].map((s) => s.selectedOptions[0].textContent)",
    )
    assert.deepEqual(escolhas, ['Bruno Reis', 'Ana Lima'])
    await fotografarAsDuas('convenios-distribuicao')

    await painel.limparRegistro()
    const cartao = (titulo) =>
      driver.executeScript("return [...document.querySelectorAll('[role=radio]')].find((b) => b.firstChild.textContent === arguments[0])", titulo)
    await (await cartao('Rodízio')).click()
    await (await cartao('Menor ocupação')).click()
    await esperar(async () => (await driver.executeScript("return document.querySelector('[role=radio][aria-checked=true]').firstChild.textContent")) === 'Menor ocupação', 'the new rule')
    const mudancas = (await painel.pedidos()).filter((p) => p.metodo === 'PUT')
    assert.deepEqual(mudancas.map((p) => [p.alvo, p.corpo]), [['/api/v1/distribuicao', { modo: 'menor_ocupacao' }]])
  })

  it('distribution: the simulation lists who would be offered, in the rule’s order', async () => {
    await painel.limparRegistro()
    await escolher('Modalidade', 'Presencial')
    await clicar('Ver quem recebe')
    const [simulado] = await esperarPedido('POST', '/api/v1/distribuicao/simular')
    assert.deepEqual(simulado.corpo, { idade: null, modalidade: 'presencial', convenio_id: null, turno: null })
    const lista = await esperar(() => painel.driver.executeScript("return document.querySelector('ol[aria-label=\"Ordem de quem recebe\"]')?.innerText"), 'the list')
    assert.deepEqual(lista.trim().split('\n'), [
      '1. Ana Lima · 7 horários livres em 2 semanas · 1 novo este mês (limite 4)',
      '2. Bruno Reis · 3 horários livres em 2 semanas · 2 novos este mês',
    ])

    await digitar(await rotulado('Idade'), '9a')
    await escolher('Convênio', 'Unimed')
    await painel.limparRegistro()
    await clicar('Ver quem recebe')
    const [outro] = await esperarPedido('POST', '/api/v1/distribuicao/simular')
    assert.deepEqual(outro.corpo, { idade: 9, modalidade: 'presencial', convenio_id: 'cv1', turno: null })
    await esperarTexto(pagina, 'Ninguém atende esse pedido agora.')
  })

  it('distribution: a professional’s filters, digits only, saved whole', async () => {
    await (await driver.findElement({ css: '[aria-label="Editar Ana Lima"]' })).click()
    await esperarTexto(dialogo, 'Pacientes novos: Ana Lima')
    const limite = await rotulado('Limite de pacientes novos por mês')
    await digitar(limite, '3a')
    assert.equal(await limite.getAttribute('value'), '3')
    await digitar(await rotulado('Idade máxima'), '')
    await fotografarAsDuas('convenios-distribuicao-filtros')
    await painel.limparRegistro()
    await clicar('Salvar')
    const [salvo] = await esperarPedido('PUT', '/api/v1/distribuicao/profissionais/p1')
    assert.deepEqual(salvo.corpo, {
      aceita_novos_pacientes: true, atende_menores: false, limite_novos_mes: 3, idade_minima: null, idade_maxima: null,
      atende_particular: true, convenios_aceitos: ['cv1'],
    })
    await esperar(async () => !(await driver.executeScript("return document.querySelector('dialog[open]') !== null")), 'the dialog to close')
    await esperarTexto(pagina, '1 de 3')
  })

  it('distribution: forwarding a waiting patient', async () => {
    await painel.limparRegistro()
    const botoes = await driver.findElements({ xpath: "//li[.//a[normalize-space(.)='Fábio Gomes']]//button[normalize-space(.)='Encaminhar']" })
    assert.equal(botoes.length, 1)
    await botoes[0].click()
    const [encaminhado] = await esperarPedido('POST', '/api/v1/distribuicao/triagens/t2')
    assert.deepEqual(encaminhado.corpo, { acao: 'encaminhar', profissional_id: 'p1' })
    await esperarTexto(pagina, 'Pacientes novos esperando encaminhamento (1)')
  })

  it('split rules: 12,5% listed, a room rent of 1.500,00 drops the plan chosen before, a plan paying 1.234,50 added', async () => {
    await painel.ir('Financeiro')
    await clicar('Repasse e convênios', '[role=tab]')
    await esperarTexto(pagina, 'Regras de repasse')
    const texto = await pagina()
    assert.match(texto, /Ana Lima: clínica fica com 12,5% de cada atendimento\s+desde 01\/01\/2026/)
    assert.match(texto, /Bruno Reis · atendimentos Unimed: clínica fica com R\$ 40,00 por atendimento\s+desde 01\/01\/2025 até 31\/12\/2025\s+encerrada/)
    assert.match(texto, /Unimed · paga R\$ 150,00 por sessão/)
    await fotografarAsDuas('convenios-repasse')

    // The web view does run under the Brazilian locale.
    assert.equal(await driver.executeScript('return navigator.language'), 'pt-BR')
    await painel.limparRegistro()
    await escolher('Profissional', 'Bruno Reis')
    await escolher('Vale para', 'Só Unimed')
    await escolher('Como divide', 'Aluguel de sala por mês')
    assert.equal(await driver.executeScript("return [...document.querySelectorAll('label')].some((l) => l.textContent === 'Vale para')"), false)
    await digitar(await rotulado('Aluguel (R$ por mês)'), '1.500,00')
    await clicar('Salvar regra')
    const [regra] = await esperarPedido('POST', '/api/v1/financeiro/regras')
    assert.deepEqual(regra.corpo, { profissional_id: 'p2', convenio_id: null, tipo: 'aluguel_sala_mensal', valor: 1500, vigencia_inicio: `${hoje().slice(0, 8)}01` })
    await esperarTexto(pagina, 'Bruno Reis: aluguel de sala de R$ 1.500,00 por mês (o resto é do profissional)')

    await digitar(await rotulado('Novo convênio'), 'Bradesco Saúde')
    await digitar(await rotulado('Paga por sessão (R$)'), '1.234,50')
    await clicar('Adicionar')
    const [plano] = await esperarPedido('POST', '/api/v1/financeiro/convenios')
    assert.deepEqual(plano.corpo, { nome: 'Bradesco Saúde', valor_pago_sessao: 1234.5 })
    await esperarTexto(pagina, 'Bradesco Saúde · paga R$ 1.234,50 por sessão')
  })

  it('billing: pending attendances grouped per month and plan, the late batches noticed', async () => {
    await clicar('Faturamento de convênios', '[role=tab]')
    await esperarTexto(pagina, 'Atendimentos de convênio fora de lote')
    const texto = await pagina()
    assert.match(texto, /2 lotes passaram da data prevista de pagamento: Unimed jan\/2025, Amil fev\/2025\. Vale cobrar o convênio\./)
    assert.match(texto, /nov\/2026\s+Unimed\s+Ana Lima, Bruno Reis\s+3\s+R\$ 387,50\s+Montar lote/)
    assert.match(texto, /jan\/2025\s+Unimed\s+1\s+R\$ 150,00\s+pagamento atrasado\s+previsto para 07\/03\/2025/)
    await fotografarAsDuas('convenios-faturamento')
  })

  it('billing: a batch built, sent, unsent, paid with a denial, appealed and unpaid', async () => {
    await painel.limparRegistro()
    await clicar('Montar lote')
    const [montado] = await esperarPedido('POST', '/api/v1/financeiro/faturamento/lotes')
    assert.deepEqual(montado.corpo, { convenio_id: 'cv1', competencia: '2026-11', profissional_id: null })
    await esperarTexto(dialogo, '3 atendimentos, R$ 387,50.')
    const aberto = await dialogo()
    assert.match(aberto, /^Unimed · nov\/2026\n/)
    assert.match(aberto, /\(paciente sem acesso\)\s+sem carteirinha · Ana Lima/)
    assert.match(aberto, /Davi Melo\s+carteirinha 0093 · Bruno Reis/)
    await fotografarAsDuas('convenios-lote')
    const lote = '/api/v1/financeiro/faturamento/lotes/lote-2'
    await esperarPedido('GET', lote)
    const dia = hoje()
    const [a, m, d] = dia.split('-')

    await digitar(await rotulado('Protocolo (opcional)'), 'PR-77')
    await clicar('Marcar como enviado')
    await esperarTexto(dialogo, `Enviado em ${d}/${m}/${a} (protocolo PR-77), pagamento previsto para`)
    await clicar('Desfazer envio')
    await achar(driver, 'Marcar como enviado')
    await clicar('Marcar como enviado')
    await clicar('Registrar pagamento')
    assert.deepEqual((await pedidosPara('PUT', `${lote}/envio`)).map((p) => p.corpo), [
      { enviado_em: dia, protocolo: 'PR-77' },
      { enviado_em: null },
      { enviado_em: dia, protocolo: 'PR-77' },
    ])

    const glosa = await driver.findElement({ xpath: "//dialog//tr[.//text()[normalize-space(.)='Davi Melo']]//input[@type='checkbox']" })
    await glosa.click()
    const valorGlosado = await driver.findElement({ css: 'dialog [aria-label="Valor glosado"]' })
    assert.equal(await valorGlosado.getAttribute('value'), '87,5')
    await driver.findElement({ css: 'dialog [aria-label="Motivo da glosa"]' }).sendKeys('guia sem assinatura')
    await digitar(await rotulado('Valor recebido'), '290')
    await esperarTexto(dialogo, 'Esperado sem as glosas: R$ 300,00 diferença de -R$ 10,00')
    await fotografarAsDuas('convenios-lote-pagamento')
    await clicar('Salvar pagamento')
    const [pago] = await esperarPedido('PUT', `${lote}/pagamento`)
    assert.deepEqual(pago.corpo, { pago_em: dia, valor_pago: 290, glosas: [{ item_id: 'a3', valor_glosa: 87.5, motivo: 'guia sem assinatura' }] })
    await esperarTexto(dialogo, `Pago em ${d}/${m}/${a}: R$ 290,00.`)
    assert.match(await dialogo(), /glosado\s+R\$ 87,50: guia sem assinatura\s+Recurso enviado/)

    await clicar('Recurso enviado')
    await clicar('Mantida')
    await esperarTexto(dialogo, 'glosa mantida')
    assert.deepEqual((await pedidosPara('PUT', '/api/v1/financeiro/faturamento/itens/a3')).map((p) => p.corpo.situacao), ['recurso', 'perdido'])
    // The appeal's date is the platform's own.
    const { lotes } = await painel.plataforma.controlar('convenios')
    const recursoEm = lotes.find((l) => l.id === 'lote-2').itens.find((i) => i.id === 'a3').recurso_em
    assert.match(await dialogo(), new RegExp(`R\\$ 87,50: guia sem assinatura · recurso em ${recursoEm.split('-').reverse().join('/')}`))

    await clicar('Desfazer pagamento')
    await achar(driver, 'Registrar pagamento')
    assert.equal((await pedidosPara('DELETE', `${lote}/pagamento`)).length, 1)
    await (await driver.findElement({ css: 'dialog[open] [aria-label="Fechar"]' })).click()
    // Closing reads the batches again; the pending list was already empty before, so wait for the row.
    await esperar(async () => /nov\/2026\s+Unimed\s+3\s+R\$ 387,50\s+enviado/.test(await pagina()), 'the sent batch in the list')
  })

  it('billing: a batch built late does not open over the batch opened since, whose payment is sent for it', async () => {
    // The month outside any batch again, and the two old batches, sent and unpaid.
    await painel.plataforma.controlar('convenios', FATURAMENTO)
    await clicar('Repasse e convênios', '[role=tab]')
    await esperarTexto(pagina, 'Regras de repasse')
    await clicar('Faturamento de convênios', '[role=tab]')
    await esperarTexto(pagina, 'Montar lote')
    // The platform takes its time to build the batch.
    const montar = '/api/v1/financeiro/faturamento/lotes'
    await painel.plataforma.controlar('resposta', { caminho: montar, metodo: 'POST', propria: true, segurar: true, vezes: 1 })
    await painel.limparRegistro()
    await clicar('Montar lote')
    await esperarPedido('POST', montar)

    const [abrirAmil] = await driver.findElements({ xpath: "//tr[./td[2][normalize-space(text())='Amil']]//button[normalize-space(.)='Abrir']" })
    await abrirAmil.click()
    await esperarTexto(dialogo, 'Registrar pagamento')
    await clicar('Registrar pagamento')
    await digitar(await rotulado('Valor recebido'), '99,90')

    await painel.plataforma.controlar('soltar', { caminho: montar, metodo: 'POST' })
    // Built: the list reloads behind the dialog, which stays on Amil with what was typed.
    await esperarTexto(pagina, 'Nada pendente nos últimos 6 meses.')
    assert.match(await dialogo(), /^Amil · fev\/2025\n/)
    assert.equal(await (await rotulado('Valor recebido')).getAttribute('value'), '99,90')

    await clicar('Salvar pagamento')
    const [pago] = await esperarPedido('PUT', `${montar}/l-2/pagamento`)
    assert.equal(pago.corpo.valor_pago, 99.9)
    await esperarTexto(dialogo, 'R$ 99,90.')
    const { lotes } = await painel.plataforma.controlar('convenios')
    const novo = lotes.find((l) => l.competencia === '2026-11')
    assert.ok(novo, 'the batch built')
    assert.equal(novo.pago_em, null)
    // The batch built was never asked for: nothing of it reached the dialog.
    assert.deepEqual((await painel.pedidos()).filter((p) => p.alvo.startsWith(`${montar}/${novo.id}`)), [])
    await (await driver.findElement({ css: 'dialog[open] [aria-label="Fechar"]' })).click()
  })
})
