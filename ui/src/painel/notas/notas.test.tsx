// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { instalarNucleoFalso, type Manipulador } from '../../teste/nucleoFalso'
import { esperarRespostas } from '../../teste/tela'
import { prepararPainel } from '../api/preparar'
import type { Pedido, RespostaPainel } from '../api/requisitar'
import { hojeNoFuso, somarDias } from '../kit'
import { DadosEmpresaNota } from './DadosEmpresaNota'
import { emitirEmSequencia } from './emitirEmSequencia'
import { TelaNotasFiscais } from './TelaNotasFiscais'
import type { DadosNfse, Pendente } from './tipos'

const b64 = (valor: unknown) => Buffer.from(JSON.stringify(valor)).toString('base64')
const json = (status: number, valor: unknown): RespostaPainel => ({ status, tipo: 'application/json', disposicao: null, corpo: b64(valor) })
const texto = (corpo: string | null) => (corpo === null ? null : Buffer.from(corpo, 'base64').toString('utf8'))

const CONFIG = { ativo: true, ambiente: 2, cnpj: '12345678000195', desde: '2026-01-01' }
const pagamento = (n: number, mais: Partial<Pendente> = {}): Pendente => ({
  cobranca_id: `c${n}`,
  pago_em: '2026-03-05',
  tomador: `Pagante ${n}`,
  paciente: `Paciente ${n}`,
  tomador_cpf: `1234567890${n}`,
  valor: 100 * n,
  ...mais,
})

let lista: DadosNfse
let pedidos: Pedido[]
let comandos: Record<string, Manipulador>
let nucleo: ReturnType<typeof instalarNucleoFalso>

beforeEach(() => {
  lista = { config: CONFIG, pendentes: [], emitidas: [] }
  pedidos = []
  comandos = { nfse_certificado: () => null }
  prepararPainel()
  nucleo = instalarNucleoFalso({
    painel_http: ({ pedido }) => {
      const p = pedido as Pedido
      pedidos.push(p)
      if (p.metodo === 'GET' && p.caminho === '/api/v1/nfse') return json(200, lista)
      if (p.metodo === 'PUT' && p.caminho === '/api/v1/nfse/config') return json(200, {})
      return json(404, { mensagem: 'Rota desconhecida.' })
    },
    nfse_certificado: (a) => comandos.nfse_certificado(a),
    nfse_escolher_certificado: (a) => comandos.nfse_escolher_certificado(a),
    nfse_emitir: (a) => comandos.nfse_emitir(a),
    nfse_cancelar: (a) => comandos.nfse_cancelar(a),
  })
})

afterEach(() => {
  cleanup()
  vi.unstubAllGlobals()
})

async function abrir() {
  render(<TelaNotasFiscais />)
  await esperarRespostas()
}

const recargas = () => pedidos.filter((p) => p.metodo === 'GET' && p.caminho === '/api/v1/nfse').length
const emitidos = () => nucleo.enviados.filter((e) => e.comando === 'nfse_emitir').map((e) => e.argumentos.cobranca)
const linha = (nome: string) => screen.getByText(nome).closest('tr') as HTMLElement
const botao = (nome: string) => screen.getByRole('button', { name: nome }) as HTMLButtonElement

describe('emitirEmSequencia', () => {
  const ok = (numero: string | null) => ({ ok: true, chave_acesso: '1'.repeat(50), numero, erro: null })
  it.each([
    ['all issued, one without a number', [ok('7'), ok(null), ok('9')], ['c1', 'c2', 'c3'], ['Nota 7 emitida.', 'Nota  emitida.', 'Nota 9 emitida.']],
    ['refused with the national error', [ok('7'), { ok: false, erro: 'E0014 DPS duplicada' }, ok('9')], ['c1', 'c2'], ['Nota 7 emitida.', 'E0014 DPS duplicada']],
    ['refused without an error', [ok('7'), { ok: false, erro: null }], ['c1', 'c2'], ['Nota 7 emitida.', 'Não foi possível emitir.']],
    ['the command failed', [ok('7'), 'Escolha o certificado digital (A1) da empresa antes de emitir.'], ['c1', 'c2'],
      ['Nota 7 emitida.', 'Escolha o certificado digital (A1) da empresa antes de emitir.']],
  ])('%s: stops at the first failure and reloads once', async (_caso, respostas, tentados, mensagens) => {
    const marcas: (string | null)[] = []
    const anotadas: string[] = []
    const tentativas: string[] = []
    const recarregar = vi.fn(async () => {
      expect(marcas.at(-1)).toBeNull() // nothing is marked any more when the lists reload
    })
    await emitirEmSequencia([pagamento(1), pagamento(2), pagamento(3)], {
      emitir: async (cobranca) => {
        const resposta = respostas[tentativas.push(cobranca) - 1]
        if (typeof resposta === 'string') throw resposta
        return resposta
      },
      marcar: (c) => marcas.push(c),
      anotar: (c, m) => anotadas.push(`${c}: ${m}`),
      recarregar,
    })
    expect(tentativas).toEqual(tentados)
    expect(marcas).toEqual([...tentados, null])
    expect(anotadas).toEqual(mensagens.map((m, i) => `${tentados[i]}: ${m}`))
    expect(recarregar).toHaveBeenCalledTimes(1)
  })
})

