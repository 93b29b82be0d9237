// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { useState } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { EntradaHora } from '../painel/kit/EntradaHora'
import { CofreEscondido, sobOVeu, usarOcioso } from './ocioso'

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
    expect(retirar.mock.calls.map((c) => c[0]).sort()).toEqual(['cofre-despertou', 'keydown', 'mousedown', 'mousemove', 'wheel'])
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

// What the engine sends for a key, in its order, to the element with the focus: the press, the
// character (or edit) it brings, the release; `ctrlKey` as a key typed with Ctrl held reports it.
// Answers the events nobody prevented.
function teclar(alvo: Element, key: string, code: string, inputType: string, { repeat = false, ctrlKey = false } = {}): string[] {
  const eventos = [
    new KeyboardEvent('keydown', { key, code, repeat, ctrlKey, bubbles: true, cancelable: true }),
    new KeyboardEvent('keypress', { key, code, repeat, ctrlKey, bubbles: true, cancelable: true }),
    new InputEvent('beforeinput', { inputType, bubbles: true, cancelable: true }),
  ]
  if (!repeat) eventos.push(new KeyboardEvent('keyup', { key, code, ctrlKey, bubbles: true, cancelable: true }))
  const livres: string[] = []
  act(() => {
    for (const evento of eventos) if (alvo.dispatchEvent(evento)) livres.push(evento.type)
  })
  return livres
}

// Key events as the engine names them: `code` the physical key, "Unidentified" for a key the input
// method took before the page saw it (a dead accent: keyCode 229, no modifier reported).
const tecla = (tipo: 'keydown' | 'keyup', key: string, code: string, modificadores: { shiftKey?: boolean; ctrlKey?: boolean } = {}) =>
  new KeyboardEvent(tipo, { key, code, ...modificadores, bubbles: true, cancelable: true })
const morta = () => tecla('keydown', 'Unidentified', 'Unidentified')
// Each in its own turn, as the engine hands them over: the veil is gone after the first.
const enviar = (alvo: Element, ...eventos: Event[]) => eventos.forEach((e) => act(() => void alvo.dispatchEvent(e)))

