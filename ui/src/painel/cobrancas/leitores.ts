// How the charge settings' fields are read back. Each field has its own rule: the due days always
// hold a number, an emptied document is none. (Amounts are read by the kit's amount field.)

// The due days: whatever is not a number counts as 0.
export function lerDias(texto: string): number {
  const valor = Number.parseInt(texto, 10)
  return Number.isFinite(valor) ? valor : 0
}

// The receipt's document: emptied is null, anything else as typed.
export const lerDocumento = (texto: string): string | null => (texto === '' ? null : texto)
