// The messaging service's chat with a number, the message already typed. The number keeps only
// its digits: a stored "(85) 99999-0000" or "+55 85..." would otherwise make an address the
// service does not open.
export function enderecoDoChat(telefone: string | null | undefined, texto: string): string {
  const digitos = (telefone ?? '').replace(/\D/g, '')
  return `https://wa.me/${digitos}?text=${encodeURIComponent(texto)}`
}