describe('the key that wakes the window', () => {
  // A press left unfinished by another case ends as when the window loses the keyboard.
  beforeEach(() => void window.dispatchEvent(new Event('blur')))

  // The field with the focus, and the page's own listeners on it and on the window (a shortcut).
  function montar() {
    render(<Janela />)
    const campo = screen.getByLabelText('campo')
    campo.focus()
    const ouvidos: string[] = []
    for (const tipo of ['keydown', 'keypress', 'beforeinput', 'keyup', 'paste']) {
      campo.addEventListener(tipo, (e) => ouvidos.push(`campo ${e.type}`))
    }
    const atalho = (e: Event) => ouvidos.push(`janela ${e.type}`)
    window.addEventListener('keydown', atalho)
    return { campo, ouvidos, soltar: () => window.removeEventListener('keydown', atalho) }
  }

  it.each([
    ['BackSpace', 'Backspace', 'Backspace', 'deleteContentBackward'],
    ['a letter', 'x', 'KeyX', 'insertText'],
    ['Enter', 'Enter', 'Enter', 'insertParagraph'],
  ])('%s wakes the window and reaches nothing else; the next key acts', async (_nome, key, code, inputType) => {
    const { campo, ouvidos, soltar } = montar()
    try {
      await passar(DEZ_MINUTOS)
      expect(teclar(campo, key, code, inputType)).toEqual([])
      expect(ouvidos).toEqual([])
      expect(estado()).toBe('ativo')
      expect(screen.queryByRole('button')).toBeNull()
      expect(teclar(campo, key, code, inputType)).toEqual(['keydown', 'keypress', 'beforeinput', 'keyup'])
      expect(ouvidos).toEqual(['campo keydown', 'janela keydown', 'campo keypress', 'campo beforeinput', 'campo keyup'])
    } finally {
      soltar()
    }
  })

  it('the waking press is every key held with it: Ctrl that woke the window takes the S of Ctrl+S along, twice; after their release the next key acts', async () => {
    const { campo, ouvidos, soltar } = montar()
    const apertar = (tipo: string, key: string, code: string, repeat = false) =>
      act(() => void campo.dispatchEvent(new KeyboardEvent(tipo, { key, code, repeat, ctrlKey: true, bubbles: true, cancelable: true })))
    try {
      await passar(DEZ_MINUTOS)
      apertar('keydown', 'Control', 'ControlLeft')
      apertar('keydown', 'Control', 'ControlLeft', true)
      expect(estado()).toBe('ativo')
      expect(teclar(campo, 's', 'KeyS', 'insertText', { ctrlKey: true })).toEqual([])
      // Released once, pressed again while Ctrl is still held: still the same press.
      expect(teclar(campo, 's', 'KeyS', 'insertText', { ctrlKey: true })).toEqual([])
      apertar('keyup', 'Control', 'ControlLeft')
      expect(ouvidos).toEqual([])
      expect(teclar(campo, 's', 'KeyS', 'insertText')).toEqual(['keydown', 'keypress', 'beforeinput', 'keyup'])
    } finally {
      soltar()
    }
  })

  it.each([
    ['´ of a Brazilian keyboard: pressed unnamed, released as its key', [morta()], [tecla('keyup', 'Dead', 'BracketLeft')]],
    ['´ held: its repeats come unnamed too, not marked as repeats', [morta(), morta(), morta()], [tecla('keyup', 'Dead', 'BracketLeft')]],
    [
      '` (Shift and ´): the unnamed press reports no Shift; released as its keys',
      [tecla('keydown', 'Shift', 'ShiftLeft', { shiftKey: true }), morta()],
      [tecla('keyup', 'Shift', 'ShiftLeft', { shiftKey: true }), tecla('keyup', 'Dead', 'BracketLeft')],
    ],
    ['a key released under another code', [tecla('keydown', 'x', 'KeyX')], [tecla('keyup', 'x', 'KeyZ')]],
    ['a key released with no code', [tecla('keydown', 'x', 'KeyX')], [tecla('keyup', 'x', '')]],
  ])('the press ends at its release, whatever the engine names its keys: %s', async (_nome, apertos, solturas) => {
    const { campo, ouvidos, soltar } = montar()
    try {
      await passar(DEZ_MINUTOS)
      enviar(campo, ...apertos)
      expect(estado()).toBe('ativo')
      // Still held: a letter typed with it belongs to it.
      expect(teclar(campo, 'c', 'KeyC', 'insertText')).toEqual([])
      enviar(campo, ...solturas)
      expect(ouvidos).toEqual([])
      // Ended at the release, not at the next key: a paste from another program lands again.
      expect(sobOVeu()).toBe(false)
      expect(teclar(campo, 'c', 'KeyC', 'insertText')).toEqual(['keydown', 'keypress', 'beforeinput', 'keyup'])
    } finally {
      soltar()
    }
  })

  it('AltGr, which the key typed with it does not report held: the "/" of AltGr+q reaches nothing; after its release the next key acts', async () => {
    const { campo, ouvidos, soltar } = montar()
    try {
      await passar(DEZ_MINUTOS)
      enviar(campo, tecla('keydown', 'AltGraph', 'AltRight'))
      expect(estado()).toBe('ativo')
      expect(teclar(campo, '/', 'KeyQ', 'insertText')).toEqual([])
      expect(teclar(campo, '?', 'KeyW', 'insertText')).toEqual([])
      enviar(campo, tecla('keyup', 'AltGraph', 'AltRight'))
      expect(ouvidos).toEqual([])
      expect(teclar(campo, 'c', 'KeyC', 'insertText')).toEqual(['keydown', 'keypress', 'beforeinput', 'keyup'])
    } finally {
      soltar()
    }
  })

  it.each([
    ['its key pressed anew', [tecla('keydown', 'x', 'KeyX')], 'x', 'KeyX'],
    ['Ctrl, which the next key reports up', [tecla('keydown', 'Control', 'ControlLeft', { ctrlKey: true })], 'a', 'KeyA'],
    [
      'a letter, once a key typed with it was released',
      [tecla('keydown', 'x', 'KeyX'), tecla('keydown', 'c', 'KeyC'), tecla('keyup', 'c', 'KeyC')],
      'a',
      'KeyA',
    ],
  ])('a release lost: the press ends as the user plainly types again (%s), and that key acts', async (_nome, antes, key, code) => {
    const { campo, soltar } = montar()
    try {
      await passar(DEZ_MINUTOS)
      enviar(campo, ...antes)
      expect(teclar(campo, key, code, 'insertText')).toEqual(['keydown', 'keypress', 'beforeinput', 'keyup'])
    } finally {
      soltar()
    }
  })

  it('a paste while the veil is up, which the host may run for a key the page never saw, lands nowhere', async () => {
    const { campo, ouvidos, soltar } = montar()
    try {
      await passar(DEZ_MINUTOS)
      const colar = new Event('paste', { bubbles: true, cancelable: true })
      act(() => void campo.dispatchEvent(colar))
      expect(colar.defaultPrevented).toBe(true)
      expect(ouvidos).toEqual([])
      expect(estado()).toBe('ocioso')
    } finally {
      soltar()
    }
  })
})

