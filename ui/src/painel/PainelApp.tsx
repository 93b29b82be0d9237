// The panel window's root: the sign-in screen, or the signed-in panel with its shell and screens,
// and the idle veil over it.

import { useCallback, useEffect, useState } from 'react'
import { invocar } from '../ponte'
import { CofreEscondido, usarOcioso } from '../comum/ocioso'
import { definirAoSair } from './api/preparar'
import { MolduraPainel } from './MolduraPainel'
import { ProtecaoTela } from './ProtecaoTela'
import { ProvedorNavegacao } from './navegacao'
import { ProvedorSessao } from './ProvedorSessao'
import { RotasPainel } from './rotas'
import { TelaEntrar } from './TelaEntrar'

export { prepararPainel } from './api/preparar'

const ehEntrar = (caminho: string) => caminho === '/entrar' || caminho.startsWith('/entrar?')

export function PainelApp() {
  const [caminho, setCaminho] = useState('/agenda')
  const [entrar, setEntrar] = useState(false)
  const [geracao, setGeracao] = useState(0)
  const ocioso = usarOcioso(10)

  useEffect(() => {
    definirAoSair(() => setEntrar(true))
    return () => definirAoSair(null)
  }, [])

  const ir = useCallback((destino: string) => {
    if (ehEntrar(destino)) {
      // The core forgets the session; the current path is kept for after the next sign-in.
      invocar('sair')
        .catch(() => {})
        .finally(() => setEntrar(true))
      return
    }
    setCaminho(destino)
    document.getElementById('painel-principal')?.scrollTo?.({ top: 0 })
  }, [])

  if (entrar) {
    return (
      <TelaEntrar
        aoEntrar={() => {
          setEntrar(false)
          setGeracao((g) => g + 1)
        }}
      />
    )
  }

  return (
    <ProvedorNavegacao caminho={caminho} ir={ir}>
      <ProvedorSessao key={geracao}>
        {caminho.startsWith('/comprovante/') ? (
          <div className="min-h-full bg-white">
            <div className="border-b border-tinta-200 px-4 py-2 print:hidden">
              <button type="button" className="btn btn-fantasma" onClick={() => ir('/cobrancas')}>
                ← Voltar às cobranças
              </button>
            </div>
            <div className="mx-auto max-w-3xl p-4">
              <ProtecaoTela caminho={caminho}>
                <RotasPainel caminho={caminho} />
              </ProtecaoTela>
            </div>
          </div>
        ) : (
          <MolduraPainel>
            <ProtecaoTela caminho={caminho}>
              <RotasPainel caminho={caminho} />
            </ProtecaoTela>
          </MolduraPainel>
        )}
      </ProvedorSessao>
      {ocioso && <CofreEscondido />}
    </ProvedorNavegacao>
  )
}
