import { useState } from 'react'
import { Etiqueta, Secao, Tabela } from '../kit/blocos'
import { Botao } from '../kit/Botao'
import { DialogoFiltrosProfissional } from './DialogoFiltrosProfissional'
import { atendimentosAceitos, faixaEtaria, type ConvenioDistribuicao, type Filtros, type ProfissionalDistribuicao } from './distribuicao'

const celula = 'px-3 py-2 align-top'

export function QuemRecebeNovos({
  profissionais,
  convenios,
  recarregar,
  salvou,
}: {
  profissionais: ProfissionalDistribuicao[]
  convenios: ConvenioDistribuicao[]
  recarregar: () => Promise<void>
  // One professional's filters as the platform took them.
  salvou: (id: string, filtros: Filtros) => void
}) {
  const [editando, setEditando] = useState<ProfissionalDistribuicao | null>(null)
  return (
    <Secao titulo="Quem recebe pacientes novos">
      <Tabela cabecalho={['Profissional', 'Recebe novos', 'Novos este mês', 'Idade', 'Particular e convênios', '']}>
        {profissionais.map((p) => (
          <tr key={p.id}>
            <td className={celula}>
              {p.nome}
              {p.especialidade && <p className="text-xs text-tinta-500">{p.especialidade}</p>}
            </td>
            <td className={celula}>{p.aceita_novos_pacientes ? <Etiqueta cor="verde">sim</Etiqueta> : <Etiqueta>pausado</Etiqueta>}</td>
            <td className={celula}>
              {p.novos_mes}
              {p.limite_novos_mes !== null && p.limite_novos_mes !== undefined && ` de ${p.limite_novos_mes}`}
            </td>
            <td className={celula}>{faixaEtaria(p)}</td>
            <td className={celula}>{atendimentosAceitos(p, convenios)}</td>
            <td className={`${celula} text-right`}>
              <Botao variante="secundario" pequeno aria-label={`Editar ${p.nome}`} onClick={() => setEditando(p)}>
                Editar
              </Botao>
            </td>
          </tr>
        ))}
      </Tabela>
      <p className="mt-2 text-xs text-tinta-500">
        “Novos este mês” conta os pacientes que passaram a ser do profissional neste mês. Quem chega ao limite sai da lista do assistente até o mês virar; aqui
        no painel você ainda pode encaminhar.
      </p>
      <DialogoFiltrosProfissional
        profissional={editando}
        convenios={convenios}
        aoFechar={() => setEditando(null)}
        aoSalvar={async (id, filtros) => {
          salvou(id, filtros)
          await recarregar()
        }}
      />
    </Secao>
  )
}
