// One page of a PDF on its own canvas, at the device's resolution.
import type { PDFDocumentProxy, RenderTask } from 'pdfjs-dist'
import { useEffect, useRef } from 'react'
import type { OrdemDasPaginas } from './ordem'
import { ESCALA_DO_ZOOM } from './zoom'

interface Props {
  pdf: PDFDocumentProxy
  numero: number
  zoom: number
  // Page 1 goes first; every other page takes its size once page 1 has asked for its drawing,
  // and draws once page 1's drawing has ended.
  ordem: OrdemDasPaginas
}

export default function PaginaPdf({ pdf, numero, zoom, ordem }: Props) {
  const tela = useRef<HTMLCanvasElement>(null)
  useEffect(() => {
    const primeira = numero === 1
    let viva = true
    let tarefa: RenderTask | undefined
    const desenhar = async () => {
      if (!primeira) await ordem.pedida.feito
      if (!viva) return
      const pagina = await pdf.getPage(numero)
      const canvas = tela.current
      if (!viva || !canvas) return
      const razao = window.devicePixelRatio || 1
      const vista = pagina.getViewport({ scale: zoom * ESCALA_DO_ZOOM })
      canvas.width = Math.floor(vista.width * razao)
      canvas.height = Math.floor(vista.height * razao)
      canvas.style.width = Math.floor(vista.width) + 'px'
      canvas.style.height = Math.floor(vista.height) + 'px'
      if (!primeira) await ordem.desenhada.feito
      if (!viva) return
      tarefa = pagina.render({
        canvas,
        viewport: vista,
        transform: razao !== 1 ? [razao, 0, 0, razao, 0, 0] : undefined,
      })
      if (primeira) ordem.pedida.concluir()
      await tarefa.promise
    }
    desenhar().then(
      () => primeira && viva && ordem.desenhada.concluir(),
      // A failed drawing leaves the page blank, and the others go on; a cancelled one gives way
      // to a newer drawing of the page, or the viewer is closing.
      () => {
        if (primeira && viva) {
          ordem.pedida.concluir()
          ordem.desenhada.concluir()
        }
      },
    )
    return () => {
      viva = false
      tarefa?.cancel()
    }
  }, [pdf, numero, zoom, ordem])
  return <canvas ref={tela} data-pagina={numero} className="mx-auto mb-4 block bg-white shadow" />
}
