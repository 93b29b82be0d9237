import { useRef, useState } from 'react'
import { rota } from '../api/caminhos'
import { chamarApi } from '../api/api'
import { usarAcao, usarDados } from '../api/ganchos'
import {
  Aviso, Botao, Carregando, Dialogo, ErroCarregar, EstadoVazio, Etiqueta, Secao, Tabela, comoLista, dataOuTraco, formatarDinheiro,
} from '../kit'
import { Link } from '../navegacao'
import { AvisoRecibos, usarRecibosPendentes } from '../recibos/AvisoRecibos'
import { DialogoReceitaSaude, type InicialReceitaSaude } from '../recibos/DialogoReceitaSaude'
import { CartaoTotal } from './CartaoTotal'
import { DialogoLembrar } from './DialogoLembrar'
import { DialogoMensalidades } from './DialogoMensalidades'
import { situacaoLembrete, textoReferente } from './textos'
import type { Cobranca, ListaDeCobrancas, Oferecido, Situacao } from './tipos'

interface Sucesso {
  texto: string
  // After a payment: the charge whose receipt the notice links to.
  comprovante?: string
}

export function caminhoDaLista(situacao: Situacao, profissional: string): string {
  const consulta = new URLSearchParams({ situacao })
  if (profissional) consulta.set('profissional', profissional)
  return `/cobrancas?${consulta}`
}

