// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { useState } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { CofreEscondido, usarOcioso } from './ocioso'

const DEZ_MINUTOS = 600_000

function Janela({ minutos = 10 }: { minutos?: number }) {
  const ocioso = usarOcioso(minutos)
  return (
    <div>
      <input aria-label="campo" />
      <span data-testid="estado">{ocioso ? 'ocioso' : 'ativo'}</span>
      {ocioso && <CofreEscondido />}
    </div>
  )
}

const estado = () => screen.getByTestId('estado').textContent

async function passar(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms)
  })
}

beforeEach(() => {
  vi.useFakeTimers()
})
afterEach(() => {
  cleanup()
  vi.useRealTimers()
})

describe('usarOcioso', () => {
  it('becomes idle at exactly the given minutes after it was first shown', async () => {
    render(<Janela />)
    await passar(DEZ_MINUTOS - 1)
    expect(estado()).toBe('ativo')
    await passar(1)
    expect(estado()).toBe('ocioso')
    await passar(DEZ_MINUTOS * 3)
    expect(estado()).toBe('ocioso')
  })

  it.each([
    ['mousemove', () => fireEvent.mouseMove(window)],
    ['keydown', () => fireEvent.keyDown(document.body, { key: 'a' })],
    ['mousedown', () => fireEvent.mouseDown(document.body)],
    ['wheel', () => fireEvent.wheel(document.body)],
  ])('%s one moment before the end starts the full time again', async (_nome, usar) => {
    render(<Janela />)
    await passar(DEZ_MINUTOS - 1)
    act(usar)
    await passar(DEZ_MINUTOS - 1)
    expect(estado()).toBe('ativo')
    await passar(1)
    expect(estado()).toBe('ocioso')
  })

  it.each([
    ['keyup', () => fireEvent.keyUp(document.body, { key: 'a' })],
    ['focus', () => fireEvent.focus(screen.getByLabelText('campo'))],
    ['click without a press', () => fireEvent.click(document.body)],
    ['mouseup', () => fireEvent.mouseUp(document.body)],
    ['scroll', () => fireEvent.scroll(window)],
  ])('%s does not count as use', async (_nome, outro) => {
    render(<Janela />)
    await passar(DEZ_MINUTOS - 1)
    act(outro)
    await passar(1)
    expect(estado()).toBe('ocioso')
  })

  it('counts input whose propagation an element stops', async () => {
    render(<Janela />)
    const campo = screen.getByLabelText('campo')
    campo.addEventListener('keydown', (e) => e.stopPropagation())
    await passar(DEZ_MINUTOS - 1)
    act(() => void fireEvent.keyDown(campo, { key: 'x' }))
    await passar(1)
    expect(estado()).toBe('ativo')
  })

  it.each([
    ['a press on the veil', () => fireEvent.mouseDown(screen.getByRole('button'))],
    ['a key', () => fireEvent.keyDown(document.body, { key: 'Shift' })],
  ])('%s ends the idle state and removes the veil', async (_nome, usar) => {
    render(<Janela />)
    await passar(DEZ_MINUTOS)
    expect(screen.getByRole('button').textContent).toBe(
      'Ruzud escondidoFicou 10 minutos sem uso. Mexa o mouse ou aperte uma tecla para voltar.',
    )
    act(usar)
    expect(estado()).toBe('ativo')
    expect(screen.queryByRole('button')).toBeNull()
  })

  it('puts the veil in the top layer, where a modal dialog left open would stay above the page', async () => {
    const paraOTopo = vi.fn(function (this: HTMLElement) {
      return this
    })
    const antes = HTMLElement.prototype.showPopover
    HTMLElement.prototype.showPopover = paraOTopo
    try {
      render(<Janela />)
      await passar(DEZ_MINUTOS)
      expect(paraOTopo).toHaveBeenCalledTimes(1)
      expect(paraOTopo.mock.results[0].value).toBe(screen.getByRole('button'))
    } finally {
      HTMLElement.prototype.showPopover = antes
    }
  })

  it('stops counting and listening when the component goes away', async () => {
    const retirar = vi.spyOn(window, 'removeEventListener')
    const { unmount } = render(<Janela />)
    unmount()
    expect(vi.getTimerCount()).toBe(0)
    expect(retirar.mock.calls.map((c) => c[0]).sort()).toEqual(['keydown', 'mousedown', 'mousemove', 'wheel'])
    retirar.mockRestore()
  })

  it('starts afresh when the number of minutes changes', async () => {
    function Trocavel() {
      const [minutos, setMinutos] = useState(10)
      return (
        <>
          <button onClick={() => setMinutos(2)}>dois</button>
          <Janela minutos={minutos} />
        </>
      )
    }
    render(<Trocavel />)
    await passar(DEZ_MINUTOS - 1000)
    // A click's own mousedown would count as input; this one changes the minutes alone.
    act(() => screen.getByText('dois').click())
    await passar(119_999)
    expect(estado()).toBe('ativo')
    await passar(1)
    expect(estado()).toBe('ocioso')
  })
})
