// The sentences of the blocks screen that count consultations, in the "(s)" form that fits any
// count; only the verb of the last one agrees with a single consultation.

export const consultasNoPeriodo = (n: number) => `${n} consulta(s) marcada(s) nesse período:`

export interface BloqueioCriado {
  desmarcadas?: number
  afetadas?: number
}

export function mensagemBloqueioCriado({ desmarcadas = 0, afetadas = 0 }: BloqueioCriado): string {
  if (desmarcadas > 0) {
    return `Bloqueio criado e ${desmarcadas} consulta(s) desmarcada(s). Avise os pacientes: o aviso automático ainda não está ligado.`
  }
  if (afetadas > 0) {
    const continuam = afetadas === 1 ? 'consulta continua marcada' : 'consulta(s) continuam marcadas'
    return `Bloqueio criado. ${afetadas} ${continuam} dentro do período.`
  }
  return 'Bloqueio criado.'
}
