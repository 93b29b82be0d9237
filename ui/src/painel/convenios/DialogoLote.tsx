import { useState } from 'react'
import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarAcao, usarDados } from '../api/ganchos'
import { Aviso, Carregando, ErroCarregar, Etiqueta, Tabela } from '../kit/blocos'
import { Botao } from '../kit/Botao'
import { CampoTexto } from '../kit/campos'
import { Conferida, usarConferencia } from '../kit/conferencia'
import { formatarData, hojeNoFuso } from '../kit/datas'
import { Dialogo } from '../kit/Dialogo'
import { CampoData } from '../kit/EntradaData'
import { CampoValor, EntradaValor } from '../kit/EntradaValor'
import { formatarDinheiro } from '../kit/formatos'
import {
  conferirPagamento,
  resumoDoLote,
  rotuloMes,
  situacaoItem,
  type DetalheLote,
  type Glosa,
  type ItemLote,
} from './faturamento'

interface Pagamento {
  pago_em: string
  // null while the field is empty, which is sent as 0.
  recebido: number | null
  glosas: Record<string, Glosa>
}

const celula = 'px-3 py-2 align-top'

type Executar = (metodo: string, alvo: string, corpo?: unknown) => Promise<boolean | undefined>

export interface PropsDialogoLote {
  id: string | null
  aoFechar: () => void
  // A step of a batch was taken: the owner reloads what it shows, even when the dialog was closed
  // or turned to another batch before the answer.
  aoMudar: () => void
}

// One batch: send it (or delete it), record the plan's payment with its denials, and follow each
// denied item's appeal. Every step waits for the platform before anything changes here. Each batch
// opened is a dialog of its own, with its own load, entries, busy state and failure: closing it
// or opening another drops them, so an answer reaches only the opening that sent it.
export function DialogoLote({ id, aoFechar, aoMudar }: PropsDialogoLote) {
  return id === null ? null : <Lote key={id} id={id} aoFechar={aoFechar} aoMudar={aoMudar} />
}

function Lote({ id, aoFechar, aoMudar }: PropsDialogoLote & { id: string }) {
  const caminho = rota`/financeiro/faturamento/lotes/${id}`
  const { dados, erro, recarregar } = usarDados<DetalheLote>(caminho)

  let titulo = 'Lote'
  if (dados) {
    titulo = `${dados.lote.convenio} · ${rotuloMes(dados.lote.competencia)}`
    if (dados.lote.profissional) titulo += ` · ${dados.lote.profissional}`
  }

  return (
    <Dialogo aberto aoFechar={aoFechar} titulo={titulo} largo>
      {erro && <ErroCarregar erro={erro} tentar={() => void recarregar()} />}
      {dados ? (
        <Conteudo detalhe={dados} caminho={caminho} recarregar={recarregar} aoFechar={aoFechar} aoMudar={aoMudar} />
      ) : (
        !erro && <Carregando />
      )}
    </Dialogo>
  )
}

interface PropsConteudo {
  detalhe: DetalheLote
  caminho: string
  recarregar: () => Promise<void>
  aoFechar: () => void
  aoMudar: () => void
}

