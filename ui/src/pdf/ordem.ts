// The order in which a document's pages start: page 1 first, so that the page the user sees first
// does not wait behind the others, neither in the worker nor in the window's drawing.

export interface Passo {
  feito: Promise<void>
  concluir: () => void
}

function passo(): Passo {
  let concluir!: () => void
  const feito = new Promise<void>((resolver) => (concluir = resolver))
  return { feito, concluir }
}

export interface OrdemDasPaginas {
  // Page 1 has asked the worker for its drawing: the other pages may ask for their sizes.
  pedida: Passo
  // Page 1's drawing has ended, drawn or failed: the other pages may draw.
  desenhada: Passo
}

export const novaOrdem = (): OrdemDasPaginas => ({ pedida: passo(), desenhada: passo() })
