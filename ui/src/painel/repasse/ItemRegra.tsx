import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarAcao } from '../api/ganchos'
import { Etiqueta } from '../kit/blocos'
import { Botao } from '../kit/Botao'
import { formatarData, hojeNoFuso } from '../kit/datas'
import { descricaoDaRegra, type Regra } from './regras'

export function ItemRegra({ regra, podeEditar, recarregar }: { regra: Regra; podeEditar: boolean; recarregar: () => Promise<void> }) {
  const encerrar = usarAcao(async () => {
    await chamarApi(rota`/financeiro/regras/${regra.id}`, { metodo: 'DELETE' })
    await recarregar()
  })
  const encerrada = regra.vigencia_fim !== null && regra.vigencia_fim < hojeNoFuso()
  return (
    <li className="flex flex-wrap items-start justify-between gap-2 py-2">
      <div className="text-sm">
        <p>
          <strong>{regra.profissional}</strong>
          {regra.convenio && ` · atendimentos ${regra.convenio}`}: {descricaoDaRegra(regra.tipo, regra.valor)}
        </p>
        <p className="text-xs text-tinta-500">
          desde {formatarData(regra.vigencia_inicio)}
          {regra.vigencia_fim && ` até ${formatarData(regra.vigencia_fim)}`}
        </p>
        {encerrar.erro && <p role="alert" className="text-xs text-red-700">{encerrar.erro}</p>}
      </div>
      {encerrada ? (
        <Etiqueta>encerrada</Etiqueta>
      ) : (
        podeEditar &&
        !regra.vigencia_fim && (
          <Botao variante="secundario" pequeno ocupado={encerrar.ocupado} onClick={() => void encerrar.executar()}>
            Encerrar
          </Botao>
        )
      )}
    </li>
  )
}
