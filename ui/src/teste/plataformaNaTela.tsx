// A platform for one screen test: replies by "METHOD /path" (the path after /api/v1, query
// included), every request recorded with its JSON body; an unknown route is a 404; a route given
// as a function may hold its reply back by returning a promise. The rest of the API settings (where
// a downloaded file goes) may be given beside it. The screen is rendered inside a session of the
// given user, in its place as the router shows it (`ProvedorTela`).

import { act, render } from '@testing-library/react'
import type { ReactElement } from 'react'
import { configurarApi, type ConfiguracaoApi } from '../painel/api/api'
import { ProvedorTela } from '../painel/api/ganchos'
import { ContextoSessao, type Eu } from '../painel/sessao'

export type Resposta = unknown | { status: number; corpo: unknown }
export type Rota = Resposta | ((corpo: unknown) => Resposta)

export interface PedidoFeito {
  metodo: string
  caminho: string
  corpo: unknown
}

const comStatus = (r: unknown): r is { status: number; corpo: unknown } =>
  r !== null && typeof r === 'object' && 'status' in r && 'corpo' in r

export function instalarPlataforma(rotas: Record<string, Rota>, resto: Omit<ConfiguracaoApi, 'baseURL' | 'fetch'> = {}) {
  const pedidos: PedidoFeito[] = []
  configurarApi({
    ...resto,
    baseURL: '',
    fetch: async (recurso, opcoes) => {
      const caminho = String(recurso).replace(/^\/api\/v1/, '')
      const metodo = opcoes?.method ?? 'GET'
      const corpo = opcoes?.body ? JSON.parse(String(opcoes.body)) : undefined
      pedidos.push({ metodo, caminho, corpo })
      const rota = rotas[`${metodo} ${caminho}`]
      const resposta = await (typeof rota === 'function' ? rota(corpo) : rota)
      if (resposta === undefined) return new Response(JSON.stringify({ mensagem: 'Rota desconhecida.' }), { status: 404 })
      const { status, corpo: saida } = comStatus(resposta) ? resposta : { status: 200, corpo: resposta }
      return new Response(JSON.stringify(saida), { status })
    },
  })
  return {
    pedidos,
    // The requests that write, in order.
    escritas: () => pedidos.filter((p) => p.metodo !== 'GET'),
  }
}

export function usuarioDeTeste(papel: Eu['acesso']['papel'] = 'responsavel', profissional_id: string | null = 'p1'): Eu {
  return {
    login: { nome: 'Helena Prado', email: 'helena@exemplo.com.br', doisFatores: true },
    acesso: { usuario_id: 'u1', nome: 'Helena Prado', papel, profissional_id, clinica_id: 'c1', clinica_nome: 'Clínica Aurora' },
    acessos: [{ clinica_id: 'c1', clinica_nome: 'Clínica Aurora' }],
    exige2fa: false,
  }
}

// Renders the screen in a session and lets the first loads arrive.
export async function renderizarNaSessao(tela: ReactElement, eu: Eu = usuarioDeTeste()) {
  const resultado = render(
    <ContextoSessao.Provider value={{ eu, recarregar: async () => {} }}>
      <ProvedorTela>{tela}</ProvedorTela>
    </ContextoSessao.Provider>,
  )
  await chegar()
  return resultado
}

// Lets pending replies reach the screen (a few rounds: a load may start another).
export async function chegar() {
  for (let i = 0; i < 4; i++) {
    await act(async () => {
      await new Promise((r) => setTimeout(r, 0))
    })
  }
}

// The one button whose text is `texto` (queries by role are too slow for a loaded machine).
export function botao(texto: string, dentro: ParentNode = document.body): HTMLButtonElement {
  const achados = [...dentro.querySelectorAll('button')].filter((b) => b.textContent?.trim() === texto)
  if (achados.length !== 1) throw new Error(`${achados.length} buttons read ${JSON.stringify(texto)}`)
  return achados[0]
}

// The card whose heading begins with `inicio`.
export function secaoComTitulo(inicio: string): HTMLElement {
  const titulo = [...document.querySelectorAll('section h2')].find((h) => h.textContent?.startsWith(inicio))
  if (!titulo) throw new Error(`no card titled ${JSON.stringify(inicio)}`)
  return titulo.closest('section')!
}

// The control of the label reading `rotulo` (or the control labelled by an element so reading).
export function campo<T extends HTMLElement = HTMLElement>(rotulo: string, dentro: ParentNode = document.body): T {
  const achado = acharCampo(rotulo, dentro)
  if (!achado) throw new Error(`no field ${JSON.stringify(rotulo)}`)
  return achado as T
}

export const temCampo = (rotulo: string, dentro: ParentNode = document.body) => acharCampo(rotulo, dentro) !== undefined

function acharCampo(rotulo: string, dentro: ParentNode): HTMLElement | undefined {
  const label = [...dentro.querySelectorAll('label')].find((l) => l.textContent?.trim() === rotulo)
  if (label) return document.getElementById(label.htmlFor) ?? undefined
  return [...dentro.querySelectorAll<HTMLElement>('[aria-labelledby], [aria-label]')].find(
    (e) => e.getAttribute('aria-label') === rotulo || document.getElementById(e.getAttribute('aria-labelledby') ?? '')?.textContent === rotulo,
  )
}
