// The workspace's left column: the search field, "+ Paciente", the patient folders with their
// documents, the closed patients and the document hits.
import { memo, useState, type MouseEvent } from 'react'
import type { ItemDoCofre, OpcoesDeAbertura } from '../comum/acoes'
import { dataBr, lerNomeDocumento, nomeSemSufixo } from '../comum/nomes'
import { Selo } from '../comum/tiposDeItem'
import type { PacienteCofre } from '../tipos'
import type { Renomeando } from './AreaDeTrabalho'
import { usarLinhasAosPoucos } from './aosPoucos'
import { filtrarPacientes, marcarTrecho } from './busca'
import { SimboloAoLado } from './SimboloAoLado'
import type { EntradaDocumento, ResultadoBusca } from './tipos'
import { ultimoSegmento } from './titulos'

interface Props {
  pastas: PacienteCofre[]
  busca: string
  setBusca: (texto: string) => void
  achados: ResultadoBusca[] | undefined
  abertas: Set<string>
  docs: Record<string, EntradaDocumento[]>
  abaAtiva: string | undefined
  inativosAbertos: boolean
  alternarInativos: () => void
  esconder: () => void
  novoPaciente: () => void
  alternarPasta: (pasta: string) => void
  abrirPagina: (p: PacienteCofre) => void
  novoDocumento: (pasta: string) => void
  apagarPasta: (p: PacienteCofre) => void
  abrirItem: (pasta: string, item: ItemDoCofre, opcoes?: OpcoesDeAbertura) => Promise<void>
  renomeando: Renomeando | undefined
  setRenomeando: (r: Renomeando | undefined) => void
  confirmarRenomear: (doc: EntradaDocumento, texto: string) => void
  apagarDocumento: (doc: EntradaDocumento) => void
}

// A hit, with its snippet, is twice a patient row's height.
const ACHADOS_POR_TELA = 30

const comModificador = (e: MouseEvent) => e.ctrlKey || e.metaKey

export function TrechoMarcado({ trecho, busca }: { trecho: string; busca: string }) {
  return (
    <div className="line-clamp-2 text-[11px] leading-tight text-tinta-600">
      {marcarTrecho(trecho, busca).map((p, i) =>
        p.marcado ? (
          <mark key={i} className="rounded-sm bg-amber-100 text-inherit">
            {p.texto}
          </mark>
        ) : (
          <span key={i}>{p.texto}</span>
        ),
      )}
    </div>
  )
}

// One document hit. Its rows come a batch per frame (`usarLinhasAosPoucos`), and each batch
// renders the list again: the rows already there are left as they were.
const LinhaAchado = memo(function LinhaAchado({
  achado: a,
  busca,
  ativo,
  abrirItem,
}: {
  achado: ResultadoBusca
  busca: string
  ativo: boolean
  abrirItem: Props['abrirItem']
}) {
  return (
    <button
      type="button"
      className={'block w-full rounded-md px-2 py-1.5 text-left hover:bg-tinta-50 ' + (ativo ? 'bg-tinta-100' : '')}
      onClick={(e) =>
        void abrirItem(
          a.pasta,
          { caminho: a.caminho, nome: ultimoSegmento(a.caminho), tipo: a.tipo },
          { aoLado: comModificador(e) },
        )
      }
    >
      <div className="flex items-center gap-1.5">
        <Selo tipo={a.tipo} />
        <span className="truncate text-sm">{a.titulo}</span>
      </div>
      <div className={'text-xs ' + (a.encerrado ? 'text-tinta-400' : 'text-tinta-600')}>
        {nomeSemSufixo(a.paciente)}
        {a.data ? ' · ' + dataBr(a.data) : ''}
        {a.encerrado ? ' · inativo' : ''}
      </div>
      {a.trecho && <TrechoMarcado trecho={a.trecho} busca={busca} />}
    </button>
  )
})

