// One month's inputs of the estimate (adjustment, INSS, dependants, alimony), its figures, and
// the record that its DARF was paid.

import type { ReactNode } from 'react'
import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarAcao } from '../api/ganchos'
import {
  Aviso,
  Botao,
  BotoesDoDialogo,
  CampoInteiro,
  CampoValor,
  Conferida,
  Dialogo,
  formatarData,
  formatarDinheiro,
  hojeNoFuso,
  usarConferencia,
  usarFormulario,
} from '../kit'
import { nomeDoMes, primeiroDiaDoMes, type MesImposto } from './regras'

export interface PropsDialogoMesImposto {
  mes: MesImposto | null
  aoFechar: () => void
  // A month was saved: the owner reloads what it shows, even when the dialog was closed before the
  // answer; the dialog closes itself only while it is still open on that month.
  aoSalvar: () => void
}

// The fields show nothing for 0, and send 0 for nothing.
const mostrado = (valor: number) => valor || null

function Linha({ rotulo, valor, forte = false }: { rotulo: ReactNode; valor: ReactNode; forte?: boolean }) {
  return (
    <div className={`flex justify-between gap-3 py-1 text-sm ${forte ? 'font-semibold text-tinta-900' : 'text-tinta-700'}`}>
      <dt>{rotulo}</dt>
      <dd className="text-right whitespace-nowrap">{valor}</dd>
    </div>
  )
}

function Resumo({ m }: { m: MesImposto }) {
  return (
    <dl className="divide-y divide-tinta-100 rounded-lg border border-tinta-200 px-3 py-1">
      <Linha rotulo="Recebido de pacientes (painel)" valor={formatarDinheiro(m.receita_painel)} />
      {m.ajuste !== 0 && <Linha rotulo="Ajuste" valor={formatarDinheiro(m.ajuste)} />}
      <Linha rotulo="Despesas do livro-caixa no mês" valor={formatarDinheiro(m.despesas_mes)} />
      {m.opcao === 'legais' ? (
        <Linha rotulo="Deduções usadas (livro-caixa, INSS, dependentes, pensão)" valor={formatarDinheiro(m.deducoes_legais)} />
      ) : (
        <Linha rotulo="Desconto simplificado (mais vantajoso)" valor={formatarDinheiro(m.simplificado)} />
      )}
      <Linha rotulo="Base de cálculo" valor={formatarDinheiro(m.base)} />
      {m.imposto_tabela !== null && <Linha rotulo="Imposto pela tabela" valor={formatarDinheiro(m.imposto_tabela)} />}
      {m.reducao !== 0 && <Linha rotulo="Redução de 2026 (Lei 15.270/2025)" valor={`− ${formatarDinheiro(m.reducao)}`} />}
      {m.imposto !== null && <Linha forte rotulo="Imposto do mês" valor={formatarDinheiro(m.imposto)} />}
      {m.acumulado !== 0 && <Linha rotulo="Abaixo de R$ 10 dos meses anteriores" valor={formatarDinheiro(m.acumulado)} />}
      {m.darf !== null && <Linha forte rotulo={`DARF 0190 (vence ${formatarData(m.vencimento)})`} valor={formatarDinheiro(m.darf)} />}
    </dl>
  )
}

