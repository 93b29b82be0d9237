// Months as text YYYY-MM, moved by calendar arithmetic on their first day.

import { nomesDosMeses } from '../kit'

export const mesDe = (data: string) => data.slice(0, 7)

export function somarMeses(mes: string, n: number): string {
  const [ano, numero] = mes.split('-').map(Number)
  const indice = ano * 12 + (numero - 1) + n
  const novoAno = Math.floor(indice / 12)
  return `${String(novoAno).padStart(4, '0')}-${String(indice - novoAno * 12 + 1).padStart(2, '0')}`
}

// "março de 2026"
export function nomeDoMes(mes: string): string {
  return `${nomesDosMeses[Number(mes.slice(5, 7)) - 1]} de ${mes.slice(0, 4)}`
}
