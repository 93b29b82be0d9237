// One page of a PDF on its own canvas, at the device's resolution.
import type { PDFDocumentProxy, RenderTask } from 'pdfjs-dist'
import { useEffect, useRef } from 'react'
import { ESCALA_DO_ZOOM } from './zoom'

interface Props {
  pdf: PDFDocumentProxy
  numero: number
  zoom: number
  // The canvas is sized at once, but its drawing starts only when this has settled.
  depoisDe?: Promise<void>
  // Told when a drawing of the page has ended, drawn or failed.
  aoDesenhar?: () => void
}

export default function PaginaPdf({ pdf, numero, zoom, depoisDe, aoDesenhar }: Props) {
  const tela = useRef<HTMLCanvasElement>(null)
  useEffect(() => {
    let viva = true
    let tarefa: RenderTask | undefined
    pdf.getPage(numero).then(
      async (pagina) => {
        const canvas = tela.current
        if (!viva || !canvas) return
        const razao = window.devicePixelRatio || 1
        const vista = pagina.getViewport({ scale: zoom * ESCALA_DO_ZOOM })
        canvas.width = Math.floor(vista.width * razao)
        canvas.height = Math.floor(vista.height * razao)
        canvas.style.width = Math.floor(vista.width) + 'px'
        canvas.style.height = Math.floor(vista.height) + 'px'
        await depoisDe
        if (!viva) return
        tarefa = pagina.render({
          canvas,
          viewport: vista,
          transform: razao !== 1 ? [razao, 0, 0, razao, 0, 0] : undefined,
        })
        // A failed drawing leaves the page blank; a cancelled one gives way to a newer drawing, or
        // the viewer is closing.
        tarefa.promise.then(
          () => aoDesenhar?.(),
          () => viva && aoDesenhar?.(),
        )
      },
      () => viva && aoDesenhar?.(),
    )
    return () => {
      viva = false
      tarefa?.cancel()
    }
  }, [pdf, numero, zoom, depoisDe, aoDesenhar])
  return <canvas ref={tela} data-pagina={numero} className="mx-auto mb-4 block bg-white shadow" />
}
