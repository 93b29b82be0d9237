// The charges screen's texts that are composed from values.

import { comoLista, formatarData, hojeNoFuso, nomesDosMeses, type CorEtiqueta } from '../kit'

// "s" when the count asks for the plural (Portuguese: anything but one).
export const plural = (n: number, singular: string, varios = singular + 's') => (n === 1 ? singular : varios)

export const situacoesLembrete: Record<string, { texto: string; cor: CorEtiqueta }> = {
  pendente: { texto: 'na fila', cor: 'azul' },
  enviando: { texto: 'saindo agora', cor: 'azul' },
  enviada: { texto: 'enviada', cor: 'verde' },
  falhou: { texto: 'falhou', cor: 'vermelho' },
  cancelada: { texto: 'não saiu', cor: 'cinza' },
}

// A situation the table does not know is shown as the platform wrote it.
export const situacaoLembrete = (status: string) => situacoesLembrete[status] ?? { texto: status, cor: 'cinza' as const }

export const rotulosDestinatario: Record<string, string> = {
  paciente: 'o paciente',
  responsavel: 'o responsável legal',
  financeiro: 'o responsável financeiro',
  ninguem: 'ninguém',
}

// "março de 2026"
export const nomeDoMes = (mes: string) => `${nomesDosMeses[Number(mes.slice(5, 7)) - 1]} de ${mes.slice(0, 4)}`

// The month `n` months before the month of `data` (YYYY-MM-DD or YYYY-MM), as YYYY-MM.
export function mesAntes(data: string, n: number): string {
  const total = Number(data.slice(0, 4)) * 12 + Number(data.slice(5, 7)) - 1 - n
  return `${String(Math.floor(total / 12)).padStart(4, '0')}-${String((total % 12) + 1).padStart(2, '0')}`
}

// What a charge refers to: a monthly fee's month, or its sessions' days (none when the platform
// sent no list of them).
export function textoReferente(cobranca: { competencia: string | null; sessoes?: string[] | null }, hoje = hojeNoFuso()): string {
  const { competencia } = cobranca
  const sessoes = comoLista<string>(cobranca.sessoes)
  if (competencia) {
    const mes = nomesDosMeses[Number(competencia.slice(5, 7)) - 1]
    const ano = competencia.slice(0, 4)
    return ano === hoje.slice(0, 4) ? `mensalidade de ${mes}` : `mensalidade de ${mes} de ${ano}`
  }
  const dias = sessoes.map((s) => formatarData(s).slice(0, 5))
  if (dias.length <= 1) return `sessão de ${dias[0] ?? '—'}`
  return `sessões de ${dias.slice(0, -1).join(', ')} e ${dias[dias.length - 1]}`
}

export const textoMensalidadesGeradas = (n: number) =>
  n === 0
    ? 'Nenhuma mensalidade nova: ou já foram geradas, ou ninguém com mensalidade foi atendido nesse mês.'
    : `${n} ${n > 1 ? 'mensalidades geradas' : 'mensalidade gerada'}.`
