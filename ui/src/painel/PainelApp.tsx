import NomeDoProduto from '../NomeDoProduto'

// The panel window's module, loaded only in that window. Its screens come later.
export function prepararPainel(): void {}

export function PainelApp() {
  return <NomeDoProduto />
}
