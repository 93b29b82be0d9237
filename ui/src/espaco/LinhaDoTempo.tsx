// The timeline of a patient page: the kind filter, then sessions and documents, newest first.
import { useEffect, useState, type MouseEvent } from 'react'
import { usarAcoes } from '../comum/acoes'
import { dataBr, lerNomeDocumento } from '../comum/nomes'
import { Selo, tiposDeItem } from '../comum/tiposDeItem'
import { comandos, textoDoErro } from '../ponte'
import { contarTipos, entradasDaLinha, tipoDoDocumento, type Filtro } from './linhaDoTempo'
import type { EntradaDocumento, ItemSessao, Sessao } from './tipos'
import { urlDaImagem } from '../documento/imagens'
import { ultimoSegmento } from './titulos'

interface Props {
  pasta: string
  sessoes: Sessao[]
  docs: EntradaDocumento[]
  filtro: Filtro
  setFiltro: (f: Filtro) => void
  recarregar: () => Promise<void>
}

const comModificador = (e: MouseEvent) => e.ctrlKey || e.metaKey

export default function LinhaDoTempo({ pasta, sessoes, docs, filtro, setFiltro, recarregar }: Props) {
  const { abrirItem } = usarAcoes()
  const entradas = entradasDaLinha(sessoes, docs, filtro)
  const contagem = contarTipos(sessoes, docs)
  return (
    <div>
      <div className="flex flex-wrap gap-1.5">
        <button
          type="button"
          className={
            'rounded-full px-2.5 py-0.5 text-xs ring-1 ' +
            (filtro === 'todos' ? 'bg-tinta-800 text-white ring-tinta-800' : 'bg-white text-tinta-700 ring-tinta-200')
          }
          onClick={() => setFiltro('todos')}
        >
          Tudo
        </button>
        {tiposDeItem.map((t) => (
          <button
            key={t.tipo}
            type="button"
            className={
              'rounded-full px-2.5 py-0.5 text-xs ' +
              (filtro === t.tipo ? t.classe + ' ring-2' : 'bg-white text-tinta-700 ring-1 ring-tinta-200')
            }
            onClick={() => setFiltro(filtro === t.tipo ? 'todos' : t.tipo)}
          >
            {t.nome} <span className="opacity-60">{contagem[t.tipo]}</span>
          </button>
        ))}
      </div>
      {entradas.length === 0 ? (
        <div className="mt-4 rounded-xl bg-white p-4 text-sm text-tinta-600">
          {filtro === 'todos' ? 'Nada aqui ainda. Comece com + Sessão ou + Documento.' : 'Nada desse tipo.'}
        </div>
      ) : (
        <ol className="relative mt-4 space-y-3 border-l border-tinta-200 pl-5">
          {entradas.map((e) =>
            e.sessao ? (
              <li key={e.sessao.caminho} className="relative">
                <span className="absolute top-4 -left-[25px] size-2.5 rounded-full bg-marca-600" />
                <CartaoSessao pasta={pasta} sessao={e.sessao} filtro={filtro} recarregar={recarregar} />
              </li>
            ) : (
              <li key={e.doc.caminho} className="relative">
                <span className="absolute top-3.5 -left-[25px] size-2.5 rounded-full bg-sky-500" />
                <button
                  type="button"
                  className="flex w-full items-center gap-2 rounded-xl bg-white px-4 py-2.5 text-left text-sm hover:ring-1 hover:ring-tinta-200"
                  onClick={(ev) =>
                    void abrirItem(pasta, { ...e.doc, tipo: tipoDoDocumento(e.doc) }, { aoLado: comModificador(ev) })
                  }
                >
                  <Selo tipo={tipoDoDocumento(e.doc)} />
                  <span className="min-w-0 flex-1 truncate">{lerNomeDocumento(e.doc.nome).titulo}</span>
                  <span className="shrink-0 text-xs text-tinta-500">{dataBr(e.data)}</span>
                </button>
              </li>
            ),
          )}
        </ol>
      )}
    </div>
  )
}

