import { coresStatusConsulta, corDoProfissional, dataCurta, dataDe, EstadoVazio, Etiqueta, horaDe, rotulosModalidade, rotulosStatusConsulta, somarDias, type Profissional } from '../kit'
import type { Consulta } from '../consultas/tipos'
import type { DadosAgenda } from './geometria'

export interface PropsListaAgenda {
  dados: DadosAgenda
  primeiroDia: string
  ultimoDia: string
  profissionais: Profissional[]
  aoAbrir: (consulta: Consulta) => void
}

const maiuscula = (texto: string) => texto.charAt(0).toUpperCase() + texto.slice(1)

// The period's consultations day by day, in the platform's order.
export function ListaAgenda({ dados, primeiroDia, ultimoDia, profissionais, aoAbrir }: PropsListaAgenda) {
  const dias: { data: string; consultas: Consulta[] }[] = []
  for (let data = primeiroDia; data <= ultimoDia; data = somarDias(data, 1)) {
    const consultas = dados.consultas.filter((c) => dataDe(c.inicio) === data)
    if (consultas.length > 0) dias.push({ data, consultas })
  }
  if (dias.length === 0) return <EstadoVazio titulo="Nenhuma consulta nesse período." />

  return (
    <div className="flex flex-col gap-5">
      {dias.map(({ data, consultas }) => (
        <section key={data}>
          <h2 className="mb-2 text-sm font-semibold text-tinta-700">{maiuscula(dataCurta(data))}</h2>
          <ul className="divide-y divide-tinta-100 overflow-hidden rounded-xl border border-tinta-200 bg-white">
            {consultas.map((c) => {
              const profissional = profissionais.find((p) => p.id === c.profissional_id)
              return (
                <li key={c.id}>
                  <button type="button" onClick={() => aoAbrir(c)} className="flex w-full items-center gap-3 px-3 py-2.5 text-left hover:bg-tinta-50">
                    <span aria-hidden="true" className={`h-10 w-1 shrink-0 rounded-full ${corDoProfissional(profissionais, c.profissional_id).ponto}`} />
                    <span className="w-12 shrink-0 text-sm font-semibold text-tinta-900">{horaDe(c.inicio)}</span>
                    <span className="min-w-0 flex-1">
                      <span className="block truncate text-sm font-medium text-tinta-900">{c.paciente?.nome ?? 'Ocupado'}</span>
                      <span className="block truncate text-xs text-tinta-500">
                        {profissional?.nome_exibicao ?? ''} · {rotulosModalidade[c.modalidade] ?? c.modalidade}
                      </span>
                    </span>
                    <Etiqueta cor={coresStatusConsulta[c.status] ?? 'cinza'}>{rotulosStatusConsulta[c.status] ?? c.status}</Etiqueta>
                  </button>
                </li>
              )
            })}
          </ul>
        </section>
      ))}
    </div>
  )
}
