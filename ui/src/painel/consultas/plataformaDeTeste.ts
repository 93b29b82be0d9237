// A platform behind the API client for the agenda's screen tests: a reply per "METHOD /path"
// (the query included, or left out to match any), every request kept with its JSON body. A reply
// given by a function may be a promise, for an answer the test holds back.

import { configurarApi } from '../api/api'

export interface Chamada {
  metodo: string
  caminho: string
  corpo: unknown
}

type Respondido = { status?: number; corpo: unknown }
export type Resposta = Respondido | ((chamada: Chamada) => Respondido | Promise<Respondido>)

export function plataformaDeTeste(respostas: Record<string, Resposta>) {
  const chamadas: Chamada[] = []
  configurarApi({
    baseURL: '',
    fetch: async (recurso, opcoes) => {
      const endereco = String(recurso).replace(/^\/api\/v1/, '')
      const chamada = { metodo: opcoes?.method ?? 'GET', caminho: endereco, corpo: opcoes?.body ? JSON.parse(String(opcoes.body)) : undefined }
      chamadas.push(chamada)
      const resposta =
        respostas[`${chamada.metodo} ${endereco}`] ?? respostas[`${chamada.metodo} ${endereco.split('?')[0]}`] ?? { status: 404, corpo: { mensagem: 'Rota desconhecida.' } }
      const { status = 200, corpo } = typeof resposta === 'function' ? await resposta(chamada) : resposta
      return new Response(JSON.stringify(corpo), { status, headers: { 'content-type': 'application/json' } })
    },
  })
  return {
    chamadas,
    // The requests of one method, in order.
    de: (metodo: string) => chamadas.filter((c) => c.metodo === metodo),
  }
}
