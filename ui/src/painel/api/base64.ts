// Standard base64 with padding, the form in which bytes cross the bridge (relayed bodies, files to
// save). The bytes become a text of one character per byte in slices, so that a large body never
// spreads its bytes as the arguments of one call.

const FATIA = 32 * 1024

export function paraBase64(bytes: Uint8Array): string {
  const fatias: string[] = []
  for (let inicio = 0; inicio < bytes.length; inicio += FATIA) {
    fatias.push(String.fromCharCode(...bytes.subarray(inicio, inicio + FATIA)))
  }
  return btoa(fatias.join(''))
}

export function deBase64(texto: string): Uint8Array<ArrayBuffer> {
  const binario = atob(texto)
  const bytes = new Uint8Array(binario.length)
  for (let i = 0; i < binario.length; i++) bytes[i] = binario.charCodeAt(i)
  return bytes
}
