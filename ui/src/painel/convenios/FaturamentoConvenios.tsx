import { useRef, useState } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao, usarDados } from '../api/ganchos'
import { Aviso, Carregando, ErroCarregar, EstadoVazio, Secao, Tabela } from '../kit/blocos'
import { Botao } from '../kit/Botao'
import { hojeNoFuso } from '../kit/datas'
import { formatarDinheiro } from '../kit/formatos'
import { DialogoLote } from './DialogoLote'
import { agruparPendentes, atrasado, avisoAtrasados, rotuloMes, type Faturamento, type Grupo } from './faturamento'
import { SituacaoLote } from './SituacaoLote'

const celula = 'px-3 py-2 align-top'

// The finance tab that follows health-plan attendances from held to paid, batch by batch.
export function FaturamentoConvenios() {
  const { dados, erro, recarregar } = usarDados<Faturamento>('/financeiro/faturamento')
  const [aberto, setAberto] = useState<string | null>(null)
  // Counts the batches the user opened, so that a batch built before one of them does not open
  // over it.
  const aberturas = useRef(0)
  const abrir = (id: string) => {
    aberturas.current += 1
    setAberto(id)
  }
  const montar = usarAcao(async (grupo: Grupo, responsavel: boolean) => {
    const novo = await chamarApi<{ id?: string | number | null }>('/financeiro/faturamento/lotes', {
      metodo: 'POST',
      corpo: { convenio_id: grupo.convenio_id, competencia: grupo.competencia, profissional_id: responsavel ? null : grupo.profissional_id },
    })
    await recarregar()
    return novo.id === undefined || novo.id === null ? null : String(novo.id)
  })
  const montarLote = async (grupo: Grupo, responsavel: boolean) => {
    const antes = aberturas.current
    const novo = await montar.executar(grupo, responsavel)
    if (novo && aberturas.current === antes) abrir(novo)
  }

  if (erro && !dados) return <ErroCarregar erro={erro} tentar={() => void recarregar()} />
  if (!dados) return <Carregando />

  const grupos = agruparPendentes(dados.pendentes ?? [], dados.responsavel)
  const lotes = dados.lotes ?? []
  const hoje = hojeNoFuso()
  const atrasados = lotes.filter((l) => atrasado(l, hoje))

  return (
    <div className="flex flex-col gap-4">
      {erro && <ErroCarregar erro={erro} tentar={() => void recarregar()} />}
      {atrasados.length > 0 && <Aviso tipo="atencao">{avisoAtrasados(atrasados)}</Aviso>}

      <Secao titulo="Atendimentos de convênio fora de lote">
        {grupos.length === 0 ? (
          <EstadoVazio titulo="Nada pendente nos últimos 6 meses.">Atendimento realizado de paciente de convênio aparece aqui até entrar num lote.</EstadoVazio>
        ) : (
          <>
            <Tabela cabecalho={['Mês', 'Convênio', 'Profissionais', 'Atendimentos', 'Valor', '']}>
              {grupos.map((g) => (
                <tr key={`${g.competencia}|${g.convenio_id}|${dados.responsavel ? '' : g.profissional_id}`}>
                  <td className={celula}>{rotuloMes(g.competencia)}</td>
                  <td className={celula}>{g.convenio}</td>
                  <td className={celula}>{g.profissionais.join(', ')}</td>
                  <td className={celula}>{g.itens}</td>
                  <td className={celula}>{formatarDinheiro(g.valor)}</td>
                  <td className={`${celula} text-right`}>
                    <Botao pequeno disabled={montar.ocupado} onClick={() => void montarLote(g, dados.responsavel)}>
                      Montar lote
                    </Botao>
                  </td>
                </tr>
              ))}
            </Tabela>
            {montar.erro && (
              <Aviso tipo="erro" className="mt-2">
                {montar.erro}
              </Aviso>
            )}
          </>
        )}
      </Secao>

      <Secao titulo="Lotes">
        {lotes.length === 0 ? (
          <EstadoVazio titulo="Nenhum lote ainda." />
        ) : (
          <Tabela cabecalho={['Mês', 'Convênio', 'Atendimentos', 'Valor', 'Situação', '']}>
            {lotes.map((l) => (
              <tr key={l.id}>
                <td className={celula}>{rotuloMes(l.competencia)}</td>
                <td className={celula}>
                  {l.convenio}
                  {l.profissional && <p className="text-xs text-tinta-500">{l.profissional}</p>}
                </td>
                <td className={celula}>{l.itens}</td>
                <td className={celula}>
                  {formatarDinheiro(l.valor)}
                  {l.valor_pago !== null && l.valor_pago !== undefined && <p className="text-xs text-tinta-500">recebido {formatarDinheiro(l.valor_pago)}</p>}
                </td>
                <td className={celula}>
                  <SituacaoLote lote={l} />
                </td>
                <td className={`${celula} text-right`}>
                  <Botao variante="secundario" pequeno onClick={() => abrir(String(l.id))}>
                    Abrir
                  </Botao>
                </td>
              </tr>
            ))}
          </Tabela>
        )}
      </Secao>

      <DialogoLote
        id={aberto}
        aoFechar={() => {
          setAberto(null)
          void recarregar()
        }}
        aoMudar={() => void recarregar()}
      />
    </div>
  )
}