describe('TelaNotasFiscais', () => {
  it('opens on the company data while there is none, and the other tabs ask for it', async () => {
    lista = { config: null, pendentes: [pagamento(1)], emitidas: [] }
    await abrir()
    expect(screen.getByRole('tab', { name: 'Dados da empresa' }).getAttribute('aria-selected')).toBe('true')
    fireEvent.click(screen.getByRole('tab', { name: 'A emitir (1)' }))
    expect(screen.getAllByText('Preencha os dados da empresa e ligue a emissão.').filter((e) => !e.closest('[hidden]'))).toHaveLength(1)
    expect(screen.queryByText('Pagante 1')).toBeNull()
  })

  it('issues the payments that have a CPF in list order, keeps their messages after the single reload', async () => {
    lista.pendentes = [pagamento(1), pagamento(2, { tomador_cpf: null }), pagamento(3, { tomador: 'Paciente 3' })]
    comandos.nfse_emitir = ({ cobranca }) => ({ ok: true, chave_acesso: '1'.repeat(50), numero: cobranca === 'c1' ? '41' : '42', erro: null })
    await abrir()
    expect(within(linha('Pagante 2')).getByText(/falta o CPF \(peça pelo link de CPF em Cobranças\)/)).toBeTruthy()
    expect(within(linha('Pagante 2')).queryByRole('button')).toBeNull()
    expect(within(linha('Pagante 1')).getByText('CPF 123.456.789-01 · paciente Paciente 1')).toBeTruthy()
    expect(within(linha('Paciente 3')).getByText('CPF 123.456.789-03')).toBeTruthy()
    fireEvent.click(botao('Emitir as 2'))
    await esperarRespostas()
    expect(emitidos()).toEqual(['c1', 'c3'])
    expect(recargas()).toBe(2)
    const mensagem = within(linha('Pagante 1')).getByText('Nota 41 emitida.')
    expect(mensagem.className).toContain('text-green-700')
    expect(within(linha('Paciente 3')).getByText('Nota 42 emitida.')).toBeTruthy()
  })

  it('stops the run at a refused payment, shows its error in red and leaves the third untried', async () => {
    lista.pendentes = [pagamento(1), pagamento(2), pagamento(3)]
    comandos.nfse_emitir = ({ cobranca }) =>
      cobranca === 'c2' ? { ok: false, chave_acesso: null, numero: null, erro: 'E0312 CPF do tomador inválido' } : { ok: true, chave_acesso: '1', numero: '5', erro: null }
    await abrir()
    fireEvent.click(botao('Emitir as 3'))
    await esperarRespostas()
    expect(emitidos()).toEqual(['c1', 'c2'])
    expect(recargas()).toBe(2)
    expect(within(linha('Pagante 1')).getByText('Nota 5 emitida.')).toBeTruthy()
    expect(within(linha('Pagante 2')).getByText('E0312 CPF do tomador inválido').className).toContain('text-red-700')
    expect(within(linha('Pagante 3')).queryByText(/Nota|E0/)).toBeNull()
  })

  it('offers only the row button for a single issuable payment, and "Tentar de novo" after a failure', async () => {
    lista.pendentes = [pagamento(1, { situacao: 'erro', erro: 'Nota recusada pelo município' }), pagamento(2, { tomador_cpf: null })]
    await abrir()
    expect(screen.queryByRole('button', { name: /Emitir as/ })).toBeNull()
    // The platform's own text of the last failure, red because the payment failed.
    expect(within(linha('Pagante 1')).getByText('Nota recusada pelo município').className).toContain('text-red-700')
    expect(within(linha('Pagante 1')).getByRole('button').textContent).toBe('Tentar de novo')
  })
})