export default function ListaPacientes(props: Props) {
  const { pastas, busca, setBusca, achados } = props
  const termo = busca.trim()
  const { ativos, encerrados } = filtrarPacientes(pastas, busca)
  const mostraInativos = props.inativosAbertos || termo !== ''
  const algumPaciente = ativos.length + encerrados.length > 0
  // A long list is drawn a screenful first; the closed patients come once every active one is there.
  const pacientesMostrados = usarLinhasAosPoucos(ativos.length)
  const achadosMostrados = usarLinhasAosPoucos(achados?.length ?? 0, termo, ACHADOS_POR_TELA)

  return (
    <aside className="flex w-80 shrink-0 flex-col border-r border-tinta-200 bg-white">
      <div className="flex items-center gap-1 p-3 pb-2">
        <div className="relative flex-1">
          <input
            className="campo pr-8"
            placeholder="Buscar paciente ou documento"
            aria-label="Buscar paciente ou documento"
            value={busca}
            onChange={(e) => setBusca(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Escape') setBusca('')
            }}
          />
          {busca !== '' && (
            <button
              type="button"
              aria-label="Limpar busca"
              className="absolute top-1/2 right-2 -translate-y-1/2 text-tinta-400 hover:text-tinta-700"
              onClick={() => setBusca('')}
            >
              ×
            </button>
          )}
        </div>
        <button
          type="button"
          className="btn btn-fantasma h-9 px-2"
          title="Esconder a lista (mais espaço para ler)"
          onClick={props.esconder}
        >
          «
        </button>
      </div>
      <div className="px-3 pb-2">
        <button type="button" className="btn btn-secundario w-full" onClick={props.novoPaciente}>
          + Paciente
        </button>
      </div>
      {/* Its size comes from the column, never from its rows: contained, a change of rows lays out
          only the list, not the tab area beside it. */}
      <div className="min-h-0 flex-1 overflow-y-auto px-2 pb-4 [contain:strict]">
        {termo !== '' && algumPaciente && (
          <h3 className="px-2 pt-1 pb-1 text-[11px] font-medium tracking-wide text-tinta-500 uppercase">Pacientes</h3>
        )}
        {ativos.slice(0, pacientesMostrados).map((p) => (
          <LinhaPaciente key={p.caminho} p={p} {...props} />
        ))}
        {ativos.length === 0 && termo === '' && encerrados.length === 0 && (
          <p className="px-2 py-3 text-sm text-tinta-500">Nenhum paciente ainda. Use + Paciente.</p>
        )}
        {encerrados.length > 0 && pacientesMostrados >= ativos.length && (
          <div className="mt-3 border-t border-tinta-100 pt-2">
            <button
              type="button"
              className="w-full px-2 py-1 text-left text-xs font-medium text-tinta-500 hover:text-tinta-800"
              onClick={props.alternarInativos}
            >
              {mostraInativos ? '▾' : '▸'} Inativos ({encerrados.length})
            </button>
            {mostraInativos && encerrados.map((p) => <LinhaPaciente key={p.caminho} p={p} {...props} />)}
          </div>
        )}
        {achados && (
          <div className={algumPaciente ? 'mt-3 border-t border-tinta-100 pt-2' : ''}>
            <h3 className="px-2 pt-1 pb-1 text-[11px] font-medium tracking-wide text-tinta-500 uppercase">
              Nos documentos{achados.length > 0 ? ` (${achados.length}${achados.length === 200 ? '+' : ''})` : ''}
            </h3>
            {achados.length === 0 && (
              <p className="px-2 py-1 text-sm text-tinta-500">
                {algumPaciente ? 'Nada encontrado nos documentos.' : 'Nada encontrado.'}
              </p>
            )}
            {achados.slice(0, achadosMostrados).map((a) => (
              <LinhaAchado
                key={a.caminho}
                achado={a}
                busca={busca}
                ativo={a.caminho === props.abaAtiva}
                abrirItem={props.abrirItem}
              />
            ))}
          </div>
        )}
      </div>
    </aside>
  )
}

