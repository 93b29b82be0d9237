// The editor of one Markdown document of the vault: it reads the text once, shows it on the page
// sheet and writes it back one second after the last change, on Ctrl+S, before printing, before
// moving to a window of its own, after a version is restored, and once more when it closes.

import type { Editor } from '@tiptap/core'
import type { Selection, Transaction } from '@tiptap/pm/state'
import { EditorContent, useEditor } from '@tiptap/react'
import { useCallback, useContext, useEffect, useRef, useState } from 'react'
import { VistaDaAba, registrarEditavel, tomarCursorAoAbrir, type Editavel } from '../comum/paginaPresa'
import { usarPergunta } from '../comum/pergunta'
import { comandos, textoDoErro } from '../ponte'
import { salvarAntesDeTrancar } from '../trancar'
import BarraFormatacao from './BarraFormatacao'
import BarraPreencher from './BarraPreencher'
import BotaoDaBarra from './BotaoDaBarra'
import { registrarCongelavel } from './congelar'
import { registrarEditor } from './descarregar'
import DialogoSalvarModelo from './DialogoSalvarModelo'
import {
  arquivosDeImagem,
  enviarImagem,
  fonteDoAnexo,
  imagemColadaDaWeb,
  pastaDoCaminho,
  pastaDosAnexos,
  redesenharImagem,
} from './imagens'
import { registrarReceptor } from './imagensDeFora'
import { imprimirElemento } from './imprimir'
import { ondeEscrever } from './ondeEscrever'
import { quandoDesenhado } from './quandoDesenhado'
import { recusarEdicoes } from './recusarEdicoes'
import { lerTexto } from './textoAntecipado'
import { SEM_MUDANCA, extensoesDoEditor, markdownDoEditor, porMarkdown } from './markdown'

export interface PropsEditorDocumento {
  caminho: string
  aviso?: string
  aoSalvar: () => void
  aoSepararJanela?: () => void
  // Opened for the user to write in at once (a document just made for them, a document window):
  // once its text is shown it takes the caret where the user writes next.
  escreverAoAbrir?: boolean
  // Called once, when the text is shown (and the caret taken) or its load failed: the end of the
  // opening that made it.
  aoAbrir?: () => void
}

export interface EntradaVersao {
  id: string
  quando: string
}

type StatusSalvar =
  | { tipo: 'salvo'; quando: Date }
  | { tipo: 'salvando' }
  | { tipo: 'pendente' }
  | { tipo: 'erro'; msg: string }

// One object for every change, so that a keystroke after the first draws nothing again.
const PENDENTE: StatusSalvar = { tipo: 'pendente' }

const ESPERA_MS = 1000
const VERSOES_OFERECIDAS = 12

// The proposed name of a template made of this document: the file name less ".md" and less a
// leading date.
function tituloDoModelo(caminho: string): string {
  const nome = caminho.slice(caminho.lastIndexOf('/') + 1)
  return nome.replace(/\.md$/, '').replace(/^\d{4}-\d{2}-\d{2}\s+/, '')
}

function hora(quando: Date): string {
  return quando.toLocaleTimeString('pt-BR', { hour: '2-digit', minute: '2-digit' })
}