export function ListaCobrancas({ situacao, profissional, oferecidos }: { situacao: Situacao; profissional: string; oferecidos: Oferecido[] }) {
  const { dados, erro, carregando, recarregar: recarregarLista } = usarDados<ListaDeCobrancas>(caminhoDaLista(situacao, profissional))
  // The banner counts paid charges still without a receipt: a change to a charge or a receipt
  // changes it as much as the list.
  const recibos = usarRecibosPendentes(profissional || null)
  const recarregar = async () => {
    await Promise.all([recarregarLista(), recibos.recarregar()])
  }
  // Each action of each charge is busy on its own ("<ação>-<id>"): one ending frees no other. The
  // ref answers a second click at once, before the disabled button is drawn.
  const emCurso = useRef(new Set<string>())
  const [ocupados, setOcupados] = useState<ReadonlySet<string>>(new Set())
  const ocupado = (chave: string) => ocupados.has(chave)
  const [sucesso, setSucesso] = useState<Sucesso | null>(null)
  // The list and the banner reload inside the action: answered after the user moved on (another
  // filter, a dialog, another tab, where this list is gone), it reloads what is shown now.
  const acao = usarAcao(async (chamada: () => Promise<unknown>) => {
    await chamada()
    await recarregar()
    return true
  })
  const [lembrar, setLembrar] = useState<Cobranca | null>(null)
  const [isentar, setIsentar] = useState<Cobranca | null>(null)
  const [mensalidades, setMensalidades] = useState(false)
  const [receita, setReceita] = useState<InicialReceitaSaude | null>(null)
  const abertas = situacao === 'abertas'
  const comNomes = !profissional && oferecidos.length > 1

  async function agir(nome: string, cobranca: Cobranca, chamada: () => Promise<unknown>, texto: Sucesso) {
    const chave = `${nome}-${cobranca.id}`
    if (emCurso.current.has(chave)) return
    emCurso.current.add(chave)
    setOcupados(new Set(emCurso.current))
    setSucesso(null)
    if (await acao.executar(chamada)) setSucesso(texto)
    emCurso.current.delete(chave)
    setOcupados(new Set(emCurso.current))
  }

  // A dialog's own success, told in the list's notice in place of the last action's.
  const contar = (texto: string) => {
    acao.limparErro()
    setSucesso({ texto })
  }

  const pagar = (c: Cobranca) =>
    agir('pagar', c, () => chamarApi(rota`/cobrancas/${c.id}/pagar`, { metodo: 'POST', corpo: {} }), {
      texto: `Pagamento de ${c.paciente} registrado.`,
      comprovante: c.id,
    })
  const reabrir = (c: Cobranca) =>
    agir('reabrir', c, () => chamarApi(rota`/cobrancas/${c.id}/reabrir`, { metodo: 'POST' }), {
      texto: 'Pagamento desfeito. A cobrança voltou para Em aberto.',
    })
  const naoCobrar = (c: Cobranca) =>
    agir('isentar', c, () => chamarApi(rota`/cobrancas/${c.id}/isentar`, { metodo: 'POST' }), {
      texto: 'Cobrança retirada. Nenhum lembrete será enviado.',
    })

  const lista = comoLista<Cobranca>(dados?.cobrancas)
  const totais = dados?.totais ?? null
  const paciente = (c: Cobranca) => (
    <td className="px-3 py-2">
      <Link href={`/pacientes/${c.paciente_id}`} className="font-medium text-marca-700 hover:underline">
        {c.paciente}
      </Link>
      {comNomes && <p className="text-xs text-tinta-500">{c.profissional}</p>}
    </td>
  )

  return (
    <div className="flex flex-col gap-4">
      {dados && (
        <div className="grid grid-cols-1 gap-3 sm:grid-cols-3">
          <CartaoTotal rotulo="Em aberto" valor={totais?.aberto} />
          <CartaoTotal rotulo="Em atraso" valor={totais?.atrasado} destaque={(totais?.atrasado ?? 0) > 0} />
          <CartaoTotal rotulo="Recebido neste mês" valor={totais?.recebido_mes} />
        </div>
      )}
      {abertas && (
        <Aviso>
          Os lembretes saem pelo número da Quintara, com o texto que você vê antes de mandar. O envio automático começa quando
          esse número estiver ligado; até lá, os lembretes ficam na fila e nada chega ao paciente.
        </Aviso>
      )}
      <AvisoRecibos recibos={recibos} abrir={(mes, prof) => setReceita({ mes, profissional: prof })} />
      {acao.erro && <Aviso tipo="erro">{acao.erro}</Aviso>}
      {sucesso && (
        <Aviso tipo="sucesso">
          {sucesso.texto}
          {sucesso.comprovante && (
            <>
              {' '}
              <Link href={rota`/comprovante/${sucesso.comprovante}`} className="font-medium underline">
                Abrir comprovante
              </Link>
            </>
          )}
        </Aviso>
      )}
      <Secao
        titulo={abertas ? `Em aberto (${lista.length})` : 'Pagas'}
        acoes={
          abertas ? (
            <Botao variante="secundario" pequeno onClick={() => setMensalidades(true)}>
              Gerar mensalidades
            </Botao>
          ) : (
            <Botao variante="secundario" pequeno onClick={() => setReceita({})}>
              Arquivo do Receita Saúde
            </Botao>
          )
        }
      >
        {erro && <ErroCarregar erro={erro} tentar={() => void recarregarLista()} className="mb-3" />}
        {!dados && carregando ? (
          <Carregando />
        ) : !dados ? null : lista.length === 0 ? (
          abertas ? (
            <EstadoVazio titulo="Nada em aberto.">
              Quando você marcar uma sessão como realizada na agenda, a cobrança aparece aqui. Antes, ligue a cobrança na aba
              Configurar.
            </EstadoVazio>
          ) : (
            <EstadoVazio titulo="Nenhuma cobrança paga ainda." />
          )
        ) : abertas ? (
          <Tabela cabecalho={['Paciente', 'Referente a', 'Valor', 'Vencimento', 'Lembretes', '']}>
            {lista.map((c) => (
              <tr key={c.id}>
                {paciente(c)}
                <td className="px-3 py-2">{textoReferente(c)}</td>
                <td className="px-3 py-2 whitespace-nowrap">{formatarDinheiro(c.valor)}</td>
                <td className="px-3 py-2 whitespace-nowrap">
                  {dataOuTraco(c.vencimento)}{' '}
                  {c.status === 'atrasada' && <Etiqueta cor="amarelo">atrasada</Etiqueta>}
                </td>
                <td className="px-3 py-2">
                  {c.lembretes_enviados ?? 0}/3
                  {c.ultimo_lembrete && (
                    <p className="text-xs text-tinta-500">último {situacaoLembrete(c.ultimo_lembrete.status).texto}</p>
                  )}
                </td>
                <td className="px-3 py-2">
                  <div className="flex flex-wrap justify-end gap-1">
                    <Botao pequeno ocupado={ocupado(`pagar-${c.id}`)} onClick={() => void pagar(c)}>
                      Pago
                    </Botao>
                    <Botao variante="secundario" pequeno onClick={() => setLembrar(c)}>
                      Lembrar
                    </Botao>
                    <Botao variante="fantasma" pequeno ocupado={ocupado(`isentar-${c.id}`)} onClick={() => setIsentar(c)}>
                      Não cobrar
                    </Botao>
                  </div>
                </td>
              </tr>
            ))}
          </Tabela>
        ) : (
          <Tabela cabecalho={['Paciente', 'Referente a', 'Valor', 'Pago em', 'Comprovante', '']}>
            {lista.map((c) => (
              <tr key={c.id}>
                {paciente(c)}
                <td className="px-3 py-2">{textoReferente(c)}</td>
                <td className="px-3 py-2 whitespace-nowrap">{formatarDinheiro(c.valor)}</td>
                <td className="px-3 py-2 whitespace-nowrap">{dataOuTraco(c.pago_em)}</td>
                <td className="px-3 py-2">
                  <div className="flex flex-wrap items-center gap-1">
                    <Link href={rota`/comprovante/${c.id}`} className="text-marca-700 hover:underline">
                      nº {c.recibo_numero}
                    </Link>
                    {c.pago_via === 'mercado_pago' && (
                      <span title="Baixa automática pelo Mercado Pago">
                        <Etiqueta cor="azul">Mercado Pago</Etiqueta>
                      </span>
                    )}
                    {c.recibo_emitido && (
                      <span title="Recibo emitido no Receita Saúde">
                        <Etiqueta cor="verde">Receita Saúde{c.recibo_receita ? ` nº ${c.recibo_receita}` : ''}</Etiqueta>
                      </span>
                    )}
                  </div>
                </td>
                <td className="px-3 py-2 text-right">
                  <Botao variante="fantasma" pequeno ocupado={ocupado(`reabrir-${c.id}`)} onClick={() => void reabrir(c)}>
                    Desfazer
                  </Botao>
                </td>
              </tr>
            ))}
          </Tabela>
        )}
      </Secao>

      <Dialogo
        aberto={isentar !== null}
        aoFechar={() => setIsentar(null)}
        titulo="Não cobrar?"
        rodape={
          <>
            <Botao variante="secundario" onClick={() => setIsentar(null)}>
              Voltar
            </Botao>
            <Botao
              variante="perigo"
              onClick={() => {
                const c = isentar
                setIsentar(null)
                if (c) void naoCobrar(c)
              }}
            >
              Não cobrar
            </Botao>
          </>
        }
      >
        {isentar && (
          <p className="text-sm">
            A cobrança de {formatarDinheiro(isentar.valor)} de {isentar.paciente} ({textoReferente(isentar)}) sai da lista e os
            lembretes param. Dá para desfazer depois.
          </p>
        )}
      </Dialogo>
      <DialogoLembrar
        cobranca={lembrar}
        aoFechar={() => setLembrar(null)}
        aoMudar={() => void recarregar()}
        aoPorNaFila={() => {
          setLembrar(null)
          contar('Lembrete posto na fila. Ele aparece na aba Lembretes.')
        }}
      />
      <DialogoMensalidades
        aberto={mensalidades}
        oferecidos={oferecidos}
        aoFechar={() => setMensalidades(false)}
        aoMudar={() => void recarregar()}
        aoGerar={(texto) => {
          setMensalidades(false)
          contar(texto)
        }}
      />
      <DialogoReceitaSaude
        aberto={receita !== null}
        inicial={receita ?? {}}
        oferecidos={oferecidos}
        aoFechar={() => {
          setReceita(null)
          void recarregar()
        }}
        aoMudar={() => void recarregar()}
      />
    </div>
  )
}
