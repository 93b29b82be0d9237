// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest'
import { adiado, instalarNucleoFalso } from '../teste/nucleoFalso'
import { esperarRespostas } from '../teste/tela'
import AreaDeTrabalho from './AreaDeTrabalho'
import { filtrarPacientes, marcarTrecho, usarBuscaDeDocumentos } from './busca'
import type { ResultadoBusca } from './tipos'

// The tab area and the editor load after the list: loaded up front, so that a tab settles within
// esperarRespostas.
beforeAll(async () => {
  await import('./AreaDeAbas')
  await import('../documento/EditorDocumento')
})

afterEach(() => {
  cleanup()
  vi.useRealTimers()
  vi.unstubAllGlobals()
})

const marcados = (trecho: string, busca: string) =>
  marcarTrecho(trecho, busca)
    .filter((p) => p.marcado)
    .map((p) => p.texto)

describe('the marked snippet', () => {
  it.each([
    ['Relata a Evolução do caso', 'evolucao', ['Evolução']],
    ['ANAMNESE de Ana', 'ana anamnese', ['ANA', 'Ana']],
    ['ANAMNESE de Ana', 'anamnese ana', ['ANAMNESE', 'Ana']],
    ['a b c', 'a b', []],
    ['José, josé e JOSE', 'jose', ['José', 'josé', 'JOSE']],
  ])('%j searched by %j marks %j', (trecho, busca, esperado) => {
    expect(marcados(trecho, busca)).toEqual(esperado)
  })

  it('keeps the snippet whole, in its own letters', () => {
    expect(marcarTrecho('…na Evolução, ansiedade…', 'evolucao ANSIEDADE').map((p) => p.texto).join('')).toBe(
      '…na Evolução, ansiedade…',
    )
  })
})

describe('the patient filter', () => {
  const pastas = [
    { nome: 'José Silva (2024-05)', encerrado: false },
    { nome: 'Maria (2023-01)', encerrado: true },
    { nome: 'JOSÉ Souza (2024-06)', encerrado: true },
  ]
  it('folds accents and case, trims, and splits active from closed in the list order', () => {
    const { ativos, encerrados } = filtrarPacientes(pastas, ' jose ')
    expect(ativos.map((p) => p.nome)).toEqual(['José Silva (2024-05)'])
    expect(encerrados.map((p) => p.nome)).toEqual(['JOSÉ Souza (2024-06)'])
    expect(filtrarPacientes(pastas, '2024-0').ativos).toHaveLength(1)
  })
})

const achado = (n: number, titulo = 'Evolução'): ResultadoBusca => ({
  caminho: `Pacientes/Ana (2024-05)/Sessões/2024-05-01/${n}.md`,
  pasta: 'Pacientes/Ana (2024-05)',
  paciente: 'Ana (2024-05)',
  titulo,
  tipo: 'evolucao',
  data: '2024-05-01',
  trecho: '',
  encerrado: false,
})

function Sonda({ texto, versao = 0 }: { texto: string; versao?: number }) {
  const achados = usarBuscaDeDocumentos(texto, versao, () => {})
  return <p>{achados === undefined ? 'nenhuma' : achados.map((a) => a.titulo).join(',')}</p>
}

async function passar(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms)
  })
}

describe('the document search', () => {
  it('waits 300 ms after the last change and needs two characters', async () => {
    vi.useFakeTimers()
    const nucleo = instalarNucleoFalso({ buscar: () => [achado(1)] })
    const { rerender } = render(<Sonda texto="e" />)
    await passar(1000)
    expect(nucleo.nomes()).toEqual([])
    rerender(<Sonda texto="ev" />)
    await passar(299)
    rerender(<Sonda texto="evo" />)
    await passar(299)
    expect(nucleo.nomes()).toEqual([])
    await passar(1)
    expect(nucleo.enviados).toEqual([{ comando: 'buscar', argumentos: { termo: 'evo' } }])
    expect(screen.getByText('Evolução')).toBeTruthy()
    rerender(<Sonda texto="e" />)
    expect(screen.getByText('nenhuma')).toBeTruthy()
  })

  it('shows only the reply of the newest request, however late an older one arrives', async () => {
    vi.useFakeTimers()
    const respostas = [adiado<ResultadoBusca[]>(), adiado<ResultadoBusca[]>()]
    let n = 0
    instalarNucleoFalso({ buscar: () => respostas[n++].promessa })
    const { rerender } = render(<Sonda texto="ana" />)
    await passar(300)
    rerender(<Sonda texto="anamnese" />)
    await passar(300)
    expect(n).toBe(2)
    respostas[1].resolver([achado(2, 'nova')])
    await passar(0)
    respostas[0].resolver([achado(1, 'velha')])
    await passar(0)
    expect(screen.getByText('nova')).toBeTruthy()
    expect(screen.queryByText('velha')).toBeNull()
  })

  it('a late reply does not bring the hits back once the text is too short', async () => {
    vi.useFakeTimers()
    const resposta = adiado<ResultadoBusca[]>()
    instalarNucleoFalso({ buscar: () => resposta.promessa })
    const { rerender } = render(<Sonda texto="ana" />)
    await passar(300)
    rerender(<Sonda texto="a" />)
    resposta.resolver([achado(1, 'velha')])
    await passar(0)
    expect(screen.getByText('nenhuma')).toBeTruthy()
  })
})

