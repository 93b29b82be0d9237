// First: the main window's state, or a document window's text, is asked for while the rest is evaluated.
import './antecipar'
import { StrictMode, Suspense, lazy } from 'react'
import { createRoot } from 'react-dom/client'
import './estilo.css'
import AppCofre from './AppCofre'
import { detalheDoErro, escolherJanela, mostrarFalha } from './entrada'

// A step of the opening of a window, for the benchmarks: the entry's code is loaded.
performance.mark('cofre:código de entrada')

window.addEventListener('error', (evento) => {
  mostrarFalha(detalheDoErro(evento.error, evento.message))
})
window.addEventListener('unhandledrejection', (evento) => {
  mostrarFalha(detalheDoErro(evento.reason, evento.reason))
})

// The panel's module is loaded only in the panel window; its set-up runs once, before its root
// is first rendered.
const Painel = lazy(async () => {
  const modulo = await import('./painel/PainelApp')
  modulo.prepararPainel()
  return { default: modulo.PainelApp }
})

// A document window's editor is not the main window's business.
const JanelaDocumento = lazy(() => import('./documento/JanelaDocumento'))

const janela = escolherJanela(window.location.search)
createRoot(document.getElementById('raiz')!).render(
  <StrictMode>
    {janela.tipo === 'painel' ? (
      <Suspense fallback={null}>
        <Painel />
      </Suspense>
    ) : janela.tipo === 'documento' ? (
      <Suspense fallback={null}>
        <JanelaDocumento caminho={janela.caminho} />
      </Suspense>
    ) : (
      <AppCofre />
    )}
  </StrictMode>,
)
