import { Etiqueta } from '../kit/blocos'
import { formatarData, hojeNoFuso } from '../kit/datas'
import { formatarDinheiro } from '../kit/formatos'
import { atrasado, type ResumoLote } from './faturamento'

// Where one batch stands: built, sent (or late) or paid, with its denials.
export function SituacaoLote({ lote }: { lote: ResumoLote }) {
  if (lote.pago_em) {
    const comGlosa = lote.glosado > 0
    return (
      <div>
        <Etiqueta cor={comGlosa ? 'amarelo' : 'verde'}>pago em {formatarData(lote.pago_em)}</Etiqueta>
        {comGlosa && (
          <p className="mt-1 text-xs text-tinta-500">
            glosa de {formatarDinheiro(lote.glosado)}
            {lote.em_recurso > 0 && `, ${lote.em_recurso} em recurso`}
          </p>
        )}
      </div>
    )
  }
  if (lote.enviado_em) {
    return (
      <div>
        {atrasado(lote, hojeNoFuso()) ? <Etiqueta cor="vermelho">pagamento atrasado</Etiqueta> : <Etiqueta cor="azul">enviado</Etiqueta>}
        {lote.previsto_em && <p className="mt-1 text-xs text-tinta-500">previsto para {formatarData(lote.previsto_em)}</p>}
      </div>
    )
  }
  return <Etiqueta>montado, falta enviar</Etiqueta>
}
