// One month's inputs of the estimate (adjustment, INSS, dependants, alimony), its figures, and
// the record that its DARF was paid.

import { useState, type ReactNode } from 'react'
import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, CampoTexto, CampoValor, Conferida, Dialogo, formatarData, formatarDinheiro, hojeNoFuso, usarConferencia } from '../kit'
import { nomeDoMes, primeiroDiaDoMes, type MesImposto } from './regras'

export interface PropsDialogoMesImposto {
  mes: MesImposto | null
  aoFechar: () => void
  // A month was saved: the owner reloads what it shows, even when the dialog was closed before the
  // answer; the dialog closes itself only while it is still open on that month.
  aoSalvar: () => void
}

// The amount fields show nothing for 0, and send 0 for nothing.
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

function Conteudo({ m, aoFechar, aoSalvar }: { m: MesImposto } & Omit<PropsDialogoMesImposto, 'mes'>) {
  const [ajuste, setAjuste] = useState(mostrado(m.ajuste))
  const [inss, setInss] = useState(mostrado(m.inss))
  const [pensao, setPensao] = useState(mostrado(m.pensao))
  const [dependentes, setDependentes] = useState(m.dependentes ? String(m.dependentes) : '')
  const conferencia = usarConferencia()
  const mesAtual = primeiroDiaDoMes(hojeNoFuso())
  const ano = m.mes.slice(0, 4)

  const salvar = usarAcao(async () => {
    await chamarApi(rota`/carne-leao/mes/${m.mes}`, {
      metodo: 'PUT',
      corpo: { ajuste: ajuste ?? 0, inss: inss ?? 0, dependentes: Number(dependentes), pensao: pensao ?? 0 },
    })
    aoSalvar()
    return true
  })
  const marcarDarf = usarAcao(async () => {
    await chamarApi(rota`/carne-leao/mes/${m.mes}/darf`, { metodo: 'PUT', corpo: { pago_em: m.darf_pago_em ? null : hojeNoFuso() } })
    aoSalvar()
    return true
  })
  const fecharSe = (salvo: boolean | undefined) => {
    if (salvo) aoFechar()
  }
  const erro = conferencia.motivo ?? salvar.erro ?? marcarDarf.erro

  return (
    <form
      className="flex flex-col gap-4"
      onSubmit={(e) => {
        e.preventDefault()
        const motivo = conferencia.conferir()
        if (!motivo) void salvar.executar().then(fecharSe)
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
            valor={ajuste}
            aoMudar={setAjuste}
          />
          <CampoValor rotulo="INSS pago como autônomo" ajuda="Guia GPS/DARF do INSS deste mês." valor={inss} aoMudar={setInss} />
          <CampoTexto
            rotulo="Dependentes"
            ajuda="R$ 189,59 por dependente."
            inputMode="numeric"
            value={dependentes}
            onChange={(e) => setDependentes(e.target.value.replace(/\D/g, ''))}
          />
          <CampoValor rotulo="Pensão alimentícia paga" ajuda="Só a fixada por decisão judicial ou escritura." valor={pensao} aoMudar={setPensao} />
        </div>
      </Conferida>
      {erro && <Aviso tipo="erro">{erro}</Aviso>}
      <div className="flex flex-wrap justify-end gap-2 border-t border-tinta-100 pt-3">
        {m.mes < mesAtual && (m.darf ?? 0) > 0 && (
          <Botao variante="secundario" ocupado={marcarDarf.ocupado} onClick={() => void marcarDarf.executar().then(fecharSe)}>
            {m.darf_pago_em ? 'Desmarcar DARF pago' : 'DARF pago hoje'}
          </Botao>
        )}
        <Botao type="submit" ocupado={salvar.ocupado}>
          Salvar
        </Botao>
      </div>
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
