// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { useState } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { ProtecaoTela, TELA_FALHOU } from './ProtecaoTela'

// A screen that fails to draw while `quebrada` is set; each build of it counts once.
let quebrada: boolean
let construcoes: number
function Tela() {
  useState(() => ++construcoes)
  if (quebrada) throw new TypeError("null is not an object (evaluating 'o.sessoes.map')")
  return <h1>Cobranças</h1>
}

beforeEach(() => {
  quebrada = true
  construcoes = 0
  // React reports the caught failure on the console; the test reads the screen instead.
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => {
  cleanup()
  vi.restoreAllMocks()
})

const montar = (caminho: string) => (
  <main>
    <nav>menu</nav>
    <ProtecaoTela caminho={caminho}>
      <Tela />
    </ProtecaoTela>
  </main>
)

describe('ProtecaoTela', () => {
  it('a screen that fails to draw shows the sentence in its place, the rest stays, and "Tentar de novo" builds it afresh', () => {
    render(montar('/cobrancas'))
    expect(screen.getByRole('alert').textContent).toContain(TELA_FALHOU)
    expect(screen.getByText('menu')).toBeTruthy()
    expect(document.body.textContent).not.toContain('sessoes')

    fireEvent.click(screen.getByText('Tentar de novo'))
    expect(screen.getByRole('alert').textContent).toContain(TELA_FALHOU)

    const antes = construcoes
    quebrada = false
    fireEvent.click(screen.getByText('Tentar de novo'))
    expect(screen.getByRole('heading').textContent).toBe('Cobranças')
    expect(screen.queryByRole('alert')).toBeNull()
    expect(construcoes).toBe(antes + 1)
  })

  it('another path clears the failure', () => {
    const { rerender } = render(montar('/cobrancas'))
    expect(screen.getByRole('alert')).toBeTruthy()
    quebrada = false
    rerender(montar('/pendencias'))
    expect(screen.getByRole('heading').textContent).toBe('Cobranças')
    expect(screen.queryByRole('alert')).toBeNull()
  })
})
