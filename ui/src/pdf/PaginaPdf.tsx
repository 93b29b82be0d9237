// One page of a PDF on its own canvas, at the device's resolution. The canvas takes the page's
// size at once, so the pages below keep their places, but the page is drawn only once it comes
// near the visible part of the viewer: a long PDF's first page does not wait behind the others.
import type { PDFDocumentProxy, PDFPageProxy, RenderTask } from 'pdfjs-dist'
import { useEffect, useRef, useState } from 'react'
import { ESCALA_DO_ZOOM } from './zoom'

interface Props {
  pdf: PDFDocumentProxy
  numero: number
  zoom: number
  // The viewer's scrolling area, whose visible part decides which pages are drawn.
  area: () => HTMLElement | null
}

export default function PaginaPdf({ pdf, numero, zoom, area }: Props) {
  const tela = useRef<HTMLCanvasElement>(null)
  const [pagina, setPagina] = useState<PDFPageProxy>()
  const [perto, setPerto] = useState(false)
  // The drawing on the canvas: its page and zoom, once it finished.
  const desenho = useRef<{ pagina: PDFPageProxy; zoom: number }>(undefined)

  useEffect(() => {
    let viva = true
    pdf.getPage(numero).then(
      (lida) => viva && setPagina(lida),
      () => {},
    )
    return () => {
      viva = false
    }
  }, [pdf, numero])

  // Near means within one height of the area above or below what it shows.
  useEffect(() => {
    const canvas = tela.current
    if (!canvas) return
    if (typeof IntersectionObserver === 'undefined') {
      setPerto(true)
      return
    }
    const observador = new IntersectionObserver(([entrada]) => setPerto(entrada.isIntersecting), {
      root: area(),
      rootMargin: '100% 0px',
    })
    observador.observe(canvas)
    return () => observador.disconnect()
  }, [area])

  useEffect(() => {
    const canvas = tela.current
    if (!pagina || !canvas) return
    const vista = pagina.getViewport({ scale: zoom * ESCALA_DO_ZOOM })
    canvas.style.width = Math.floor(vista.width) + 'px'
    canvas.style.height = Math.floor(vista.height) + 'px'
    if (!perto || (desenho.current?.pagina === pagina && desenho.current.zoom === zoom)) return
    desenho.current = undefined
    const razao = window.devicePixelRatio || 1
    canvas.width = Math.floor(vista.width * razao)
    canvas.height = Math.floor(vista.height * razao)
    const tarefa: RenderTask = pagina.render({
      canvas,
      viewport: vista,
      transform: razao !== 1 ? [razao, 0, 0, razao, 0, 0] : undefined,
    })
    // A failed or cancelled drawing leaves the page blank, to be drawn again when it comes near.
    tarefa.promise.then(
      () => (desenho.current = { pagina, zoom }),
      () => {},
    )
    return () => tarefa.cancel()
  }, [pagina, zoom, perto])

  return <canvas ref={tela} data-pagina={numero} className="mx-auto mb-4 block bg-white shadow" />
}