describe('a dead accent that wakes the window', () => {
  beforeEach(() => void window.dispatchEvent(new Event('blur')))

  // The handlers of the page the field runs, by name.
  type Ouvir = (handler: string) => void

  // A field that confirms its text on leaving and selects it on focus, as the rename field does.
  function CampoQueConfirma({ ouvir }: { ouvir: Ouvir }) {
    const [texto, setTexto] = useState('Parcial')
    return (
      <input
        aria-label="campo"
        value={texto}
        onChange={(e) => {
          ouvir('onChange')
          setTexto(e.target.value)
        }}
        onBlur={() => ouvir('onBlur')}
        onFocus={(e) => {
          ouvir('onFocus')
          e.target.select()
        }}
      />
    )
  }

  // The panel's time field with a half-typed hour, which it completes on leaving.
  function HoraPelaMetade({ ouvir }: { ouvir: Ouvir }) {
    const [hora, setHora] = useState('')
    return (
      <EntradaHora
        aria-label="campo"
        valor={hora}
        aoMudar={(v) => {
          ouvir(`aoMudar ${v}`)
          setHora(v)
        }}
        onBlur={() => ouvir('onBlur')}
        onFocus={() => ouvir('onFocus')}
      />
    )
  }

  it.each([
    ['a field that confirms on leaving and selects its text on focus', CampoQueConfirma, null, 'Parcial', 'Parcial'],
    ['the panel\'s time field, which completes a half-typed hour on leaving', HoraPelaMetade, '9', '9', '09:00'],
  ])('at %s: its composition is dropped with no handler of the page run; the field keeps its text, caret and focus', async (_nome, Campo, digitado, mantido, aoSair) => {
    const ouvidos: string[] = []
    const ouvir = (handler: string) => void ouvidos.push(handler)
    function Janela() {
      const ocioso = usarOcioso(10)
      return (
        <div>
          <Campo ouvir={ouvir} />
          {ocioso && <CofreEscondido />}
        </div>
      )
    }
    render(<Janela />)
    const campo = screen.getByLabelText('campo') as HTMLInputElement
    campo.focus()
    if (digitado !== null) fireEvent.change(campo, { target: { value: digitado } })
    campo.setSelectionRange(mantido.length, mantido.length)
    ouvidos.length = 0
    for (const tipo of ['compositionstart', 'compositionupdate', 'compositionend', 'focus', 'blur', 'focusin', 'focusout', 'change']) {
      campo.addEventListener(tipo, (e) => ouvir(e.type))
    }
    await passar(DEZ_MINUTOS)
    const selecaoOuvida = () => ouvir('selectionchange')
    document.addEventListener('selectionchange', selecaoOuvida)
    enviar(campo, morta(), new CompositionEvent('compositionstart', { bubbles: true }), new CompositionEvent('compositionupdate', { data: '´', bubbles: true }))
    // What the engine sends as a field it changed is left, and as the selection moves with the focus.
    enviar(campo, new Event('change', { bubbles: true }))
    act(() => void document.dispatchEvent(new Event('selectionchange')))
    document.removeEventListener('selectionchange', selecaoOuvida)
    // The field gets the focus back; then the engine ends the composition it gave up.
    await passar(0)
    enviar(campo, new CompositionEvent('compositionend', { data: '´', bubbles: true }), tecla('keyup', 'Dead', 'BracketLeft'))
    expect(ouvidos).toEqual([])
    expect(document.activeElement).toBe(campo)
    expect([campo.value, campo.selectionStart, campo.selectionEnd]).toEqual([mantido, mantido.length, mantido.length])
    // Once it is over, leaving the field is the page's again.
    act(() => campo.blur())
    expect(ouvidos).toContain('onBlur')
    expect(campo.value).toBe(aoSair)
  })
})

