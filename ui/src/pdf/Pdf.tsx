// The PDF viewer: every page drawn one below the other, with zoom steps and a fit to the width.
// The bytes come from the core in memory and go to pdf.js, whose parsing runs in a worker served
// from the application's own files; no character maps or fonts are fetched from anywhere else.
import {
  GlobalWorkerOptions,
  PDFWorker,
  getDocument,
  type PDFDocumentLoadingTask,
  type PDFDocumentProxy,
} from 'pdfjs-dist'
import enderecoDoTrabalhador from 'pdfjs-dist/build/pdf.worker.min.mjs?url'
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react'
import { comandos, textoDoErro } from '../ponte'
import { novaOrdem } from './ordem'
import PaginaPdf from './PaginaPdf'
import { ESCALA_DO_ZOOM, proximoPasso, zoomDaLargura } from './zoom'

GlobalWorkerOptions.workerSrc = enderecoDoTrabalhador

export interface PropsPdf {
  caminho: string
  aoSepararJanela?: () => void
}

export default function Pdf({ caminho, aoSepararJanela }: PropsPdf) {
  const [pdf, setPdf] = useState<PDFDocumentProxy>()
  const [erro, setErro] = useState<string>()
  const [modo, setModo] = useState<'largura' | number>('largura')
  const [larguraDaArea, setLarguraDaArea] = useState(0)
  const [larguraDaPagina, setLarguraDaPagina] = useState(0)
  const area = useRef<HTMLDivElement>(null)

  // Started as the viewer is put on screen, not in a task after it: the worker's start is the
  // longest wait before page 1.
  useLayoutEffect(() => {
    let aberto = true
    // The viewer's own worker starts while the core reads the bytes, rather than after; it is
    // ended with the loading, once the loading has let go of it.
    const trabalhador = new PDFWorker()
    let tarefa: PDFDocumentLoadingTask | undefined
    const encerrar = () => {
      void Promise.resolve(tarefa?.destroy())
        .catch(() => {})
        .then(() => trabalhador.destroy())
    }
    comandos
      .lerPdf(caminho)
      .then((bytes) => {
        if (!aberto) return
        tarefa = getDocument({ data: new Uint8Array(bytes), enableXfa: false, worker: trabalhador })
        return tarefa.promise.then(async (documento) => {
          // Page 1's width comes with the document, so that the pages are drawn once, at the fit,
          // rather than at 100% and again a moment later.
          const largura = await documento.getPage(1).then(
            (pagina) => pagina.getViewport({ scale: ESCALA_DO_ZOOM }).width,
            () => 0,
          )
          if (!aberto) return
          setLarguraDaPagina(largura)
          setPdf(documento)
        })
      })
      .catch((falha) => {
        // A file pdf.js cannot open, or a refusal of the core, ends the worker at once.
        encerrar()
        if (aberto) setErro(textoDoErro(falha))
      })
    return () => {
      aberto = false
      encerrar()
    }
  }, [caminho])

  // A new order for each document; zoom changes later redraw every page at once.
  const ordem = useMemo(() => pdf && novaOrdem(), [pdf])

  useEffect(() => {
    const elemento = area.current
    if (!elemento) return
    const observador = new ResizeObserver(([entrada]) => setLarguraDaArea(Math.floor(entrada.contentRect.width)))
    observador.observe(elemento)
    return () => observador.disconnect()
  }, [erro])

  if (erro !== undefined) {
    return <p className="p-8 text-sm text-red-700">Não foi possível abrir o PDF: {erro}</p>
  }

  const zoom = modo === 'largura' ? zoomDaLargura(larguraDaArea, larguraDaPagina) : modo
  const paginas = pdf ? Array.from({ length: pdf.numPages }, (_, i) => i + 1) : []
  return (
    <div className="flex h-full flex-col">
      <div className="flex flex-wrap items-center gap-1 border-b border-tinta-200 bg-white px-3 py-1 text-sm">
        <span className="mr-auto text-tinta-600">{pdf ? `${pdf.numPages} página(s)` : 'Abrindo…'}</span>
        <button type="button" className="btn btn-fantasma h-8 px-2" title="Diminuir" onClick={() => setModo(proximoPasso(zoom, -1))}>
          −
        </button>
        <span className="w-12 text-center tabular-nums" data-zoom>
          {Math.round(zoom * 100)}%
        </span>
        <button type="button" className="btn btn-fantasma h-8 px-2" title="Aumentar" onClick={() => setModo(proximoPasso(zoom, 1))}>
          +
        </button>
        <button
          type="button"
          className={'btn h-8 ' + (modo === 'largura' ? 'bg-marca-50 text-marca-800' : 'btn-fantasma')}
          onClick={() => setModo('largura')}
        >
          Largura
        </button>
        {aoSepararJanela && (
          <button
            type="button"
            className="btn btn-fantasma h-8"
            title="Abrir numa janela só dele (segundo monitor)"
            onClick={aoSepararJanela}
          >
            Nova janela
          </button>
        )}
        <button
          type="button"
          className="btn btn-fantasma h-8"
          onClick={() => void comandos.mostrarNaPasta(caminho).catch(() => {})}
        >
          Mostrar na pasta
        </button>
      </div>
      <div ref={area} className="min-h-0 flex-1 overflow-auto bg-tinta-100 py-4">
        {pdf && ordem && paginas.map((n) => <PaginaPdf key={n} pdf={pdf} numero={n} zoom={zoom} ordem={ordem} />)}
      </div>
    </div>
  )
}
