import { usarDados, type Dados } from '../api/ganchos'
import { Aviso, Botao, formatarData, formatarDinheiro, hojeNoFuso } from '../kit'
import { nomeDoMes } from '../cobrancas/textos'
import { textoSemRecibo } from './textos'

export interface LinhaRecibos {
  profissional_id: string
  profissional: string
  mes: string
  quantidade: number
  valor: number
  no_arquivo: number
  prazo: string
  vencido: boolean
}

// The rows of months already over: the current month's payments still have time.
export const linhasPassadas = (linhas: LinhaRecibos[], hoje = hojeNoFuso()) => linhas.filter((l) => l.mes < hoje.slice(0, 7))

// The pending-receipt rows of the chosen professional (all offered ones without a choice). They are
// loaded by the charges list that shows the banner: every receipt action and every change of a
// charge reloads them with the list, wherever the dialog that made it is by then.
// The banner shows nothing while loading; a reload of the rows it shows keeps them until it
// answers, so that it neither blinks nor moves the list under the pointer after every change.
export function usarRecibosPendentes(profissional: string | null): Dados<LinhaRecibos[]> {
  const caminho = profissional ? `/cobrancas/recibos?${new URLSearchParams({ profissional })}` : '/cobrancas/recibos'
  const recibos = usarDados<LinhaRecibos[]>(caminho)
  return { ...recibos, carregando: recibos.carregando && recibos.de !== caminho }
}

export function AvisoRecibos({ recibos, abrir }: { recibos: Dados<LinhaRecibos[]>; abrir: (mes: string, profissional: string) => void }) {
  const { dados, erro, carregando } = recibos
  if (carregando || erro || !Array.isArray(dados)) return null
  const linhas = linhasPassadas(dados)
  if (linhas.length === 0) return null
  const total = linhas.reduce((soma, l) => soma + l.quantidade, 0)
  const comNomes = new Set(linhas.map((l) => l.profissional_id)).size > 1

  return (
    <Aviso tipo={linhas.some((l) => l.vencido) ? 'erro' : 'atencao'}>
      <p className="font-semibold">{textoSemRecibo(total)}</p>
      <p className="mt-1">
        O recibo deve sair no dia do pagamento. Com atraso, dá para emitir até o fim de fevereiro do ano seguinte; depois disso, a
        Receita pode multar.
      </p>
      <ul className="mt-2 flex flex-col gap-1">
        {linhas.map((l) => (
          <li key={`${l.profissional_id}-${l.mes}`} className="flex flex-wrap items-center justify-between gap-2">
            <span>
              {comNomes && `${l.profissional} · `}
              {nomeDoMes(l.mes)}: {l.quantidade} ({formatarDinheiro(l.valor)})
              {l.no_arquivo > 0 && ` · ${l.no_arquivo} já no arquivo, falta confirmar`}
              {` · prazo ${formatarData(l.prazo)}`}
              {l.vencido && ' (vencido)'}
            </span>
            <Botao variante="secundario" pequeno onClick={() => abrir(l.mes, l.profissional_id)}>
              Resolver
            </Botao>
          </li>
        ))}
      </ul>
    </Aviso>
  )
}
