// Dates travel as text YYYY-MM-DD and date-times as text beginning YYYY-MM-DDTHH:MM, in the
// server's wall-clock time: nothing here converts between time zones, and day arithmetic works on
// the calendar date alone.

import { diasCurtos, diasDaSemana, mesesCurtos } from './rotulos'

export const FUSO_PADRAO = 'America/Fortaleza'

const dois = (n: number) => String(n).padStart(2, '0')

function partesNoFuso(instante: Date, fuso: string): Record<string, string> {
  const formato = new Intl.DateTimeFormat('en-CA', {
    timeZone: fuso,
    year: 'numeric',
    month: '2-digit',
    day: '2-digit',
    hour: '2-digit',
    minute: '2-digit',
    hourCycle: 'h23',
  })
  return Object.fromEntries(formato.formatToParts(instante).map((p) => [p.type, p.value]))
}

export function hojeNoFuso(fuso = FUSO_PADRAO, instante = new Date()): string {
  const p = partesNoFuso(instante, fuso)
  return `${p.year}-${p.month}-${p.day}`
}

export function agoraNoFuso(fuso = FUSO_PADRAO, instante = new Date()): string {
  const p = partesNoFuso(instante, fuso)
  return `${p.year}-${p.month}-${p.day}T${p.hour}:${p.minute}`
}

export const dataDe = (dataHora: string) => dataHora.slice(0, 10)
export const horaDe = (dataHora: string) => dataHora.slice(11, 16)

// The calendar date as a day count, through UTC so that no local clock change moves it.
function emDias(data: string): number {
  const [ano, mes, dia] = data.slice(0, 10).split('-').map(Number)
  return Date.UTC(ano, mes - 1, dia) / 86_400_000
}

function deDias(dias: number): string {
  const d = new Date(dias * 86_400_000)
  return `${String(d.getUTCFullYear()).padStart(4, '0')}-${dois(d.getUTCMonth() + 1)}-${dois(d.getUTCDate())}`
}

export const somarDias = (data: string, n: number) => deDias(emDias(data) + n)

// 0 for Sunday to 6 for Saturday.
export const diaDaSemana = (data: string) => new Date(emDias(data) * 86_400_000).getUTCDay()

// The Monday on or before the date.
export const inicioDaSemana = (data: string) => somarDias(data, -((diaDaSemana(data) + 6) % 7))

export function minutosDoDia(hora: string): number {
  const [h, m] = hora.split(':').map(Number)
  return h * 60 + m
}

export const horaDeMinutos = (minutos: number) => `${dois(Math.floor(minutos / 60))}:${dois(minutos % 60)}`

const diaMes = (data: string) => `${data.slice(8, 10)}/${data.slice(5, 7)}`

export function formatarData(data: string | null | undefined): string {
  if (!data) return ''
  return `${data.slice(8, 10)}/${data.slice(5, 7)}/${data.slice(0, 4)}`
}

export const dataCurta = (data: string) => `${diasCurtos[diaDaSemana(data)]}, ${diaMes(data)}`

export const diaEMes = (data: string) => `${Number(data.slice(8, 10))} de ${mesesCurtos[Number(data.slice(5, 7)) - 1]}`

export const dataHoraLonga = (dataHora: string) =>
  `${diasDaSemana[diaDaSemana(dataHora)].toLowerCase()}, ${diaMes(dataHora)} às ${horaDe(dataHora)}`

// Whole years from the birth date to the reference date.
export function idade(nascimento: string | null | undefined, referencia = hojeNoFuso()): number | undefined {
  if (!nascimento) return undefined
  const anos = Number(referencia.slice(0, 4)) - Number(nascimento.slice(0, 4))
  return referencia.slice(5, 10) < nascimento.slice(5, 10) ? anos - 1 : anos
}
