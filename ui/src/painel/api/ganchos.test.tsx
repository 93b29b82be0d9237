// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { adiado } from '../../teste/nucleoFalso'
import { esperarRespostas } from '../../teste/tela'
import { configurarApi, ErroApi } from './api'
import { ProvedorTela, usarAcao, usarDados } from './ganchos'

// A transport whose replies the test settles, one per request, by path.
let pendentes: { caminho: string; sinal?: AbortSignal; responder: (status: number, corpo: unknown) => void }[]

beforeEach(() => {
  pendentes = []
  configurarApi({
    baseURL: '',
    fetch: (recurso, opcoes) =>
      new Promise((resolve) => {
        pendentes.push({
          caminho: String(recurso),
          sinal: opcoes?.signal ?? undefined,
          responder: (status, corpo) => resolve(new Response(JSON.stringify(corpo), { status })),
        })
      }),
  })
})
afterEach(cleanup)

function Tela({ caminho }: { caminho: string | null }) {
  const { dados, erro, carregando } = usarDados<{ nome: string }>(caminho)
  return <p>{`${carregando ? 'carregando' : 'pronto'}|${dados?.nome ?? '-'}|${erro?.message ?? '-'}`}</p>
}
const mostrado = () => screen.getByRole('paragraph').textContent

describe('usarDados', () => {
  it('the newest load wins over an older slow one, and the older is aborted', async () => {
    const { rerender } = render(<Tela caminho="/a" />)
    rerender(<Tela caminho="/b" />)
    expect(pendentes.map((p) => p.caminho)).toEqual(['/api/v1/a', '/api/v1/b'])
    expect(pendentes[0].sinal?.aborted).toBe(true)
    await act(async () => pendentes[1].responder(200, { nome: 'B' }))
    await esperarRespostas()
    expect(mostrado()).toBe('pronto|B|-')
    await act(async () => pendentes[0].responder(200, { nome: 'A' }))
    await esperarRespostas()
    expect(mostrado()).toBe('pronto|B|-')
  })

  it('keeps the last data while another path loads and after a failure', async () => {
    const { rerender } = render(<Tela caminho="/a" />)
    await act(async () => pendentes[0].responder(200, { nome: 'A' }))
    await esperarRespostas()
    rerender(<Tela caminho="/b" />)
    expect(mostrado()).toBe('carregando|A|-')
    await act(async () => pendentes[1].responder(500, { mensagem: 'Caiu.' }))
    await esperarRespostas()
    expect(mostrado()).toBe('pronto|A|Caiu.')
  })

  it('loads nothing for a null path', async () => {
    const { rerender } = render(<Tela caminho={null} />)
    expect(mostrado()).toBe('pronto|-|-')
    rerender(<Tela caminho="/a" />)
    rerender(<Tela caminho={null} />)
    await esperarRespostas()
    expect(pendentes.length).toBe(1)
    expect(mostrado()).toBe('pronto|-|-')
  })

  it('aborts its load when the screen goes away', () => {
    const { unmount } = render(<Tela caminho="/a" />)
    unmount()
    expect(pendentes[0].sinal?.aborted).toBe(true)
  })
})

// A list whose action reloads through the `recarregar` it had when the action started.
function ListaComAcao({ caminho, operacao }: { caminho: string; operacao: () => Promise<void> }) {
  const { dados, recarregar } = usarDados<{ nome: string }>(caminho)
  const acao = usarAcao(async () => {
    await operacao()
    await recarregar()
  })
  return (
    <>
      <p>{dados?.nome ?? '-'}</p>
      <button onClick={() => void acao.executar()}>agir</button>
    </>
  )
}

