// A patient's page: the header with the state, counts and actions, the new-session form and the
// inner tabs "Linha do tempo", "Dados cadastrais" and "Atendimentos".
import { useCallback, useEffect, useState } from 'react'
import { usarAcoes } from '../comum/acoes'
import { hojeIso, nomeSemSufixo } from '../comum/nomes'
import { comandos, textoDoErro } from '../ponte'
import DadosCadastrais from './DadosCadastrais'
import LinhaDoTempo from './LinhaDoTempo'
import ListaAtendimentos from './ListaAtendimentos'
import type { Filtro } from './linhaDoTempo'
import type { EntradaDocumento, FichaPaciente, Sessao } from './tipos'

type Aba = 'linha' | 'dados' | 'atendimentos'

const ABAS: [Aba, string][] = [
  ['linha', 'Linha do tempo'],
  ['dados', 'Dados cadastrais'],
  ['atendimentos', 'Atendimentos'],
]

const plural = (n: number, um: string, varios: string) => `${n} ${n === 1 ? um : varios}`

export default function PaginaPaciente({ pasta }: { pasta: string }) {
  const { conectado, pastas, versao, novoDocumento, mudou, alternarAtivo, ligar, setErro } = usarAcoes()
  const [aba, setAba] = useState<Aba>('linha')
  const [sessoes, setSessoes] = useState<Sessao[]>([])
  const [docs, setDocs] = useState<EntradaDocumento[]>([])
  const [filtro, setFiltro] = useState<Filtro>('todos')
  const [dataNova, setDataNova] = useState<string>()
  const [ficha, setFicha] = useState<FichaPaciente>()
  const [erroFicha, setErroFicha] = useState<string>()
  const paciente = pastas.find((p) => p.caminho === pasta)
  const idPainel = paciente?.paciente_id ?? null

  const recarregar = useCallback(async () => {
    try {
      const [s, d] = await Promise.all([comandos.sessoes(pasta), comandos.documentos(pasta)])
      setSessoes(s as Sessao[])
      setDocs(d as EntradaDocumento[])
    } catch (falha) {
      setErro(textoDoErro(falha))
    }
  }, [pasta, setErro])

  useEffect(() => {
    void recarregar()
  }, [recarregar, versao])

  useEffect(() => {
    setFicha(undefined)
    setErroFicha(undefined)
    if (!idPainel || !conectado) return
    let vivo = true
    comandos.fichaPaciente(idPainel).then(
      (r) => vivo && setFicha(r as FichaPaciente),
      (falha) => vivo && setErroFicha(textoDoErro(falha)),
    )
    return () => {
      vivo = false
    }
  }, [idPainel, conectado])

  const criarSessao = useCallback(
    async (data: string) => {
      try {
        await comandos.novaSessao(pasta, data)
      } catch (falha) {
        setErro(textoDoErro(falha))
        return
      }
      setDataNova(undefined)
      setAba('linha')
      await mudou(pasta)
    },
    [pasta, mudou, setErro],
  )

  if (!paciente) {
    return <p className="p-6 text-sm text-tinta-500">Esta pasta mudou de lugar. Abra o paciente de novo pela lista.</p>
  }

  return (
    <div className="h-full overflow-y-auto bg-tinta-50">
      <div className="mx-auto max-w-4xl px-6 py-5">
        <h1 className={'truncate text-2xl font-semibold ' + (paciente.encerrado ? 'text-tinta-400' : 'text-tinta-900')}>
          {nomeSemSufixo(paciente.nome)}
        </h1>
        <div className="mt-1 flex flex-wrap items-center gap-2 text-xs">
          {paciente.encerrado ? (
            <span className="rounded-full bg-tinta-200 px-2 py-0.5 text-tinta-700">Inativo</span>
          ) : (
            <span className="rounded-full bg-marca-100 px-2 py-0.5 text-marca-800">Ativo</span>
          )}
          {idPainel ? (
            <span className="rounded-full bg-tinta-100 px-2 py-0.5 text-tinta-700">Ligado ao painel</span>
          ) : (
            <span className="rounded-full bg-amber-100 px-2 py-0.5 text-amber-900">Sem ligação com o painel</span>
          )}
          <span className="text-tinta-600">
            {plural(sessoes.length, 'sessão', 'sessões')}, {plural(docs.length, 'documento', 'documentos')}
          </span>
        </div>
        <div className="mt-3 flex flex-wrap gap-2">
          <button type="button" className="btn btn-primario" onClick={() => setDataNova(hojeIso())}>
            + Sessão
          </button>
          <button type="button" className="btn btn-secundario" onClick={() => novoDocumento(pasta)}>
            + Documento
          </button>
          <button
            type="button"
            className="btn btn-fantasma"
            onClick={() => void comandos.mostrarNaPasta(pasta).catch(() => {})}
          >
            Abrir pasta
          </button>
          {conectado && (
            <button type="button" className="btn btn-fantasma" onClick={() => ligar(paciente)}>
              {idPainel ? 'Ligação' : 'Ligar ao painel'}
            </button>
          )}
          <button type="button" className="btn btn-fantasma" onClick={() => alternarAtivo(paciente)}>
            {paciente.encerrado ? 'Reativar' : 'Inativar'}
          </button>
        </div>

        {dataNova !== undefined && (
          <form
            className="mt-4 rounded-xl border border-tinta-200 bg-white p-3 text-sm"
            onSubmit={(e) => {
              e.preventDefault()
              if (dataNova) void criarSessao(dataNova)
            }}
          >
            <div className="flex flex-wrap items-center gap-2">
              <span>Nova sessão em</span>
              <input
                type="date"
                className="campo w-44"
                autoFocus
                max="2100-12-31"
                value={dataNova}
                onChange={(e) => setDataNova(e.target.value)}
              />
              <button type="submit" className="btn btn-primario" disabled={!dataNova}>
                Criar
              </button>
              <button type="button" className="btn btn-fantasma" onClick={() => setDataNova(undefined)}>
                Cancelar
              </button>
            </div>
            <p className="mt-2 text-xs text-tinta-500">
              A sessão é uma pasta com a evolução, as anotações e as imagens daquele dia.
            </p>
          </form>
        )}

        <div className="mt-5 flex gap-4 border-b border-tinta-200 text-sm">
          {ABAS.map(([id, rotulo]) => (
            <button
              key={id}
              type="button"
              role="tab"
              aria-selected={aba === id}
              className={
                '-mb-px border-b-2 px-1 pb-2 whitespace-nowrap ' +
                (aba === id ? 'border-marca-600 font-medium text-marca-800' : 'border-transparent text-tinta-600')
              }
              onClick={() => setAba(id)}
            >
              {rotulo}
            </button>
          ))}
        </div>
        <div className="mt-4">
          {aba === 'linha' && (
            <LinhaDoTempo
              pasta={pasta}
              sessoes={sessoes}
              docs={docs}
              filtro={filtro}
              setFiltro={setFiltro}
              recarregar={recarregar}
            />
          )}
          {aba === 'dados' && (
            <DadosCadastrais idPainel={idPainel} ficha={ficha} erro={erroFicha} aoSalvar={setFicha} />
          )}
          {aba === 'atendimentos' && (
            <ListaAtendimentos
              idPainel={idPainel}
              ficha={ficha}
              erro={erroFicha}
              sessoes={sessoes}
              criarSessao={criarSessao}
              abrirSessao={() => setAba('linha')}
            />
          )}
        </div>
      </div>
    </div>
  )
}
