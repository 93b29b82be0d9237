// The two hooks every screen uses: one loads what the screen shows, the other runs its actions;
// and the screen's own place (`ProvedorTela`), where every load of what it shows counts itself.

import { createContext, createElement, useCallback, useContext, useEffect, useRef, useState, type ReactNode } from 'react'
import { textoDoErro } from '../../ponte'
import { chamarApi, ErroApi } from './api'

// Whether the component is still on screen; an answer that comes later is nobody's to show.
function usarMontado() {
  const montado = useRef(true)
  useEffect(() => {
    montado.current = true
    return () => {
      montado.current = false
    }
  }, [])
  return montado
}

// The turn of the script thread a load started in: the loads a change starts once its answer is
// in (its own reloads) start in the turn the answer came in, so they are newer than the answer.
let turno: object | null = null
function turnoAtual(): object {
  if (turno === null) {
    const este = {}
    turno = este
    queueMicrotask(() => {
      if (turno === este) turno = null
    })
  }
  return turno
}

// One load of what a screen shows: how to load it again, and the turn its last load started in.
interface Carga {
  carregar: () => Promise<void>
  turno: () => object | null
}

// What a screen shows, load by load: those of its parts now on screen (a tab, a list, a dialog).
// A reload that a change asks of a part gone meanwhile (its tab left, its dialog closed, its list
// built afresh) or showing nothing now reloads instead every load here: the screen then shows
// what the change made, whichever tab or filter the user moved to before the answer. The loads
// started in the turn the answer came in (the change's own reloads) already show it and are not
// asked again, and the reloads asked in one turn are one.
interface Tela {
  cargas: Set<Carga>
  pedidos: Map<object, Promise<void>>
}

function recarregarTela(tela: Tela): Promise<void> {
  const vez = turnoAtual()
  let pedido = tela.pedidos.get(vez)
  if (!pedido) {
    pedido = Promise.resolve().then(async () => {
      tela.pedidos.delete(vez)
      await Promise.all([...tela.cargas].filter((c) => c.turno() !== vez).map((c) => c.carregar()))
    })
    tela.pedidos.set(vez, pedido)
  }
  return pedido
}

const ContextoTela = createContext<Tela | null>(null)

// Held by each screen while it is shown (the router gives one to every screen, keyed by the
// screen): its tabs and dialogs come and go under it, and it ends with the screen, so nothing of a
// screen left from the menu reloads anything.
export function ProvedorTela({ children }: { children?: ReactNode }) {
  const [tela] = useState<Tela>(() => ({ cargas: new Set(), pedidos: new Map() }))
  return createElement(ContextoTela.Provider, { value: tela }, children)
}

export interface Dados<T> {
  dados: T | undefined
  // The path `dados` were loaded from (none before the first load answered).
  de: string | undefined
  erro: ErroApi | undefined
  carregando: boolean
  recarregar: () => Promise<void>
}

// Loads `caminho` (nothing while it is null). Only the newest load may change the state: an
// older one whose reply arrives late is dropped. The data shown last stays while another path
// loads and after a failed load. `recarregar` loads the path as it is when it runs, so an action
// answered after the screen moved on (another month, week or filter) reloads what is shown now,
// never the path it started on. Asked once this part is gone, or while it shows nothing, it
// reloads what its screen shows now (`ProvedorTela`); once the screen is gone it does nothing.
export function usarDados<T = unknown>(caminho: string | null): Dados<T> {
  const [dados, setDados] = useState<T>()
  const [de, setDe] = useState<string>()
  const [erro, setErro] = useState<ErroApi>()
  const [carregando, setCarregando] = useState(caminho !== null)
  const atual = useRef<AbortController | null>(null)
  const mostrado = useRef(caminho)
  mostrado.current = caminho
  const montado = usarMontado()
  const tela = useContext(ContextoTela)
  const turnoDaCarga = useRef<object | null>(null)

  const carregar = useCallback(async () => {
    const alvo = mostrado.current
    if (alvo === null || !montado.current) return
    turnoDaCarga.current = turnoAtual()
    atual.current?.abort()
    const controle = new AbortController()
    atual.current = controle
    setCarregando(true)
    try {
      const resposta = await chamarApi<T>(alvo, { sinal: controle.signal })
      if (!controle.signal.aborted) {
        setDados(resposta)
        setDe(alvo)
        setErro(undefined)
      }
    } catch (falha) {
      if (!(falha instanceof Error && falha.name === 'AbortError') && !controle.signal.aborted) {
        setErro(falha instanceof ErroApi ? falha : new ErroApi(0, 'erro', textoDoErro(falha)))
      }
    } finally {
      if (!controle.signal.aborted) setCarregando(false)
    }
  }, [])

  const recarregar = useCallback(
    () => (tela && (!montado.current || mostrado.current === null) ? recarregarTela(tela) : carregar()),
    [tela, carregar],
  )

  useEffect(() => () => atual.current?.abort(), [])

  useEffect(() => {
    if (!tela) return
    const carga: Carga = { carregar, turno: () => turnoDaCarga.current }
    tela.cargas.add(carga)
    return () => void tela.cargas.delete(carga)
  }, [tela, carregar])

  useEffect(() => {
    // A path that became null has nothing to wait for: the aborted load would never say so.
    if (caminho === null) {
      atual.current?.abort()
      setCarregando(false)
    }
    void carregar()
  }, [caminho, carregar])

  return { dados, de, erro, carregando, recarregar }
}

export interface Acao<A extends unknown[], R> {
  executar: (...argumentos: A) => Promise<R | undefined>
  ocupado: boolean
  erro: string | undefined
  limparErro: () => void
}

// Runs an operation, keeping its failure as text in `erro` instead of passing it on: callers
// look at the result or at `erro`. The answer belongs to the component that started the action:
// once that component is gone (its dialog closed, its form left), `executar` answers nothing and
// changes no state, so what a caller does with the result (close, empty, a message) never lands
// on whatever is open now. What must follow a change wherever the user is (the screen reloading
// what it shows) goes inside the operation itself.
export function usarAcao<A extends unknown[], R>(operacao: (...argumentos: A) => Promise<R>): Acao<A, R> {
  const [ocupado, setOcupado] = useState(false)
  const [erro, setErro] = useState<string>()
  const ultima = useRef(operacao)
  ultima.current = operacao
  const montado = usarMontado()
  // Runs still out: the action is busy until the last of them ends, not the first.
  const emCurso = useRef(0)

  const executar = useCallback(async (...argumentos: A) => {
    emCurso.current += 1
    setOcupado(true)
    setErro(undefined)
    try {
      const resultado = await ultima.current(...argumentos)
      return montado.current ? resultado : undefined
    } catch (falha) {
      if (montado.current) setErro(textoDoErro(falha))
      return undefined
    } finally {
      emCurso.current -= 1
      if (montado.current && emCurso.current === 0) setOcupado(false)
    }
  }, [])

  const limparErro = useCallback(() => setErro(undefined), [])
  return { executar, ocupado, erro, limparErro }
}
