import { useState, type ReactNode } from 'react'
import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarAcao, usarDados } from '../api/ganchos'
import {
  Aviso, Botao, CabecalhoTela, Carregando, ErroCarregar, EstadoVazio, Etiqueta, Secao, comoLista, dataHoraLonga, dataOuTraco, formatarTelefone,
} from '../kit'
import { usarNavegacao } from '../navegacao'
import { textoTriagens } from './textos'
import type { Alerta, EntradaEspera, Pendencias, PedidoRemarcacao } from './tipos'

// A date-time written long, "—" when there is none.
const quandoLongo = (dataHora: string | null) => (typeof dataHora === 'string' && dataHora !== '' ? dataHoraLonga(dataHora) : '—')

// Who an alert is about: the patient, else the phone it came from.
function QuemDoAlerta({ alerta }: { alerta: Alerta }) {
  const { Link } = usarNavegacao()
  if (alerta.paciente && alerta.paciente_id) {
    return (
      <Link href={`/pacientes/${alerta.paciente_id}`} className="text-marca-700 hover:underline">
        {alerta.paciente}
      </Link>
    )
  }
  if (alerta.paciente) return <>{alerta.paciente}</>
  if (alerta.telefone) return <>Número {formatarTelefone(alerta.telefone)}</>
  return <>Pessoa não identificada</>
}

function Item({ children, acoes }: { children: ReactNode; acoes?: ReactNode }) {
  return (
    <li className="flex flex-wrap items-start justify-between gap-3 py-3">
      <div className="min-w-0 flex-1 text-sm">{children}</div>
      {acoes && <div className="flex flex-wrap gap-2">{acoes}</div>}
    </li>
  )
}

