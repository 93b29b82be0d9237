import { useState } from 'react'
import { baixarArquivo } from '../api/api'
import { usarDados } from '../api/ganchos'
import { FaturamentoConvenios } from '../convenios/FaturamentoConvenios'
import { Abas, CabecalhoTela, Carregando, ErroCarregar, hojeNoFuso } from '../kit'
import { RepasseEConvenios } from '../repasse/RepasseEConvenios'
import { usarSessao } from '../sessao'
import { AtendimentosMes } from './AtendimentosMes'
import { BarraMes } from './BarraMes'
import { mesDe } from './meses'
import { ResumoMes } from './ResumoMes'
import type { RespostaMes } from './tipos'

type Aba = 'mes' | 'atendimentos' | 'convenios' | 'configurar'

export function TelaFinanceiro() {
  const { eu } = usarSessao()
  const responsavel = eu.acesso.papel === 'responsavel'
  const [aba, setAba] = useState<Aba>('mes')
  const [mes, setMes] = useState(() => mesDe(hojeNoFuso()))
  // Lives here so that it survives switching between the grid and the list.
  const [nomes, setNomes] = useState(false)
  const doMes = aba === 'mes' || aba === 'atendimentos'
  const { dados, erro, carregando, recarregar } = usarDados<RespostaMes>(doMes ? `/financeiro?mes=${mes}` : null)

  const baixar = () => baixarArquivo('/financeiro/exportar', { mes, nomes }, `financeiro-${mes}.csv`)

  let conteudo
  if (aba === 'convenios') conteudo = <FaturamentoConvenios />
  else if (aba === 'configurar') conteudo = <RepasseEConvenios />
  // A reply of another month is not shown under this month's name; a reload of the same month
  // leaves the content in place (the spreadsheet keeps its cursor and scroll).
  else if (carregando && (!dados || dados.mes !== mes)) conteudo = <Carregando />
  else if (erro || !dados) conteudo = <ErroCarregar erro={erro} tentar={() => void recarregar()} />
  else if (aba === 'mes') conteudo = <ResumoMes dados={dados} recarregar={recarregar} />
  else conteudo = <AtendimentosMes dados={dados} nomes={nomes} aoMudarNomes={setNomes} baixar={baixar} recarregar={recarregar} />

  return (
    <>
      <CabecalhoTela
        titulo="Financeiro"
        descricao={
          responsavel
            ? 'Atendimentos do mês, o que já foi recebido e a divisão entre a clínica e cada profissional.'
            : 'Seus atendimentos do mês, o que já foi recebido e o que está em aberto.'
        }
      />
      <Abas
        className="mb-4 flex-wrap"
        valor={aba}
        aoMudar={setAba}
        opcoes={[
          { valor: 'mes', texto: 'Resumo do mês' },
          { valor: 'atendimentos', texto: 'Atendimentos' },
          { valor: 'convenios', texto: 'Faturamento de convênios' },
          { valor: 'configurar', texto: responsavel ? 'Repasse e convênios' : 'Minhas regras de repasse' },
        ]}
      />
      {doMes && <BarraMes mes={mes} aoMudar={setMes} />}
      {conteudo}
    </>
  )
}
