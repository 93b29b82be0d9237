// The shell around a screen: the menu by role with the pending counter, the user, the clinic and
// "Sair"; a fixed sidebar on wide windows, a drawer behind a menu button on narrow ones.

import { useState, type ReactNode } from 'react'
import { usarDados } from './api/ganchos'
import { clienteAuth } from './conta/clienteAuth'
import { Logotipo, rotulosPapel } from './kit'
import { entradaAtual, entradasVisiveis } from './menu'
import { Link, usarNavegacao } from './navegacao'
import { SeletorClinica } from './SeletorClinica'
import { usarSessao } from './sessao'

function Menu({ aoSeguir }: { aoSeguir: () => void }) {
  const { eu } = usarSessao()
  const { caminho } = usarNavegacao()
  const { dados: pendencias } = usarDados<{ total?: number }>(eu.exige2fa ? null : '/pendencias/contagem')
  const total = typeof pendencias?.total === 'number' ? pendencias.total : 0

  return (
    <nav aria-label="Menu do painel" className="flex flex-col gap-0.5">
      {entradasVisiveis(eu.acesso).map((entrada) => {
        const atual = entradaAtual(entrada.caminho, caminho)
        const preso = eu.exige2fa && entrada.caminho !== '/seguranca'
        return (
          <Link
            key={entrada.caminho}
            href={preso ? '/seguranca' : entrada.caminho}
            aria-current={atual ? 'page' : undefined}
            onClick={aoSeguir}
            className={`flex items-center justify-between rounded-lg px-3 py-1.5 text-sm ${
              atual ? 'bg-marca-50 font-medium text-marca-800' : 'text-tinta-700 hover:bg-tinta-100'
            } ${preso ? 'opacity-50' : ''}`}
          >
            {entrada.rotulo}
            {entrada.contador && total > 0 && (
              <span className="ml-2 inline-flex min-w-5 items-center justify-center rounded-full bg-red-600 px-1.5 text-xs font-semibold text-white">
                {total}
              </span>
            )}
          </Link>
        )
      })}
    </nav>
  )
}

function Rodape() {
  const { eu } = usarSessao()
  const { ir } = usarNavegacao()
  const [saindo, setSaindo] = useState(false)

  // The platform ends its session first; whatever it answered (or if it could not be reached),
  // the core then forgets the token and the sign-in screen comes.
  const sair = async () => {
    setSaindo(true)
    try {
      await clienteAuth().signOut()
    } catch {
      // nothing more to do here: the core's own sign-out follows
    }
    ir('/entrar')
  }

  return (
    <div className="flex flex-col gap-2 border-t border-tinta-200 pt-3">
      <div className="min-w-0">
        <p className="truncate text-sm font-medium text-tinta-900">{eu.acesso.nome}</p>
        <p className="text-xs text-tinta-500">{rotulosPapel[eu.acesso.papel] ?? eu.acesso.papel}</p>
      </div>
      <SeletorClinica />
      <button type="button" disabled={saindo} onClick={() => void sair()} className="self-start text-sm text-marca-700 underline disabled:opacity-50">
        Sair
      </button>
    </div>
  )
}

function Lateral({ aoSeguir, fechar }: { aoSeguir: () => void; fechar?: ReactNode }) {
  return (
    <div className="flex h-full flex-col gap-4 p-4">
      <div className="flex items-center justify-between">
        <Logotipo />
        {fechar}
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto">
        <Menu aoSeguir={aoSeguir} />
      </div>
      <Rodape />
    </div>
  )
}

export function MolduraPainel({ children }: { children: ReactNode }) {
  const [gaveta, setGaveta] = useState(false)
  const fecharGaveta = () => setGaveta(false)

  return (
    <div className="flex h-full">
      <aside className="hidden w-60 shrink-0 border-r border-tinta-200 bg-white lg:block">
        <Lateral aoSeguir={fecharGaveta} />
      </aside>
      <div className="flex min-w-0 flex-1 flex-col">
        <header className="flex items-center justify-between border-b border-tinta-200 bg-white px-4 py-2 lg:hidden">
          <Logotipo />
          <button type="button" aria-label="Abrir menu" onClick={() => setGaveta(true)} className="btn btn-fantasma h-9 w-9 px-0">
            <svg viewBox="0 0 20 20" className="size-5" aria-hidden="true">
              <path d="M3 5h14M3 10h14M3 15h14" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" />
            </svg>
          </button>
        </header>
        <main id="painel-principal" className="min-h-0 flex-1 overflow-y-auto">
          <div className="mx-auto w-full max-w-[72rem] p-4 lg:p-6">{children}</div>
        </main>
      </div>
      {gaveta && (
        <div role="dialog" aria-modal="true" aria-label="Menu" className="fixed inset-0 z-40 lg:hidden">
          <div className="absolute inset-0 bg-tinta-900/40" onClick={fecharGaveta} />
          <div className="absolute inset-y-0 left-0 w-72 max-w-[85%] bg-white shadow-xl">
            <Lateral
              aoSeguir={fecharGaveta}
              fechar={
                <button type="button" aria-label="Fechar menu" onClick={fecharGaveta} className="btn btn-fantasma h-8 w-8 px-0">
                  ✕
                </button>
              }
            />
          </div>
        </div>
      )}
    </div>
  )
}