export function TelaPendencias() {
  const { ir, Link } = usarNavegacao()
  const { dados, erro, carregando, recarregar } = usarDados<Pendencias>('/pendencias')
  // One button shows busy at a time: the one pressed last.
  const [ocupado, setOcupado] = useState<string | null>(null)
  const [sucesso, setSucesso] = useState<string | null>(null)
  // The lists reload inside the action, so its notice shows over what is left to do.
  const acao = usarAcao(async (chamada: () => Promise<unknown>) => {
    await chamada()
    await recarregar()
    return true
  })

  async function agir(botao: string, chamada: () => Promise<unknown>, texto: string) {
    setOcupado(botao)
    setSucesso(null)
    if (await acao.executar(chamada)) setSucesso(texto)
    setOcupado((atual) => (atual === botao ? null : atual))
  }

  if (!dados) return erro ? <ErroCarregar erro={erro} tentar={() => void recarregar()} /> : carregando ? <Carregando /> : null

  const triagens = dados.triagens ?? 0
  const alertas = comoLista<Alerta>(dados.alertas)
  const pedidos = comoLista<PedidoRemarcacao>(dados.pedidos)
  const espera = comoLista<EntradaEspera>(dados.espera)
  const botao = (chave: string, texto: string, acao: () => void, variante: 'primario' | 'secundario' = 'secundario') => (
    <Botao variante={variante} pequeno ocupado={ocupado === chave} onClick={acao}>
      {texto}
    </Botao>
  )

  return (
    <div className="grid gap-4">
      <div>
        <CabecalhoTela titulo="Pedidos e alertas" descricao="O que o assistente do WhatsApp e a agenda deixaram para uma pessoa resolver." />
        <div className="grid gap-2">
          {sucesso && <Aviso tipo="sucesso">{sucesso}</Aviso>}
          {acao.erro && <Aviso tipo="erro">{acao.erro}</Aviso>}
          {/* A reload that failed: the lists shown are the last ones loaded. */}
          {erro && <ErroCarregar erro={erro} tentar={() => void recarregar()} />}
        </div>
      </div>

      {triagens > 0 && (
        <Aviso tipo="atencao">
          {textoTriagens(triagens)} você escolher o profissional.{' '}
          <Link href="/distribuicao" className="font-medium underline">
            Abrir Distribuição
          </Link>
        </Aviso>
      )}

      <Secao titulo={`Alertas (${alertas.length})`}>
        {alertas.length === 0 ? (
          <EstadoVazio titulo="Nenhum alerta em aberto." />
        ) : (
          <ul className="divide-y divide-tinta-100">
            {alertas.map((a: Alerta) => (
              <Item
                key={a.id}
                acoes={botao(`alerta-${a.id}`, 'Já resolvi', () =>
                  void agir(`alerta-${a.id}`, () => chamarApi(rota`/alertas/${a.id}/tratar`, { metodo: 'POST' }), 'Alerta marcado como resolvido.'),
                )}
              >
                <p className="font-medium text-tinta-900">
                  {a.tipo === 'crise_detectada' && (
                    <Etiqueta cor="vermelho" className="mr-2">
                      urgente
                    </Etiqueta>
                  )}
                  {a.descricao}
                  {a.detalhe && ` (${a.detalhe})`}
                </p>
                <p className="mt-0.5 text-tinta-500">
                  <QuemDoAlerta alerta={a} />
                  {a.profissional && ` · ${a.profissional}`} · {dataOuTraco(a.criado_em)}
                </p>
              </Item>
            ))}
          </ul>
        )}
      </Secao>

      <Secao titulo={`Pedidos de remarcação (${pedidos.length})`}>
        {pedidos.length === 0 ? (
          <EstadoVazio titulo="Nenhum pedido esperando resposta." />
        ) : (
          <ul className="divide-y divide-tinta-100">
            {pedidos.map((p: PedidoRemarcacao) => {
              const responder = (chave: string, corpo: object, sucesso: string) =>
                void agir(chave, () => chamarApi(rota`/pedidos/${p.id}/responder`, { metodo: 'POST', corpo }), sucesso)
              return (
                <Item key={p.id}>
                  <p className="font-medium text-tinta-900">
                    {p.paciente || 'Paciente'} quer remarcar a sessão de {quandoLongo(p.consulta_inicio)}
                  </p>
                  <p className="mt-0.5 text-tinta-500">
                    {p.profissional} · pedido em {dataOuTraco(p.criado_em)}
                  </p>
                  {p.pode_responder ? (
                    <div className="mt-2 flex flex-wrap gap-2">
                      {comoLista<string>(p.sugeridos).map((horario, i) =>
                        botao(
                          `pedido-${p.id}-${i}`,
                          `Aceitar ${quandoLongo(horario)}`,
                          () => responder(`pedido-${p.id}-${i}`, { aceitar: true, horario: i }, 'Consulta remarcada.'),
                          'primario',
                        ),
                      )}
                      {botao(`pedido-${p.id}-recusar`, 'Recusar', () =>
                        responder(`pedido-${p.id}-recusar`, { aceitar: false }, 'Pedido recusado. A consulta continua como estava.'),
                      )}
                      <Botao variante="fantasma" pequeno onClick={() => ir('/agenda')}>
                        Abrir agenda
                      </Botao>
                    </div>
                  ) : (
                    <p className="mt-2 text-tinta-500">Só quem pode editar a agenda de {p.profissional} responde.</p>
                  )}
                </Item>
              )
            })}
          </ul>
        )}
      </Secao>

      <Secao titulo={`Lista de espera (${espera.length})`}>
        {espera.length === 0 ? (
          <EstadoVazio titulo="Ninguém na lista de espera.">Para incluir alguém, abra a ficha do paciente.</EstadoVazio>
        ) : (
          <ul className="divide-y divide-tinta-100">
            {espera.map((e: EntradaEspera) => (
              <Item
                key={e.id}
                acoes={botao(`espera-${e.id}`, 'Tirar da lista', () =>
                  void agir(`espera-${e.id}`, () => chamarApi(rota`/lista-espera/${e.id}`, { metodo: 'DELETE' }), 'Retirado da lista de espera.'),
                )}
              >
                <Link href={`/pacientes/${e.paciente_id}`} className="font-medium text-marca-700 hover:underline">
                  {e.paciente}
                </Link>
                <p className="mt-0.5 text-tinta-500">
                  {formatarTelefone(e.telefone)} · {e.profissional || 'qualquer profissional'}
                  {e.preferencia && ` · prefere ${e.preferencia}`} · desde {dataOuTraco(e.criado_em)}
                </p>
              </Item>
            ))}
          </ul>
        )}
      </Secao>
    </div>
  )
}
