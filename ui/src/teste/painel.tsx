// A panel screen on its own for a test, in its place as the router shows it (`ProvedorTela`): the
// signed-in user, the in-window navigation and a platform that answers each "METHOD /path" (the
// path after /api/v1, query included) from a table; a function in the table may hold its answer
// back by returning a promise.
import { act, render } from '@testing-library/react'
import type { ReactNode } from 'react'
import { configurarApi } from '../painel/api/api'
import { ProvedorTela } from '../painel/api/ganchos'
import { ProvedorNavegacao } from '../painel/navegacao'
import { ContextoSessao, type Eu } from '../painel/sessao'

export interface PedidoFeito {
  metodo: string
  caminho: string
  corpo: unknown
}

export type Resposta = unknown | [number, unknown]
export type Plataforma = Record<string, Resposta | ((corpo: unknown) => Resposta)>

export function euDeTeste(profissional_id: string | null = 'p1'): Eu {
  return {
    login: { nome: 'Helena Prado', email: 'helena@exemplo.com.br', doisFatores: true },
    acesso: { usuario_id: 'u1', nome: 'Helena', papel: 'profissional', profissional_id, clinica_id: 'c1', clinica_nome: 'Clínica Aurora' },
    acessos: [{ clinica_id: 'c1', clinica_nome: 'Clínica Aurora' }],
    exige2fa: false,
  }
}

// An answer [status, body] when its first element is a status, else 200 with the value.
const comStatus = (r: Resposta): [number, unknown] =>
  Array.isArray(r) && r.length === 2 && typeof r[0] === 'number' ? (r as [number, unknown]) : [200, r]

export async function montarTela(tela: ReactNode, plataforma: Plataforma, eu = euDeTeste()) {
  const pedidos: PedidoFeito[] = []
  const idas: string[] = []
  configurarApi({
    baseURL: '',
    fetch: async (recurso, opcoes) => {
      const caminho = String(recurso).replace(/^\/api\/v1/, '')
      const metodo = opcoes?.method ?? 'GET'
      const corpo = opcoes?.body ? JSON.parse(String(opcoes.body)) : undefined
      pedidos.push({ metodo, caminho, corpo })
      const chave = `${metodo} ${caminho}`
      const resposta = plataforma[chave]
      if (resposta === undefined) return new Response(JSON.stringify({ mensagem: `Rota desconhecida: ${chave}` }), { status: 404 })
      const [status, valor] = comStatus(await (typeof resposta === 'function' ? resposta(corpo) : resposta))
      return new Response(status === 204 ? null : JSON.stringify(valor), { status })
    },
  })
  const resultado = render(
    <ContextoSessao.Provider value={{ eu, recarregar: async () => {} }}>
      <ProvedorNavegacao caminho="/" ir={(c) => idas.push(c)}>
        <ProvedorTela>{tela}</ProvedorTela>
      </ProvedorNavegacao>
    </ContextoSessao.Provider>,
  )
  await esperarPlataforma()
  return {
    ...resultado,
    pedidos,
    idas,
    // The requests that change something (every method but GET).
    escritas: () => pedidos.filter((p) => p.metodo !== 'GET'),
  }
}

// Lets the platform's answers and the reloads they start reach the screen.
export async function esperarPlataforma() {
  for (let i = 0; i < 3; i++) {
    await act(async () => {
      await new Promise((r) => setTimeout(r, 0))
    })
  }
}

// The elements with this ARIA role written on them (cheaper than the library's role queries,
// which weigh every element of a large form).
export const papel = (nome: string) => [...document.querySelectorAll(`[role="${nome}"]`)]

// The control of the one label whose text is `rotulo` (cheaper than the library's label query).
export function rotulado<T extends HTMLElement = HTMLInputElement>(rotulo: string): T {
  const rotulos = [...document.querySelectorAll('label')].filter((l) => l.textContent === rotulo)
  const alvo = rotulos.length === 1 ? document.getElementById(rotulos[0].htmlFor) : null
  if (!alvo) throw new Error(`${rotulos.length} labels "${rotulo}" with a control`)
  return alvo as T
}
