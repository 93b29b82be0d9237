import { useState } from 'react'
import Configuracoes from './Configuracoes'
import DialogoSenha, { type ModoSenha } from './DialogoSenha'
import LogoCofre from './LogoCofre'
import { comandos, textoDoErro } from './ponte'
import { trancarCofre } from './trancar'
import type { EstadoApp, Usuario } from './tipos'

interface Props {
  estado: EstadoApp
  eu: Usuario | null
  setEu: (eu: Usuario | null) => void
  setErro: (texto?: string) => void
  recarregar: () => Promise<void>
}

// The main window's top bar: the product, the platform sign-in, the lock button and the settings.
export default function BarraSuperior({ estado, eu, setEu, setErro, recarregar }: Props) {
  const [entrando, setEntrando] = useState(false)
  const [configurando, setConfigurando] = useState(false)
  const [modoSenha, setModoSenha] = useState<ModoSenha>()

  // The core answers only when the browser has come back or the wait ran out; there is no time
  // limit or cancel of our own, and the rest of the window stays usable meanwhile.
  async function entrar() {
    setEntrando(true)
    setErro(undefined)
    try {
      setEu((await comandos.entrar()) as Usuario)
      await recarregar()
    } catch (falha) {
      setErro(textoDoErro(falha))
    } finally {
      setEntrando(false)
    }
  }

  async function sair() {
    try {
      await comandos.sair()
      setEu(null)
      await recarregar()
    } catch {
      // `sair` never fails; a failed reload after it has no place to be shown
    }
  }

  async function trancar() {
    try {
      await trancarCofre()
      await recarregar()
    } catch {
      // `trancar_agora` never fails; a failed reload after it has no place to be shown
    }
  }

  function abrirPainel() {
    comandos.abrirJanelaPainel().catch((falha) => setErro(textoDoErro(falha)))
  }

  function abrirSenha(modo: ModoSenha) {
    setConfigurando(false)
    setModoSenha(modo)
  }

  return (
    <header className="flex items-center gap-3 border-b border-tinta-200 bg-white px-4 py-2">
      <LogoCofre />
      <span className="font-semibold tracking-tight">Ruzud Quintara</span>
      <span className="rounded-full bg-tinta-100 px-2 py-0.5 text-xs text-tinta-600">protótipo {estado.versao}</span>
      <div className="ml-auto flex items-center gap-2 text-sm">
        {eu && (
          <>
            <button
              type="button"
              className="btn btn-secundario"
              title="Agenda, pacientes, cobranças… numa janela própria"
              onClick={abrirPainel}
            >
              Agenda e painel
            </button>
            <span className="text-tinta-600">
              {eu.nome} · {eu.clinica}
            </span>
            <button type="button" className="btn btn-fantasma" onClick={sair}>
              Sair
            </button>
          </>
        )}
        {!eu && (
          <button type="button" className="btn btn-primario" disabled={entrando} onClick={entrar}>
            {entrando ? 'Esperando o navegador…' : 'Entrar com a conta do painel'}
          </button>
        )}
        {estado.senha === 'aberto' && (
          <button type="button" className="btn btn-fantasma" title="Trancar o cofre agora" onClick={trancar}>
            🔒 Trancar
          </button>
        )}
        <button
          type="button"
          className="btn btn-fantasma"
          title="Configurações"
          aria-label="Configurações"
          onClick={() => setConfigurando(!configurando)}
        >
          ⚙
        </button>
      </div>
      {configurando && (
        <Configuracoes
          estado={estado}
          eu={eu}
          setErro={setErro}
          recarregar={recarregar}
          fechar={() => setConfigurando(false)}
          abrirSenha={abrirSenha}
        />
      )}
      {modoSenha && <DialogoSenha modo={modoSenha} fechar={() => setModoSenha(undefined)} aoMudar={recarregar} />}
    </header>
  )
}
