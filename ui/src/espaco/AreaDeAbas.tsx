// The tab area: patient pages and vault documents as tabs of a dockview layout. A document is in
// a tab or in a window of its own, never in both.
import { DockviewReact, type DockviewApi, type IDockviewPanelProps } from 'dockview-react'
import { themeLight } from 'dockview'
import './AreaDeAbas.css'
import { Suspense, lazy, useContext, useEffect, useMemo, useRef, type FunctionComponent } from 'react'
import { VistaDaAba, type Vista } from '../comum/paginaPresa'
import { usarPergunta } from '../comum/pergunta'
import VisorImagem from '../documento/VisorImagem'
import { comandos, textoDoErro } from '../ponte'
import { DocumentoSalvo } from './documentoSalvo'
import PaginaPaciente from './PaginaPaciente'
import { SimboloAoLado } from './SimboloAoLado'

// The editor and pdf.js load with the first document of their kind, not with the window.
const EditorDocumento = lazy(() => import('../documento/EditorDocumento'))
const Pdf = lazy(() => import('../pdf/Pdf'))

export interface ParametrosDocumento {
  caminho: string
  tipo: 'md' | 'pdf' | 'imagem'
  aviso?: string
  // Something the user has just made: its editor takes the caret once its text is on screen.
  escreverAoAbrir?: boolean
  // The end of its opening, called by its editor then (or when its load failed), or with the tab.
  aoAbrir?: () => void
}

function AbaDocumento({ params, api }: IDockviewPanelProps<ParametrosDocumento>) {
  const salvo = useContext(DocumentoSalvo)
  const { avisar, caixa } = usarPergunta()
  const { caminho, tipo, aviso, escreverAoAbrir, aoAbrir } = params
  // The opening ends with the tab at the latest: one closed before its editor's code came, or
  // before its text, would otherwise leave every editor of the window held. A tab taken down and
  // put up again at once (React's checks in development) is still open.
  const montada = useRef(false)
  useEffect(() => {
    montada.current = true
    return () => {
      montada.current = false
      queueMicrotask(() => {
        if (!montada.current) aoAbrir?.()
      })
    }
  }, [aoAbrir])
  const separar = () => {
    comandos.abrirJanela(caminho).then(
      () => api.close(),
      (falha) => avisar(textoDoErro(falha)),
    )
  }
  if (tipo === 'imagem') return <VisorImagem caminho={caminho} />
  if (tipo === 'pdf') {
    return (
      <Suspense fallback={<p className="p-8 text-sm text-tinta-500">Abrindo o PDF…</p>}>
        <Pdf caminho={caminho} aoSepararJanela={separar} />
        {caixa}
      </Suspense>
    )
  }
  return (
    <Suspense fallback={null}>
      <EditorDocumento caminho={caminho} aviso={aviso} aoSalvar={() => salvo(caminho)} aoSepararJanela={separar}
        escreverAoAbrir={escreverAoAbrir} aoAbrir={aoAbrir} />
      {caixa}
    </Suspense>
  )
}

function AbaPaciente({ params }: IDockviewPanelProps<{ pasta: string }>) {
  return <PaginaPaciente pasta={params.pasta} />
}

export function NenhumDocumento() {
  return (
    <div className="flex h-full items-center justify-center">
      <div className="max-w-sm space-y-2 text-center text-sm text-tinta-500">
        <p className="font-medium text-tinta-700">Nenhum documento aberto</p>
        <p>Escolha um documento na lista à esquerda. Cada um abre numa aba.</p>
        <p>
          Para ver dois ao mesmo tempo, use o botão{' '}
          <b>
            <SimboloAoLado />
          </b>{' '}
          ao lado do documento ou arraste uma aba para a direita ou para baixo.
        </p>
        <p>
          Com dois monitores, use <b>Nova janela</b> na barra do documento.
        </p>
      </div>
    </div>
  )
}

// Every tab stays rendered while another is in front of it: what it holds learns from its panel
// whether it is in view.
function comVista<P extends IDockviewPanelProps>(Aba: FunctionComponent<P>): FunctionComponent<P> {
  return function AbaComVista(props: P) {
    const { api } = props
    const vista = useMemo<Vista>(
      () => ({
        mostrada: () => api.isVisible,
        aoMudar: (avisar) => {
          const ouvinte = api.onDidVisibilityChange(avisar)
          return () => ouvinte.dispose()
        },
      }),
      [api],
    )
    return (
      <VistaDaAba.Provider value={vista}>
        <Aba {...props} />
      </VistaDaAba.Provider>
    )
  }
}

const componentes = { documento: comVista(AbaDocumento), paciente: comVista(AbaPaciente) } as Record<
  string,
  FunctionComponent<IDockviewPanelProps>
>

interface Props {
  aoPronto: (api: DockviewApi) => void
  aoMudarAtiva: (id: string | undefined) => void
}

export default function AreaDeAbas({ aoPronto, aoMudarAtiva }: Props) {
  return (
    <main className="cofre-abas h-full min-w-0 flex-1">
      <DockviewReact
        components={componentes}
        watermarkComponent={NenhumDocumento}
        theme={themeLight}
        defaultRenderer="always"
        // A Shift+click or Shift+drag on a tab would otherwise float it over the other groups:
        // the document under it would keep the focus and take keys typed at text the user can no
        // longer see. Tabs are placed by dragging and splitting only.
        disableFloatingGroups
        onReady={(evento) => {
          aoPronto(evento.api)
          evento.api.onDidActivePanelChange((e) => aoMudarAtiva(e.panel?.id))
        }}
      />
    </main>
  )
}
