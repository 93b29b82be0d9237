import { chamarApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso, Secao } from '../kit/blocos'
import { modos } from './distribuicao'

export function ModoDistribuicao({ modo, recarregar }: { modo: string; recarregar: () => Promise<void> }) {
  const trocar = usarAcao(async (novo: string) => {
    await chamarApi('/distribuicao', { metodo: 'PUT', corpo: { modo: novo } })
    await recarregar()
  })
  return (
    <Secao titulo="Como escolher">
      <div role="radiogroup" aria-label="Como escolher" className="grid gap-2 sm:grid-cols-2">
        {modos.map((m) => {
          const atual = m.valor === modo
          return (
            <button
              key={m.valor}
              type="button"
              role="radio"
              aria-checked={atual}
              disabled={trocar.ocupado}
              // The rule in force is already what the platform applies: choosing it again asks nothing.
              onClick={() => {
                if (!atual) void trocar.executar(m.valor)
              }}
              className={`rounded-lg border p-3 text-left disabled:opacity-60 ${atual ? 'border-marca-600 ring-2 ring-marca-600' : 'border-tinta-200 hover:border-tinta-300'}`}
            >
              <span className="block text-sm font-semibold text-tinta-900">{m.titulo}</span>
              <span className="mt-1 block text-xs text-tinta-600">{m.texto}</span>
            </button>
          )
        })}
      </div>
      {trocar.erro && (
        <Aviso tipo="erro" className="mt-2">
          {trocar.erro}
        </Aviso>
      )}
    </Secao>
  )
}