describe('CartaoCertificado', () => {
  const resumo = (mais = {}) => ({ titular: 'CLINICA AURORA LTDA', cnpj: '12345678000195', validade: '2099-12-31', ...mais })
  it.each([
    ['the same CNPJ punctuated at the platform', resumo(), '12.345.678/0001-95', false, false, 'LTDA · 12.345.678/0001-95 · válido até 31/12/2099'],
    ['another CNPJ', resumo({ cnpj: '44555666000177' }), '12.345.678/0001-95', true, false, 'LTDA · 44.555.666/0001-77 · válido até'],
    ['no CNPJ in the certificate', resumo({ cnpj: null }), '12345678000195', false, false, 'LTDA · válido até'],
    ['expired yesterday in Fortaleza', resumo({ validade: somarDias(hojeNoFuso(), -1) }), '12345678000195', false, true, 'vencido'],
    ['valid until today', resumo({ validade: hojeNoFuso() }), '12345678000195', false, false, 'válido até'],
  ])('%s', async (_caso, certificado, cnpj, aviso, vencido, trecho) => {
    comandos.nfse_certificado = () => certificado
    lista.config = { ...CONFIG, cnpj }
    await abrir()
    expect(screen.queryByText(/Esse certificado é de outro CNPJ/) !== null).toBe(aviso)
    expect(screen.queryByText('vencido') !== null).toBe(vencido)
    if (aviso) {
      expect(screen.getByText(/Esse certificado é de outro CNPJ/).textContent).toBe(
        'Esse certificado é de outro CNPJ (44.555.666/0001-77). A nota precisa ser assinada pela empresa 12.345.678/0001-95.',
      )
    }
    expect(screen.getByText(/^CLINICA AURORA LTDA/).textContent).toContain(trecho)
  })

  it('a cancelled file dialog closes the choice, empties the password and leaves the card; a wrong password keeps it open', async () => {
    comandos.nfse_certificado = () => resumo()
    const respostas: unknown[] = [null, 'Não consegui abrir o certificado. Confira a senha e se o arquivo é o .pfx (ou .p12) do A1.']
    comandos.nfse_escolher_certificado = () => {
      const r = respostas.shift()
      if (typeof r === 'string') throw r
      return r
    }
    await abrir()
    fireEvent.click(botao('Trocar certificado'))
    expect(botao('Escolher o arquivo .pfx').disabled).toBe(true)
    fireEvent.change(screen.getByLabelText('Senha do certificado'), { target: { value: 'segredo' } })
    fireEvent.click(botao('Escolher o arquivo .pfx'))
    await esperarRespostas()
    expect(screen.queryByLabelText('Senha do certificado')).toBeNull()
    expect(screen.getByText(/^CLINICA AURORA LTDA/)).toBeTruthy()
    fireEvent.click(botao('Trocar certificado'))
    expect((screen.getByLabelText('Senha do certificado') as HTMLInputElement).value).toBe('')
    fireEvent.change(screen.getByLabelText('Senha do certificado'), { target: { value: 'errada' } })
    fireEvent.click(botao('Escolher o arquivo .pfx'))
    await esperarRespostas()
    expect(screen.getByRole('alert').textContent).toMatch(/^Não consegui abrir o certificado/)
    expect((screen.getByLabelText('Senha do certificado') as HTMLInputElement).value).toBe('errada')
    const senhas = nucleo.enviados.filter((e) => e.comando === 'nfse_escolher_certificado').map((e) => e.argumentos)
    expect(senhas).toEqual([{ senha: 'segredo' }, { senha: 'errada' }])
  })
})

