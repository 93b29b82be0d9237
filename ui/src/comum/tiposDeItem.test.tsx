// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { Selo, tiposDeItem, type TipoDeItem } from './tiposDeItem'

afterEach(cleanup)

describe('Selo', () => {
  const BASE = 'inline-flex shrink-0 items-center rounded-full px-1.5 py-px text-[10px] font-medium ring-1'
  it.each([
    ['evolucao', 'Evolução', 'bg-marca-100 text-marca-800 ring-marca-200'],
    ['anotacao', 'Anotação', 'bg-amber-100 text-amber-900 ring-amber-200'],
    ['documento', 'Documento', 'bg-sky-100 text-sky-900 ring-sky-200'],
    ['pdf', 'PDF', 'bg-rose-100 text-rose-900 ring-rose-200'],
    ['imagem', 'Imagem', 'bg-violet-100 text-violet-900 ring-violet-200'],
  ])('%s', (tipo, nome, classe) => {
    const { container } = render(<Selo tipo={tipo as TipoDeItem} />)
    const selo = container.firstElementChild!
    expect(selo.tagName).toBe('SPAN')
    expect(selo.className).toBe(BASE + ' ' + classe)
    expect(selo.textContent).toBe(nome)
  })

  it('lists the kinds in the order of the filter', () => {
    expect(tiposDeItem.map((t) => t.tipo)).toEqual(['evolucao', 'anotacao', 'documento', 'pdf', 'imagem'])
  })
})
