// One record the platform keeps and the screen edits whole: what it loaded, the user's working
// copy over it, and the save that sends every field back, those it does not show included.

import { useCallback } from 'react'
import { chamarApi } from '../api/api'
import { usarEdicao } from '../api/edicao'
import { usarAcao, usarDados } from '../api/ganchos'

export type Registro = Record<string, unknown>

export function usarRegistroEditavel<T extends Registro = Registro>(caminho: string) {
  const { dados, erro, carregando, recarregar } = usarDados<T>(caminho)
  const { atual, mudou, salvo, editar, salvou } = usarEdicao(dados)

  const mudar = useCallback((campos: Partial<T>) => editar((antes) => ({ ...antes, ...campos })), [editar])

  const salvar = usarAcao(async () => {
    if (!atual) return
    await chamarApi(caminho, { metodo: 'PUT', corpo: atual })
    salvou(() => atual)
    await recarregar()
  })

  return { atual, erro, carregando, recarregar, salvar, salvo, mudou, mudar }
}