describe('NotasEmitidas and DialogoCancelarNota', () => {
  const nota = (mais = {}) => ({
    id: 'n1', emitida_em: '2026-03-06', numero: '41', ambiente: 2, paciente: 'Paciente 1', valor: 100,
    situacao: 'emitida', cancelada_em: null, chave_acesso: '1'.repeat(50), ...mais,
  })

  async function abrirEmitidas() {
    await abrir()
    fireEvent.click(screen.getByRole('tab', { name: 'Emitidas' }))
  }

  it('links a production note to the portal with its key encoded as a query value; a test note has no link', async () => {
    lista.emitidas = [
      nota({ id: 'n1', numero: '41', ambiente: 1, chave_acesso: '35&tpc=2#x y' }),
      nota({ id: 'n2', numero: '42' }),
      nota({ id: 'n3', numero: null, situacao: 'cancelada', cancelada_em: '2026-03-09' }),
    ]
    await abrirEmitidas()
    const link = within(linha('41')).getByRole('link', { name: 'Ver no portal' }) as HTMLAnchorElement
    const endereco = new URL(link.href)
    expect([endereco.protocol, endereco.pathname, endereco.searchParams.getAll('tpc'), endereco.searchParams.get('chave'), endereco.hash])
      .toEqual(['https:', '/ConsultaPublica/', ['1'], '35&tpc=2#x y', ''])
    expect([link.target, link.rel]).toEqual(['_blank', 'noopener noreferrer'])
    expect(within(linha('42')).queryByRole('link')).toBeNull()
    expect(within(linha('42')).getByText('teste')).toBeTruthy()
    const cancelada = linha('cancelada em 09/03/2026')
    expect(within(cancelada).getByText('—')).toBeTruthy()
    expect(within(cancelada).queryByRole('button', { name: 'Cancelar' })).toBeNull()
  })

  it.each([
    ['14 letters between spaces', '  abcdefghijklmn  ', false],
    ['15 letters', 'abcdefghijklmno', true],
    ['15 accented letters', 'çãéíóúàâêôõüñçã', true],
    // The web view counts UTF-16 units: seven emoji make 14 of them, not 7 characters.
    ['seven emoji', '😀😀😀😀😀😀😀', false],
    ['seven emoji and a letter', ' 😀😀😀😀😀😀😀a ', true],
  ])('justification of %s: "Cancelar a nota" enabled: %s', async (_caso, justificativa, habilitado) => {
    lista.emitidas = [nota()]
    await abrirEmitidas()
    fireEvent.click(within(linha('41')).getByRole('button', { name: 'Cancelar' }))
    fireEvent.change(screen.getByLabelText('Justificativa (mínimo 15 caracteres)'), { target: { value: justificativa } })
    expect(botao('Cancelar a nota').disabled).toBe(!habilitado)
  })

  it('sends the reason as a number and the trimmed justification; a refusal stays in the dialog, an acceptance reloads and closes', async () => {
    lista.emitidas = [nota()]
    const respostas = [{ ok: false, chave_acesso: null, numero: null, erro: null }, { ok: true, chave_acesso: '1'.repeat(50), numero: null, erro: null }]
    comandos.nfse_cancelar = () => respostas.shift()
    await abrirEmitidas()
    fireEvent.click(within(linha('41')).getByRole('button', { name: 'Cancelar' }))
    expect(screen.getByRole('heading', { name: 'Cancelar a nota 41' })).toBeTruthy()
    fireEvent.change(screen.getByLabelText('Motivo'), { target: { value: '9' } })
    fireEvent.change(screen.getByLabelText('Justificativa (mínimo 15 caracteres)'), { target: { value: '  Paciente pagou duas vezes  ' } })
    fireEvent.click(botao('Cancelar a nota'))
    await esperarRespostas()
    expect(screen.getByRole('alert').textContent).toBe('Não foi possível cancelar.')
    expect(recargas()).toBe(1)
    fireEvent.click(botao('Cancelar a nota'))
    await esperarRespostas()
    expect(screen.queryByRole('heading', { name: 'Cancelar a nota 41' })).toBeNull()
    expect(recargas()).toBe(2)
    const enviados = nucleo.enviados.filter((e) => e.comando === 'nfse_cancelar').map((e) => JSON.stringify(e.argumentos))
    expect(enviados).toEqual(Array(2).fill('{"nota":"n1","motivo":9,"justificativa":"Paciente pagou duas vezes"}'))
  })

  it("a cancellation answered after its dialog was left reloads the list and leaves another note's dialog open", async () => {
    lista.emitidas = [nota(), nota({ id: 'n2', numero: '42' })]
    let soltar = () => {}
    comandos.nfse_cancelar = () => new Promise((resolver) => (soltar = () => resolver({ ok: true, chave_acesso: '1'.repeat(50), numero: null, erro: null })))
    await abrirEmitidas()
    fireEvent.click(within(linha('41')).getByRole('button', { name: 'Cancelar' }))
    fireEvent.change(screen.getByLabelText('Justificativa (mínimo 15 caracteres)'), { target: { value: 'Paciente pagou duas vezes' } })
    fireEvent.click(botao('Cancelar a nota'))
    fireEvent.click(botao('Voltar'))
    fireEvent.click(within(linha('42')).getByRole('button', { name: 'Cancelar' }))
    const antes = recargas()
    await act(async () => soltar())
    await esperarRespostas()
    expect(recargas()).toBe(antes + 1)
    expect(screen.getByRole('heading', { name: 'Cancelar a nota 42' })).toBeTruthy()
  })
})

