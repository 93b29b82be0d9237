// The sentences of the blocks screen that count consultations.

const contar = (n: number, um: string, varios: string) => `${n} ${n === 1 ? um : varios}`

export const consultasNoPeriodo = (n: number) => `${contar(n, 'consulta marcada', 'consultas marcadas')} nesse período:`

export interface BloqueioCriado {
  desmarcadas?: number
  afetadas?: number
}

export function mensagemBloqueioCriado({ desmarcadas = 0, afetadas = 0 }: BloqueioCriado): string {
  if (desmarcadas > 0) {
    return `Bloqueio criado e ${contar(desmarcadas, 'consulta desmarcada', 'consultas desmarcadas')}. Avise os pacientes: o aviso automático ainda não está ligado.`
  }
  if (afetadas > 0) {
    const continuam = afetadas === 1 ? 'consulta continua marcada' : 'consultas continuam marcadas'
    return `Bloqueio criado. ${afetadas} ${continuam} dentro do período.`
  }
  return 'Bloqueio criado.'
}
