// Placeholder until printing lands.
export function imprimirElemento(_elemento?: HTMLElement | null): void {
  window.print()
}
