import { useCallback, useEffect, useRef, useState } from 'react'
import AreaDeTrabalho from './espaco/AreaDeTrabalho'
import AvisoDisco from './AvisoDisco'
import BarraSuperior from './BarraSuperior'
import TelaEscolherPasta from './TelaEscolherPasta'
import TelaTrancada from './TelaTrancada'
import { CofreEscondido, usarOcioso } from './comum/ocioso'
import { usarSemUsoNasJanelas } from './comum/usoEntreJanelas'
import { tomarEstado } from './estadoInicial'
import { comandos } from './ponte'
import { salvarPendentes, trancarCofre } from './trancar'
import type { EstadoApp, ProtecaoDisco, Usuario } from './tipos'

// The main window's root: asks the core for the application's state and shows the first run, the
// lock screen or the workspace by its answer; it never derives the state itself.
export default function AppCofre() {
  const ocioso = usarOcioso(10)
  // Locking waits for ten minutes without input in any window: typing in a document window is use.
  const semUso = usarSemUsoNasJanelas(10)
  const [estado, setEstado] = useState<EstadoApp>()
  const [disco, setDisco] = useState<ProtecaoDisco>()
  const [eu, setEu] = useState<Usuario | null>(null)
  const [erro, setErro] = useState<string>()

  const recarregar = useCallback(async () => {
    const novo = (await tomarEstado()) as EstadoApp
    setEstado(novo)
    if (novo.conectado) {
      comandos.eu().then(
        (usuario) => setEu(usuario as Usuario),
        () => setEu(null),
      )
    }
  }, [])

  // Once per window, even where React mounts the root twice to check it. The first failure of
  // `estado` is not caught: with nothing rendered yet, the window's failure display shows it.
  const iniciado = useRef(false)
  useEffect(() => {
    if (iniciado.current) return
    iniciado.current = true
    void recarregar()
    comandos.protecaoDisco().then(
      (p) => setDisco(p as ProtecaoDisco),
      () => {},
    )
  }, [recarregar])

  // One lock per idle period, and only of an open vault; a failed lock shows nothing and the
  // vault stays open until the next idle period.
  const senha = estado?.senha
  const trancouNestePeriodo = useRef(false)
  useEffect(() => {
    if (!semUso) {
      trancouNestePeriodo.current = false
      return
    }
    if (trancouNestePeriodo.current || senha !== 'aberto') return
    trancouNestePeriodo.current = true
    trancarCofre()
      .then(recarregar)
      .catch(() => {})
  }, [semUso, senha, recarregar])

  // The host closes this window once every tab has written what was typed in it (or a short time
  // has passed).
  useEffect(() => {
    window.cofreAntesDeFechar = salvarPendentes
    return () => {
      if (window.cofreAntesDeFechar === salvarPendentes) delete window.cofreAntesDeFechar
    }
  }, [])

  // An error of the workspace has no place above the lock screen, nor after it.
  const trancado = estado?.pasta_cofre && senha === 'trancado'
  useEffect(() => {
    if (trancado) setErro(undefined)
  }, [trancado])

  if (!estado) return null

  let tela
  if (!estado.pasta_cofre) {
    tela = <TelaEscolherPasta aoEscolher={recarregar} setErro={setErro} />
  } else if (estado.senha === 'trancado') {
    tela = <TelaTrancada aoAbrir={recarregar} />
  } else {
    // Another vault folder or a change of the password state builds the workspace afresh, its tabs
    // and state discarded: no editor of the old one may write into the new one.
    tela = <AreaDeTrabalho key={`${estado.senha}:${estado.pasta_cofre}`} conectado={eu !== null} setErro={setErro} />
  }

  return (
    <div className="flex h-full flex-col">
      <BarraSuperior estado={estado} eu={eu} setEu={setEu} setErro={setErro} recarregar={recarregar} />
      {disco && disco.estado !== 'ligada' && <AvisoDisco p={disco} />}
      {erro !== undefined && (
        <div className="flex items-center gap-3 border-b border-red-200 bg-red-50 px-4 py-2 text-sm text-red-800">
          <span>{erro}</span>
          <button type="button" className="ml-auto underline" onClick={() => setErro(undefined)}>
            Fechar
          </button>
        </div>
      )}
      <div className="min-h-0 flex-1">{tela}</div>
      {ocioso && <CofreEscondido />}
    </div>
  )
}