// One opening's form. A save, or the DARF's mark, closes it, unless something was typed while its
// request was out: then it stays open with it, unsaved, and the next save sends it.
function Conteudo({ m, aoFechar, aoSalvar }: { m: MesImposto } & Omit<PropsDialogoMesImposto, 'mes'>) {
  const conferencia = usarConferencia()
  const { campos, mudar, enviados } = usarFormulario(
    () => ({
      ajuste: mostrado(m.ajuste),
      inss: mostrado(m.inss),
      pensao: mostrado(m.pensao),
      dependentes: mostrado(m.dependentes),
    }),
    conferencia,
  )
  const mesAtual = primeiroDiaDoMes(hojeNoFuso())
  const ano = m.mes.slice(0, 4)

  const salvar = usarAcao(async (corpo: { ajuste: number; inss: number; dependentes: number; pensao: number }) => {
    await chamarApi(rota`/carne-leao/mes/${m.mes}`, { metodo: 'PUT', corpo })
    aoSalvar()
    return true
  })
  const marcarDarf = usarAcao(async () => {
    await chamarApi(rota`/carne-leao/mes/${m.mes}/darf`, { metodo: 'PUT', corpo: { pago_em: m.darf_pago_em ? null : hojeNoFuso() } })
    aoSalvar()
    return true
  })

  const enviar = async () => {
    const enviado = campos
    if (conferencia.conferir()) return
    const corpo = { ajuste: enviado.ajuste ?? 0, inss: enviado.inss ?? 0, dependentes: enviado.dependentes ?? 0, pensao: enviado.pensao ?? 0 }
    if ((await salvar.executar(corpo)) && enviados(enviado) === null) aoFechar()
  }
  // The mark sends none of the fields: what they held when it left is kept as it was, and only
  // typing while it was out keeps the dialog open.
  const marcar = async () => {
    const noClique = campos
    if ((await marcarDarf.executar()) && enviados(noClique) === null) aoFechar()
  }
  const erro = conferencia.motivo ?? salvar.erro ?? marcarDarf.erro

  return (
    <form
      className="flex flex-col gap-4"
      onSubmit={(e) => {
        e.preventDefault()
        void enviar()
      }}
    >
      <Resumo m={m} />
      {m.saldo_despesas > 0 && (
        <p className="text-sm text-tinta-600">
          {formatarDinheiro(m.saldo_despesas)} de despesa passou da receita e fica para os próximos meses de {ano}.
        </p>
      )}
      <Conferida de={conferencia}>
        <div className="grid gap-3 sm:grid-cols-2">
          <CampoValor
            rotulo="Ajuste de recebimentos"
            ajuda="Some o que recebeu de pessoa física fora do painel; use sinal de menos para o que entrou no painel mas não é seu."
            negativo
            valor={campos.ajuste}
            aoMudar={(ajuste) => mudar({ ajuste })}
          />
          <CampoValor rotulo="INSS pago como autônomo" ajuda="Guia GPS/DARF do INSS deste mês." valor={campos.inss} aoMudar={(inss) => mudar({ inss })} />
          <CampoInteiro rotulo="Dependentes" soAlgarismos ajuda="R$ 189,59 por dependente." valor={campos.dependentes} aoMudar={(dependentes) => mudar({ dependentes })} />
          <CampoValor
            rotulo="Pensão alimentícia paga"
            ajuda="Só a fixada por decisão judicial ou escritura."
            valor={campos.pensao}
            aoMudar={(pensao) => mudar({ pensao })}
          />
        </div>
      </Conferida>
      {erro && (
        <Aviso tipo="erro">{erro}</Aviso>
      )}
      <BotoesDoDialogo>
        {m.mes < mesAtual && (m.darf ?? 0) > 0 && (
          <Botao variante="secundario" ocupado={marcarDarf.ocupado} onClick={() => void marcar()}>
            {m.darf_pago_em ? 'Desmarcar DARF pago' : 'DARF pago hoje'}
          </Botao>
        )}
        <Botao type="submit" ocupado={salvar.ocupado}>
          Salvar
        </Botao>
      </BotoesDoDialogo>
    </form>
  )
}

export function DialogoMesImposto({ mes, aoFechar, aoSalvar }: PropsDialogoMesImposto) {
  const titulo = mes ? `Carnê-Leão de ${nomeDoMes(mes.mes)} de ${mes.mes.slice(0, 4)}` : ''
  return (
    <Dialogo aberto={mes !== null} aoFechar={aoFechar} titulo={titulo} largo>
      {mes && <Conteudo key={mes.mes} m={mes} aoFechar={aoFechar} aoSalvar={aoSalvar} />}
    </Dialogo>
  )
}
