// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import CaixaModal from './CaixaModal'

afterEach(cleanup)

// Tab as the user presses it on the focused element (or the body); answers whether the dialog
// moved the focus itself (the engine would otherwise take its own step).
const tab = (shiftKey = false) =>
  !fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Tab', code: 'Tab', shiftKey })
const focado = () => document.activeElement
const porTexto = (texto: string) => screen.getByText(texto)

function Pagina({ comFechar = true, outra = false }: { comFechar?: boolean; outra?: boolean }) {
  return (
    <div>
      <button type="button">Atrás</button>
      <CaixaModal titulo="Caixa" fechar={comFechar ? () => {} : undefined}>
        <input placeholder="primeiro" autoFocus />
        <button type="button">Meio</button>
        <button type="button">Último</button>
        <button type="button" disabled>
          Desligado
        </button>
      </CaixaModal>
      {outra && (
        <CaixaModal titulo="Por cima">
          <button type="button">Confirmar</button>
        </CaixaModal>
      )}
    </div>
  )
}

describe('CaixaModal keeps the keyboard inside', () => {
  it('Tab from the last control goes to the first, Shift+Tab from the first to the last', () => {
    render(<Pagina />)
    expect(focado()).toBe(screen.getByPlaceholderText('primeiro'))
    porTexto('Último').focus()
    expect(tab()).toBe(true)
    expect(focado()).toBe(porTexto('✕'))
    expect(tab(true)).toBe(true)
    expect(focado()).toBe(porTexto('Último'))
    // Shift+Tab as WebKitGTK reports it.
    porTexto('✕').focus()
    expect(!fireEvent.keyDown(focado()!, { key: 'Unidentified', code: 'Tab', shiftKey: true })).toBe(true)
    expect(focado()).toBe(porTexto('Último'))
    // Between two controls the engine takes its own step.
    porTexto('Meio').focus()
    expect(tab()).toBe(false)
    expect(tab(true)).toBe(false)
  })

  it('Tab with the focus nowhere enters the dialog; focus given to the page behind comes back', () => {
    render(<Pagina comFechar={false} />)
    porTexto('Meio').focus()
    porTexto('Atrás').focus()
    expect(focado()).toBe(porTexto('Meio'))
    ;(focado() as HTMLElement).blur()
    expect(focado()).toBe(document.body)
    expect(tab()).toBe(true)
    expect(focado()).toBe(screen.getByPlaceholderText('primeiro'))
    ;(focado() as HTMLElement).blur()
    expect(tab(true)).toBe(true)
    expect(focado()).toBe(porTexto('Último'))
  })

  it('a dialog opened without a focused control takes the focus in its box', () => {
    render(
      <CaixaModal titulo="Só texto">
        <p>Nada a escolher.</p>
      </CaixaModal>,
    )
    const caixa = screen.getByRole('dialog')
    expect(focado()).toBe(caixa)
    expect(tab()).toBe(true)
    expect(focado()).toBe(caixa)
  })

  it('only the dialog on top holds the keyboard; the one below holds it again once that one is gone', () => {
    const { rerender } = render(<Pagina comFechar={false} outra />)
    expect(focado()).toBe(screen.getByRole('dialog', { name: 'Por cima' }))
    expect(tab()).toBe(true)
    expect(focado()).toBe(porTexto('Confirmar'))
    expect(tab()).toBe(true)
    expect(focado()).toBe(porTexto('Confirmar'))
    porTexto('Meio').focus()
    expect(focado()).toBe(porTexto('Confirmar'))
    rerender(<Pagina comFechar={false} />)
    porTexto('Atrás').focus()
    expect(focado()).toBe(screen.getByPlaceholderText('primeiro'))
  })
})