// The loaded batch: its typed dates, protocol and payment, and its steps.
function Conteudo({ detalhe, caminho, recarregar, aoFechar, aoMudar }: PropsConteudo) {
  const { lote, itens } = detalhe
  const enviado = Boolean(lote.enviado_em)
  const pago = Boolean(lote.pago_em)
  const [envio, setEnvio] = useState({ enviado_em: hojeNoFuso(), protocolo: '' })
  const [pagamento, setPagamento] = useState<Pagamento | null>(null)
  // Every step shares this one busy state, and a step that succeeds ends only once the batch has
  // reloaded: until the dialog shows what the step made of the batch, none of the old state's steps
  // can be taken again. A reload that fails ends the step too, its failure shown over the batch.
  const passo = usarAcao(async (metodo: string, alvo: string, corpo?: unknown) => {
    await chamarApi(alvo, { metodo, corpo })
    aoMudar()
    // A deleted batch has nothing left to load: its dialog closes.
    if (!(metodo === 'DELETE' && alvo === caminho)) await recarregar()
    return true
  })
  const { executar, ocupado, erro } = passo
  const conferencia = usarConferencia()
  // The steps that send typed dates or amounts wait until every such field can be read.
  const conferido = () => {
    const motivo = conferencia.conferir()
    return motivo === undefined
  }

  const apagar = async () => {
    if (await executar('DELETE', caminho)) aoFechar()
  }

  const salvarPagamento = async () => {
    if (!pagamento || !conferido()) return
    const glosas = itens
      .filter((i) => pagamento.glosas[i.id])
      .map((i) => ({ item_id: i.id, valor_glosa: pagamento.glosas[i.id].valor ?? 0, motivo: pagamento.glosas[i.id].motivo }))
    const corpo = { pago_em: pagamento.pago_em, valor_pago: pagamento.recebido ?? 0, glosas }
    if (await executar('PUT', `${caminho}/pagamento`, corpo)) setPagamento(null)
  }

  // While a step is out nothing here takes typing: what it sent is what the batch becomes.
  return (
    <Conferida de={conferencia}>
      <fieldset disabled={ocupado} className="flex flex-col gap-4">
        <p className="text-sm text-tinta-700">{resumoDoLote(lote, itens)}</p>

        {!enviado && (
          <div className="flex flex-wrap items-end gap-3 rounded-lg border border-marca-200 bg-marca-50 p-3">
            <CampoData rotulo="Enviado ao convênio em" valor={envio.enviado_em} aoMudar={(v) => setEnvio({ ...envio, enviado_em: v })} />
            <CampoTexto
              rotulo="Protocolo (opcional)"
              maxLength={60}
              value={envio.protocolo}
              onChange={(e) => setEnvio({ ...envio, protocolo: e.target.value })}
            />
            <Botao ocupado={ocupado} disabled={!envio.enviado_em} onClick={() => void (conferido() && executar('PUT', `${caminho}/envio`, envio))}>
              Marcar como enviado
            </Botao>
            <Botao variante="secundario" disabled={ocupado} onClick={() => void apagar()}>
              Apagar lote
            </Botao>
          </div>
        )}

        {enviado && !pago && !pagamento && (
          <div className="flex flex-wrap gap-2">
            <Botao disabled={ocupado} onClick={() => setPagamento({ pago_em: hojeNoFuso(), recebido: null, glosas: {} })}>
              Registrar pagamento
            </Botao>
            <Botao variante="secundario" ocupado={ocupado} onClick={() => void executar('PUT', `${caminho}/envio`, { enviado_em: null })}>
              Desfazer envio
            </Botao>
          </div>
        )}

        {pagamento && <FormularioPagamento itens={itens} pagamento={pagamento} setPagamento={setPagamento} ocupado={ocupado} salvar={salvarPagamento} />}

        <Tabela cabecalho={['Dia', 'Paciente', 'Valor', 'Situação']}>
          {itens.map((item) => (
            <tr key={item.id}>
              <td className={celula}>
                {formatarData(item.dia)}
                <p className="text-xs text-tinta-500">{item.hora}</p>
              </td>
              <td className={celula}>
                {item.paciente ?? '(paciente sem acesso)'}
                <p className="text-xs text-tinta-500">
                  {item.carteirinha ? `carteirinha ${item.carteirinha}` : 'sem carteirinha'}
                  {!lote.profissional && item.profissional && ` · ${item.profissional}`}
                </p>
              </td>
              <td className={celula}>{formatarDinheiro(item.valor)}</td>
              <td className={celula}>
                {pagamento ? (
                  <MarcaGlosa item={item} pagamento={pagamento} setPagamento={setPagamento} />
                ) : (
                  <SituacaoItem item={item} ocupado={ocupado} executar={executar} />
                )}
              </td>
            </tr>
          ))}
        </Tabela>

        {pago && (
          <div>
            <Botao variante="secundario" pequeno ocupado={ocupado} onClick={() => void executar('DELETE', `${caminho}/pagamento`)}>
              Desfazer pagamento
            </Botao>
          </div>
        )}

        {(conferencia.motivo ?? erro) && <Aviso tipo="erro">{conferencia.motivo ?? erro}</Aviso>}
      </fieldset>
    </Conferida>
  )
}

