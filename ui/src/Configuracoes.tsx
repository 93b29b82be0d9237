import { useEffect, useState } from 'react'
import type { ModoSenha } from './DialogoSenha'
import { comandos, textoDoErro } from './ponte'
import { congelarParaTrocarPasta, descongelarDepoisDaTroca } from './documento/congelar'
import type { EstadoApp, ProfissionalPainel, Usuario } from './tipos'

interface Props {
  estado: EstadoApp
  eu: Usuario | null
  setErro: (texto?: string) => void
  recarregar: () => Promise<void>
  fechar: () => void
  abrirSenha: (modo: ModoSenha) => void
}

// The settings popover. Its fields start from the state of the moment it opens and are not
// updated from later answers; the password section and the folder line follow the state.
export default function Configuracoes({ estado, eu, setErro, recarregar, fechar, abrirSenha }: Props) {
  const [endereco, setEndereco] = useState(estado.servidor)
  const [gestor] = useState(eu !== null && eu.papel !== 'profissional')
  const [profissionais, setProfissionais] = useState<ProfissionalPainel[]>([])
  const [profissional, setProfissional] = useState(estado.profissional ?? eu?.profissional_id ?? '')
  const [avisos, setAvisos] = useState(estado.avisos)

  useEffect(() => {
    if (!gestor) return
    comandos.profissionaisPainel().then(
      (lista) => setProfissionais(lista as ProfissionalPainel[]),
      (falha) => setErro(textoDoErro(falha)),
    )
  }, [gestor, setErro])

  // One command after the other, so that the core never changes the settings file twice at once;
  // the first failure stops the rest, and what was stored before it stays stored.
  async function salvar() {
    try {
      if (gestor) await comandos.definirProfissional(profissional === '' ? null : profissional)
      if (avisos !== estado.avisos) await comandos.definirAvisos(avisos)
      await comandos.definirServidor(endereco)
      await recarregar()
      fechar()
    } catch (falha) {
      setErro(textoDoErro(falha))
    }
  }

  // A folder that cannot be taken is reported; the reload after it reports nothing, as after the
  // other actions that only follow the state. From the press on, the editors of this vault take
  // no edits and write what was typed into it: nothing typed later can reach the folder chosen.
  // A cancelled or failed picker gives them back; so does the same folder chosen again, unless
  // the choice locks it (the lock screen then takes the workspace's place). Another folder builds
  // the workspace afresh.
  async function trocarPasta() {
    await congelarParaTrocarPasta()
    let pasta: unknown
    try {
      pasta = await comandos.escolherPasta()
    } catch (falha) {
      descongelarDepoisDaTroca()
      setErro(textoDoErro(falha))
      return
    }
    if (pasta === null || (pasta === estado.pasta_cofre && estado.senha !== 'aberto')) descongelarDepoisDaTroca()
    await recarregar().catch(() => {})
  }

  return (
    <div className="absolute top-12 right-4 z-40 w-96 rounded-lg border border-tinta-200 bg-white p-4 text-sm shadow-lg">
      <div className="flex flex-col gap-4">
        <div className="flex flex-col gap-1">
          <label htmlFor="config-endereco" className="font-medium">
            Endereço do painel
          </label>
          <input
            id="config-endereco"
            className="campo"
            value={endereco}
            spellCheck={false}
            onChange={(e) => setEndereco(e.target.value)}
          />
          <p className="text-xs text-tinta-500">Só para login e lista de pacientes. Documentos nunca vão para lá.</p>
        </div>
        {gestor && (
          <div className="flex flex-col gap-1">
            <label htmlFor="config-profissional" className="font-medium">
              Documentos em nome de
            </label>
            <select
              id="config-profissional"
              className="campo"
              value={profissional}
              onChange={(e) => setProfissional(e.target.value)}
            >
              <option value="">Escolha o profissional</option>
              {profissionais.map((p) => (
                <option key={p.id} value={p.id}>
                  {p.nome}
                </option>
              ))}
            </select>
            <p className="text-xs text-tinta-500">
              Você entrou como responsável da clínica. O cabeçalho e a assinatura dos documentos usam os dados deste
              profissional.
            </p>
          </div>
        )}
        <div className="flex flex-col gap-1">
          <label className="flex items-start gap-2">
            <input
              type="checkbox"
              className="mt-0.5"
              checked={avisos}
              onChange={(e) => setAvisos(e.target.checked)}
            />
            <span>Avisar no computador quando um paciente marcar consulta pelo WhatsApp ou chegar pedido novo</span>
          </label>
          <p className="text-xs text-tinta-500">
            O aviso mostra só dia, hora e profissional, nunca o nome do paciente. Confere a cada 2 minutos.
          </p>
        </div>
        {estado.pasta_cofre && (
          <div className="flex flex-col gap-2 border-t border-tinta-200 pt-3">
            <h3 className="font-medium">Senha do cofre</h3>
            {estado.senha === 'nao' ? (
              <>
                <p className="text-xs text-tinta-500">
                  Opcional. Cifra os documentos e esconde o nome dos pacientes nas pastas. Útil em computador
                  compartilhado ou sem criptografia de disco.
                </p>
                <div>
                  <button type="button" className="btn btn-secundario" onClick={() => abrirSenha('proteger')}>
                    Proteger com senha…
                  </button>
                </div>
              </>
            ) : (
              <>
                <p className="text-xs text-tinta-500">
                  Ligada: os arquivos estão cifrados e o cofre tranca depois de 10 minutos sem uso.
                </p>
                <div className="flex gap-2">
                  <button type="button" className="btn btn-secundario" onClick={() => abrirSenha('trocar')}>
                    Trocar senha…
                  </button>
                  <button type="button" className="btn btn-fantasma" onClick={() => abrirSenha('remover')}>
                    Tirar a senha…
                  </button>
                </div>
              </>
            )}
          </div>
        )}
        <p className="break-all text-xs text-tinta-600">Pasta do cofre: {estado.pasta_cofre || 'não escolhida'}</p>
        <div className="flex justify-end gap-2">
          <button type="button" className="btn btn-secundario" onClick={trocarPasta}>
            Trocar pasta
          </button>
          <button type="button" className="btn btn-primario" onClick={salvar}>
            Salvar
          </button>
        </div>
      </div>
    </div>
  )
}
