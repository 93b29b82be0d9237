import { Botao } from '../kit'
import { Link } from '../navegacao'
import { nomeDoMes, somarMeses } from './meses'

// The chosen month with its arrows; the printable report is offered on the summary only.
export function BarraMes({ mes, aoMudar, comRelatorio }: { mes: string; aoMudar: (mes: string) => void; comRelatorio: boolean }) {
  return (
    <div className="mb-4 flex flex-wrap items-center gap-2">
      <Botao variante="secundario" pequeno aria-label="Mês anterior" onClick={() => aoMudar(somarMeses(mes, -1))}>
        ‹
      </Botao>
      <span className="min-w-36 text-center font-medium text-tinta-900">{nomeDoMes(mes)}</span>
      <Botao variante="secundario" pequeno aria-label="Próximo mês" onClick={() => aoMudar(somarMeses(mes, 1))}>
        ›
      </Botao>
      {comRelatorio && (
        <Link href={`/relatorio-mensal?mes=${mes}`} className="ml-auto text-sm text-marca-700 underline">
          Relatório para imprimir
        </Link>
      )}
    </div>
  )
}
