// How many rows of a long list to render: a screenful at first, then a screenful more in each
// frame that follows, until every row is there. A vault's thousand patients, or a search's two
// hundred hits, then reach the screen in the time their first rows take, and the rows below the
// fold come in the next frames instead of holding back the first paint.
import { useEffect, useState } from 'react'

// More patient rows than the tallest screen shows at once.
export const LINHAS_POR_TELA = 60

// The count to render of `total` rows, `porTela` more in each frame (rows taller than a patient's
// fit fewer to a screen, and each batch rendered delays the frame that follows it). The count only
// grows, so a list read again (after a rename, say) keeps its rows and its scroll position; a
// change of `recomeco` (a new search text) starts again from a screenful.
export function usarLinhasAosPoucos(total: number, recomeco?: unknown, porTela = LINHAS_POR_TELA): number {
  const [estado, setEstado] = useState({ recomeco, quantas: porTela })
  let quantas = estado.quantas
  if (estado.recomeco !== recomeco) {
    quantas = porTela
    setEstado({ recomeco, quantas })
  }
  useEffect(() => {
    if (quantas >= total) return
    const quadro = requestAnimationFrame(() => setEstado((atual) => ({ ...atual, quantas: atual.quantas + porTela })))
    return () => cancelAnimationFrame(quadro)
  }, [quantas, total, porTela])
  return quantas
}
