// One page of a PDF on its own canvas, at the device's resolution.
import type { PDFDocumentProxy, RenderTask } from 'pdfjs-dist'
import { useEffect, useRef } from 'react'
import { ESCALA_DO_ZOOM } from './zoom'

interface Props {
  pdf: PDFDocumentProxy
  numero: number
  zoom: number
}

export default function PaginaPdf({ pdf, numero, zoom }: Props) {
  const tela = useRef<HTMLCanvasElement>(null)
  useEffect(() => {
    let viva = true
    let tarefa: RenderTask | undefined
    pdf.getPage(numero).then(
      (pagina) => {
        const canvas = tela.current
        if (!viva || !canvas) return
        const razao = window.devicePixelRatio || 1
        const vista = pagina.getViewport({ scale: zoom * ESCALA_DO_ZOOM })
        canvas.width = Math.floor(vista.width * razao)
        canvas.height = Math.floor(vista.height * razao)
        canvas.style.width = Math.floor(vista.width) + 'px'
        canvas.style.height = Math.floor(vista.height) + 'px'
        tarefa = pagina.render({
          canvas,
          viewport: vista,
          transform: razao !== 1 ? [razao, 0, 0, razao, 0, 0] : undefined,
        })
        // A failed or cancelled drawing leaves the page blank.
        tarefa.promise.catch(() => {})
      },
      () => {},
    )
    return () => {
      viva = false
      tarefa?.cancel()
    }
  }, [pdf, numero, zoom])
  return <canvas ref={tela} data-pagina={numero} className="mx-auto mb-4 block bg-white shadow" />
}
