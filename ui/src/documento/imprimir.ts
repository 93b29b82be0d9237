// Prints one element of the page: the element and the page's body are marked while the print is
// under way, and the print rules of the style sheet hide everything but the marked element.
// The marks go when the print has ended ("afterprint") or a second after the print call
// returned, whichever comes first; the engine may return from the call at once or only after
// its dialog has closed.
export function imprimirElemento(elemento?: HTMLElement | null): void {
  if (!elemento) return
  elemento.classList.add('imprimir-esta')
  document.body.classList.add('imprimindo')
  const limpar = () => {
    elemento.classList.remove('imprimir-esta')
    document.body.classList.remove('imprimindo')
    window.removeEventListener('afterprint', limpar)
  }
  window.addEventListener('afterprint', limpar)
  window.print()
  window.setTimeout(limpar, 1000)
}
