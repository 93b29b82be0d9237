// "Atendimentos": the linked patient's appointments, upcoming and past; a past appointment that
// took place or was due opens or creates the vault session of its day.
import { usarAcoes } from '../comum/acoes'
import { dataBr } from '../comum/nomes'
import AvisoDaFicha from './AvisoDaFicha'
import { STATUS_COM_SESSAO, agoraLocal, nomesDoStatus, separarConsultas } from './ficha'
import type { ConsultaPainel, FichaPaciente, Sessao } from './tipos'

interface Props {
  idPainel: string | null
  ficha: FichaPaciente | undefined
  erro: string | undefined
  sessoes: Sessao[]
  criarSessao: (data: string) => Promise<void>
  abrirSessao: () => void
}

export default function ListaAtendimentos({ idPainel, ficha, erro, sessoes, criarSessao, abrirSessao }: Props) {
  const { conectado } = usarAcoes()
  if (!conectado || !idPainel || !ficha) return <AvisoDaFicha idPainel={idPainel} erro={erro} />
  const { proximas, anteriores } = separarConsultas(ficha.consultas ?? [], agoraLocal())
  const datas = new Set(sessoes.map((s) => s.data))

  const linha = (c: ConsultaPainel, passada: boolean) => {
    const dia = c.inicio.slice(0, 10)
    const hora = c.inicio.slice(c.inicio.indexOf('T') + 1, c.inicio.indexOf('T') + 6)
    return (
      <li key={c.id} className="flex items-center gap-3 py-2">
        <span className="w-36 shrink-0 tabular-nums">
          {dataBr(dia)} {hora}
        </span>
        <span className="rounded-full bg-tinta-100 px-2 py-0.5 text-xs text-tinta-700">
          {nomesDoStatus[c.status] ?? c.status}
        </span>
        {c.modalidade && (
          <span className="text-xs text-tinta-500">{c.modalidade === 'online' ? 'on-line' : c.modalidade}</span>
        )}
        <span className="text-xs text-tinta-500">{c.profissional}</span>
        {passada &&
          STATUS_COM_SESSAO.has(c.status) &&
          (datas.has(dia) ? (
            <button type="button" className="btn btn-fantasma ml-auto h-7 text-xs" onClick={abrirSessao}>
              Ver sessão
            </button>
          ) : (
            <button type="button" className="btn btn-secundario ml-auto h-7 text-xs" onClick={() => void criarSessao(dia)}>
              Criar sessão
            </button>
          ))}
      </li>
    )
  }

  return (
    <div className="space-y-4 text-sm">
      <section className="rounded-xl bg-white p-4">
        <h3 className="font-medium">Próximos</h3>
        {proximas.length === 0 ? (
          <p className="mt-2 text-tinta-500">Nenhum atendimento marcado.</p>
        ) : (
          <ul className="mt-1 divide-y divide-tinta-100">{proximas.map((c) => linha(c, false))}</ul>
        )}
      </section>
      <section className="rounded-xl bg-white p-4">
        <h3 className="font-medium">Anteriores</h3>
        {anteriores.length === 0 ? (
          <p className="mt-2 text-tinta-500">Nenhum atendimento anterior.</p>
        ) : (
          <ul className="mt-1 divide-y divide-tinta-100">{anteriores.map((c) => linha(c, true))}</ul>
        )}
        <p className="mt-2 text-xs text-tinta-400">
          Mostra os últimos 50. A agenda completa fica em "Agenda e painel".
        </p>
      </section>
    </div>
  )
}