function FormularioPagamento({
  itens,
  pagamento,
  setPagamento,
  ocupado,
  salvar,
}: {
  itens: ItemLote[]
  pagamento: Pagamento
  setPagamento: (pagamento: Pagamento | null) => void
  ocupado: boolean
  salvar: () => Promise<void>
}) {
  const { esperado, diferenca } = conferirPagamento(itens, pagamento.glosas, pagamento.recebido)
  return (
    <div className="flex flex-col gap-3 rounded-lg border border-marca-200 bg-marca-50 p-3">
      <p className="text-sm text-tinta-700">Marque abaixo os atendimentos glosados. O resto fica como pago.</p>
      <div className="flex flex-wrap items-end gap-3">
        <CampoData rotulo="Pago em" valor={pagamento.pago_em} aoMudar={(v) => setPagamento({ ...pagamento, pago_em: v })} />
        <CampoValor rotulo="Valor recebido" placeholder="0,00" valor={pagamento.recebido} aoMudar={(recebido) => setPagamento({ ...pagamento, recebido })} />
      </div>
      <p className="text-sm text-tinta-700">
        Esperado sem as glosas: {formatarDinheiro(esperado)}
        {diferenca !== null && (
          <>
            {' '}
            <span className="text-red-700">diferença de {formatarDinheiro(diferenca)}</span>
          </>
        )}
      </p>
      <div className="flex gap-2">
        <Botao ocupado={ocupado} disabled={!pagamento.pago_em} onClick={() => void salvar()}>
          Salvar pagamento
        </Botao>
        <Botao variante="secundario" disabled={ocupado} onClick={() => setPagamento(null)}>
          Cancelar
        </Botao>
      </div>
    </div>
  )
}

function MarcaGlosa({ item, pagamento, setPagamento }: { item: ItemLote; pagamento: Pagamento; setPagamento: (pagamento: Pagamento) => void }) {
  const glosa = pagamento.glosas[item.id]
  const mudar = (nova: Glosa | null) => {
    const glosas = { ...pagamento.glosas }
    if (nova) glosas[item.id] = nova
    else delete glosas[item.id]
    setPagamento({ ...pagamento, glosas })
  }
  return (
    <div className="flex flex-col gap-1">
      <label className="inline-flex items-center gap-1.5 text-sm">
        <input type="checkbox" checked={Boolean(glosa)} onChange={(e) => mudar(e.target.checked ? { valor: item.valor, motivo: '' } : null)} />
        glosado
      </label>
      {glosa && (
        <>
          <EntradaValor
            aria-label="Valor glosado"
            nome={`Valor glosado de ${formatarData(item.dia)} ${item.hora}`}
            className="h-8 text-xs"
            valor={glosa.valor}
            aoMudar={(valor) => mudar({ ...glosa, valor })}
          />
          <input
            aria-label="Motivo da glosa"
            placeholder="motivo (ex.: guia sem assinatura)"
            maxLength={120}
            className="campo h-8 text-xs"
            value={glosa.motivo}
            onChange={(e) => mudar({ ...glosa, motivo: e.target.value })}
          />
        </>
      )}
    </div>
  )
}

function SituacaoItem({
  item,
  ocupado,
  executar,
}: {
  item: ItemLote
  ocupado: boolean
  executar: Executar
}) {
  const { texto, cor } = situacaoItem(item.situacao)
  const mudar = (situacao: string) => void executar('PUT', rota`/financeiro/faturamento/itens/${item.id}`, { situacao })
  return (
    <div className="flex flex-col items-start gap-1">
      <Etiqueta cor={cor}>{texto}</Etiqueta>
      {(item.valor_glosa ?? 0) > 0 && (
        <p className="text-xs text-tinta-500">
          {formatarDinheiro(item.valor_glosa)}
          {item.motivo_glosa && `: ${item.motivo_glosa}`}
          {item.recurso_em && ` · recurso em ${formatarData(item.recurso_em)}`}
        </p>
      )}
      {item.situacao === 'glosado' && (
        <Botao variante="secundario" pequeno disabled={ocupado} onClick={() => mudar('recurso')}>
          Recurso enviado
        </Botao>
      )}
      {item.situacao === 'recurso' && (
        <div className="flex gap-1">
          <Botao variante="secundario" pequeno disabled={ocupado} onClick={() => mudar('recuperado')}>
            Recuperado
          </Botao>
          <Botao variante="secundario" pequeno disabled={ocupado} onClick={() => mudar('perdido')}>
            Mantida
          </Botao>
        </div>
      )}
    </div>
  )
}
