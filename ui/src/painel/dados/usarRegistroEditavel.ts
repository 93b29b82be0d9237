// One record the platform keeps and the screen edits whole: what it loaded, the user's working
// copy over it, and the save that sends every field back, those it does not show included.

import { useCallback, useState } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao, usarDados } from '../api/ganchos'

export type Registro = Record<string, unknown>

export function usarRegistroEditavel<T extends Registro = Registro>(caminho: string) {
  const { dados, erro, carregando, recarregar } = usarDados<T>(caminho)
  const [copia, setCopia] = useState<T | null>(null)
  const [salvo, setSalvo] = useState(false)
  const atual = copia ?? dados

  const mudar = useCallback(
    (campos: Partial<T>) => {
      setCopia((anterior) => ({ ...(anterior ?? dados), ...campos }) as T)
      setSalvo(false)
    },
    [dados],
  )

  const salvar = usarAcao(async () => {
    await chamarApi(caminho, { metodo: 'PUT', corpo: atual })
    setCopia(null)
    setSalvo(true)
    await recarregar()
  })

  return { atual, erro, carregando, recarregar, salvar, salvo, mudou: copia !== null, mudar }
}
