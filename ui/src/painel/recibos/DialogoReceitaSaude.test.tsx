// @vitest-environment jsdom
import { cleanup, fireEvent, render } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { adiado } from '../../teste/nucleoFalso'
import { chegar, botao, campo, instalarPlataforma, renderizarNaSessao } from '../../teste/plataformaNaTela'
import { configurarApi } from '../api/api'
import { ListaCobrancas } from '../cobrancas/ListaCobrancas'
import { mesAntes } from '../cobrancas/textos'
import { hojeNoFuso } from '../kit'
import { ProvedorNavegacao } from '../navegacao'
import { DialogoReceitaSaude } from './DialogoReceitaSaude'

const ANTERIOR = mesAntes(hojeNoFuso(), 1)
const RETRASADO = mesAntes(hojeNoFuso(), 2)

// Two payments ready last month, one the month before.
const resumo = (quantas: number, total: number) => ({
  problemas: [],
  prontas: Array.from({ length: quantas }, (_, i) => ({ id: `r${i}` })),
  total,
  ja_exportadas: 0,
  ja_emitidas: 0,
  prazo: '2027-02-28',
  pendentes: [],
})
const RESUMOS: Record<string, unknown> = { [ANTERIOR]: resumo(2, 300), [RETRASADO]: resumo(1, 150) }

let pedidos: string[]
let soltarDownload: () => void

beforeEach(() => {
  pedidos = []
  // The file's download waits until the test lets it end.
  const download = new Promise<void>((resolver) => (soltarDownload = resolver))
  configurarApi({
    baseURL: '',
    fetch: async (recurso, opcoes) => {
      const caminho = String(recurso).replace('/api/v1', '')
      const metodo = opcoes?.method ?? 'GET'
      pedidos.push(`${metodo} ${caminho}${opcoes?.body ? ` ${String(opcoes.body)}` : ''}`)
      const url = new URL(caminho, 'http://x')
      if (metodo === 'GET' && url.pathname === '/cobrancas/receita-saude') {
        return new Response(JSON.stringify(RESUMOS[url.searchParams.get('mes') ?? '']))
      }
      if (metodo === 'POST' && caminho === '/cobrancas/receita-saude') {
        await download
        return new Response('data;valor\n', { headers: { 'content-type': 'text/csv' } })
      }
      return new Response(JSON.stringify({ mensagem: 'Rota desconhecida.' }), { status: 404 })
    },
    salvarArquivo: async () => true,
  })
})
afterEach(cleanup)

const texto = () => document.body.textContent ?? ''

describe('DialogoReceitaSaude', () => {
  it.each([
    ['the month stays', null, '2 recibos no arquivo, somando', true],
    ['another month is chosen while it runs', RETRASADO, '1 recibo no arquivo, somando', false],
  ])('a download that ends after %s: the summary and the confirmation are of the month shown', async (_, outroMes, frase, confirma) => {
    render(
      <ProvedorNavegacao caminho="/cobrancas" ir={() => {}}>
        <DialogoReceitaSaude aberto inicial={{ profissional: 'p1', mes: ANTERIOR }} aoFechar={() => {}} aoMudar={() => {}} oferecidos={[{ id: 'p1', nome_exibicao: 'Dra. Helena' }]} />
      </ProvedorNavegacao>,
    )
    await chegar()
    expect(texto()).toContain('2 recibos no arquivo, somando')

    fireEvent.click(botao('Baixar arquivo'))
    await chegar()
    if (outroMes) {
      fireEvent.change(campo('Pagamentos de'), { target: { value: outroMes } })
      await chegar()
    }
    soltarDownload()
    await chegar()

    const mostrado = outroMes ?? ANTERIOR
    expect((campo('Pagamentos de') as HTMLSelectElement).value).toBe(mostrado)
    expect(texto()).toContain(frase)
    const botoes = [...document.querySelectorAll('button')].map((b) => b.textContent?.trim())
    expect(botoes.includes('Já importei no Carnê-Leão')).toBe(confirma)
    // The last summary asked for is the month shown.
    const ultimo = pedidos.filter((p) => p.startsWith('GET /cobrancas/receita-saude')).at(-1)
    expect(ultimo).toBe(`GET /cobrancas/receita-saude?profissional=p1&mes=${mostrado}`)
    expect(pedidos.filter((p) => p.startsWith('POST /cobrancas/receita-saude'))).toEqual([
      `POST /cobrancas/receita-saude {"profissional":"p1","mes":"${ANTERIOR}"}`,
    ])
  })
})

