// @vitest-environment jsdom
import { cleanup, fireEvent } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { adiado } from '../../teste/nucleoFalso'
import { esperarPlataforma, montarTela, rotulado, type Plataforma } from '../../teste/painel'
import { FaturamentoConvenios } from './FaturamentoConvenios'

afterEach(cleanup)

const RAIZ = '/financeiro/faturamento'

// Two sent, unpaid batches and two built ones, and one month of attendances outside any batch.
const lote = (id: string, convenio: string, enviado: boolean) => ({
  lote: {
    id, convenio, competencia: '2026-03', profissional: null, enviado_em: enviado ? '2026-04-01' : null, protocolo: null,
    previsto_em: enviado ? '2026-05-01' : null, pago_em: null, valor_pago: null,
  },
  itens: [{ id: `${id}-1`, dia: '2026-03-02', hora: '09:00', paciente: 'Carla', carteirinha: '1', profissional: 'Ana Lima', valor: 150, situacao: 'aguardando', valor_glosa: null, motivo_glosa: null, recurso_em: null }],
})
const LOTES = [lote('amil', 'Amil', true), lote('bradesco', 'Bradesco', true), lote('sul', 'Sul América', false), lote('porto', 'Porto Seguro', false)]
const FATURAMENTO = {
  responsavel: true,
  pendentes: [{ competencia: '2026-11', convenio_id: 'cv1', convenio: 'Unimed', profissional_id: 'p1', profissional: 'Ana Lima', itens: 2, valor: 300 }],
  lotes: LOTES.map(({ lote: l }) => ({ ...l, itens: 1, valor: 150, glosado: 0, em_recurso: 0 })),
}

function plataforma(mais: Plataforma = {}): Plataforma {
  const rotas: Plataforma = { [`GET ${RAIZ}`]: FATURAMENTO }
  for (const l of LOTES) {
    rotas[`GET ${RAIZ}/lotes/${l.lote.id}`] = l
    rotas[`PUT ${RAIZ}/lotes/${l.lote.id}/pagamento`] = {}
    rotas[`PUT ${RAIZ}/lotes/${l.lote.id}/envio`] = {}
    rotas[`DELETE ${RAIZ}/lotes/${l.lote.id}`] = {}
  }
  rotas[`GET ${RAIZ}/lotes/novo`] = { ...lote('novo', 'Unimed', false), itens: [] }
  return { ...rotas, ...mais }
}

const clicar = (texto: string, dentro: ParentNode = document) => {
  const achados = [...dentro.querySelectorAll('button')].filter((b) => b.textContent?.trim() === texto)
  if (achados.length !== 1) throw new Error(`${achados.length} buttons read ${JSON.stringify(texto)}`)
  fireEvent.click(achados[0])
}
const abrirLote = (convenio: string) => clicar('Abrir', [...document.querySelectorAll('tr')].find((tr) => tr.cells[1]?.textContent === convenio)!)
const fecharDialogo = () => fireEvent.click(document.querySelector('dialog [aria-label="Fechar"]')!)
const titulo = () => document.querySelector('dialog h2')?.textContent
const digitar = (rotulo: string, texto: string) => fireEvent.change(rotulado(rotulo), { target: { value: texto } })
const alertasDoDialogo = () => [...document.querySelectorAll('dialog [role="alert"]')].map((a) => a.textContent)

describe('FaturamentoConvenios: an answer reaches only the batch that sent it', () => {
  it('a batch built late does not open over the batch opened since, whose typed payment is sent for it', async () => {
    const montado = adiado<unknown>()
    const tela = await montarTela(<FaturamentoConvenios />, plataforma({ [`POST ${RAIZ}/lotes`]: () => montado.promessa }))
    clicar('Montar lote')
    await esperarPlataforma()
    abrirLote('Amil')
    await esperarPlataforma()
    clicar('Registrar pagamento')
    digitar('Valor recebido', '99,90')

    montado.resolver([201, { id: 'novo' }])
    await esperarPlataforma()
    expect(titulo()).toBe('Amil · mar/2026')
    expect(rotulado('Valor recebido').value).toBe('99,90')
    expect(tela.pedidos.filter((p) => p.caminho === `${RAIZ}/lotes/novo`)).toEqual([])

    clicar('Salvar pagamento')
    await esperarPlataforma()
    expect(tela.escritas().map((p) => [p.metodo, p.caminho])).toEqual([
      ['POST', `${RAIZ}/lotes`],
      ['PUT', `${RAIZ}/lotes/amil/pagamento`],
    ])
    expect(tela.escritas()[1].corpo).toMatchObject({ valor_pago: 99.9 })
  })

  it('a batch built with no other opened meanwhile opens at once', async () => {
    await montarTela(<FaturamentoConvenios />, plataforma({ [`POST ${RAIZ}/lotes`]: [201, { id: 'novo' }] }))
    clicar('Montar lote')
    await esperarPlataforma()
    expect(titulo()).toBe('Unimed · mar/2026')
  })

  // Each row: a step started on one batch, held; the dialog closed and another batch opened and
  // typed into; then the answer. The batch opened since keeps what was typed, and shows nothing
  // of the other's answer.
  it.each([
    {
      passo: 'Salvar pagamento',
      primeiro: 'Amil',
      preparar: () => clicar('Registrar pagamento'),
      rota: `PUT ${RAIZ}/lotes/amil/pagamento`,
      resposta: {},
      segundo: 'Bradesco',
      digitarNoSegundo: () => (clicar('Registrar pagamento'), digitar('Valor recebido', '50')),
      conferir: () => expect(rotulado('Valor recebido').value).toBe('50'),
    },
    {
      passo: 'Apagar lote',
      primeiro: 'Sul América',
      preparar: () => {},
      rota: `DELETE ${RAIZ}/lotes/sul`,
      resposta: {},
      segundo: 'Porto Seguro',
      digitarNoSegundo: () => digitar('Protocolo (opcional)', 'PR-9'),
      conferir: () => expect(rotulado('Protocolo (opcional)').value).toBe('PR-9'),
    },
    {
      passo: 'Marcar como enviado',
      primeiro: 'Sul América',
      preparar: () => {},
      rota: `PUT ${RAIZ}/lotes/sul/envio`,
      resposta: [409, { mensagem: 'O lote já foi enviado.' }],
      segundo: 'Porto Seguro',
      digitarNoSegundo: () => digitar('Protocolo (opcional)', 'PR-9'),
      conferir: () => expect(rotulado('Protocolo (opcional)').value).toBe('PR-9'),
    },
  ])('a late $passo leaves the batch opened since untouched', async ({ passo, primeiro, preparar, rota, resposta, segundo, digitarNoSegundo, conferir }) => {
    const resposto = adiado<unknown>()
    await montarTela(<FaturamentoConvenios />, plataforma({ [rota]: () => resposto.promessa }))
    abrirLote(primeiro)
    await esperarPlataforma()
    preparar()
    clicar(passo)
    await esperarPlataforma()
    fecharDialogo()
    await esperarPlataforma()
    abrirLote(segundo)
    await esperarPlataforma()
    digitarNoSegundo()

    resposto.resolver(resposta)
    await esperarPlataforma()
    expect(titulo()).toBe(`${segundo} · mar/2026`)
    conferir()
    expect(alertasDoDialogo()).toEqual([])
  })
})
