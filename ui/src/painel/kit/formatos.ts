// How phones, money, whole numbers, and the typed date and time fields are written and read.

export function formatarTelefone(telefone: string | null | undefined): string {
  if (!telefone) return ''
  let digitos = telefone.replace(/\D/g, '')
  // The country code goes only where it leaves a whole number behind: 55 is also a Brazilian
  // area code, whose numbers would otherwise lose their first two digits.
  if (digitos.startsWith('55') && (digitos.length === 12 || digitos.length === 13)) digitos = digitos.slice(2)
  if (digitos.length === 11) return `(${digitos.slice(0, 2)}) ${digitos.slice(2, 7)}-${digitos.slice(7)}`
  if (digitos.length === 10) return `(${digitos.slice(0, 2)}) ${digitos.slice(2, 6)}-${digitos.slice(6)}`
  return telefone
}

// What a phone field shown through `formatarTelefone` sends back: the stored text, byte for
// byte, while the field still shows it as it was shown ("+55" and all); otherwise what is typed.
export function telefoneDoCampo(texto: string, guardado: string | null | undefined): string {
  return guardado && texto === formatarTelefone(guardado) ? guardado : texto
}

const REAIS = new Intl.NumberFormat('pt-BR', { style: 'currency', currency: 'BRL' })

// "R$ 1.234,50", with the locale's no-break space after the symbol.
export function formatarDinheiro(valor: number | null | undefined): string {
  if (valor === null || valor === undefined) return ''
  return REAIS.format(valor)
}

// An amount as the user types it, read the same way whatever the system's locale: "," is the
// decimal separator; a "." separates thousands only before exactly three digits and after a
// group that does not start with 0 ("1.234,50", "1.234"; "0.500" is neither a thousand nor half
// a real); a single "." before one or two final digits with no "," is a decimal point ("12.5",
// "150.50"). A leading "-" makes it negative; ",5" is half a real. null for an empty text,
// undefined for anything else ("1.2.3", "12,", "R$ 10"), which the caller must refuse rather
// than guess at.
function partesDoValor(texto: string): { negativo: boolean; inteiros: string; decimais: string } | null | undefined {
  const limpo = texto.trim()
  if (limpo === '') return null
  const achado =
    /^(-?)(\d+|[1-9]\d{0,2}(?:\.\d{3})+|(?=,))(?:,(\d+))?$/.exec(limpo) ?? /^(-?)(\d+)\.(\d{1,2})$/.exec(limpo)
  if (!achado) return undefined
  const [, sinal, inteiros, decimais] = achado
  return { negativo: sinal === '-', inteiros: inteiros.replace(/\./g, '') || '0', decimais: decimais ?? '' }
}

// The most digits an amount may have, counted from its first non-zero digit to its last non-zero
// decimal: a JSON number is read back as a double, which keeps every decimal of up to 15 such
// digits exactly as written. More would be sent as another amount ("10000000000000001" would go
// as 10000000000000000), and no reader guesses at which.
export const ALGARISMOS_DE_UM_VALOR = 15

const algarismos = (inteiros: string, decimais: string) => (inteiros + decimais.replace(/0+$/, '')).replace(/^0+/, '').length

// Whether a text written as an amount has more digits than an amount can be sent with; the
// readers below refuse it, and a field says why.
export function algarismosDemais(texto: string): boolean {
  const partes = partesDoValor(texto)
  return !!partes && algarismos(partes.inteiros, partes.decimais) > ALGARISMOS_DE_UM_VALOR
}

// An amount typed with at most two decimals: a third one is no amount in reais ("150,555").
export function lerValor(texto: string): number | null | undefined {
  const partes = partesDoValor(texto)
  if (!partes || partes.decimais.length > 2) return partes === null ? null : undefined
  if (algarismos(partes.inteiros, partes.decimais) > ALGARISMOS_DE_UM_VALOR) return undefined
  const valor = Number(`${partes.inteiros}.${partes.decimais || '0'}`)
  return partes.negativo ? -valor : valor
}

// An amount typed with any number of decimals, rounded half up to the cent on the digits as typed
// ("150,555" is 150.56, which reading 150.555 as a number first would round down). The amount so
// rounded is what must fit in the digits an amount is sent with.
export function lerValorAoCentavo(texto: string): number | null | undefined {
  const partes = partesDoValor(texto)
  if (!partes) return partes
  const { negativo, inteiros, decimais } = partes
  const centavos = BigInt(inteiros + decimais.slice(0, 2).padEnd(2, '0')) + (decimais[2] >= '5' ? 1n : 0n)
  const redondo = centavos.toString().padStart(3, '0')
  const [reais, centavo] = [redondo.slice(0, -2), redondo.slice(-2)]
  if (algarismos(reais, centavo) > ALGARISMOS_DE_UM_VALOR) return undefined
  const valor = Number(`${reais}.${centavo}`)
  return negativo && valor !== 0 ? -valor : valor
}

