// Where things sit on the agenda's time grid: pure arithmetic on minutes since midnight, so that
// the grid and its tests share one account of it.

import { dataDe, FUSO_PADRAO, horaDe, horaDeMinutos, minutosDoDia, somarDias } from '../kit'
import type { Consulta } from '../consultas/tipos'

export interface Expediente {
  profissional_id: string
  dia_semana: number
  hora_inicio: string
  hora_fim: string
}

export interface Bloqueio {
  id: string
  profissional_id: string | null
  inicio: string
  fim: string
  tipo: string
}

export interface DadosAgenda {
  fuso: string
  expediente: Expediente[]
  bloqueios: Bloqueio[]
  consultas: Consulta[]
}

// The clinic's zone as the platform sends it; a name the web view does not know would make every
// reading of the clock throw, so the default zone stands in for it.
export function fusoDaAgenda(fuso: string | null | undefined): string {
  if (!fuso) return FUSO_PADRAO
  try {
    new Intl.DateTimeFormat('en-CA', { timeZone: fuso })
    return fuso
  } catch {
    return FUSO_PADRAO
  }
}

export const PIXELS_POR_MINUTO = 1.1
export const PASSO_MINUTOS = 10
export const ALTURA_MINIMA_CONSULTA = 18
const DIA_INTEIRO = 1440

export interface Intervalo {
  inicio: number
  fim: number
}

// The minute a consultation ends on its own day's grid: midnight when it ends on a later date.
export function minutoFinal(consulta: Pick<Consulta, 'inicio' | 'fim'>): number {
  return dataDe(consulta.fim) > dataDe(consulta.inicio) ? DIA_INTEIRO : minutosDoDia(horaDe(consulta.fim))
}

// At least 08:00 to 18:00, widened to every working-hours period and every consultation of the
// data, in whole hours.
export function intervaloDaGrade(dados: Pick<DadosAgenda, 'expediente' | 'consultas'>): Intervalo {
  let inicio = 480
  let fim = 1080
  for (const e of dados.expediente) {
    inicio = Math.min(inicio, minutosDoDia(e.hora_inicio))
    fim = Math.max(fim, minutosDoDia(e.hora_fim))
  }
  for (const c of dados.consultas) {
    inicio = Math.min(inicio, minutosDoDia(horaDe(c.inicio)))
    fim = Math.max(fim, minutoFinal(c))
  }
  return {
    inicio: Math.max(0, Math.floor(inicio / 60) * 60),
    fim: Math.min(DIA_INTEIRO, Math.ceil(fim / 60) * 60),
  }
}

export const alturaDaGrade = (grade: Intervalo) => (grade.fim - grade.inicio) * PIXELS_POR_MINUTO

// Every full hour after the first, where the hour labels go.
export function horasRotuladas(grade: Intervalo): number[] {
  const horas = []
  for (let m = grade.inicio + 60; m < grade.fim; m += 60) horas.push(m)
  return horas
}

export interface Faixa {
  topo: number
  altura: number
}

export function faixaDoBloco(consulta: Pick<Consulta, 'inicio' | 'fim'>, grade: Intervalo): Faixa {
  const inicio = minutosDoDia(horaDe(consulta.inicio))
  const fim = minutoFinal(consulta)
  return {
    topo: (inicio - grade.inicio) * PIXELS_POR_MINUTO + 1,
    altura: Math.max(ALTURA_MINIMA_CONSULTA, (fim - inicio) * PIXELS_POR_MINUTO - 2),
  }
}

export function faixaDoExpediente(expediente: Expediente, grade: Intervalo): Faixa {
  const inicio = Math.max(grade.inicio, minutosDoDia(expediente.hora_inicio))
  const fim = Math.min(grade.fim, minutosDoDia(expediente.hora_fim))
  return { topo: (inicio - grade.inicio) * PIXELS_POR_MINUTO, altura: Math.max(0, fim - inicio) * PIXELS_POR_MINUTO }
}

// The part of a block drawn on `data`: from the grid's start when it began earlier, to the grid's
// end when it ends later; nothing when that part is empty or the block misses the date.
export function faixaDoBloqueio(bloqueio: Pick<Bloqueio, 'inicio' | 'fim'>, data: string, grade: Intervalo): Faixa | null {
  const diaInicio = dataDe(bloqueio.inicio)
  const diaFim = dataDe(bloqueio.fim)
  if (data < diaInicio || data > diaFim) return null
  const inicio = diaInicio < data ? grade.inicio : Math.max(grade.inicio, minutosDoDia(horaDe(bloqueio.inicio)))
  const fim = diaFim > data ? grade.fim : Math.min(grade.fim, minutosDoDia(horaDe(bloqueio.fim)))
  if (fim <= inicio) return null
  return { topo: (inicio - grade.inicio) * PIXELS_POR_MINUTO, altura: (fim - inicio) * PIXELS_POR_MINUTO }
}

// The lane of the professional at `indice` among `total` shown in a column, as CSS lengths.
export function raia(indice: number, total: number): { left: string; width: string } {
  return { left: `calc(${(indice / total) * 100}% + 2px)`, width: `calc(${100 / total}% - 4px)` }
}

// The minute under a point `y` pixels below a column's top: snapped down to 10 minutes and kept
// where a consultation of at least 10 minutes still fits on the grid.
export function minutoNoPonto(y: number, grade: Intervalo): number {
  const minuto = Math.floor((grade.inicio + y / PIXELS_POR_MINUTO) / PASSO_MINUTOS) * PASSO_MINUTOS
  return Math.min(grade.fim - PASSO_MINUTOS, Math.max(grade.inicio, minuto))
}

export const inicioNoPonto = (data: string, y: number, grade: Intervalo) => `${data}T${horaDeMinutos(minutoNoPonto(y, grade))}`

// Monday to Sunday of the week starting `segunda`; Sunday only when someone works on it or a
// consultation falls on it.
export function diasDaSemanaMostrados(segunda: string, escolhidos: string[], dados: Pick<DadosAgenda, 'expediente' | 'consultas'> | undefined): string[] {
  const dias = Array.from({ length: 7 }, (_, i) => somarDias(segunda, i))
  const domingo = dias[6]
  const trabalha = (dados?.expediente ?? []).some((e) => e.dia_semana === 0 && escolhidos.includes(e.profissional_id))
  const temConsulta = (dados?.consultas ?? []).some((c) => dataDe(c.inicio) === domingo)
  return trabalha || temConsulta ? dias : dias.slice(0, 6)
}
