import type { Vista } from '../comum/paginaPresa'

const desenhado = (elemento: HTMLElement) => getComputedStyle(elemento).visibility === 'visible'

// Calls `aoDesenhar` once `elemento` is drawn, when it can take the focus: at once, or, in a tab
// brought in front, as the tab area changes the style that shows it on a coming frame (before that
// frame is drawn). Calls `aoEsconder` instead when its tab goes behind another first. Answers what
// stops the wait, which calls neither.
export function quandoDesenhado(
  elemento: HTMLElement,
  vista: Vista | null | undefined,
  aoDesenhar: () => void,
  aoEsconder: () => void,
): () => void {
  if (desenhado(elemento)) {
    aoDesenhar()
    return () => {}
  }
  const olhar = () => {
    if (desenhado(elemento)) {
      parar()
      aoDesenhar()
    } else if (vista && !vista.mostrada()) {
      parar()
      aoEsconder()
    }
  }
  const observador = new MutationObserver(olhar)
  observador.observe(document.body, { subtree: true, attributes: true, attributeFilter: ['style', 'class'] })
  const pararDeOuvir = vista?.aoMudar(olhar)
  const parar = () => {
    observador.disconnect()
    pararDeOuvir?.()
  }
  return parar
}