describe('DadosEmpresaNota', () => {
  it('starts from the stored data and sends the whole form in order, with numbers, a flag and the rate with a point', async () => {
    lista.config = {
      ativo: false, ambiente: 1, cnpj: '12.345.678/0001-95', razao_social: 'Clínica Aurora Ltda', inscricao_municipal: null,
      municipio_ibge: '2304400', op_simples: 2, cod_trib_nacional: '041601', cod_trib_municipal: null, cod_nbs: null,
      aliquota_simples: 6.5, descricao: 'Psicoterapia nos dias {datas}.', serie: '3', proximo_ndps: 17, desde: '2026-02-01',
    }
    await abrir()
    fireEvent.click(screen.getByRole('tab', { name: 'Dados da empresa' }))
    expect((screen.getByLabelText('CNPJ') as HTMLInputElement).value).toBe('12.345.678/0001-95')
    expect(screen.queryByText(/Em produção, os pagamentos/)).toBeNull() // issuing is off
    fireEvent.change(screen.getByLabelText('Emissão'), { target: { value: '1' } })
    expect(screen.getByText(/Em produção, os pagamentos/)).toBeTruthy()
    fireEvent.change(screen.getByLabelText('Razão social'), { target: { value: 'Clínica Aurora' } })
    fireEvent.click(botao('Salvar'))
    await esperarRespostas()
    const put = pedidos.find((p) => p.metodo === 'PUT')!
    expect([put.caminho, put.tipo, texto(put.corpo)]).toEqual([
      '/api/v1/nfse/config',
      'application/json',
      '{"ativo":true,"ambiente":1,"cnpj":"12.345.678/0001-95","razao_social":"Clínica Aurora","inscricao_municipal":"",' +
        '"municipio_ibge":"2304400","op_simples":2,"cod_trib_nacional":"041601","cod_trib_municipal":"","cod_nbs":"",' +
        '"aliquota_simples":"6.5","descricao":"Psicoterapia nos dias {datas}.","serie":"3","proximo_ndps":"17","desde":"2026-02-01"}',
    ])
    expect(screen.getByText('Salvo.')).toBeTruthy()
    expect(recargas()).toBe(2)
    fireEvent.change(screen.getByLabelText('Regime'), { target: { value: '3' } })
    expect(screen.queryByText('Salvo.')).toBeNull()
  })

  // The form outlives the reloads of the screen: an issue moves the platform's DPS counter on
  // while the user edits the description.
  it.each([
    ['before', 'the reload'],
    ['after', 'the reload'],
  ])('sends the reloaded DPS number when only the description was changed %s %s; a number typed after it goes as typed', async (quando) => {
    const config = { ...CONFIG, descricao: 'Sessões nos dias {datas}.', serie: '1', proximo_ndps: 12 }
    const aoSalvar = vi.fn()
    const { rerender } = render(<DadosEmpresaNota config={config} aoSalvar={aoSalvar} />)
    const descrever = () => fireEvent.change(screen.getByLabelText('Descrição do serviço'), { target: { value: 'Psicoterapia nos dias {datas}.' } })
    const enviado = async () => {
      fireEvent.click(botao('Salvar'))
      await esperarRespostas()
      return JSON.parse(texto(pedidos.filter((p) => p.metodo === 'PUT').at(-1)!.corpo)!)
    }
    if (quando === 'before') descrever()
    rerender(<DadosEmpresaNota config={{ ...config, proximo_ndps: 13 }} aoSalvar={aoSalvar} />)
    if (quando === 'after') descrever()
    expect((screen.getByLabelText('Próximo número') as HTMLInputElement).value).toBe('13')
    expect(await enviado()).toMatchObject({ descricao: 'Psicoterapia nos dias {datas}.', proximo_ndps: '13' })

    // The reload after the save, then the user's own number.
    rerender(<DadosEmpresaNota config={{ ...config, descricao: 'Psicoterapia nos dias {datas}.', proximo_ndps: 13 }} aoSalvar={aoSalvar} />)
    fireEvent.change(screen.getByLabelText('Próximo número'), { target: { value: '40' } })
    rerender(<DadosEmpresaNota config={{ ...config, descricao: 'Psicoterapia nos dias {datas}.', proximo_ndps: 14 }} aoSalvar={aoSalvar} />)
    expect(await enviado()).toMatchObject({ descricao: 'Psicoterapia nos dias {datas}.', proximo_ndps: '40' })
  })

  // Each row: the field typed again while the save is out, its text then, the text that reads
  // before the next save, and the key the two saves carry.
  it.each([
    ['typed again', 'Razão social', 'Clínica Aurora Ltda', null, 'razao_social', ['Clínica Aurora', 'Clínica Aurora Ltda']],
    ['half-typed, as a date it cannot read yet', 'Entram na lista pagamentos a partir de', '01/0', '01/02/2026', 'desde', ['2026-01-01', '2026-02-01']],
  ])('a save answered while a field was being %s keeps it, unsaved, without "Salvo."; the next save sends it', async (_caso, rotulo, durante, lido, chave, esperados) => {
    const soltar: (() => void)[] = []
    nucleo = instalarNucleoFalso({
      painel_http: ({ pedido }) => {
        pedidos.push(pedido as Pedido)
        return new Promise((r) => soltar.push(() => r(json(200, {}))))
      },
    })
    render(<DadosEmpresaNota config={CONFIG} aoSalvar={vi.fn()} />)
    const razao = () => screen.getByLabelText('Razão social') as HTMLInputElement
    const campo = () => screen.getByLabelText(rotulo) as HTMLInputElement
    fireEvent.change(razao(), { target: { value: 'Clínica Aurora' } })
    fireEvent.click(botao('Salvar'))
    await esperarRespostas()
    fireEvent.change(campo(), { target: { value: durante } })
    await act(async () => soltar.shift()!())
    await esperarRespostas()
    expect(campo().value).toBe(durante)
    expect(screen.queryByText('Salvo.')).toBeNull()

    if (lido) fireEvent.change(campo(), { target: { value: lido } })
    fireEvent.click(botao('Salvar'))
    await esperarRespostas()
    await act(async () => soltar.shift()!())
    await esperarRespostas()
    const enviados = pedidos.filter((p) => p.metodo === 'PUT').map((p) => JSON.parse(texto(p.corpo)!)[chave])
    expect(enviados).toEqual(esperados)
    expect(screen.getByText('Salvo.')).toBeTruthy()
  })

  it('a save answered after the form was taken off the screen still reloads the screen', async () => {
    let soltar = () => {}
    nucleo = instalarNucleoFalso({ painel_http: () => new Promise((r) => (soltar = () => r(json(200, {})))) })
    const aoSalvar = vi.fn()
    const { unmount } = render(<DadosEmpresaNota config={CONFIG} aoSalvar={aoSalvar} />)
    fireEvent.click(botao('Salvar'))
    await esperarRespostas()
    unmount()
    await act(async () => soltar())
    await esperarRespostas()
    expect(aoSalvar).toHaveBeenCalledTimes(1)
  })

  it('fills the defaults without stored data and shows the platform\'s refusal', async () => {
    lista.config = null
    await abrir()
    const valor = (rotulo: string) => (screen.getByLabelText(rotulo) as HTMLInputElement).value
    expect([valor('Código de tributação nacional'), valor('Série da DPS'), valor('Próximo número'), valor('Ambiente'), valor('Emissão'), valor('Regime')])
      .toEqual(['041601', '1', '1', '2', '1', '3'])
    nucleo = instalarNucleoFalso({ painel_http: () => json(422, { mensagem: 'CNPJ inválido.' }) })
    fireEvent.click(botao('Salvar'))
    await esperarRespostas()
    expect(screen.getByRole('alert').textContent).toBe('CNPJ inválido.')
    expect(screen.queryByText('Salvo.')).toBeNull()
  })
})
