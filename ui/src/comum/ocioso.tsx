// The idle timer of a window and the veil that covers an idle window.

import { useEffect, useLayoutEffect, useRef, useState } from 'react'

// A key press that the window's host ended before the page could see it: it woke the window (below).
const TECLA_DO_ANFITRIAO = 'cofre-despertou'

// Only these count as use: a key release or a change of focus alone does not.
export const SINAIS_DE_USO = ['mousemove', 'keydown', 'mousedown', 'wheel', TECLA_DO_ANFITRIAO] as const

// True while the window has had none of the input above for `minutos`. The count starts when the
// component is first shown, not at the first input, and covers this window only.
export function usarOcioso(minutos: number): boolean {
  const [ocioso, setOcioso] = useState(false)
  useEffect(() => {
    const espera = minutos * 60_000
    let relogio = setTimeout(() => setOcioso(true), espera)
    const usou = () => {
      setOcioso(false)
      clearTimeout(relogio)
      relogio = setTimeout(() => setOcioso(true), espera)
    }
    // Capture: an element that stops an event's propagation must not hide the input from here.
    for (const sinal of SINAIS_DE_USO) window.addEventListener(sinal, usou, { capture: true, passive: true })
    return () => {
      clearTimeout(relogio)
      for (const sinal of SINAIS_DE_USO) window.removeEventListener(sinal, usou, { capture: true })
    }
  }, [minutos])
  return ocioso
}

// The veil asks for a key, and the user presses it without seeing the page: that key wakes the
// window and does nothing else. Behind the veil the focus stays where it was, so the key, the
// text the input method makes of it and the events that follow it would otherwise delete or type
// in a text, press a button or run a shortcut unseen. The window's host ends that press before
// the keyboard's input method while it knows the veil is up (see `acordar`); this guard is for a
// key in the moment before it knows. It stands at the window's capture, the first place an event
// reaches in the page: the listeners there, which only count use, still hear it, and nothing
// further on does. It is installed once, before any of the page's own listeners.

// Veils shown in this window now.
let veusErguidos = 0
// The window's host took the key press that woke the window (see `acordar`): the veils still shown
// are on their way down, and the keys typed next are the user's.
let acordadoPeloAnfitriao = false

// The keys of the press that woke the window, while they are held, in the order pressed: a key
// pressed while one of them is still down belongs to that press (the S of a Ctrl+S whose Ctrl woke
// the window). Each is known by its physical key, as the engine names it. A key the input method
// took first (a dead accent) reaches the page unnamed ("Unidentified", keyCode 229) and is released
// under its own name ("BracketLeft" for ´ on a Brazilian keyboard): a release names no key reliably,
// so every release ends one key of the press, the one it names when one is held, else one that came
// unnamed, else the last one pressed.
const SEM_NOME = ''
const teclasDoDespertar: string[] = []
// Whether a key of the press was let go while others still count as held.
let soltouAlguma = false

const nomeDa = (evento: KeyboardEvent) => (evento.code && evento.code !== 'Unidentified' ? evento.code : SEM_NOME)

// The modifier each modifier key holds, as every key event after its press reports it.
const MODIFICADORES: Record<string, string[]> = {
  ControlLeft: ['Control'],
  ControlRight: ['Control'],
  ShiftLeft: ['Shift'],
  ShiftRight: ['Shift'],
  AltLeft: ['Alt'],
  // AltGr on a Brazilian keyboard: the engine reports neither Alt nor AltGraph on the key typed
  // with it (the "/" of AltGr+q), so no key tells whether it is still held.
  AltRight: [],
}
const modificadorSolto = (tecla: string, evento: KeyboardEvent) =>
  tecla in MODIFICADORES && MODIFICADORES[tecla].length > 0 && !MODIFICADORES[tecla].some((m) => evento.getModifierState(m))

