import { useState, type ReactNode } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, EstadoVazio, Etiqueta, formatarData, formatarDinheiro, Secao, Tabela } from '../kit'
import { contagem } from './textos'
import type { ProfissionalMes, RespostaMes } from './tipos'

export function CartaoResumo({ rotulo, valor, detalhe }: { rotulo: string; valor: ReactNode; detalhe?: ReactNode }) {
  return (
    <div className="rounded-xl border border-tinta-200 bg-white p-4 shadow-sm">
      <p className="text-sm text-tinta-500">{rotulo}</p>
      <p className="mt-1 text-2xl font-semibold text-tinta-900">{valor}</p>
      {detalhe && <p className="mt-1 text-xs text-tinta-500">{detalhe}</p>}
    </div>
  )
}

// "3 faltas (12,5%)", or "nenhuma falta".
export function detalheFaltas(faltas: number, taxa: number): string {
  return faltas > 0 ? `${contagem(faltas, 'falta', 'faltas')} (${String(taxa).replace('.', ',')}%)` : 'nenhuma falta'
}

// "8", or "8 + 1 falta".
export const atendimentosDoProfissional = (p: ProfissionalMes) =>
  p.faltas > 0 ? `${p.sessoes} + ${contagem(p.faltas, 'falta', 'faltas')}` : String(p.sessoes)

export function ResumoMes({ dados, recarregar }: { dados: RespostaMes; recarregar: () => Promise<void> }) {
  const { total } = dados
  const [emCurso, setEmCurso] = useState<string>()
  // The month reloads inside the action: answered after the user went to another tab, it still
  // reloads what the screen shows, while this summary (gone meanwhile) hears nothing.
  const acerto = usarAcao(async (profissional_id: string, feito: boolean) => {
    await chamarApi('/financeiro/acerto', { metodo: 'POST', corpo: { profissional_id, mes: dados.mes, feito } })
    await recarregar()
  })

  const acertar = async (id: string, feito: boolean) => {
    setEmCurso(id)
    await acerto.executar(id, feito)
    setEmCurso(undefined)
  }

  if (total.sessoes + total.faltas === 0 && dados.profissionais.length === 0) {
    return (
      <EstadoVazio titulo="Nenhum atendimento realizado neste mês.">
        Quando uma sessão é marcada como realizada ou falta na agenda, ela entra aqui.
      </EstadoVazio>
    )
  }

  const colunaAcerto = (p: ProfissionalMes) => {
    const ocupado = acerto.ocupado && emCurso === p.id
    if (p.acerto) {
      return (
        <div className="flex flex-wrap items-center gap-2">
          <Etiqueta cor="verde">feito em {formatarData(p.acerto.pago_em)}</Etiqueta>
          {dados.pode_acertar && (
            <Botao variante="fantasma" pequeno className="underline" ocupado={ocupado} disabled={acerto.ocupado} onClick={() => void acertar(p.id, false)}>
              desfazer
            </Botao>
          )}
        </div>
      )
    }
    if (dados.pode_acertar && dados.mes_fechado) {
      return (
        <Botao variante="secundario" pequeno ocupado={ocupado} disabled={acerto.ocupado} onClick={() => void acertar(p.id, true)}>
          Marcar como feito
        </Botao>
      )
    }
    return <span className="text-tinta-500">{dados.mes_fechado ? 'pendente' : 'mês em andamento'}</span>
  }

  return (
    <div className="space-y-4">
      <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
        <CartaoResumo rotulo="Atendimentos" valor={total.sessoes} detalhe={detalheFaltas(total.faltas, total.taxa_faltas)} />
        <CartaoResumo rotulo="Valor dos atendimentos" valor={formatarDinheiro(total.valor)} />
        <CartaoResumo rotulo="Recebido" valor={formatarDinheiro(total.recebido)} />
        <CartaoResumo rotulo="Em aberto" valor={formatarDinheiro(total.em_aberto)} detalhe="cobranças ainda não pagas" />
      </div>

      {(dados.profissionais.length > 1 || dados.pode_acertar) && (
        <Secao titulo="Por profissional">
          {acerto.erro && (
            <Aviso tipo="erro" className="mb-3">
              {acerto.erro}
            </Aviso>
          )}
          <Tabela
            cabecalho={['Profissional', 'Atendimentos', 'Valor', 'Recebido', 'Parte da clínica', 'Parte do profissional', 'Acerto do mês']}
          >
            {dados.profissionais.map((p) => (
              <tr key={p.id}>
                <td className="px-3 py-2 font-medium text-tinta-900">{p.nome}</td>
                <td className="px-3 py-2">{atendimentosDoProfissional(p)}</td>
                <td className="px-3 py-2 whitespace-nowrap">{formatarDinheiro(p.valor)}</td>
                <td className="px-3 py-2 whitespace-nowrap">{formatarDinheiro(p.recebido)}</td>
                <td className="px-3 py-2 whitespace-nowrap">
                  {formatarDinheiro(p.parte_clinica)}
                  {p.aluguel > 0 && <div className="text-xs text-tinta-500">inclui aluguel {formatarDinheiro(p.aluguel)}</div>}
                </td>
                <td className="px-3 py-2 whitespace-nowrap">{formatarDinheiro(p.parte_profissional)}</td>
                <td className="px-3 py-2">{colunaAcerto(p)}</td>
              </tr>
            ))}
          </Tabela>
          <p className="mt-3 text-sm text-tinta-500">
            A divisão segue as regras de repasse de cada profissional (aba{' '}
            {dados.pode_acertar ? 'Repasse e convênios' : 'Minhas regras de repasse'}). Sem regra, tudo fica com o
            profissional. O acerto é o pagamento entre clínica e profissional no fim do mês: quem recebeu dos pacientes
            repassa a parte do outro.
          </p>
        </Secao>
      )}

      {dados.convenios.length > 1 && (
        <Secao titulo="Particular e convênios">
          <Tabela cabecalho={['', 'Atendimentos', 'Valor', 'Recebido']}>
            {dados.convenios.map((c) => (
              <tr key={c.nome}>
                <td className="px-3 py-2 font-medium text-tinta-900">{c.nome}</td>
                <td className="px-3 py-2">{c.sessoes + c.faltas}</td>
                <td className="px-3 py-2 whitespace-nowrap">{formatarDinheiro(c.valor)}</td>
                <td className="px-3 py-2 whitespace-nowrap">{c.nome === 'Particular' ? formatarDinheiro(c.recebido) : '—'}</td>
              </tr>
            ))}
          </Tabela>
          <p className="mt-3 text-sm text-tinta-500">
            No convênio, o valor é o que o plano paga por sessão (cadastrado em Repasse e convênios).
          </p>
        </Secao>
      )}
    </div>
  )
}