describe('DialogoReceitaSaude confirmation', () => {
  // Each row: how the platform answers "Já importei no Carnê-Leão", given after another month was
  // chosen; that month shows neither the message nor the failure.
  it.each([
    ['taken', { alteradas: 2 }],
    ['refused', { status: 500, corpo: { mensagem: 'Falhou ao marcar.' } }],
  ])('a confirmation %s late shows nothing over the month chosen since', async (_, resposta) => {
    const confirmado = adiado<unknown>()
    instalarPlataforma({
      [`GET /cobrancas/receita-saude?profissional=p1&mes=${ANTERIOR}`]: { ...resumo(2, 300), ja_exportadas: 2 },
      [`GET /cobrancas/receita-saude?profissional=p1&mes=${RETRASADO}`]: resumo(1, 150),
      'POST /cobrancas/recibos': () => confirmado.promessa,
    })
    render(
      <ProvedorNavegacao caminho="/cobrancas" ir={() => {}}>
        <DialogoReceitaSaude aberto inicial={{ profissional: 'p1', mes: ANTERIOR }} aoFechar={() => {}} aoMudar={() => {}} oferecidos={[{ id: 'p1', nome_exibicao: 'Dra. Helena' }]} />
      </ProvedorNavegacao>,
    )
    await chegar()
    fireEvent.click(botao('Já importei no Carnê-Leão'))
    await chegar()
    fireEvent.change(campo('Pagamentos de'), { target: { value: RETRASADO } })
    await chegar()
    confirmado.resolver(resposta)
    await chegar()
    expect(texto()).toContain('1 recibo no arquivo, somando')
    expect(document.querySelectorAll('[role=alert], [role=status]').length).toBe(0)
  })
})

