import { Etiqueta, EstadoVazio, formatarData, formatarDinheiro, Tabela, type CorEtiqueta } from '../kit'
import { Link } from '../navegacao'
import type { RespostaMes } from './tipos'

const situacoes: Record<string, { texto: string; cor: CorEtiqueta }> = {
  paga: { texto: 'pago', cor: 'verde' },
  aberta: { texto: 'em aberto', cor: 'azul' },
  atrasada: { texto: 'atrasado', cor: 'amarelo' },
  isenta: { texto: 'isento', cor: 'cinza' },
  sem_cobranca: { texto: 'sem cobrança gerada', cor: 'cinza' },
  nao_cobrada: { texto: 'falta não cobrada', cor: 'cinza' },
  convenio: { texto: 'convênio', cor: 'azul' },
}

export const situacaoNaLista = (situacao: string) => situacoes[situacao] ?? { texto: situacao, cor: 'cinza' as const }

export const variosProfissionais = (dados: RespostaMes) => new Set(dados.linhas.map((l) => l.profissional)).size > 1

export function ListaAtendimentosMes({ dados }: { dados: RespostaMes }) {
  if (dados.linhas.length === 0) return <EstadoVazio titulo="Nenhum atendimento realizado neste mês." />
  const multi = variosProfissionais(dados)
  return (
    <Tabela cabecalho={['Data', 'Paciente', 'Atendimento', 'Valor', 'Pagamento', 'Clínica', 'Profissional']}>
      {dados.linhas.map((l) => {
        const situacao = situacaoNaLista(l.situacao)
        return (
          <tr key={l.consulta_id}>
            <td className="px-3 py-2 whitespace-nowrap">
              {l.dia.slice(8, 10)}/{l.dia.slice(5, 7)}
              <div className="text-xs text-tinta-500">{l.hora}</div>
            </td>
            <td className="px-3 py-2">
              <Link href={`/pacientes/${encodeURIComponent(l.paciente_id)}`} className="text-marca-700 hover:underline">
                {l.paciente}
              </Link>
              {multi && <div className="text-xs text-tinta-500">{l.profissional}</div>}
            </td>
            <td className="px-3 py-2">
              {l.status === 'falta' ? 'falta' : 'realizado'}
              {l.convenio && <div className="text-xs text-tinta-500">{l.convenio}</div>}
            </td>
            <td className="px-3 py-2 whitespace-nowrap">{formatarDinheiro(l.valor)}</td>
            <td className="px-3 py-2">
              <Etiqueta cor={situacao.cor} className="whitespace-nowrap">
                {situacao.texto}
              </Etiqueta>
              {l.pago_em && <div className="text-xs text-tinta-500">em {formatarData(l.pago_em)}</div>}
            </td>
            <td className="px-3 py-2 whitespace-nowrap">{formatarDinheiro(l.valor_clinica)}</td>
            <td className="px-3 py-2 whitespace-nowrap">{formatarDinheiro(l.valor_profissional)}</td>
          </tr>
        )
      })}
    </Tabela>
  )
}
