// The weekly working hours as the editor changes them: adding a period to a day and copying one
// weekday to the others from Monday to Friday.

export type Modalidade = 'presencial' | 'online'

export interface Periodo {
  dia_semana: number
  hora_inicio: string
  hora_fim: string
  modalidade: Modalidade
}

// The editor's rows: Monday to Saturday, then Sunday.
export const ORDEM_DOS_DIAS = [1, 2, 3, 4, 5, 6, 0]

export const DIAS_UTEIS = [1, 2, 3, 4, 5]

// A new period after the day's last one, from its end to 18:00 (or to 21:00 once the day already
// reaches 18:00); on an empty day the morning, in person.
export function novoPeriodo(periodos: Periodo[], dia: number): Periodo {
  const doDia = periodos.filter((p) => p.dia_semana === dia)
  const ultimo = doDia[doDia.length - 1]
  if (!ultimo) return { dia_semana: dia, hora_inicio: '08:00', hora_fim: '12:00', modalidade: 'presencial' }
  const fim = ultimo.hora_fim < '18:00' ? '18:00' : '21:00'
  return { dia_semana: dia, hora_inicio: ultimo.hora_fim, hora_fim: fim, modalidade: ultimo.modalidade }
}

export const comNovoPeriodo = (periodos: Periodo[], dia: number) => [...periodos, novoPeriodo(periodos, dia)]

// Every other weekday from Monday to Friday gets copies of the chosen day's periods; the chosen
// day, Saturday and Sunday stay as they are.
export function copiarParaSemana(periodos: Periodo[], origem: number): Periodo[] {
  const modelo = periodos.filter((p) => p.dia_semana === origem)
  const mantidos = periodos.filter((p) => p.dia_semana === origem || !DIAS_UTEIS.includes(p.dia_semana))
  const copias = DIAS_UTEIS.filter((d) => d !== origem).flatMap((dia) => modelo.map((p) => ({ ...p, dia_semana: dia })))
  return [...mantidos, ...copias]
}