describe('the end of a dead accent\'s discard', () => {
  beforeEach(() => void window.dispatchEvent(new Event('blur')))

  // The engine ends no composition when the next key follows within a few milliseconds: that key
  // ends the discard, and the page's own handlers hear the field again.
  it('comes with the next key when the engine ends no composition', async () => {
    const ouvidos: string[] = []
    function Janela() {
      const ocioso = usarOcioso(10)
      return (
        <div>
          <input aria-label="campo" onBlur={() => ouvidos.push('onBlur')} />
          {ocioso && <CofreEscondido />}
        </div>
      )
    }
    render(<Janela />)
    const campo = screen.getByLabelText('campo')
    campo.focus()
    await passar(DEZ_MINUTOS)
    enviar(campo, morta(), new CompositionEvent('compositionstart', { bubbles: true }))
    await passar(0)
    enviar(campo, tecla('keyup', 'Dead', 'BracketLeft'))
    expect(teclar(campo, 'c', 'KeyC', 'insertText')).toEqual(['keydown', 'keypress', 'beforeinput', 'keyup'])
    act(() => campo.blur())
    expect(ouvidos).toEqual(['onBlur'])
  })
})

// The window's host ends the waking press before the keyboard's input method while it knows the
// veil is up, and says so here.
describe('the waking press the host ended', () => {
  beforeEach(() => void window.dispatchEvent(new Event('blur')))
  afterEach(() => void delete window.webkit)

  it('the host hears of the veil rising and of the last veil going', async () => {
    const postMessage = vi.fn()
    window.webkit = { messageHandlers: { cofreVeu: { postMessage } } }
    render(<Janela />)
    await passar(DEZ_MINUTOS)
    expect(postMessage.mock.calls).toEqual([[true]])
    act(() => void fireEvent.mouseDown(document.body))
    expect(postMessage.mock.calls).toEqual([[true], [false]])
  })

  it('wakes the window as a key press does: the veil goes, and the full time starts again', async () => {
    render(<Janela />)
    await passar(DEZ_MINUTOS)
    act(() => window.cofreVeu!.acordar())
    expect(estado()).toBe('ativo')
    expect(screen.queryByRole('button')).toBeNull()
    await passar(DEZ_MINUTOS - 1)
    expect(estado()).toBe('ativo')
    await passar(1)
    expect(estado()).toBe('ocioso')
  })

  it('the keys typed after it reach the page while the veil is still on its way down', async () => {
    render(<Janela />)
    const campo = screen.getByLabelText('campo')
    campo.focus()
    await passar(DEZ_MINUTOS)
    let livres: string[] = []
    act(() => {
      window.cofreVeu!.acordar()
      // The page has not drawn itself again yet.
      expect(screen.queryByRole('button')).not.toBeNull()
      livres = teclar(campo, 'c', 'KeyC', 'insertText')
    })
    expect(livres).toEqual(['keydown', 'keypress', 'beforeinput', 'keyup'])
    expect(screen.queryByRole('button')).toBeNull()
  })
})
