// The payment provider's authorisation page: only over https, and the window leaves for it only
// when the user still looks at the card that asked for it.

export const ENDERECO_INSEGURO = 'O endereço de conexão recebido não é seguro (https). Nada foi aberto.'

// The address the platform answered, when it is one the window may leave for.
export function enderecoDeAutorizacao(url: unknown): string {
  let endereco: URL
  try {
    endereco = new URL(String(url))
  } catch {
    throw new Error(ENDERECO_INSEGURO)
  }
  if (endereco.protocol !== 'https:') throw new Error(ENDERECO_INSEGURO)
  return endereco.href
}

// The window asks for the page as a navigation of its own: its host never lets the panel leave
// the application's pages and hands an https address to the system browser instead. (A new
// window would be blocked as a pop-up: the click that asked for it is long past once the
// platform has answered.)
export function sairParaAutorizacao(endereco: string): void {
  window.location.assign(endereco)
}