function LinhaPaciente({ p, ...props }: Props & { p: PacienteCofre }) {
  const aberta = props.abertas.has(p.caminho)
  const lista = props.docs[p.caminho]
  return (
    <div>
      <div
        className={
          'flex items-center rounded-md ' + (aberta ? 'bg-marca-50 text-marca-800' : 'hover:bg-tinta-50')
        }
      >
        <button
          type="button"
          className="px-1.5 py-1.5 text-xs text-tinta-500"
          aria-label={aberta ? 'Recolher' : 'Mostrar documentos'}
          onClick={() => props.alternarPasta(p.caminho)}
        >
          {aberta ? '▾' : '▸'}
        </button>
        <button
          type="button"
          className="flex min-w-0 flex-1 items-center gap-1.5 py-1.5 pr-2 text-left text-sm"
          title="Abrir a página do paciente"
          onClick={() => props.abrirPagina(p)}
        >
          <span className={'truncate ' + (p.encerrado ? 'text-tinta-400' : '')}>{nomeSemSufixo(p.nome)}</span>
          {!p.encerrado && p.paciente_id === null && (
            <span className="shrink-0 text-[10px] text-amber-600" title="Pasta não ligada a um paciente do painel">
              sem painel
            </span>
          )}
          <span className="ml-auto shrink-0 text-xs text-tinta-400">{p.documentos}</span>
        </button>
      </div>
      {aberta && (
        <div className="mb-1 ml-3 border-l border-tinta-200 pl-2">
          <div className="flex flex-wrap gap-1 py-1">
            <button type="button" className="btn btn-fantasma h-7 px-2 text-xs" onClick={() => props.novoDocumento(p.caminho)}>
              + Documento
            </button>
            <button type="button" className="btn btn-fantasma h-7 px-2 text-xs" onClick={() => props.abrirPagina(p)}>
              Página e sessões
            </button>
            {lista && lista.length === 0 && p.documentos === 0 && (
              <button
                type="button"
                className="btn btn-fantasma h-7 px-2 text-xs text-red-700"
                onClick={() => props.apagarPasta(p)}
              >
                Apagar pasta
              </button>
            )}
          </div>
          {lista && lista.length === 0 && (
            <p className="px-1 py-1 text-xs text-tinta-500">
              {p.documentos > 0 ? 'Só sessões. Veja na página do paciente.' : 'Sem documentos.'}
            </p>
          )}
          {lista?.map((doc) =>
            props.renomeando?.caminho === doc.caminho ? (
              <CampoRenomear key={doc.caminho} doc={doc} {...props} />
            ) : (
              <LinhaDocumento key={doc.caminho} doc={doc} pasta={p.caminho} {...props} />
            ),
          )}
        </div>
      )}
    </div>
  )
}

function CampoRenomear({ doc, renomeando, setRenomeando, confirmarRenomear }: Props & { doc: EntradaDocumento }) {
  const [texto, setTexto] = useState(renomeando?.titulo ?? '')
  return (
    <input
      className="campo my-0.5 h-8"
      aria-label="Novo nome do documento"
      autoFocus
      value={texto}
      onFocus={(e) => e.target.select()}
      onChange={(e) => setTexto(e.target.value)}
      onKeyDown={(e) => {
        if (e.key === 'Enter') confirmarRenomear(doc, texto)
        else if (e.key === 'Escape') setRenomeando(undefined)
      }}
      onBlur={() => confirmarRenomear(doc, texto)}
    />
  )
}

function LinhaDocumento({ doc, pasta, ...props }: Props & { doc: EntradaDocumento; pasta: string }) {
  const { titulo, data } = lerNomeDocumento(doc.nome)
  const abrir = (aoLado: boolean) => void props.abrirItem(pasta, doc, { aoLado })
  const renomear = () => props.setRenomeando({ caminho: doc.caminho, titulo })
  return (
    <div
      className={
        'group flex items-center rounded-md hover:bg-tinta-50 ' + (doc.caminho === props.abaAtiva ? 'bg-tinta-100' : '')
      }
    >
      <button
        type="button"
        className="min-w-0 flex-1 px-1.5 py-1 text-left"
        title={doc.nome + ' (clique duplo para renomear)'}
        onClick={(e) => abrir(comModificador(e))}
        onDoubleClick={renomear}
      >
        <div className="truncate text-sm">
          {doc.tipo === 'pdf' ? '📄 ' : ''}
          {titulo}
        </div>
        {data && <div className="text-[11px] text-tinta-500">{data}</div>}
      </button>
      <div className="hidden shrink-0 items-center pr-1 group-hover:flex">
        <button
          type="button"
          className="rounded px-1 text-xs text-tinta-500 hover:bg-tinta-200"
          title="Renomear"
          aria-label={'Renomear ' + titulo}
          onClick={renomear}
        >
          ✎
        </button>
        <button
          type="button"
          className="rounded px-1 text-xs text-tinta-500 hover:bg-tinta-200"
          title="Abrir ao lado (ou Ctrl+clique)"
          onClick={() => abrir(true)}
        >
          <SimboloAoLado />
        </button>
        <button
          type="button"
          className="rounded px-1 text-xs text-tinta-500 hover:bg-tinta-200"
          title="Apagar (vai para a Lixeira)"
          aria-label={'Apagar ' + titulo}
          onClick={() => props.apagarDocumento(doc)}
        >
          🗑
        </button>
      </div>
    </div>
  )
}