describe('the receipts banner on the paid charges list', () => {
  const LISTA = 'GET /cobrancas?situacao=pagas&profissional=p1'
  const AVISO = 'GET /cobrancas/recibos?profissional=p1'
  const linha = { profissional_id: 'p1', profissional: 'Dra. Helena', mes: ANTERIOR, quantidade: 2, valor: 300, no_arquivo: 2, prazo: '2027-02-28', vencido: false }
  const pagas = () =>
    renderizarNaSessao(
      <ProvedorNavegacao caminho="/cobrancas" ir={() => {}}>
        <ListaCobrancas situacao="pagas" profissional="p1" oferecidos={[{ id: 'p1', nome_exibicao: 'Dra. Helena' }]} />
      </ProvedorNavegacao>,
    )
  const IMPORTADO = { lidas: 2, casadas: [{ cobranca_id: 'c1', paciente: 'Alice', data: `${ANTERIOR}-02`, valor: 150, numero: 'R-1', ja_tinha: false }], sem_par: [], aplicado: false }

  // Each row: the action, taken in the dialog opened from the banner, whose answer comes after the
  // dialog was closed; its held request is the last write.
  it.each([
    ['Baixar arquivo', async () => fireEvent.click(botao('Baixar arquivo'))],
    ['Já importei no Carnê-Leão', async () => fireEvent.click(botao('Já importei no Carnê-Leão'))],
    [
      'Guardar 1 recibo',
      async () => {
        // The test environment's files cannot be read as text: a stand-in that can.
        const arquivo = { name: 'recibos.csv', text: async () => 'recibo;1' } as unknown as File
        fireEvent.change(campo('Relação dos recibos emitidos'), { target: { files: [arquivo] } })
        await chegar()
        fireEvent.click(botao('Guardar 1 recibo'))
      },
    ],
  ])('"%s" answered after the dialog was closed reloads the list and the banner', async (_, agir) => {
    let linhas = [linha]
    const resposta = adiado<unknown>()
    const plataforma = instalarPlataforma(
      {
        [LISTA]: { totais: { aberto: 0, atrasado: 0, recebido_mes: 0 }, cobrancas: [] },
        [AVISO]: () => linhas,
        [`GET /cobrancas/receita-saude?profissional=p1&mes=${ANTERIOR}`]: { ...resumo(2, 300), ja_exportadas: 2 },
        'POST /cobrancas/receita-saude': () => resposta.promessa,
        'POST /cobrancas/recibos': () => resposta.promessa,
        'POST /cobrancas/recibos/importar': (corpo: unknown) => ((corpo as { aplicar?: boolean }).aplicar ? resposta.promessa : IMPORTADO),
      },
      { salvarArquivo: async () => true },
    )
    await pagas()
    expect(texto()).toContain('2 já no arquivo, falta confirmar')
    fireEvent.click(botao('Resolver'))
    await chegar()
    await agir()
    await chegar()
    const cargas = () => [LISTA, AVISO].map((chave) => plataforma.pedidos.filter((p) => `${p.metodo} ${p.caminho}` === chave).length)
    const antes = cargas()
    fireEvent.click(botao('Fechar'))
    await chegar()
    // Closing reloads both.
    expect(cargas()).toEqual([antes[0] + 1, antes[1] + 1])

    linhas = []
    resposta.resolver({ alteradas: 2, ...IMPORTADO, aplicado: true })
    await chegar()
    expect(cargas()).toEqual([antes[0] + 2, antes[1] + 2])
    expect(texto()).not.toContain('já no arquivo')
  })

  it('"Desfazer" on a paid charge reloads the banner with the list', async () => {
    let linhas = [linha]
    const paga = { id: 'c1', paciente_id: 'pa', paciente: 'Alice', profissional_id: 'p1', profissional: 'Dra. Helena', competencia: null, sessoes: [`${ANTERIOR}-02`], valor: 150, pago_em: `${ANTERIOR}-02`, recibo_numero: 7 }
    const plataforma = instalarPlataforma({
      [LISTA]: { totais: { aberto: 0, atrasado: 0, recebido_mes: 0 }, cobrancas: [paga] },
      [AVISO]: () => linhas,
      'POST /cobrancas/c1/reabrir': () => ((linhas = []), {}),
    })
    await pagas()
    expect(texto()).toContain('2 pagamentos sem recibo do Receita Saúde')
    fireEvent.click(botao('Desfazer'))
    await chegar()
    expect(plataforma.escritas().map((p) => p.caminho)).toEqual(['/cobrancas/c1/reabrir'])
    expect(texto()).toContain('Pagamento desfeito.')
    expect(texto()).not.toContain('sem recibo do Receita Saúde')
  })

  it('a reload of the banner keeps its rows until it answers: nothing blinks or moves under the pointer', async () => {
    const recarga = adiado<unknown>()
    let cargas = 0
    instalarPlataforma({
      [LISTA]: { totais: { aberto: 0, atrasado: 0, recebido_mes: 0 }, cobrancas: [] },
      [AVISO]: () => (++cargas === 1 ? [linha] : recarga.promessa),
    })
    await pagas()
    fireEvent.click(botao('Resolver'))
    await chegar()
    fireEvent.click(botao('Fechar'))
    await chegar()
    expect(cargas).toBe(2)
    expect(texto()).toContain('2 pagamentos sem recibo do Receita Saúde')
    recarga.resolver([])
    await chegar()
    expect(texto()).not.toContain('sem recibo do Receita Saúde')
  })
})
