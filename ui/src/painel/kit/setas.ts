// The arrow keys of a whole-number field, as a number input's arrows step: from `de` to `ate` by
// `passo`, counted from `de`.

export interface Setas {
  de: number
  ate: number
  passo: number
}

// The number one arrow press gives: the next step above (or below) the number, or `de` from an
// empty field, kept within the steps from `de` to `ate`; an arrow never moves the number the other
// way, so one already past an end stays where it is.
export function passar(valor: number | null, { de, ate, passo }: Setas, sentido: 1 | -1): number {
  if (valor === null) return de
  const passos = (valor - de) / passo
  const alvo = sentido === 1 ? Math.floor(passos) + 1 : Math.ceil(passos) - 1
  const ultimo = Math.floor((ate - de) / passo)
  const novo = de + Math.min(Math.max(alvo, 0), ultimo) * passo
  return sentido === 1 ? Math.max(novo, valor) : Math.min(novo, valor)
}
