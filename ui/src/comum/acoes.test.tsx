// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { AcoesDoCofre, usarAcoes, type AcoesDoCofreValor } from './acoes'

afterEach(cleanup)

function Versao() {
  return <span>{usarAcoes().versao}</span>
}

describe('usarAcoes', () => {
  it('fails outside the workspace', () => {
    const silencio = vi.spyOn(console, 'error').mockImplementation(() => {})
    expect(() => render(<Versao />)).toThrow('Acoes fora do Ruzud')
    silencio.mockRestore()
  })

  it('reads the value the workspace provides', () => {
    const valor = { versao: 7 } as AcoesDoCofreValor
    render(
      <AcoesDoCofre.Provider value={valor}>
        <Versao />
      </AcoesDoCofre.Provider>,
    )
    expect(screen.getByText('7')).toBeTruthy()
  })
})
