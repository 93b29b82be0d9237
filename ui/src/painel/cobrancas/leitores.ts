// How the charge settings' document field is read back: emptied is none. (Amounts and the due
// days are read by the kit's fields.)

// The receipt's document: emptied is null, anything else as typed.
export const lerDocumento = (texto: string): string | null => (texto === '' ? null : texto)
