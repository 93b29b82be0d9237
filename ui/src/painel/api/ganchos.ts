// The two hooks every screen uses: one loads what the screen shows, the other runs its actions.

import { useCallback, useEffect, useRef, useState } from 'react'
import { textoDoErro } from '../../ponte'
import { chamarApi, ErroApi } from './api'

export interface Dados<T> {
  dados: T | undefined
  erro: ErroApi | undefined
  carregando: boolean
  recarregar: () => Promise<void>
}

// Loads `caminho` (nothing while it is null). Only the newest load may change the state: an
// older one whose reply arrives late is dropped. The data shown last stays while another path
// loads and after a failed load.
export function usarDados<T = unknown>(caminho: string | null): Dados<T> {
  const [dados, setDados] = useState<T>()
  const [erro, setErro] = useState<ErroApi>()
  const [carregando, setCarregando] = useState(caminho !== null)
  const atual = useRef<AbortController | null>(null)

  const recarregar = useCallback(async () => {
    if (caminho === null) return
    atual.current?.abort()
    const controle = new AbortController()
    atual.current = controle
    setCarregando(true)
    try {
      const resposta = await chamarApi<T>(caminho, { sinal: controle.signal })
      if (!controle.signal.aborted) {
        setDados(resposta)
        setErro(undefined)
      }
    } catch (falha) {
      if (!(falha instanceof Error && falha.name === 'AbortError') && !controle.signal.aborted) {
        setErro(falha instanceof ErroApi ? falha : new ErroApi(0, 'erro', textoDoErro(falha)))
      }
    } finally {
      if (!controle.signal.aborted) setCarregando(false)
    }
  }, [caminho])

  useEffect(() => {
    // A path that became null has nothing to wait for: the aborted load would never say so.
    if (caminho === null) setCarregando(false)
    void recarregar()
    return () => atual.current?.abort()
  }, [caminho, recarregar])

  return { dados, erro, carregando, recarregar }
}

export interface Acao<A extends unknown[], R> {
  executar: (...argumentos: A) => Promise<R | undefined>
  ocupado: boolean
  erro: string | undefined
  limparErro: () => void
}

// Runs an operation, keeping its failure as text in `erro` instead of passing it on: callers
// look at the result or at `erro`.
export function usarAcao<A extends unknown[], R>(operacao: (...argumentos: A) => Promise<R>): Acao<A, R> {
  const [ocupado, setOcupado] = useState(false)
  const [erro, setErro] = useState<string>()
  const ultima = useRef(operacao)
  ultima.current = operacao

  const executar = useCallback(async (...argumentos: A) => {
    setOcupado(true)
    setErro(undefined)
    try {
      return await ultima.current(...argumentos)
    } catch (falha) {
      setErro(textoDoErro(falha))
      return undefined
    } finally {
      setOcupado(false)
    }
  }, [])

  const limparErro = useCallback(() => setErro(undefined), [])
  return { executar, ocupado, erro, limparErro }
}