describe('usarDados and usarAcao together', () => {
  it.each([
    ['after the new path loaded', true],
    ['while the new path still loads', false],
  ])('an action started on one path and answered on another reloads the path shown now (%s)', async (_nome, bCarregado) => {
    const operacao = adiado<void>()
    const { rerender } = render(<ListaComAcao caminho="/a" operacao={() => operacao.promessa} />)
    await act(async () => pendentes[0].responder(200, { nome: 'A' }))
    await act(async () => screen.getByRole('button').click())
    rerender(<ListaComAcao caminho="/b" operacao={() => operacao.promessa} />)
    if (bCarregado) await act(async () => pendentes[1].responder(200, { nome: 'B' }))
    await act(async () => operacao.resolver())
    await esperarRespostas()
    expect(pendentes.map((p) => p.caminho)).toEqual(['/api/v1/a', '/api/v1/b', '/api/v1/b'])
    // Whatever answers last for B is what shows; nothing of A comes back.
    if (!bCarregado) await act(async () => pendentes[1].responder(200, { nome: 'B' }))
    await act(async () => pendentes[2].responder(200, { nome: 'B de novo' }))
    await esperarRespostas()
    expect(screen.getByRole('paragraph').textContent).toBe('B de novo')
  })

  it('a reload asked for after the screen went away loads nothing', async () => {
    let recarregar: () => Promise<void> = async () => {}
    function Guarda() {
      recarregar = usarDados('/a').recarregar
      return null
    }
    const { unmount } = render(<Guarda />)
    unmount()
    await act(async () => void recarregar())
    expect(pendentes.map((p) => p.caminho)).toEqual(['/api/v1/a'])
  })
})

describe('ProvedorTela: a change answered after the part that asked for it went away', () => {
  // A screen that stays while its tabs change: a total loaded by the screen itself and, under it,
  // one tab at a time, each built afresh when shown, with its own list and action.
  function Total() {
    const { dados } = usarDados<{ nome: string }>('/total')
    return <output>{dados?.nome ?? '-'}</output>
  }
  function Tela({ aba, operacao }: { aba: string | null; operacao: () => Promise<void> }) {
    return (
      <ProvedorTela>
        <Total />
        {aba && <ListaComAcao key={aba} caminho={`/${aba}`} operacao={operacao} />}
      </ProvedorTela>
    )
  }
  const caminhos = () => pendentes.map((p) => p.caminho.replace('/api/v1', ''))
  const responder = async (i: number, nome: string) => {
    await act(async () => pendentes[i].responder(200, { nome }))
    await esperarRespostas()
  }

  it.each([
    ['after the new tab loaded', true],
    ['while the new tab still loads', false],
  ])('reloads every load the screen shows when the answer comes (%s)', async (_nome, bCarregado) => {
    const operacao = adiado<void>()
    const { rerender } = render(<Tela aba="a" operacao={() => operacao.promessa} />)
    await responder(0, 'total')
    await responder(1, 'A')
    await act(async () => screen.getByRole('button').click())
    rerender(<Tela aba="b" operacao={() => operacao.promessa} />)
    if (bCarregado) await responder(2, 'B')
    expect(caminhos()).toEqual(['/total', '/a', '/b'])
    await act(async () => operacao.resolver())
    await esperarRespostas()
    // Both loads of what is shown now, each once; nothing of the tab that went away.
    expect(caminhos().slice(3).sort()).toEqual(['/b', '/total'])
    if (!bCarregado) expect(pendentes[2].sinal?.aborted).toBe(true)
    await responder(3, pendentes[3].caminho.endsWith('/b') ? 'B de novo' : 'total de novo')
    await responder(4, pendentes[4].caminho.endsWith('/b') ? 'B de novo' : 'total de novo')
    expect([screen.getByRole('paragraph').textContent, screen.getByRole('status').textContent]).toEqual(['B de novo', 'total de novo'])
  })

  it('a tab left and shown again before the answer is loaded again after it', async () => {
    const operacao = adiado<void>()
    const { rerender } = render(<Tela aba="a" operacao={() => operacao.promessa} />)
    await act(async () => screen.getByRole('button').click())
    rerender(<Tela aba="b" operacao={() => operacao.promessa} />)
    rerender(<Tela aba="a" operacao={() => operacao.promessa} />)
    await act(async () => operacao.resolver())
    await esperarRespostas()
    expect(caminhos()).toEqual(['/total', '/a', '/b', '/a', '/total', '/a'])
  })

  it('a reload asked by a load that shows nothing now reloads what the screen shows', async () => {
    let recarregar: () => Promise<void> = async () => {}
    function Mes({ caminho }: { caminho: string | null }) {
      recarregar = usarDados(caminho).recarregar
      return null
    }
    const { rerender } = render(
      <ProvedorTela>
        <Total />
        <Mes caminho="/mes" />
      </ProvedorTela>,
    )
    rerender(
      <ProvedorTela>
        <Total />
        <Mes caminho={null} />
      </ProvedorTela>,
    )
    await esperarRespostas()
    await act(async () => void recarregar())
    expect(caminhos()).toEqual(['/total', '/mes', '/total'])
  })

  it("the change's own reloads, and its reloads of parts gone, load each part once", async () => {
    const recarregar: Record<string, () => Promise<void>> = {}
    function Parte({ caminho }: { caminho: string }) {
      recarregar[caminho] = usarDados(caminho).recarregar
      return null
    }
    const { rerender } = render(
      <ProvedorTela>
        <Parte caminho="/lista" />
        <Parte caminho="/dialogo" />
      </ProvedorTela>,
    )
    rerender(
      <ProvedorTela>
        <Parte caminho="/lista" />
      </ProvedorTela>,
    )
    await esperarRespostas()
    // What a change does once its answer is in: the dialog's reload (gone) and the list's, both ways round.
    await act(async () => void Promise.all([recarregar['/dialogo'](), recarregar['/lista']()]))
    await act(async () => void Promise.all([recarregar['/lista'](), recarregar['/dialogo'](), recarregar['/dialogo']()]))
    expect(caminhos()).toEqual(['/lista', '/dialogo', '/lista', '/lista'])
  })

  it('once the screen is gone, a late answer reloads nothing', async () => {
    const operacao = adiado<void>()
    const { unmount } = render(<Tela aba="a" operacao={() => operacao.promessa} />)
    await act(async () => screen.getByRole('button').click())
    unmount()
    await act(async () => operacao.resolver())
    await esperarRespostas()
    expect(caminhos()).toEqual(['/total', '/a'])
  })
})

