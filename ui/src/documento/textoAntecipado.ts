// A document window's text can be asked for before the editor's code is loaded: the answer then
// travels while that code is fetched and evaluated, and is there when the editor first reads.
import { escolherJanela } from '../entrada'
import { comandos } from '../ponte'

let pedido: { caminho: string; texto: Promise<unknown> } | undefined

// Asks at once, in a document window of a text only (a PDF is read by its viewer).
export function anteciparTexto(): void {
  const janela = escolherJanela(window.location.search)
  if (janela.tipo !== 'documento' || /\.pdf$/i.test(janela.caminho)) return
  pedido = { caminho: janela.caminho, texto: comandos.lerDocumento(janela.caminho) }
  // A failure is the editor's to show, when it takes the answer.
  pedido.texto.catch(() => {})
}

// The text of `caminho` asked ahead, once; afterwards, or for another path, a new read.
export function lerTexto(caminho: string): Promise<unknown> {
  const antecipado = pedido
  pedido = undefined
  return antecipado?.caminho === caminho ? antecipado.texto : comandos.lerDocumento(caminho)
}
