// Prints one element of the page: the element and the page's body are marked, and the print rules
// of the style sheet hide everything but the marked element. The engine lays the page out for the
// print between "beforeprint" and "afterprint", and that may start and end well after the print
// call returned (the call returns at once when the print is handed on, or only when its dialog
// has closed, and the pages are drawn afterwards), so the marks stay until "afterprint": taking
// them away any earlier lets the pages still to be drawn take the window's layout. A print that
// never starts (a dialog cancelled) leaves its marks, which only print rules read, until the next
// print takes them away.

let marcasPendentes: (() => void) | null = null

export function imprimirElemento(elemento?: HTMLElement | null): void {
  if (!elemento) return
  marcasPendentes?.()
  elemento.classList.add('imprimir-esta')
  document.body.classList.add('imprimindo')
  const limpar = () => {
    elemento.classList.remove('imprimir-esta')
    document.body.classList.remove('imprimindo')
    window.removeEventListener('afterprint', limpar)
    if (marcasPendentes === limpar) marcasPendentes = null
  }
  marcasPendentes = limpar
  window.addEventListener('afterprint', limpar)
  window.print()
}
