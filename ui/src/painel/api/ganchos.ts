// The two hooks every screen uses: one loads what the screen shows, the other runs its actions.

import { useCallback, useEffect, useRef, useState } from 'react'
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
// never the path it started on; once the screen is gone it does nothing.
export function usarDados<T = unknown>(caminho: string | null): Dados<T> {
  const [dados, setDados] = useState<T>()
  const [de, setDe] = useState<string>()
  const [erro, setErro] = useState<ErroApi>()
  const [carregando, setCarregando] = useState(caminho !== null)
  const atual = useRef<AbortController | null>(null)
  const mostrado = useRef(caminho)
  mostrado.current = caminho
  const montado = usarMontado()

  const recarregar = useCallback(async () => {
    const alvo = mostrado.current
    if (alvo === null || !montado.current) return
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

  useEffect(() => () => atual.current?.abort(), [])

  useEffect(() => {
    // A path that became null has nothing to wait for: the aborted load would never say so.
    if (caminho === null) {
      atual.current?.abort()
      setCarregando(false)
    }
    void recarregar()
  }, [caminho, recarregar])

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
