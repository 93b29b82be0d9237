import { useRef, useState } from 'react'
import { baixarArquivo, chamarApi } from '../api/api'
import { usarAcao, usarDados } from '../api/ganchos'
import { Aviso, Botao, CampoSelecao, Carregando, Dialogo, comoLista, formatarData, formatarDinheiro, hojeNoFuso } from '../kit'
import { Link } from '../navegacao'
import { mesAntes, nomeDoMes } from '../cobrancas/textos'
import type { Oferecido } from '../cobrancas/tipos'
import { DialogoPedirCpf } from './DialogoPedirCpf'
import { ImportarRecibos } from './ImportarRecibos'
import { textoJaEmitidas, textoJaExportadas, textoMarcados, textoNoArquivo } from './textos'

export interface InicialReceitaSaude {
  profissional?: string
  mes?: string
}

interface Resumo {
  problemas: string[]
  prontas: unknown[]
  total: number
  ja_exportadas: number
  ja_emitidas: number
  prazo: string | null
  pendentes: { id: string; paciente_id: string; paciente: string; valor: number; falta: string }[]
}

interface Props {
  aberto: boolean
  inicial: InicialReceitaSaude
  aoFechar: () => void
  oferecidos: Oferecido[]
  // A download, a confirmation or stored receipt numbers changed what the charges list and its
  // banner show: the owner reloads them, even when the dialog was closed before the answer.
  aoMudar: () => void
}

// Thirteen months, today's first; a month chosen elsewhere that is not among them goes first.
export function mesesDoArquivo(escolhido: string, hoje = hojeNoFuso()): string[] {
  const meses = Array.from({ length: 13 }, (_, i) => mesAntes(hoje, i))
  return meses.includes(escolhido) ? meses : [escolhido, ...meses]
}

// Built afresh at each opening, so nothing of an earlier one stays.
export function DialogoReceitaSaude(props: Props) {
  return props.aberto ? <Conteudo {...props} /> : null
}

