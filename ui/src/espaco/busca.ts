// The document search of the workspace: the wait before `buscar` and the marking of the words in
// a hit's snippet.
import { useEffect, useRef, useState } from 'react'
import { normalizarBusca } from '../comum/nomes'
import { comandos, textoDoErro } from '../ponte'
import type { ResultadoBusca } from './tipos'

export const ESPERA_DA_BUSCA_MS = 300

// The hits for the search text, or undefined while no document search is in effect. Every change
// of the text or of `versao` cancels a search still waiting; a request already sent is not
// withdrawn, but each one is numbered and only the reply of the newest sent is shown, so that a
// slow reply for an older text never replaces the hits of a newer one.
export function usarBuscaDeDocumentos(
  texto: string,
  versao: number,
  setErro: (texto?: string) => void,
): ResultadoBusca[] | undefined {
  const [achados, setAchados] = useState<ResultadoBusca[]>()
  const ultimoPedido = useRef(0)
  useEffect(() => {
    const pedido = ++ultimoPedido.current
    const termo = texto.trim()
    if (termo.length < 2) {
      setAchados(undefined)
      return
    }
    const espera = setTimeout(() => {
      comandos.buscar(termo).then(
        (resposta) => {
          if (pedido === ultimoPedido.current) setAchados(resposta as ResultadoBusca[])
        },
        (falha) => {
          if (pedido === ultimoPedido.current) setErro(textoDoErro(falha))
        },
      )
    }, ESPERA_DA_BUSCA_MS)
    return () => clearTimeout(espera)
  }, [texto, versao, setErro])
  return achados
}

export interface PedacoDoTrecho {
  texto: string
  marcado: boolean
}

// The snippet cut into plain and marked pieces. The words are those of the folded search text
// longer than one character; their occurrences are found in the folded snippet, whose positions
// are those of the snippet itself, and a range that starts inside an earlier one is skipped.
export function marcarTrecho(trecho: string, busca: string): PedacoDoTrecho[] {
  const palavras = normalizarBusca(busca)
    .split(/\s+/)
    .filter((p) => p.length > 1)
  const dobrado = normalizarBusca(trecho)
  const faixas: [number, number][] = []
  for (const palavra of palavras) {
    for (let i = dobrado.indexOf(palavra); i !== -1; i = dobrado.indexOf(palavra, i + palavra.length)) {
      faixas.push([i, i + palavra.length])
    }
  }
  faixas.sort((a, b) => a[0] - b[0])
  const pedacos: PedacoDoTrecho[] = []
  let cursor = 0
  for (const [inicio, fim] of faixas) {
    if (inicio < cursor) continue
    if (inicio > cursor) pedacos.push({ texto: trecho.slice(cursor, inicio), marcado: false })
    pedacos.push({ texto: trecho.slice(inicio, fim), marcado: true })
    cursor = fim
  }
  if (cursor < trecho.length) pedacos.push({ texto: trecho.slice(cursor), marcado: false })
  return pedacos
}

// The patients the list shows for the search text: those whose folded name holds the folded,
// trimmed text, split into active and closed ones in the list's order.
export function filtrarPacientes<T extends { nome: string; encerrado: boolean }>(pastas: T[], busca: string) {
  const termo = normalizarBusca(busca.trim())
  const mostrados = termo === '' ? pastas : pastas.filter((p) => nomeDobrado(p).includes(termo))
  return { ativos: mostrados.filter((p) => !p.encerrado), encerrados: mostrados.filter((p) => p.encerrado) }
}

// Each patient's folded name, folded once for all the keystrokes of a search: the list renders
// again at every one, and folding a thousand names each time shows in the typing.
const nomesDobrados = new WeakMap<object, string>()
function nomeDobrado(paciente: { nome: string }): string {
  let dobrado = nomesDobrados.get(paciente)
  if (dobrado === undefined) {
    dobrado = normalizarBusca(paciente.nome)
    nomesDobrados.set(paciente, dobrado)
  }
  return dobrado
}
