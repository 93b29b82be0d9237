import { Botao } from '../kit'
import { nomeDoMes, somarMeses } from './meses'

// The chosen month with its arrows. No printable report is offered: the window has no screen for
// it, and its link would only open the agenda.
export function BarraMes({ mes, aoMudar }: { mes: string; aoMudar: (mes: string) => void }) {
  return (
    <div className="mb-4 flex flex-wrap items-center gap-2">
      <Botao variante="secundario" pequeno aria-label="Mês anterior" onClick={() => aoMudar(somarMeses(mes, -1))}>
        ‹
      </Botao>
      <span className="min-w-36 text-center font-medium text-tinta-900">{nomeDoMes(mes)}</span>
      <Botao variante="secundario" pequeno aria-label="Próximo mês" onClick={() => aoMudar(somarMeses(mes, 1))}>
        ›
      </Botao>
    </div>
  )
}
