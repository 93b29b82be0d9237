// An amount in reais written in Portuguese words, as a receipt states it beside the figure.

const UNIDADES = [
  '', 'um', 'dois', 'três', 'quatro', 'cinco', 'seis', 'sete', 'oito', 'nove', 'dez', 'onze', 'doze', 'treze',
  'quatorze', 'quinze', 'dezesseis', 'dezessete', 'dezoito', 'dezenove',
]
const DEZENAS = ['', '', 'vinte', 'trinta', 'quarenta', 'cinquenta', 'sessenta', 'setenta', 'oitenta', 'noventa']
const CENTENAS = [
  '', 'cento', 'duzentos', 'trezentos', 'quatrocentos', 'quinhentos', 'seiscentos', 'setecentos', 'oitocentos',
  'novecentos',
]

// 0 to 999.
function abaixoDeMil(n: number): string {
  if (n === 0) return 'zero'
  if (n === 100) return 'cem'
  const partes: string[] = []
  if (n >= 100) partes.push(CENTENAS[Math.floor(n / 100)])
  const resto = n % 100
  if (resto > 0 && resto < 20) partes.push(UNIDADES[resto])
  else if (resto >= 20) {
    const unidade = resto % 10
    partes.push(unidade ? `${DEZENAS[Math.floor(resto / 10)]} e ${UNIDADES[unidade]}` : DEZENAS[Math.floor(resto / 10)])
  }
  return partes.join(' e ')
}

// The groups of three digits above the thousands: one million, two millions...
const ESCALAS: [string, string][] = [
  ['milhão', 'milhões'],
  ['bilhão', 'bilhões'],
  ['trilhão', 'trilhões'],
]

function grupo(valor: number, posicao: number): string {
  if (posicao === 0) return abaixoDeMil(valor)
  if (posicao === 1) return valor === 1 ? 'mil' : `${abaixoDeMil(valor)} mil`
  const [um, varios] = ESCALAS[posicao - 2]
  return `${abaixoDeMil(valor)} ${valor === 1 ? um : varios}`
}

// A whole number of reais in words (below one quadrillion). Groups are joined by a blank, except
// that the last one takes " e " when it is below one hundred or a whole number of hundreds:
// "mil e cem", "mil cento e cinquenta", "um milhão e quinhentos mil".
function inteiro(n: number): string {
  const grupos: number[] = []
  for (let resto = n; resto > 0; resto = Math.floor(resto / 1000)) grupos.push(resto % 1000)
  const presentes = grupos.map((valor, posicao) => ({ valor, posicao })).filter((g) => g.valor > 0).reverse()
  let texto = ''
  presentes.forEach(({ valor, posicao }, i) => {
    const palavras = grupo(valor, posicao)
    if (i === 0) texto = palavras
    else if (i === presentes.length - 1 && (valor < 100 || valor % 100 === 0)) texto += ` e ${palavras}`
    else texto += ` ${palavras}`
  })
  return texto
}

// A negative amount (a refund) reads "menos " and the words of its absolute value.
export function valorPorExtenso(valor: number): string {
  const centavosTotais = Math.round(Math.abs(valor) * 100)
  const sinal = valor < 0 && centavosTotais > 0 ? 'menos ' : ''
  const reais = Math.floor(centavosTotais / 100)
  const centavos = centavosTotais % 100
  const partes: string[] = []
  if (reais === 1) partes.push('um real')
  else if (reais > 1) {
    // Whole millions (and above) take "de": "um milhão de reais", but "um milhão e um reais".
    const de = reais >= 1_000_000 && reais % 1_000_000 === 0 ? ' de' : ''
    partes.push(`${inteiro(reais)}${de} reais`)
  }
  if (centavos === 1) partes.push('um centavo')
  else if (centavos > 1) partes.push(`${abaixoDeMil(centavos)} centavos`)
  return partes.length ? sinal + partes.join(' e ') : 'zero reais'
}
