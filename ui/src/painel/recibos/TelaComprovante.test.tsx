// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { configurarApi } from '../api/api'
import { TelaComprovante } from './TelaComprovante'

let pedidos: string[]

beforeEach(() => {
  pedidos = []
  configurarApi({
    baseURL: '',
    fetch: async (recurso) => {
      pedidos.push(String(recurso))
      return new Response(JSON.stringify({ mensagem: 'Comprovante não encontrado.' }), { status: 404 })
    },
  })
})
afterEach(cleanup)

describe('the receipt screen', () => {
  it.each([
    ['rec/2026 7', '/api/v1/cobrancas/rec%2F2026%207/comprovante'],
    ['../../eu', '/api/v1/cobrancas/..%2F..%2Feu/comprovante'],
    ['a?b#c', '/api/v1/cobrancas/a%3Fb%23c/comprovante'],
  ])('asks for %j as one path segment', async (id, caminho) => {
    render(<TelaComprovante id={id} />)
    await screen.findByText('Comprovante não encontrado.')
    expect(pedidos).toEqual([caminho])
  })

  it.each(['.', '..'])('shows the load failure for %j without asking', async (id) => {
    render(<TelaComprovante id={id} />)
    await screen.findByText('Este endereço do painel não é válido.')
    expect(pedidos).toEqual([])
  })
})