describe('usarAcao', () => {
  function Botao({ operacao, aoTerminar }: { operacao: (n: number) => Promise<string>; aoTerminar: (r: unknown) => void }) {
    const { executar, ocupado, erro, limparErro } = usarAcao(operacao)
    return (
      <>
        <button onClick={() => void executar(7).then(aoTerminar)}>{ocupado ? 'ocupado' : 'livre'}</button>
        <output onClick={limparErro}>{erro ?? '-'}</output>
      </>
    )
  }

  it.each([
    ['an error object', new ErroApi(422, 'x', 'Horário ocupado.'), 'Horário ocupado.'],
    ["the core's sentence", 'Senha incorreta.', 'Senha incorreta.'],
    ['anything else', { estranho: true }, 'Algo deu errado.'],
  ])('keeps %s as its text and answers nothing', async (_nome, motivo, texto) => {
    const operacao = adiado<string>()
    const terminou: unknown[] = []
    render(<Botao operacao={() => operacao.promessa} aoTerminar={(r) => terminou.push(r)} />)
    await act(async () => screen.getByRole('button').click())
    expect(screen.getByRole('button').textContent).toBe('ocupado')
    await act(async () => operacao.rejeitar(motivo))
    await esperarRespostas()
    expect(terminou).toEqual([undefined])
    expect(screen.getByRole('button').textContent).toBe('livre')
    expect(screen.getByRole('status').textContent).toBe(texto)
    await act(async () => screen.getByRole('status').click())
    expect(screen.getByRole('status').textContent).toBe('-')
  })

  it('once its component is gone, a late answer is not handed to it', async () => {
    const operacao = adiado<string>()
    const terminou: unknown[] = []
    const { unmount } = render(<Botao operacao={() => operacao.promessa} aoTerminar={(r) => terminou.push(r)} />)
    await act(async () => screen.getByRole('button').click())
    unmount()
    await act(async () => operacao.resolver('feito'))
    await esperarRespostas()
    expect(terminou).toEqual([undefined])
  })

  it('stays busy until the last of two overlapping runs ends', async () => {
    const respostas = [adiado<string>(), adiado<string>()]
    let vez = 0
    render(<Botao operacao={() => respostas[vez++].promessa} aoTerminar={() => {}} />)
    await act(async () => screen.getByRole('button').click())
    await act(async () => screen.getByRole('button').click())
    await act(async () => respostas[0].resolver('primeira'))
    await esperarRespostas()
    expect(screen.getByRole('button').textContent).toBe('ocupado')
    await act(async () => respostas[1].resolver('segunda'))
    await esperarRespostas()
    expect(screen.getByRole('button').textContent).toBe('livre')
  })

  it("passes the arguments on and answers the operation's result", async () => {
    const terminou: unknown[] = []
    render(<Botao operacao={async (n) => `feito ${n}`} aoTerminar={(r) => terminou.push(r)} />)
    await act(async () => screen.getByRole('button').click())
    await esperarRespostas()
    expect(terminou).toEqual(['feito 7'])
  })
})