// A number as an amount field shows it: decimal comma, no thousands separator (87.5 → "87,5").
export const mostrarValor = (valor: number | null | undefined) =>
  valor === null || valor === undefined ? '' : String(valor).replace('.', ',')

// A whole number typed in digits: null when empty; undefined for any other character, and for a
// number past the largest whole number a double holds exactly (Number.MAX_SAFE_INTEGER): a JSON
// number is read back as a double, so 9007199254740993 would go out as 9007199254740992, and 400
// digits as Infinity, which JSON writes as null.
export function lerInteiro(texto: string): number | null | undefined {
  const limpo = texto.trim()
  if (limpo === '') return null
  const numero = /^\d+$/.test(limpo) ? Number(limpo) : undefined
  return numero !== undefined && Number.isSafeInteger(numero) ? numero : undefined
}

// Digits only, at most 8, with "/" after the day and after the month once more digits follow.
export function mascararData(texto: string): string {
  const d = texto.replace(/\D/g, '').slice(0, 8)
  if (d.length <= 2) return d
  if (d.length <= 4) return `${d.slice(0, 2)}/${d.slice(2)}`
  return `${d.slice(0, 2)}/${d.slice(2, 4)}/${d.slice(4)}`
}

// DD/MM/YYYY of a day that exists, as YYYY-MM-DD; null for anything else.
export function lerData(texto: string): string | null {
  const achado = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(texto)
  if (!achado) return null
  const [, dia, mes, ano] = achado
  const data = new Date(Date.UTC(Number(ano), Number(mes) - 1, Number(dia)))
  const existe =
    data.getUTCFullYear() === Number(ano) && data.getUTCMonth() === Number(mes) - 1 && data.getUTCDate() === Number(dia)
  return existe && Number(ano) >= 1 ? `${ano}-${mes}-${dia}` : null
}

// YYYY-MM-DD as DD/MM/YYYY; "" for no date.
export function mostrarData(data: string | null | undefined): string {
  if (!data) return ''
  return `${data.slice(8, 10)}/${data.slice(5, 7)}/${data.slice(0, 4)}`
}

// Digits only, at most 4, with ":" after the hours once more digits follow.
export function mascararHora(texto: string): string {
  const d = texto.replace(/\D/g, '').slice(0, 4)
  return d.length <= 2 ? d : `${d.slice(0, 2)}:${d.slice(2)}`
}

export function horaValida(texto: string): boolean {
  const achado = /^(\d{2}):(\d{2})$/.exec(texto)
  return achado !== null && Number(achado[1]) < 24 && Number(achado[2]) < 60
}

// A short time completed from its digits when the field is left: 9 → 09:00, 14 → 14:00,
// 930 → 09:30; four digits stay as typed.
export function completarHora(texto: string): string {
  const d = texto.replace(/\D/g, '')
  if (d.length === 1) return `0${d}:00`
  if (d.length === 2) return `${d}:00`
  if (d.length === 3) return `0${d[0]}:${d.slice(1)}`
  return texto
}

// A document number laid out from its digits only, so a value stored with punctuation is not
// punctuated twice; a separator goes only where digits follow it.
function dispor(documento: string | null | undefined, separadores: [number, string][]): string {
  const digitos = (documento ?? '').replace(/\D/g, '')
  let texto = ''
  let inicio = 0
  for (const [fim, separador] of separadores) {
    if (digitos.length <= fim) break
    texto += digitos.slice(inicio, fim) + separador
    inicio = fim
  }
  return texto + digitos.slice(inicio)
}

// ddd.ddd.ddd-dd
export const formatarCpf = (cpf: string | null | undefined) =>
  dispor(cpf, [[3, '.'], [6, '.'], [9, '-']])

// dd.ddd.ddd/dddd-dd
export const formatarCnpj = (cnpj: string | null | undefined) =>
  dispor(cnpj, [[2, '.'], [5, '.'], [8, '/'], [12, '-']])

// Two CPF or CNPJ texts name the same document when their digits agree.
export const mesmoDocumento = (a: string | null | undefined, b: string | null | undefined) =>
  (a ?? '').replace(/\D/g, '') === (b ?? '').replace(/\D/g, '')
