import { useState } from 'react'
import { invocar, textoDoErro } from '../ponte'
import { Botao, Logotipo } from './kit'

// The sign-in happens in the system browser; the core waits for it and keeps the session.
export function TelaEntrar({ aoEntrar }: { aoEntrar: () => void }) {
  const [esperando, setEsperando] = useState(false)
  const [erro, setErro] = useState<string>()

  const entrar = async () => {
    setEsperando(true)
    setErro(undefined)
    try {
      await invocar('entrar')
      aoEntrar()
    } catch (falha) {
      setErro(textoDoErro(falha))
    } finally {
      setEsperando(false)
    }
  }

  return (
    <main className="flex h-full items-center justify-center p-6">
      <div className="w-full max-w-sm rounded-2xl border border-tinta-200 bg-white p-6 shadow-sm">
        <Logotipo className="mb-4" />
        <h1 className="text-lg font-semibold text-tinta-900">Entrar no painel</h1>
        <p className="mt-2 text-sm text-tinta-600">
          O login acontece no navegador, com a sua senha e a verificação em duas etapas. Depois o app volta sozinho.
        </p>
        {erro && (
          <p role="alert" className="mt-4 text-sm text-red-700">
            {erro}
          </p>
        )}
        <Botao className="mt-4 w-full" disabled={esperando} onClick={() => void entrar()}>
          {esperando ? 'Esperando o navegador…' : 'Entrar com a conta do painel'}
        </Botao>
      </div>
    </main>
  )
}
