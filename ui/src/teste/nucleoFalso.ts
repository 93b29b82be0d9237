// A stand-in for the core behind the command bridge: `fetch` of ipc://localhost/<command> is
// answered by the handler of that command, so that the screens go through the real `invocar`.
// A handler returns the reply (or a promise of it): bytes go back raw, as the file readers answer,
// anything else as JSON; a thrown text becomes the core's failure sentence. Every command sent is
// recorded with its arguments.

import { vi } from 'vitest'

export type Manipulador = (argumentos: Record<string, unknown>) => unknown

export interface Enviado {
  comando: string
  argumentos: Record<string, unknown>
}

export function instalarNucleoFalso(manipuladores: Record<string, Manipulador>) {
  const enviados: Enviado[] = []
  vi.stubGlobal('fetch', async (url: string, init: RequestInit) => {
    const comando = url.replace('ipc://localhost/', '')
    const argumentos = JSON.parse(String(init.body)) as Record<string, unknown>
    enviados.push({ comando, argumentos })
    const manipulador = manipuladores[comando]
    if (!manipulador) return new Response('Ainda não disponível.', { status: 400 })
    try {
      const resposta = await manipulador(argumentos)
      if (resposta instanceof Uint8Array) {
        const bytes = resposta as Uint8Array<ArrayBuffer>
        return new Response(bytes, { status: 200, headers: { 'Content-Type': 'application/octet-stream' } })
      }
      return new Response(JSON.stringify(resposta ?? null), {
        status: 200,
        headers: { 'Content-Type': 'application/json' },
      })
    } catch (frase) {
      return new Response(String(frase), { status: 400, headers: { 'Content-Type': 'text/plain; charset=utf-8' } })
    }
  })
  return {
    enviados,
    // The names of the commands sent, in order.
    nomes: () => enviados.map((e) => e.comando),
    // Forgets what was sent so far.
    esquecer: () => enviados.splice(0),
  }
}

// A promise whose settling the test decides.
export function adiado<T = unknown>() {
  let resolver!: (valor: T) => void
  let rejeitar!: (motivo: unknown) => void
  const promessa = new Promise<T>((r, j) => {
    resolver = r
    rejeitar = j
  })
  return { promessa, resolver, rejeitar }
}

export const ESTADO_BASE = {
  pasta_cofre: '/home/ana/Cofre',
  servidor: 'https://painel.quintara.com.br',
  conectado: false,
  versao: '0.1.0',
  profissional: null,
  avisos: true,
  senha: 'nao',
}
