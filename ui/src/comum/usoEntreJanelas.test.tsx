// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { usarAvisoDeUso, usarSemUsoNasJanelas } from './usoEntreJanelas'

function Principal() {
  return <p>{usarSemUsoNasJanelas(10) ? 'parado' : 'em uso'}</p>
}
function Documento() {
  usarAvisoDeUso()
  return null
}

// One turn of the event loop, in which the channel delivers (its messages wait on no faked timer).
const volta = () => new Promise((r) => {
  const canal = new MessageChannel()
  canal.port1.onmessage = () => {
    canal.port1.close()
    r(null)
  }
  canal.port2.postMessage(0)
})
const mensagens = () => act(async () => {
  for (let i = 0; i < 5; i++) await volta()
})

beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] }))
afterEach(() => {
  cleanup()
  vi.useRealTimers()
})

describe('use across windows', () => {
  it('input in a document window keeps the main window from counting as unused', async () => {
    const principal = render(<Principal />)
    const canalDoDocumento = new BroadcastChannel('cofre-uso')
    act(() => void vi.advanceTimersByTime(9 * 60_000))
    canalDoDocumento.postMessage('uso')
    await mensagens()
    act(() => void vi.advanceTimersByTime(9 * 60_000))
    expect(principal.container.textContent).toBe('em uso')
    act(() => void vi.advanceTimersByTime(60_000))
    expect(principal.container.textContent).toBe('parado')
    canalDoDocumento.close()
  })

  it('a document window tells of its input at most every five seconds', async () => {
    const ouvidas: unknown[] = []
    const ouvinte = new BroadcastChannel('cofre-uso')
    ouvinte.onmessage = (e) => ouvidas.push(e.data)
    render(<Documento />)
    for (let i = 0; i < 10; i++) window.dispatchEvent(new KeyboardEvent('keydown', { key: 'a' }))
    act(() => void vi.advanceTimersByTime(5_000))
    window.dispatchEvent(new MouseEvent('mousemove'))
    await mensagens()
    expect(ouvidas).toEqual(['uso', 'uso'])
    ouvinte.close()
  })
})