function CartaoSessao({
  pasta,
  sessao,
  filtro,
  recarregar,
}: {
  pasta: string
  sessao: Sessao
  filtro: Filtro
  recarregar: () => Promise<void>
}) {
  const { abrirItem, mudou, setErro } = usarAcoes()
  const tem = (tipo: string) => sessao.itens.some((i) => i.tipo === tipo)
  const nota = async (tipo: 'evolucao' | 'anotacao') => {
    try {
      const caminho = (await comandos.notaDaSessao(sessao.caminho, tipo)) as string
      await recarregar()
      // A note just made for the user to write in: it takes the keys once it is on screen.
      await abrirItem(pasta, { caminho, nome: ultimoSegmento(caminho), tipo }, { escrever: true })
    } catch (falha) {
      setErro(textoDoErro(falha))
    }
  }
  const imagens = async () => {
    try {
      const salvas = (await comandos.importarImagens(sessao.caminho)) as string[]
      if (salvas.length > 0) await recarregar()
    } catch (falha) {
      setErro(textoDoErro(falha))
    }
  }
  const apagar = async () => {
    try {
      await comandos.apagarSessao(sessao.caminho)
      await mudou(pasta)
    } catch (falha) {
      setErro(textoDoErro(falha))
    }
  }
  const itens = filtro === 'todos' ? sessao.itens : sessao.itens.filter((i) => i.tipo === filtro)
  return (
    <div className="rounded-xl bg-white px-4 py-3">
      <div className="flex flex-wrap items-center gap-1">
        <h3 className="mr-auto text-sm font-medium">
          Sessão · {sessao.data ? dataBr(sessao.data) : sessao.rotulo}
          {sessao.data && sessao.rotulo && <span className="ml-1 text-xs font-normal text-tinta-500">({sessao.rotulo})</span>}
        </h3>
        {!tem('evolucao') && (
          <button type="button" className="btn btn-fantasma h-7 px-2 text-xs" onClick={() => void nota('evolucao')}>
            + Evolução
          </button>
        )}
        {!tem('anotacao') && (
          <button type="button" className="btn btn-fantasma h-7 px-2 text-xs" onClick={() => void nota('anotacao')}>
            + Anotação
          </button>
        )}
        <button type="button" className="btn btn-fantasma h-7 px-2 text-xs" onClick={() => void imagens()}>
          + Imagem
        </button>
        <button
          type="button"
          className="btn btn-fantasma h-7 px-2 text-xs"
          onClick={() => void comandos.mostrarNaPasta(sessao.caminho).catch(() => {})}
        >
          Pasta
        </button>
        {sessao.itens.length === 0 && (
          <button type="button" className="btn btn-fantasma h-7 px-2 text-xs text-red-700" onClick={() => void apagar()}>
            Apagar
          </button>
        )}
      </div>
      <ItensDaSessao pasta={pasta} itens={itens} />
    </div>
  )
}

export function ItensDaSessao({ pasta, itens }: { pasta: string; itens: ItemSessao[] }) {
  const { abrirItem } = usarAcoes()
  if (itens.length === 0) return <p className="mt-1 text-xs text-tinta-500">Sessão vazia.</p>
  const outros = itens.filter((i) => i.tipo !== 'imagem')
  const imagens = itens.filter((i) => i.tipo === 'imagem')
  return (
    <div className="mt-2 space-y-2">
      {outros.length > 0 && (
        <div className="flex flex-wrap gap-1.5">
          {outros.map((i) => {
            const titulo = lerNomeDocumento(i.nome).titulo
            const rotulo = tiposDeItem.find((t) => t.tipo === i.tipo)?.nome
            return (
              <button
                key={i.caminho}
                type="button"
                title={'Abrir ' + titulo}
                className="flex items-center gap-1.5 rounded-lg border border-tinta-200 px-2 py-1 text-xs hover:bg-tinta-50"
                onClick={(e) => void abrirItem(pasta, i, { aoLado: comModificador(e) })}
              >
                <Selo tipo={i.tipo} />
                {titulo !== rotulo && <span className="max-w-60 truncate">{titulo}</span>}
              </button>
            )
          })}
        </div>
      )}
      {imagens.length > 0 && (
        <div className="flex flex-wrap gap-2">
          {imagens.map((i) => (
            <Miniatura key={i.caminho} caminho={i.caminho} onClick={() => void abrirItem(pasta, i)} />
          ))}
        </div>
      )}
    </div>
  )
}

export function Miniatura({ caminho, onClick }: { caminho: string; onClick: () => void }) {
  const [url, setUrl] = useState<string>()
  useEffect(() => {
    // The URL belongs to the window's cache, which revokes it; a failed read leaves the square empty.
    let mesmoCaminho = true
    setUrl(undefined)
    urlDaImagem(caminho).then(
      (endereco) => mesmoCaminho && setUrl(endereco),
      () => {},
    )
    return () => {
      mesmoCaminho = false
    }
  }, [caminho])
  return (
    <button
      type="button"
      title={ultimoSegmento(caminho)}
      className="size-16 overflow-hidden rounded bg-tinta-100 ring-1 ring-tinta-200 hover:ring-marca-500"
      onClick={onClick}
    >
      {url && <img src={url} alt="" className="size-full object-cover" />}
    </button>
  )
}
