// A document window's root: the editor of its document, which takes the caret once its text is
// shown (a window opens for the user to write in it), or the PDF viewer for a PDF. It counts
// its own idle time for its veil, tells the main window that it is in use, takes no edits while
// the main window switches the vault folder, and saves before the window closes: the host asks
// `cofreAntesDeFechar` and waits (a bounded time) for it.

import { Suspense, lazy, useEffect } from 'react'
import { CofreEscondido, usarOcioso } from '../comum/ocioso'
import { usarAvisoDeUso } from '../comum/usoEntreJanelas'
import EditorDocumento from './EditorDocumento'
import { seguirTrocaDePasta } from './congelar'
import { descarregar } from './descarregar'

// A step of the opening, for the editor's benchmark: the window's own code is loaded.
performance.mark('cofre:código do editor')
const Pdf = lazy(() => import('../pdf/Pdf'))

declare global {
  interface Window {
    cofreAntesDeFechar?: () => Promise<void>
  }
}

const nada = () => {}

export default function JanelaDocumento({ caminho }: { caminho: string }) {
  const ocioso = usarOcioso(10)
  usarAvisoDeUso()
  useEffect(seguirTrocaDePasta, [])
  useEffect(() => {
    const antesDeFechar = () => descarregar(caminho)
    window.cofreAntesDeFechar = antesDeFechar
    return () => {
      if (window.cofreAntesDeFechar === antesDeFechar) delete window.cofreAntesDeFechar
    }
  }, [caminho])

  return (
    <div className="h-full">
      {/\.pdf$/i.test(caminho) ? (
        <Suspense fallback={<div className="p-8 text-sm text-tinta-500">Abrindo o PDF…</div>}>
          <Pdf caminho={caminho} />
        </Suspense>
      ) : (
        <EditorDocumento caminho={caminho} aoSalvar={nada} escreverAoAbrir />
      )}
      {ocioso && <CofreEscondido />}
    </div>
  )
}
