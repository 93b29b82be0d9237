// The session gate: nothing of the panel shows until GET /eu has answered.

import { useEffect, type ReactNode } from 'react'
import { usarDados } from './api/ganchos'
import { Carregando, ErroCarregar } from './kit'
import { usarNavegacao } from './navegacao'
import { ProtecaoTela } from './ProtecaoTela'
import { ContextoSessao, type Eu } from './sessao'

export function ProvedorSessao({ children }: { children: ReactNode }) {
  const { dados, erro, recarregar } = usarDados<Eu>('/eu')
  const { caminho, ir } = usarNavegacao()
  const exige2fa = dados?.exige2fa === true

  useEffect(() => {
    if (exige2fa && caminho !== '/seguranca') ir('/seguranca')
  }, [exige2fa, caminho, ir])

  if (dados) {
    // The shell draws from the record: one it cannot draw takes the window's place with the
    // sentence, and "Tentar de novo" asks for the record again.
    return (
      <ContextoSessao.Provider value={{ eu: dados, recarregar }}>
        <ProtecaoTela caminho={caminho} aoTentar={recarregar} className="mx-auto mt-6 max-w-xl">
          {children}
        </ProtecaoTela>
      </ContextoSessao.Provider>
    )
  }
  // A 401 has already put the sign-in screen in the window's place.
  if (erro && erro.status !== 401) {
    return (
      <div className="mx-auto max-w-xl p-6">
        <ErroCarregar erro={erro} tentar={() => void recarregar()} />
      </div>
    )
  }
  return (
    <div className="flex h-full items-center justify-center">
      <Carregando />
    </div>
  )
}
