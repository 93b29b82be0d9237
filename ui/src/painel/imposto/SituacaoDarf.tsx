import { Etiqueta, formatarData, formatarDinheiro, hojeNoFuso } from '../kit'
import { situacaoDarf, type MesImposto } from './regras'

export function SituacaoDarf({ mes, mesAtual }: { mes: MesImposto; mesAtual: string }) {
  const situacao = situacaoDarf(mes, mesAtual, hojeNoFuso())
  switch (situacao.tipo) {
    case 'antes_da_tabela':
      return <span className="text-tinta-500">antes da tabela atual</span>
    case 'em_andamento':
      return <span className="text-tinta-500">mês em andamento</span>
    case 'pago':
      return <Etiqueta cor="verde">pago em {formatarData(situacao.em)}</Etiqueta>
    case 'a_pagar':
      return (
        <div>
          <p className="font-medium">{formatarDinheiro(situacao.valor)}</p>
          <p className={`text-xs ${situacao.vencido ? 'text-red-700' : 'text-tinta-500'}`}>vence {formatarData(situacao.vencimento)}</p>
        </div>
      )
    case 'acumula':
      return <span className="text-tinta-500">abaixo de R$ 10: soma no mês seguinte</span>
    default:
      return <span className="text-tinta-500">sem imposto</span>
  }
}
