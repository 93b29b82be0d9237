// How many rows of a long list to render: a screenful at first, then a batch more in each frame
// that follows, until every row is there. A vault's thousand patients, or a search's two hundred
// hits, then reach the screen in the time their first rows take, and the rows below the fold
// come in the next frames instead of holding back the first paint.
import { useEffect, useState } from 'react'

// More rows than the tallest screen shows at once.
export const PRIMEIRAS_LINHAS = 60
export const LINHAS_POR_QUADRO = 60

// The count to render of `total` rows. It only grows, so a list read again (after a rename, say)
// keeps its rows and its scroll position; a change of `recomeco` (a new search text) starts again
// from a screenful.
export function usarLinhasAosPoucos(total: number, recomeco?: unknown): number {
  const [estado, setEstado] = useState({ recomeco, quantas: PRIMEIRAS_LINHAS })
  let quantas = estado.quantas
  if (estado.recomeco !== recomeco) {
    quantas = PRIMEIRAS_LINHAS
    setEstado({ recomeco, quantas })
  }
  useEffect(() => {
    if (quantas >= total) return
    const quadro = requestAnimationFrame(() =>
      setEstado((atual) => ({ ...atual, quantas: atual.quantas + LINHAS_POR_QUADRO })),
    )
    return () => cancelAnimationFrame(quadro)
  }, [quantas, total])
  return quantas
}
