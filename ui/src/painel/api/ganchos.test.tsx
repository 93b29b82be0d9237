// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { adiado } from '../../teste/nucleoFalso'
import { esperarRespostas } from '../../teste/tela'
import { configurarApi, ErroApi } from './api'
import { usarAcao, usarDados } from './ganchos'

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

describe('usarDados and usarAcao together', () => {
  // A screen whose action reloads through the `recarregar` it had when the action started.
  function Tela({ caminho, operacao }: { caminho: string; operacao: () => Promise<void> }) {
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

  it.each([
    ['after the new path loaded', true],
    ['while the new path still loads', false],
  ])('an action started on one path and answered on another reloads the path shown now (%s)', async (_nome, bCarregado) => {
    const operacao = adiado<void>()
    const { rerender } = render(<Tela caminho="/a" operacao={() => operacao.promessa} />)
    await act(async () => pendentes[0].responder(200, { nome: 'A' }))
    await act(async () => screen.getByRole('button').click())
    rerender(<Tela caminho="/b" operacao={() => operacao.promessa} />)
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
