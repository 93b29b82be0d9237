// How the charge settings' fields are read back. Each field has its own rule: an emptied amount
// means "no amount", while the due days always hold a number.

// An amount field (the number field's own value, "150.5"): emptied, or not a number, is null.
export function lerValorOuNulo(texto: string): number | null {
  if (texto.trim() === '') return null
  const valor = Number(texto)
  return Number.isFinite(valor) ? valor : null
}

// The due days: whatever is not a number counts as 0.
export function lerDias(texto: string): number {
  const valor = Number.parseInt(texto, 10)
  return Number.isFinite(valor) ? valor : 0
}

// The receipt's document: emptied is null, anything else as typed.
export const lerDocumento = (texto: string): string | null => (texto === '' ? null : texto)