// While the veil is up, or the press that took it away still lasts. A key the host takes for itself
// before the page sees it (the V of a paste from another program, whose Ctrl woke the window) asks
// here, so that it does nothing either.
export function sobOVeu(): boolean {
  return (veusErguidos > 0 && !acordadoPeloAnfitriao) || teclasDoDespertar.length > 0
}

// A new key pressed once the veil is gone, while the press that woke the window still counts as
// held: the user is plainly typing again when that press's keys are known to be up although no
// release said so. Its own key pressed anew was let go; a modifier this key does not report held
// was let go (a key the input method took reports none, so there they count as held); and once a
// key of the press was released, keys other than modifiers left over from it are not held while
// the next one is typed.
function digitandoDeNovo(evento: KeyboardEvent): boolean {
  const nome = nomeDa(evento)
  if (nome !== SEM_NOME && teclasDoDespertar.includes(nome)) return true
  const seguras = nome === SEM_NOME ? teclasDoDespertar : teclasDoDespertar.filter((tecla) => !modificadorSolto(tecla, evento))
  return seguras.length === 0 || (soltouAlguma && !seguras.some((tecla) => tecla in MODIFICADORES))
}

function esquecerODespertar() {
  teclasDoDespertar.length = 0
  soltouAlguma = false
}

// What a key (or a paste the host runs for one) brings after its press: taken while a veil is up
// and while the waking press lasts. "input" is not among them: it comes after the change, and
// "beforeinput" already refused the change.
const SEGUEM_A_TECLA = ['keypress', 'beforeinput', 'textInput', 'paste', 'cut'] as const

function barrar(evento: Event) {
  if (evento.cancelable) evento.preventDefault()
  evento.stopPropagation()
}

function aoApertar(evento: KeyboardEvent) {
  fimDoDescarte()
  if (!sobOVeu()) return
  if (veusErguidos === 0 && !evento.repeat && digitandoDeNovo(evento)) {
    esquecerODespertar()
    return
  }
  // A key the input method takes repeats unnamed, not marked as a repeat: one unnamed key is held.
  const nome = nomeDa(evento)
  if (!evento.repeat && !(nome === SEM_NOME && teclasDoDespertar.includes(SEM_NOME))) teclasDoDespertar.push(nome)
  barrar(evento)
}

function aoSoltar(evento: KeyboardEvent) {
  if (!sobOVeu()) return
  const nome = nomeDa(evento)
  const i = nome !== SEM_NOME && teclasDoDespertar.includes(nome) ? teclasDoDespertar.indexOf(nome) : teclasDoDespertar.indexOf(SEM_NOME)
  teclasDoDespertar.splice(i >= 0 ? i : teclasDoDespertar.length - 1, 1)
  soltouAlguma = teclasDoDespertar.length > 0
  barrar(evento)
}

function aoSeguir(evento: Event) {
  if (sobOVeu()) barrar(evento)
}

// The input method takes a key before the page sees it, and may make a composition of the waking
// one (a dead accent waiting for its letter) that the page cannot refuse. The focus leaves the
// field for a moment, which has the engine give the composition up and the input method forget it,
// and the field gets the focus back with its caret where it was. The page hears none of it: the
// composition's events and the focus leaving and coming back stop here, so that no handler of the
// page runs for a change that never was (a field that confirms or rewrites its text on leaving, one
// that selects its text on focus). The discard lasts until the field has the focus back and the
// engine has ended the composition, or until a key or a press of the mouse, should it end none.
let partesDoDescarte = 0
// What the engine sends meanwhile: a text field left with a changed text reports it ("change").
const DURANTE_O_DESCARTE = [
  'compositionupdate',
  'compositionend',
  'blur',
  'focus',
  'focusout',
  'focusin',
  'change',
  'selectionchange',
] as const

