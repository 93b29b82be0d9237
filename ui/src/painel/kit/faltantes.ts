// What a screen shows for a field the platform sent null, left out or in another shape: nothing
// is made up in its place.

import { formatarData } from './datas'

// A list, or none at all when the value is not one.
export const comoLista = <T,>(valor: unknown): T[] => (Array.isArray(valor) ? (valor as T[]) : [])

// A date (or the date of a date-time) as DD/MM/YYYY, "—" when there is none.
export const dataOuTraco = (data: unknown): string => (typeof data === 'string' && data !== '' ? formatarData(data.slice(0, 10)) : '—')