describe('the hits heading in the workspace', () => {
  it.each([
    [200, 'Nos documentos (200+)'],
    [199, 'Nos documentos (199)'],
    [0, 'Nos documentos'],
  ])('%i hits read %j', async (quantos, titulo) => {
    vi.useFakeTimers()
    instalarNucleoFalso({
      pacientes_cofre: () => [],
      buscar: () => Array.from({ length: quantos }, (_, i) => achado(i)),
    })
    render(<AreaDeTrabalho conectado={false} setErro={() => {}} />)
    fireEvent.change(screen.getByPlaceholderText('Buscar paciente ou documento'), { target: { value: 'evolucao' } })
    await passar(300)
    expect(screen.getByText(titulo)).toBeTruthy()
    if (quantos === 0) expect(screen.getByText('Nada encontrado.')).toBeTruthy()
  })
})

describe('a document hit opened from the workspace', () => {
  const ANA = { caminho: 'Pacientes/Ana (2024-05)', nome: 'Ana (2024-05)', paciente_id: null, encerrado: false, documentos: 2 }
  const sessao = 'Pacientes/Ana (2024-05)/Sessões/2024-05-01'
  const primeira = { ...achado(1, 'Primeira consulta'), caminho: `${sessao}/Primeira consulta.md` }
  const retorno = { ...achado(2, 'Retorno'), caminho: `${sessao}/Retorno.md` }
  // The tab titles of each group of the tab area, left to right.
  const grupos = () =>
    [...document.querySelectorAll('.dv-groupview')].map((g) => [...g.querySelectorAll('.dv-tab')].map((t) => t.textContent))

  // One hit opened plainly, then the other plainly, or beside it with Ctrl or the Meta key held.
  it.each([
    ['plainly', {}, [['Primeira consulta 01/05 · Ana', 'Retorno 01/05 · Ana']]],
    ['with Ctrl', { ctrlKey: true }, [['Primeira consulta 01/05 · Ana'], ['Retorno 01/05 · Ana']]],
    ['with Meta', { metaKey: true }, [['Primeira consulta 01/05 · Ana'], ['Retorno 01/05 · Ana']]],
  ])('the second %s opens its document in the tab area as shown', async (_como, teclas, esperado) => {
    const nucleo = instalarNucleoFalso({
      pacientes_cofre: () => [ANA],
      buscar: () => [primeira, retorno],
      janela_aberta: () => false,
      ler_documento: () => '# Consulta\n',
    })
    render(<AreaDeTrabalho conectado={false} setErro={() => {}} />)
    fireEvent.change(screen.getByPlaceholderText('Buscar paciente ou documento'), { target: { value: 'consulta' } })
    fireEvent.click(await screen.findByText('Primeira consulta', {}, { timeout: 20_000 }))
    await screen.findByText('Primeira consulta 01/05 · Ana', {}, { timeout: 20_000 })
    fireEvent.click(screen.getByText('Retorno'), teclas)
    await screen.findByText('Retorno 01/05 · Ana', {}, { timeout: 20_000 })
    await esperarRespostas()
    expect(grupos()).toEqual(esperado)
    expect(nucleo.enviados.filter((e) => e.comando === 'janela_aberta').map((e) => e.argumentos)).toEqual([
      { caminho: primeira.caminho },
      { caminho: retorno.caminho },
    ])
    // Each tab's editor reads its document, in whichever order the two are drawn.
    const lidos = nucleo.enviados.filter((e) => e.comando === 'ler_documento').map((e) => String(e.argumentos.caminho))
    expect(lidos.sort()).toEqual([primeira.caminho, retorno.caminho])
  })
})
