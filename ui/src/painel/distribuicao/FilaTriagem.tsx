import { Secao } from '../kit/blocos'
import type { ConvenioDistribuicao, ProfissionalDistribuicao, Triagem } from './distribuicao'
import { ItemTriagem } from './ItemTriagem'

// New patients waiting for the staff to choose their professional.
export function FilaTriagem({
  triagens,
  profissionais,
  convenios,
  recarregar,
}: {
  triagens: Triagem[]
  profissionais: ProfissionalDistribuicao[]
  convenios: ConvenioDistribuicao[]
  recarregar: () => Promise<void>
}) {
  return (
    <Secao titulo={`Pacientes novos esperando encaminhamento (${triagens.length})`}>
      <ul className="divide-y divide-tinta-100">
        {triagens.map((t) => (
          <ItemTriagem key={t.id} triagem={t} profissionais={profissionais} convenios={convenios} recarregar={recarregar} />
        ))}
      </ul>
    </Secao>
  )
}