function aoComporSobOVeu(evento: Event) {
  const focado = document.activeElement
  if (!sobOVeu() || !(focado instanceof HTMLElement) || focado === document.body) return
  barrar(evento)
  partesDoDescarte = 2
  // A text field keeps its own caret and gets it back with the focus; the page's selection only
  // names the place of the field, and put back it would move that caret to the field's start.
  const campoDeTexto = focado instanceof HTMLInputElement || focado instanceof HTMLTextAreaElement
  const selecao = document.getSelection()
  const cursor = !campoDeTexto && selecao && selecao.rangeCount > 0 ? selecao.getRangeAt(0).cloneRange() : null
  focado.blur()
  setTimeout(() => {
    focado.focus({ preventScroll: true })
    if (selecao && cursor) {
      selecao.removeAllRanges()
      selecao.addRange(cursor)
    }
    partesDoDescarte = Math.max(0, partesDoDescarte - 1)
  })
}

function duranteODescarte(evento: Event) {
  if (partesDoDescarte === 0) return
  barrar(evento)
  if (evento.type === 'compositionend') partesDoDescarte = Math.max(0, partesDoDescarte - 1)
}

function fimDoDescarte() {
  partesDoDescarte = 0
}

// The window's host ends the waking press itself, before the keyboard's input method, while it
// knows the veil is up: it hears of each veil rising and the last one going (`avisarOAnfitriao`),
// and says here that a key woke the window. That key counts as use, as a key press does; the keys
// after it are the user's typing, and reach the page while the veil is still on its way down.
declare global {
  interface Window {
    cofreVeu?: { acordar: () => void }
    webkit?: { messageHandlers?: { cofreVeu?: { postMessage: (erguido: boolean) => void } } }
  }
}

function acordar() {
  if (veusErguidos === 0) return
  acordadoPeloAnfitriao = true
  window.dispatchEvent(new Event(TECLA_DO_ANFITRIAO))
}

function avisarOAnfitriao(erguido: boolean) {
  acordadoPeloAnfitriao = false
  window.webkit?.messageHandlers?.cofreVeu?.postMessage(erguido)
}

if (typeof window !== 'undefined') {
  window.cofreVeu = { acordar }
  window.addEventListener('keydown', aoApertar, { capture: true })
  window.addEventListener('keyup', aoSoltar, { capture: true })
  for (const tipo of SEGUEM_A_TECLA) window.addEventListener(tipo, aoSeguir, { capture: true })
  window.addEventListener('compositionstart', aoComporSobOVeu, { capture: true })
  for (const tipo of DURANTE_O_DESCARTE) window.addEventListener(tipo, duranteODescarte, { capture: true })
  window.addEventListener('blur', esquecerODespertar)
  // A press of the mouse is the user acting on a page in view.
  window.addEventListener(
    'mousedown',
    () => {
      esquecerODespertar()
      fimDoDescarte()
    },
    { capture: true, passive: true },
  )
}

// Hides the window's content: opaque, since names and amounts stay readable through a veil one
// can see through. It shows in the page's top layer, where a modal dialog left open would
// otherwise stay above any veil of the page. A click on it is itself input, which ends the idle
// state; so is a key, which does nothing else (above): the focus and the caret stay where they
// were, for the keys typed once the veil is gone. It never prints: a print dialog holds no script
// of the page, so the veil may come up behind one, and the print is what the page prints without
// it, in every window.
export function CofreEscondido() {
  const veu = useRef<HTMLButtonElement>(null)
  useLayoutEffect(() => {
    if (veusErguidos++ === 0) avisarOAnfitriao(true)
    const elemento = veu.current
    if (elemento && typeof elemento.showPopover === 'function') elemento.showPopover()
    return () => {
      if (--veusErguidos === 0) avisarOAnfitriao(false)
    }
  }, [])
  return (
    <button
      ref={veu}
      type="button"
      popover="manual"
      className="fixed inset-0 z-50 m-0 flex h-full max-h-none w-full max-w-none flex-col items-center justify-center gap-2 border-0 bg-tinta-900 p-0 text-white print:hidden"
    >
      <span className="text-lg font-semibold">Ruzud escondido</span>
      <span className="text-sm text-tinta-300">
        Ficou 10 minutos sem uso. Mexa o mouse ou aperte uma tecla para voltar.
      </span>
    </button>
  )
}
