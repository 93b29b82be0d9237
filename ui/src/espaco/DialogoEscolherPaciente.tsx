// Picks a patient of the platform by name: to create a patient folder, or to link (or unlink) an
// existing one. The choice goes back to the workspace, which sends the command.
import { useEffect, useRef, useState } from 'react'
import { usarFocoPreso } from '../comum/focoPreso'
import { normalizarBusca } from '../comum/nomes'
import { comandos, textoDoErro } from '../ponte'
import type { PacientePainel } from './tipos'

interface Props {
  titulo: string
  conectado: boolean
  jaNoCofre: Set<string>
  fechar: () => void
  escolher: (nome: string, id: string | null) => Promise<void>
  semPainel?: boolean
  buscaInicial?: string
  desligar?: () => Promise<void>
}

export default function DialogoEscolherPaciente(props: Props) {
  const { titulo, conectado, jaNoCofre, fechar, escolher, semPainel, buscaInicial = '', desligar } = props
  const [lista, setLista] = useState<PacientePainel[]>()
  const [erro, setErro] = useState<string>()
  const [busca, setBusca] = useState(buscaInicial)
  const aberto = useRef(true)
  const caixa = useRef<HTMLDivElement>(null)
  usarFocoPreso(caixa)
  useEffect(() => {
    aberto.current = true
    return () => {
      aberto.current = false
    }
  }, [])

  const carregar = () => {
    setLista(undefined)
    setErro(undefined)
    comandos.pacientesPainel().then(
      (r) => aberto.current && setLista(r as PacientePainel[]),
      (falha) => aberto.current && setErro(textoDoErro(falha)),
    )
  }
  useEffect(() => {
    if (conectado) carregar()
  }, [conectado])

  const termo = normalizarBusca(busca)
  const mostrados = lista?.filter((p) => normalizarBusca(p.nome).includes(termo)) ?? []

  return (
    <div className="fixed inset-0 z-40 bg-tinta-900/30" onClick={fechar}>
      <div
        ref={caixa}
        role="dialog"
        aria-modal="true"
        tabIndex={-1}
        aria-label={titulo}
        className="mx-auto mt-20 w-[30rem] max-w-[calc(100%-2rem)] rounded-2xl bg-white p-5 text-sm shadow-xl outline-none"
        onClick={(e) => e.stopPropagation()}
      >
        <h2 className="text-base font-semibold">{titulo}</h2>
        <input
          className="campo mt-3"
          placeholder="Nome do paciente"
          autoFocus
          value={busca}
          onChange={(e) => setBusca(e.target.value)}
        />
        {conectado ? (
          <div className="mt-3">
            <p className="text-xs text-tinta-600">Pacientes do painel (os dados do cabeçalho vêm de lá):</p>
            {erro !== undefined && <p className="mt-2 text-xs text-red-700">{erro}</p>}
            {lista === undefined && erro === undefined && <p className="mt-2 text-xs text-tinta-500">Carregando…</p>}
            {lista !== undefined && (
              <div className="mt-2 max-h-64 overflow-y-auto rounded-lg border border-tinta-100">
                {mostrados.map((p) => {
                  const tem = jaNoCofre.has(p.id)
                  return (
                    <button
                      key={p.id}
                      type="button"
                      disabled={tem}
                      className="flex w-full items-center px-3 py-2 text-left hover:bg-tinta-50 disabled:opacity-50"
                      onClick={() => void escolher(p.nome, p.id)}
                    >
                      <span>{p.nome}</span>
                      {tem && <span className="ml-auto text-xs text-tinta-500">já tem pasta</span>}
                    </button>
                  )
                })}
                {mostrados.length === 0 && (
                  <p className="px-3 py-2 text-xs text-tinta-500">Ninguém com esse nome no painel.</p>
                )}
              </div>
            )}
            <div className="mt-3 rounded-lg bg-tinta-50 p-3 text-xs text-tinta-700">
              <p>Não está na lista ou falta CPF, nascimento ou responsável? A ficha completa fica no painel.</p>
              <div className="mt-2 flex flex-wrap gap-2">
                <button
                  type="button"
                  className="btn btn-secundario h-7 text-xs"
                  onClick={() => void comandos.abrirPainel('novo_paciente').catch(() => {})}
                >
                  Cadastrar no painel
                </button>
                <button
                  type="button"
                  className="btn btn-secundario h-7 text-xs"
                  onClick={() => void comandos.abrirPainel('pacientes').catch(() => {})}
                >
                  Completar ficha no painel
                </button>
                <button type="button" className="btn btn-fantasma h-7 text-xs" onClick={carregar}>
                  Atualizar lista
                </button>
              </div>
            </div>
          </div>
        ) : (
          <p className="mt-3 text-xs text-tinta-600">
            Sem login: a pasta é criada só com o nome. Entre com a conta do painel para os dados do paciente entrarem
            sozinhos nos documentos.
          </p>
        )}
        <div className="mt-4 flex items-center justify-end gap-2">
          {desligar && (
            <button type="button" className="btn btn-fantasma mr-auto" onClick={() => void desligar()}>
              Desligar do painel
            </button>
          )}
          <button type="button" className="btn btn-secundario" onClick={fechar}>
            Cancelar
          </button>
          {semPainel && (
            <button
              type="button"
              className="btn btn-primario"
              disabled={busca.trim() === ''}
              onClick={() => void escolher(busca.trim(), null)}
            >
              Criar só com o nome
            </button>
          )}
        </div>
      </div>
    </div>
  )
}
