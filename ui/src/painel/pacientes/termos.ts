// The terms of a link between patient and professional: new ones, the ones a link holds, and the
// summary line of its card.

import { diasDaSemana, rotulosModalidade } from '../kit'
import type { Termos, Vinculo } from './tipos'

export function termosNovos(): Termos {
  return {
    status: 'ativo',
    valor_sessao: null,
    recorrente_frequencia: null,
    recorrente_dia_semana: null,
    recorrente_hora: null,
    recorrente_desde: null,
    modalidade_preferida: null,
    somente_presencial: false,
    politica_remarcacao: null,
    modo_link_online: null,
    contatos: {},
    destino_lembrete: null,
    destino_cobranca: null,
    cobranca: null,
  }
}

// The terms of a link, without what only the platform writes.
export function termosDe(vinculo: Vinculo): Termos {
  const termos = termosNovos()
  for (const chave of Object.keys(termos) as (keyof Termos)[]) {
    if (vinculo[chave] !== undefined) (termos as unknown as Record<string, unknown>)[chave] = vinculo[chave]
  }
  return { ...termos, contatos: { ...(termos.contatos ?? {}) }, cobranca: termos.cobranca ? { ...termos.cobranca } : null }
}

// "1 próxima sessão", "3 próximas sessões".
export const textoSessoesFixas = (n: number) => (n === 1 ? '1 próxima sessão' : `${n} próximas sessões`)

const FREQUENCIA: Record<string, string> = {
  semanal: 'toda',
  quinzenal: 'a cada 15 dias,',
  mensal: 'uma vez por mês,',
}

export const rotulosDestinoCobranca: Record<string, string> = {
  paciente: 'o paciente',
  responsavel: 'o responsável legal',
  financeiro: 'o responsável financeiro',
  ninguem: 'ninguém',
}

// Money in reais with two decimals and a decimal comma: 150 → "150,00".
const reais = (valor: number) => valor.toFixed(2).replace('.', ',')

export function resumoAtendimento(v: Vinculo): string {
  const partes: string[] = []
  if (v.recorrente_frequencia) {
    const dia = diasDaSemana[v.recorrente_dia_semana ?? 0].toLowerCase()
    let fixa = `${FREQUENCIA[v.recorrente_frequencia]} ${dia}`
    if (v.recorrente_hora) fixa += ` às ${v.recorrente_hora}`
    if (v.status === 'ativo') fixa += ` (${textoSessoesFixas(v.sessoes_fixas_futuras ?? 0)} na agenda)`
    partes.push(fixa)
  }
  if (v.valor_sessao !== null && v.valor_sessao !== undefined) partes.push(`R$ ${reais(v.valor_sessao)} por sessão`)
  if (v.modalidade_preferida) partes.push((rotulosModalidade[v.modalidade_preferida] ?? v.modalidade_preferida).toLowerCase())
  if (v.cobranca?.modo === 'isento') partes.push('não cobrar')
  if (v.cobranca?.modo === 'mensal' && v.cobranca.valor_mensal !== null && v.cobranca.valor_mensal !== undefined) {
    partes.push(`mensalidade de R$ ${reais(v.cobranca.valor_mensal)}`)
  }
  if (v.destino_cobranca) partes.push(`cobrança vai para ${rotulosDestinoCobranca[v.destino_cobranca] ?? v.destino_cobranca}`)
  return partes.length ? partes.join(' · ') : 'Sem combinados registrados.'
}
