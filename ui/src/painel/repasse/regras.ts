// The split rules' data, how each kind reads, and how numbers typed on this tab are read.

import { formatarDinheiro } from '../kit/formatos'

export interface Regra {
  id: string
  profissional: string
  convenio: string | null
  tipo: string
  valor: number
  vigencia_inicio: string
  vigencia_fim: string | null
}

export interface ConvenioCadastrado {
  id: string
  nome: string
  valor_pago_sessao: number | null
}

export interface RespostaRegras {
  regras: Regra[]
  pode_editar: boolean
  convenios: ConvenioCadastrado[]
}

export const ALUGUEL = 'aluguel_sala_mensal'

export const tiposDeRegra = [
  { valor: 'percentual', texto: 'Percentual da clínica', rotulo: 'Clínica fica com (%)' },
  { valor: 'valor_fixo_sessao', texto: 'Valor fixo por atendimento', rotulo: 'Clínica fica com (R$ por atendimento)' },
  { valor: ALUGUEL, texto: 'Aluguel de sala por mês', rotulo: 'Aluguel (R$ por mês)' },
]

export function descricaoDaRegra(tipo: string, valor: number): string {
  if (tipo === 'percentual') return `clínica fica com ${String(valor).replace('.', ',')}% de cada atendimento`
  if (tipo === 'valor_fixo_sessao') return `clínica fica com ${formatarDinheiro(valor)} por atendimento`
  if (tipo === ALUGUEL) return `aluguel de sala de ${formatarDinheiro(valor)} por mês (o resto é do profissional)`
  return tipo
}