function Conteudo({ inicial, aoFechar, oferecidos, aoMudar }: Props) {
  const [profissional, setProfissional] = useState(inicial.profissional ?? oferecidos[0]?.id ?? '')
  const [mes, setMes] = useState(inicial.mes ?? mesAntes(hojeNoFuso(), 1))
  const [baixado, setBaixado] = useState(false)
  const [mensagem, setMensagem] = useState<string | null>(null)
  const [pedirCpf, setPedirCpf] = useState<{ id: string; nome: string } | null>(null)
  const caminho = profissional && mes ? `/cobrancas/receita-saude?${new URLSearchParams({ profissional, mes })}` : null
  const { dados: resumo, erro, carregando, recarregar } = usarDados<Resumo>(caminho)
  // What the dialog shows now, for a download or confirmation that ends after the user chose
  // another month or professional: it reloads that one, and a download marks only its own.
  const mostrado = useRef({ caminho, recarregar })
  mostrado.current = { caminho, recarregar }
  // The summary each action last ran for: its failure shows only while that summary is shown.
  const [pedidoDe, setPedidoDe] = useState<{ baixar?: string | null; confirmar?: string | null }>({})
  // What follows every change, inside the action that made it: the summary shown now (once the
  // dialog is gone, what its screen shows), and the owner's list and banner wherever the user is.
  const mudou = () => {
    void mostrado.current.recarregar()
    aoMudar()
  }
  // Each answers true once done: the failure stays in the action's `erro`.
  const baixar = usarAcao(async () => {
    await baixarArquivo('/cobrancas/receita-saude', { profissional, mes }, `receita-saude-${mes}.csv`)
    mudou()
    return true
  })
  const confirmar = usarAcao(async () => {
    const resposta = await chamarApi<{ alteradas: number }>('/cobrancas/recibos', { metodo: 'POST', corpo: { profissional, mes, emitidos: true } })
    mudou()
    return resposta
  })

  const meses = mesesDoArquivo(mes)
  const carregado = resumo !== undefined && !carregando && !erro
  const prontas = comoLista(resumo?.prontas).length
  const problemas = comoLista<string>(resumo?.problemas)
  const pendentes = comoLista<Resumo['pendentes'][number]>(resumo?.pendentes)
  const podeBaixar = carregado && problemas.length === 0 && prontas > 0
  const mudar = (fazer: () => void) => {
    fazer()
    setBaixado(false)
    setMensagem(null)
  }

  return (
    <Dialogo
      aberto
      aoFechar={aoFechar}
      titulo="Arquivo do Receita Saúde"
      largo
      rodape={
        <>
          <Botao variante="secundario" onClick={aoFechar}>
            Fechar
          </Botao>
          <Botao
            ocupado={baixar.ocupado}
            disabled={!podeBaixar}
            onClick={async () => {
              const pedido = caminho
              setPedidoDe((antes) => ({ ...antes, baixar: pedido }))
              if (!(await baixar.executar())) return
              if (mostrado.current.caminho === pedido) {
                setBaixado(true)
                setMensagem(null)
              }
            }}
          >
            Baixar arquivo
          </Botao>
        </>
      }
    >
      <div className="flex flex-col gap-3 text-sm">
        <p>
          Para quem atende como pessoa física. O arquivo traz todos os pagamentos do mês, prontos para virar recibos no Receita Saúde
          de uma vez. Quem emite é você, entrando com a sua própria conta gov.br; a Quintara nunca entra na conta gov.br de ninguém.
        </p>
        <div className="grid gap-3 sm:grid-cols-2">
          {oferecidos.length > 1 && (
            <CampoSelecao
              rotulo="Profissional"
              value={profissional}
              onChange={(e) => mudar(() => setProfissional(e.target.value))}
              opcoes={oferecidos.map((p) => ({ valor: p.id, texto: p.nome_exibicao }))}
            />
          )}
          <CampoSelecao
            rotulo="Pagamentos de"
            value={mes}
            onChange={(e) => mudar(() => setMes(e.target.value))}
            opcoes={meses.map((m) => ({ valor: m, texto: nomeDoMes(m) }))}
          />
        </div>
        {carregando && <Carregando />}
        {erro && !carregando && <Aviso tipo="erro">{erro.message}</Aviso>}
        {carregado && (
          <>
            {problemas.map((problema) => (
              <Aviso key={problema} tipo="atencao">
                {problema}
              </Aviso>
            ))}
            <p>
              <strong>{prontas}</strong> {textoNoArquivo(prontas)} <strong>{formatarDinheiro(resumo.total)}</strong>.
              {resumo.ja_exportadas > 0 && ` ${textoJaExportadas(resumo.ja_exportadas)}`}
              {resumo.ja_emitidas > 0 && ` ${textoJaEmitidas(resumo.ja_emitidas)}`}
              {prontas > 0 && ` Prazo final: ${formatarData(resumo.prazo)}.`}
            </p>
            {(baixado || resumo.ja_exportadas > 0) && prontas > 0 && (
              <div className="flex flex-wrap items-center justify-between gap-2 rounded-lg bg-marca-50 px-3 py-2">
                <p>Depois de importar no Carnê-Leão, confirme aqui para o painel não pedir de novo.</p>
                <Botao
                  pequeno
                  ocupado={confirmar.ocupado}
                  onClick={async () => {
                    const pedido = caminho
                    setPedidoDe((antes) => ({ ...antes, confirmar: pedido }))
                    const resposta = await confirmar.executar()
                    if (!resposta) return
                    if (mostrado.current.caminho === pedido) {
                      setMensagem(textoMarcados(Number(resposta.alteradas) || 0))
                      setBaixado(false)
                    }
                  }}
                >
                  Já importei no Carnê-Leão
                </Botao>
              </div>
            )}
            {pendentes.length > 0 && (
              <div className="rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 text-amber-900">
                <p className="font-medium">Ficam de fora por falta de CPF. Complete na ficha ou peça por link:</p>
                <ul className="mt-1 flex flex-col gap-1">
                  {pendentes.map((p) => (
                    <li key={p.id} className="flex flex-wrap items-center justify-between gap-2">
                      <span>
                        <Link href={`/pacientes/${p.paciente_id}`} className="font-medium underline">
                          {p.paciente}
                        </Link>{' '}
                        · {formatarDinheiro(p.valor)} · falta o {p.falta}
                      </span>
                      <Botao variante="secundario" pequeno onClick={() => setPedirCpf({ id: p.paciente_id, nome: p.paciente })}>
                        Pedir CPF
                      </Botao>
                    </li>
                  ))}
                </ul>
              </div>
            )}
          </>
        )}
        {mensagem && <Aviso tipo="sucesso">{mensagem}</Aviso>}
        {baixar.erro && pedidoDe.baixar === caminho && <Aviso tipo="erro">{baixar.erro}</Aviso>}
        {confirmar.erro && pedidoDe.confirmar === caminho && <Aviso tipo="erro">{confirmar.erro}</Aviso>}
        {profissional && <ImportarRecibos key={profissional} profissional={profissional} aoGuardar={mudou} />}
        <details className="rounded-lg border border-tinta-200 px-3 py-2">
          <summary className="cursor-pointer font-medium">Como importar no Carnê-Leão</summary>
          <ol className="mt-2 list-decimal pl-5">
            <li>Entre no e-CAC com a sua conta gov.br e abra o Carnê-Leão.</li>
            <li>No menu, vá em Escrituração e clique em Importar Escrituração.</li>
            <li>Escolha o arquivo e clique em Analisar Arquivo. Se aparecer erro, ele diz a linha e o campo.</li>
            <li>Clique em Importar. Os recibos aparecem no app Receita Saúde.</li>
            <li>Volte aqui e clique em “Já importei no Carnê-Leão”.</li>
          </ol>
        </details>
      </div>
      <DialogoPedirCpf paciente={pedirCpf} aoFechar={() => setPedirCpf(null)} />
    </Dialogo>
  )
}
