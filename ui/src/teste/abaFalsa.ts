// A tab that a screen test brings behind another (`mudar(false)`) and forward again, as the tab
// area tells the editors in it.
import { act } from '@testing-library/react'
import type { Vista } from '../comum/paginaPresa'

export function abaFalsa(): Vista & { mudar: (mostrada: boolean) => void } {
  let mostrada = true
  const ouvintes = new Set<() => void>()
  return {
    mostrada: () => mostrada,
    aoMudar: (avisar: () => void) => {
      ouvintes.add(avisar)
      return () => void ouvintes.delete(avisar)
    },
    mudar: (sim: boolean) => {
      mostrada = sim
      act(() => ouvintes.forEach((avisar) => avisar()))
    },
  }
}
