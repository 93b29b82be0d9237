import type { Editor } from '@tiptap/core'
import { Selection } from '@tiptap/pm/state'
import { useEditorState } from '@tiptap/react'
import { useEffect, useRef, useState } from 'react'
import type { Perguntar } from '../comum/pergunta'
import { completarCampos, contarCampos, mesmaContagem } from './preencher'

export interface PropsBarraPreencher {
  editor: Editor
  caminho: string
  aviso?: string
  aoConfirmar: () => Promise<void>
  // Asks the editor's question (its text written first); true for yes.
  perguntar: Perguntar
}

const PERGUNTA_COM_CAMPOS = 'Ainda há campos [preencher: ...]. Tirar o destaque mesmo assim?'

// The fill-in bar above the page: asks the user to check the highlighted fields, fetches the
// platform's data again for the markers still left, and finally takes every highlight away.
export default function BarraPreencher({ editor, caminho, aviso, aoConfirmar, perguntar }: PropsBarraPreencher) {
  // Counted after every transaction; the bar is drawn again only when a count changes.
  const { destaques, faltam } = useEditorState({
    editor,
    selector: ({ editor: atual }) => contarCampos(atual.state.doc),
    equalityFn: mesmaContagem,
  })
  const [mensagem, setMensagem] = useState<string | null>(null)
  const [ocupado, setOcupado] = useState(false)
  // One fetch at a time, also for two clicks before the button is drawn disabled.
  const buscando = useRef(false)
  const ativa = useRef(true)
  useEffect(() => {
    ativa.current = true
    return () => {
      ativa.current = false
    }
  }, [])

  async function buscar() {
    if (buscando.current) return
    buscando.current = true
    setOcupado(true)
    try {
      const texto = await completarCampos(editor, caminho, aoConfirmar, () => ativa.current)
      if (texto !== null) setMensagem(texto)
    } finally {
      buscando.current = false
      if (ativa.current) setOcupado(false)
    }
  }

  async function tirarDestaque() {
    if (faltam > 0 && !(await perguntar(PERGUNTA_COM_CAMPOS))) return
    editor
      .chain()
      .focus()
      .selectAll()
      .unsetMark('highlight')
      // The cursor to the start (focus('start') would keep the whole selection when the cursor
      // already stood there before).
      .command(({ tr }) => {
        tr.setSelection(Selection.atStart(tr.doc))
        return true
      })
      .run()
    await aoConfirmar()
  }

  const nota = mensagem ?? aviso
  if (destaques === 0 && !nota) return null

  return (
    <div className="flex flex-wrap items-center gap-3 border-b border-amber-200 bg-amber-50 px-4 py-1.5 text-sm text-amber-900">
      {nota && <span>{nota}</span>}
      {faltam > 0 && (
        <button type="button" className="btn btn-secundario h-7 text-xs" disabled={ocupado} onClick={buscar}>
          {ocupado ? 'Buscando…' : 'Buscar dados do painel de novo'}
        </button>
      )}
      {destaques > 0 && (
        <>
          <span>
            Confira os campos destacados{faltam > 0 ? `; ${faltam} ainda para preencher` : ''}.
          </span>
          <button type="button" className="btn btn-secundario h-7 text-xs" onClick={tirarDestaque}>
            Conferi, tirar destaque
          </button>
        </>
      )}
    </div>
  )
}