export default function EditorDocumento({
  caminho,
  aviso,
  aoSalvar,
  aoSepararJanela,
  escreverAoAbrir = false,
  aoAbrir,
}: PropsEditorDocumento) {
  const modelo = caminho.startsWith('Modelos/')
  const [status, setStatus] = useState<StatusSalvar>(() => ({ tipo: 'salvo', quando: new Date() }))
  const [erroCarga, setErroCarga] = useState<string>()
  const [versoes, setVersoes] = useState<EntradaVersao[] | null>(null)
  // While the save-as-template dialog is open: what ends its button's action as it closes.
  const [fimDoDialogo, setFimDoDialogo] = useState<(() => void) | null>(null)
  const [parado, setParado] = useState(false) // frozen while the vault folder is being switched
  const area = useRef<HTMLDivElement>(null)

  // What the timer, Ctrl+S and the closing save use: always the current values.
  const atual = useRef({ caminho, aoSalvar, modelo })
  atual.current = { caminho, aoSalvar, modelo }
  const vivo = useRef(true)
  const carregando = useRef(true)
  const relogio = useRef<ReturnType<typeof setTimeout> | undefined>(undefined)
  const mudou = useRef(false) // changed at least once since the load: the closing save is due
  const lido = useRef('') // the text as it was read
  const pendente = useRef(false) // a change not yet in any save that succeeded or is under way
  const desarmado = useRef(false) // `descarregar` has run: no closing save until the next change
  const emVoo = useRef<Promise<void>>(Promise.resolve())
  // A version was restored and no save of it has succeeded yet: the text on disk is still owed a
  // version, however recent the newest one.
  const versaoDevida = useRef(false)
  const congelado = useRef(false) // the vault folder is being switched: no edits
  const preso = useRef(false) // a box is open over the window's page, or the tab is behind another: no edits
  const cursorAntesDaCaixa = useRef<Selection | null>(null)
  const selado = useRef(false) // frozen, and what was pending is written: no save is sent any more
  const vezDoCongelamento = useRef(0)
  const editorRef = useRef<Editor | null>(null)
  const editavel = useRef<Editavel | null>(null) // this editor as the window's page knows it
  const escrever = useRef(escreverAoAbrir) // read once, as the text is shown
  const abertura = useRef(aoAbrir) // called once
  const terminarAbertura = useCallback(() => {
    const terminar = abertura.current
    abertura.current = undefined
    terminar?.()
  }, [])
  const mostrar = useCallback((novo: StatusSalvar) => {
    if (vivo.current) setStatus(novo)
  }, [])
  // The text takes the user's edits unless the folder is being switched, a box is open or the tab
  // is behind another.
  const ajustarEdicao = useCallback(() => {
    const ed = editorRef.current
    if (ed && !ed.isDestroyed) ed.setEditable(!congelado.current && !preso.current)
  }, [])

  const salvarAgora = useCallback(async (): Promise<void> => {
    const editor = editorRef.current
    if (selado.current || carregando.current || !editor || editor.isDestroyed) return
    clearTimeout(relogio.current)
    mostrar({ tipo: 'salvando' })
    // Never changed since it was read: the text read, byte for byte (its line ends, its last line
    // break or blank lines, shapes the editor would write in its own form), so the core writes
    // nothing.
    const conteudo = mudou.current ? markdownDoEditor(editor) : lido.current
    pendente.current = false
    const { caminho: destino, aoSalvar: depois } = atual.current
    const guardarVersao = versaoDevida.current
    const salvando = comandos.salvarDocumento(destino, conteudo, { guardarVersao }).then(
      () => {
        if (guardarVersao) versaoDevida.current = false
        mostrar({ tipo: 'salvo', quando: new Date() })
        depois()
      },
      (falha: unknown) => {
        pendente.current = true
        mostrar({ tipo: 'erro', msg: textoDoErro(falha) })
      },
    )
    emVoo.current = Promise.all([emVoo.current, salvando]).then(() => {})
    await salvando
  }, [mostrar])

  const falhou = useCallback((falha: unknown) => mostrar({ tipo: 'erro', msg: textoDoErro(falha) }), [mostrar])

  const inserirCaminhos = useCallback((caminhos: string[]) => {
    const editor = editorRef.current
    if (!editor || editor.isDestroyed) return
    for (const guardado of caminhos) {
      const nome = guardado.slice(guardado.lastIndexOf('/') + 1)
      editor.chain().focus().setImage({ src: fonteDoAnexo(nome), alt: '' }).run()
    }
  }, [])

  const inserirImagens = useCallback(
    async (origem: 'escolher' | File[]) => {
      if (congelado.current) return
      const destino = pastaDosAnexos(atual.current.caminho)
      try {
        const caminhos =
          origem === 'escolher'
            ? ((await comandos.importarImagens(destino)) as string[])
            : await Promise.all(origem.map((arquivo) => enviarImagem(arquivo, destino)))
        inserirCaminhos(caminhos)
      } catch (falha) {
        falhou(falha)
      }
    },
    [inserirCaminhos, falhou],
  )

  // The editor's options are made once: its handlers reach the current operations through `acoes`.
  const acoes = useRef({ inserirImagens, salvarAgora, mostrar })
  acoes.current = { inserirImagens, salvarAgora, mostrar }
  const [opcoes] = useState(() => ({
    extensions: [
      ...extensoesDoEditor(() => pastaDoCaminho(atual.current.caminho)),
      // The text of a frozen editor is still loaded into it: loading is no edit.
      recusarEdicoes(() => congelado.current && !carregando.current),
    ],
    content: '',
    editorProps: {
      attributes: { spellcheck: 'true', lang: 'pt-BR' },
      handlePaste: (_view: unknown, evento: ClipboardEvent) => {
        if (atual.current.modelo) return false
        const arquivos = arquivosDeImagem(evento.clipboardData)
        if (arquivos.length > 0) {
          void acoes.current.inserirImagens(arquivos)
          return true
        }
        const daWeb = imagemColadaDaWeb(evento.clipboardData?.getData('text/html') ?? '')
        if (daWeb === null) return false
        void redesenharImagem(daWeb).then((arquivo) => arquivo && acoes.current.inserirImagens([arquivo]))
        return true
      },
      handleDrop: (_view: unknown, evento: DragEvent) => {
        if (atual.current.modelo) return false
        const arquivos = arquivosDeImagem(evento.dataTransfer)
        if (arquivos.length === 0) return false
        evento.preventDefault()
        void acoes.current.inserirImagens(arquivos)
        return true
      },
    },
    onTransaction: ({ transaction }: { transaction: Transaction }) => {
      // A refused change is still announced: it changed nothing.
      if (!transaction.docChanged || transaction.getMeta(SEM_MUDANCA) || carregando.current || congelado.current) return
      mudou.current = true
      pendente.current = true
      desarmado.current = false
      acoes.current.mostrar(PENDENTE)
      clearTimeout(relogio.current)
      relogio.current = setTimeout(() => void acoes.current.salvarAgora(), ESPERA_MS)
    },
  }))
  const editor = useEditor(opcoes, [])
  editorRef.current = editor

  // Once the text is on screen: an editor opened for the user to write in at once takes the caret
  // where they write next (a tab brought in front takes the focus only once it is drawn), and the
  // opening that made it ends, also when its tab went behind another first.
  const esperaPelaTela = useRef<() => void>(() => {}) // stops the wait
  const escreverJa = useCallback(() => {
    const registro = editavel.current
    const elemento = area.current
    if (!escrever.current || !registro || !elemento) return terminarAbertura()
    esperaPelaTela.current = quandoDesenhado(
      elemento,
      registro.vista,
      () => {
        const ed = editorRef.current
        if (vivo.current && ed && !ed.isDestroyed && !congelado.current) {
          ed.view.dispatch(ed.state.tr.setSelection(ondeEscrever(ed.state.doc)).scrollIntoView())
          tomarCursorAoAbrir(registro)
        }
        terminarAbertura()
      },
      terminarAbertura,
    )
  }, [terminarAbertura])
  useEffect(() => () => esperaPelaTela.current(), [])

  // The text is read once per editor instance; a reply after the editor closed is dropped.
  const carregadoEm = useRef<Editor | null>(null)
  useEffect(() => {
    if (!editor || carregadoEm.current === editor) return
    carregadoEm.current = editor
    lerTexto(atual.current.caminho).then(
      (texto) => {
        if (!vivo.current || editor.isDestroyed) return
        // Steps of the opening, for the editor's benchmark.
        performance.mark('cofre:texto lido')
        lido.current = texto as string
        porMarkdown(editor, lido.current)
        performance.mark('cofre:texto no editor')
        setErroCarga(undefined)
        setStatus({ tipo: 'salvo', quando: new Date() })
        setVersoes(null)
        carregando.current = false
        escreverJa()
      },
      (falha: unknown) => {
        if (vivo.current) setErroCarga(textoDoErro(falha))
        terminarAbertura()
      },
    )
  }, [editor, escreverJa, terminarAbertura])

  // Saves the pending change (or waits for the save under way) and disarms the closing save.
  const descarregarEste = useCallback(async () => {
    if (pendente.current) await salvarAgora()
    else await emVoo.current
    desarmado.current = true
  }, [salvarAgora])

  // Frozen: no key, paste or button changes the text, and once the pending change is written no
  // save leaves this editor (the closing save included), until it is given back its edits.
  const congelarEste = useCallback(async () => {
    const vez = ++vezDoCongelamento.current
    congelado.current = true
    ajustarEdicao()
    if (vivo.current) setParado(true)
    await descarregarEste()
    if (vez === vezDoCongelamento.current) selado.current = true
  }, [descarregarEste, ajustarEdicao])
  const descongelarEste = useCallback(() => {
    ++vezDoCongelamento.current
    congelado.current = false
    selado.current = false
    ajustarEdicao()
    if (vivo.current) setParado(false)
  }, [ajustarEdicao])
  useEffect(() => {
    if (congelado.current || preso.current) ajustarEdicao()
  }, [editor, ajustarEdicao])

  const vista = useContext(VistaDaAba)
  useEffect(() => {
    vivo.current = true
    const soltarCongelamento = registrarCongelavel({ congelar: congelarEste, descongelar: descongelarEste })
    const soltarRegistro = registrarEditor(caminho, descarregarEste)
    const soltarTranca = salvarAntesDeTrancar(descarregarEste)
    const registro: Editavel = {
      elemento: () => area.current,
      vista,
      // The caret is kept while held: the page's selection may move meanwhile (a click on a box's
      // layer, the selection taken out of a tab behind), and the view follows it even when it
      // takes no edits.
      prender: (sim) => {
        preso.current = sim
        const ed = editorRef.current
        if (!ed || ed.isDestroyed) return
        const cursor = cursorAntesDaCaixa.current
        cursorAntesDaCaixa.current = sim ? ed.state.selection : null
        ajustarEdicao()
        // Put back, unless the text itself changed meanwhile.
        if (!sim && cursor && cursor.$anchor.doc === ed.state.doc && !cursor.eq(ed.state.selection)) {
          ed.view.dispatch(ed.state.tr.setSelection(cursor))
        }
      },
      // The view puts its own selection back into the page as it takes the focus. It is in the page
      // as soon as the editor is shown, a task before the editor counts itself initialized: a text
      // read ahead may be shown, and take the caret, sooner.
      focar: () => {
        const ed = editorRef.current
        if (ed && !ed.isDestroyed && ed.view.dom.isConnected) ed.view.focus()
      },
    }
    editavel.current = registro
    const soltarEdicao = registrarEditavel(registro)
    // Images another program hands over come through the host, to this editor only while it
    // would take them from a paste or a drop of its own.
    const soltarReceptor = registrarReceptor({
      elemento: () => area.current,
      destino: () => {
        const recusa = atual.current.modelo || carregando.current || congelado.current || preso.current
        return recusa ? null : pastaDosAnexos(atual.current.caminho)
      },
      receber: inserirCaminhos,
      falhar: falhou,
    })
    const teclas = (evento: KeyboardEvent) => {
      if (!(evento.ctrlKey || evento.metaKey) || evento.key.toLowerCase() !== 's') return
      evento.preventDefault()
      void salvarAgora()
    }
    window.addEventListener('keydown', teclas)
    return () => {
      window.removeEventListener('keydown', teclas)
      soltarCongelamento()
      soltarRegistro()
      soltarTranca()
      soltarEdicao()
      if (editavel.current === registro) editavel.current = null
      soltarReceptor()
      vivo.current = false
      clearTimeout(relogio.current)
      // The closing save, with the text of this moment; its outcome has no place to be shown.
      if (mudou.current && !desarmado.current) void salvarAgora()
    }
  }, [caminho, vista, descarregarEste, salvarAgora, congelarEste, descongelarEste, ajustarEdicao, inserirCaminhos, falhou])

  async function alternarVersoes() {
    if (versoes) return setVersoes(null)
    try {
      setVersoes((await comandos.versoes(atual.current.caminho)) as EntradaVersao[])
    } catch (falha) {
      falhou(falha)
    }
  }

  // Every question of this editor: what was typed is written first, and its save answered (or the
  // save under way), so that the text the question is about is the one on disk.
  const { perguntar, caixa: caixaDaPergunta } = usarPergunta()
  const perguntarComTextoSalvo = useCallback(
    async (texto: string) => {
      if (pendente.current) await salvarAgora()
      else await emVoo.current
      return perguntar(texto)
    },
    [perguntar, salvarAgora],
  )

  // The text of now is first written, then kept as a version by the save of the restored text,
  // however recent the newest version: the confirmation promises it.
  async function voltarParaVersao(versao: EntradaVersao) {
    const pergunta = `Voltar o documento para a versão de ${versao.quando}? O texto de agora fica guardado no histórico.`
    if (!(await perguntarComTextoSalvo(pergunta))) return
    // What changed while it asked (an image whose upload ended), or what a failed save left, is
    // written now; a save under way is waited for. When that save fails, the text and the strip
    // stay, and the status says why.
    if (pendente.current) await salvarAgora()
    else await emVoo.current
    if (pendente.current) return
    let texto: string
    try {
      texto = (await comandos.lerVersao(atual.current.caminho, versao.id)) as string
    } catch (falha) {
      return falhou(falha)
    }
    const ed = editorRef.current
    if (!ed || ed.isDestroyed || !vivo.current || congelado.current) return
    porMarkdown(ed, texto, { desfazivel: true })
    mudou.current = true
    versaoDevida.current = true
    await salvarAgora()
    if (vivo.current) setVersoes(null)
  }

  async function imprimir() {
    await salvarAgora()
    imprimirElemento(area.current)
  }

  async function novaJanela() {
    await salvarAgora()
    aoSepararJanela?.()
  }

  const salvarComoModelo = () => new Promise<void>((fim) => setFimDoDialogo(() => fim))

  if (erroCarga !== undefined) return <p className="p-8 text-sm text-red-700">{erroCarga}</p>
  if (!editor) return null

  return (
    <div className="flex h-full flex-col">
      <div className="flex flex-wrap items-center gap-1 border-b border-tinta-200 bg-white px-3 py-1.5">
        <BarraFormatacao editor={editor} />
        <div className="ml-auto flex flex-wrap items-center gap-1">
          <TextoDoStatus status={status} />
          {!modelo && (
            <BotaoDaBarra editor={editor} titulo="Inserir imagem (também dá para colar ou arrastar)"
              acao={() => inserirImagens('escolher')}>
              Imagem
            </BotaoDaBarra>
          )}
          <BotaoDaBarra editor={editor} acao={alternarVersoes}>
            Versões
          </BotaoDaBarra>
          {!modelo && (
            <BotaoDaBarra editor={editor} titulo="Guardar este texto como um modelo seu" acao={salvarComoModelo}>
              Salvar como modelo
            </BotaoDaBarra>
          )}
          <BotaoDaBarra editor={editor} titulo="Imprimir ou salvar em PDF (os destaques amarelos não saem na impressão)"
            acao={imprimir}>
            Imprimir / PDF
          </BotaoDaBarra>
          {aoSepararJanela && (
            <BotaoDaBarra editor={editor} titulo="Abrir numa janela só dele (segundo monitor)" acao={novaJanela}>
              Nova janela
            </BotaoDaBarra>
          )}
          <BotaoDaBarra editor={editor} acao={() => comandos.mostrarNaPasta(atual.current.caminho).catch(() => {})}>
            Mostrar na pasta
          </BotaoDaBarra>
        </div>
      </div>
      {modelo ? (
        <div className="border-b border-marca-200 bg-marca-50 px-4 py-2 text-sm text-marca-800">
          Você está editando um modelo seu. Campos entre chaves duplas, como <code>{'{{paciente.nome}}'}</code> ou{' '}
          <code>{'{{hoje}}'}</code>, são preenchidos sozinhos ao criar um documento.
        </div>
      ) : (
        <BarraPreencher editor={editor} caminho={caminho} aviso={aviso} aoConfirmar={salvarAgora}
          perguntar={perguntarComTextoSalvo} />
      )}
      {parado && (
        <div role="status" className="border-b border-tinta-200 bg-tinta-100 px-4 py-2 text-sm text-tinta-800">
          A pasta do cofre está sendo trocada: este documento não aceita alterações agora.
        </div>
      )}
      {fimDoDialogo && (
        <DialogoSalvarModelo tituloInicial={tituloDoModelo(caminho)} texto={() => markdownDoEditor(editor)}
          fechar={() => {
            setFimDoDialogo(null)
            fimDoDialogo()
          }} />
      )}
      {versoes && (
        <div className="flex flex-wrap items-center gap-2 border-b border-tinta-200 bg-tinta-50 px-4 py-2 text-xs">
          {versoes.length === 0 ? (
            <span className="text-tinta-500">
              Ainda não há versões anteriores. O app guarda uma cópia a cada 10 minutos de edição.
            </span>
          ) : (
            <>
              <span className="text-tinta-600">Voltar para:</span>
              {versoes.slice(0, VERSOES_OFERECIDAS).map((versao) => (
                <button key={versao.id} type="button" className="btn btn-secundario h-7 text-xs"
                  onClick={() => void voltarParaVersao(versao)}>
                  {versao.quando}
                </button>
              ))}
            </>
          )}
        </div>
      )}
      <div ref={area} className="editor min-h-0 flex-1 overflow-y-auto">
        <EditorContent editor={editor} />
      </div>
      {caixaDaPergunta}
    </div>
  )
}

function TextoDoStatus({ status }: { status: StatusSalvar }) {
  if (status.tipo === 'erro') return <span className="text-xs text-red-700">Não salvou: {status.msg}</span>
  const texto =
    status.tipo === 'salvo' ? `Salvo às ${hora(status.quando)}` : status.tipo === 'salvando' ? 'Salvando…' : 'Alterações não salvas'
  return <span className="whitespace-nowrap px-2 text-xs text-tinta-500">{texto}</span>
}
