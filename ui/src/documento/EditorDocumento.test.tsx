// @vitest-environment jsdom
import type { Editor } from '@tiptap/core'
import { act, cleanup, render, screen, within } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { adiado, instalarNucleoFalso, type Manipulador } from '../teste/nucleoFalso'
import { esperarRespostas } from '../teste/tela'
import { trancarCofre } from '../trancar'
import { VistaDaAba } from '../comum/paginaPresa'
import { abaFalsa } from '../teste/abaFalsa'
import EditorDocumento from './EditorDocumento'
import { congelarEditores, descongelarEditores, encerrarCongelamento } from './congelar'
import { descarregar } from './descarregar'
import { markdownDoEditor } from './markdown'

const CAMINHO = 'Pacientes/Ana/2024-05-01 Relatório.md'
const editor = () => (document.querySelector('.tiptap') as HTMLElement & { editor: Editor }).editor

function abrir(texto = '# Relatório\n\nTexto.\n', mais: Record<string, (a: Record<string, unknown>) => unknown> = {}) {
  const nucleo = instalarNucleoFalso({ ler_documento: () => texto, salvar_documento: () => null, trancar_agora: () => null, ...mais })
  const vista = render(<EditorDocumento caminho={CAMINHO} aoSalvar={() => {}} />)
  return { nucleo, vista }
}
const PERGUNTA_DA_VERSAO =
  'Voltar o documento para a versão de 2024:05:01 10:00:00? O texto de agora fica guardado no histórico.'
// Answers the page's question `pergunta` with the button `botao`.
function responder(pergunta: string, botao: 'OK' | 'Cancelar') {
  const caixa = screen.getByRole('alertdialog', { name: pergunta })
  act(() => void within(caixa).getByRole('button', { name: botao }).click())
}
// Two editors of the window side by side (tabs shown beside each other), once their texts are in:
// the text elements of each.
async function doisEditores() {
  render(
    <>
      <EditorDocumento caminho={CAMINHO} aoSalvar={() => {}} />
      <EditorDocumento caminho="Pacientes/Ana/Notas.md" aoSalvar={() => {}} />
    </>,
  )
  await esperarRespostas()
  return [...document.querySelectorAll<HTMLElement & { editor: Editor }>('.tiptap')]
}
const salvos = (nucleo: ReturnType<typeof instalarNucleoFalso>) =>
  nucleo.enviados.filter((e) => e.comando === 'salvar_documento').map((e) => e.argumentos.conteudo)

afterEach(() => {
  cleanup()
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
  encerrarCongelamento()
})

describe('the editor', () => {
  it('shows the text read, "Salvo às", and sends no save until something changes, closing included', async () => {
    const { nucleo, vista } = abrir()
    await esperarRespostas()
    expect(editor().getText()).toContain('Texto.')
    expect(screen.getByText(/^Salvo às \d\d:\d\d$/)).toBeTruthy()
    vista.unmount()
    expect(salvos(nucleo)).toEqual([])
  })

  it('descarregar saves the pending change at once and disarms the closing save', async () => {
    const { nucleo, vista } = abrir()
    await esperarRespostas()
    act(() => void editor().commands.insertContentAt(editor().state.doc.content.size - 1, ' Mais.'))
    expect(screen.getByText('Alterações não salvas')).toBeTruthy()
    await act(() => descarregar(CAMINHO))
    expect(salvos(nucleo)).toEqual(['# Relatório\n\nTexto. Mais.\n'])
    vista.unmount()
    await esperarRespostas()
    expect(salvos(nucleo)).toHaveLength(1)
  })

  it('the main window lock waits for the pending save before trancar_agora', async () => {
    const salvar = adiado()
    const { nucleo } = abrir(undefined, { salvar_documento: () => salvar.promessa })
    await esperarRespostas()
    act(() => void editor().commands.insertContentAt(1, 'X'))
    const trancando = trancarCofre()
    await esperarRespostas()
    expect(nucleo.nomes().slice(-1)).toEqual(['salvar_documento'])
    salvar.resolver(null)
    await act(() => trancando)
    expect(nucleo.nomes().slice(-2)).toEqual(['salvar_documento', 'trancar_agora'])
  })

  it('a change after the load and nothing else: closing sends the text of that moment once', async () => {
    const { nucleo, vista } = abrir()
    await esperarRespostas()
    act(() => void editor().commands.insertContentAt(1, 'Novo '))
    vista.unmount()
    await esperarRespostas()
    expect(salvos(nucleo)).toEqual(['# Novo Relatório\n\nTexto.\n'])
  })

  it('a text that arrives after the editor closed is dropped, and no save follows', async () => {
    const leitura = adiado()
    const { nucleo, vista } = abrir(undefined, { ler_documento: () => leitura.promessa })
    vista.unmount()
    leitura.resolver('# Tarde\n')
    await esperarRespostas()
    expect(nucleo.nomes()).toEqual(['ler_documento'])
  })

  it('a failed load shows only the failure, and Ctrl+S sends nothing', async () => {
    const { nucleo } = abrir(undefined, {
      ler_documento: () => {
        throw 'Só documentos .md abrem no editor.'
      },
    })
    await esperarRespostas()
    expect(document.body.textContent).toBe('Só documentos .md abrem no editor.')
    act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 'S', ctrlKey: true, shiftKey: true })))
    await esperarRespostas()
    expect(nucleo.nomes()).toEqual(['ler_documento'])
  })

  // Typed and not yet saved, then an earlier version chosen: the typed text is written, and its
  // save answered, before the question is asked, and the restored text's save asks the core to
  // keep it as a version. A first save that fails still asks; "OK" then writes the text again and
  // goes on, or, when that save fails too, leaves the text and the strip as they were and says why.
  const ESCRITO = ['salvar_documento', { caminho: CAMINHO, conteudo: '# Relatório\n\nTexto. Mais.\n' }]
  const VOLTOU = [
    ['ler_versao', { caminho: CAMINHO, id: 'v1.md' }],
    ['salvar_documento', { caminho: CAMINHO, conteudo: '# Relatório\n\nAntigo.\n', guardarVersao: true }],
  ]
  it.each([
    { caso: 'the first save succeeds', falhas: 0, depois: [ESCRITO, ...VOLTOU], texto: 'Relatório\n\nAntigo.' },
    { caso: 'the first save fails, the one at "OK" succeeds', falhas: 1, depois: [ESCRITO, ESCRITO, ...VOLTOU], texto: 'Relatório\n\nAntigo.' },
    { caso: 'the first save fails, and the one at "OK" too', falhas: 2, depois: [ESCRITO, ESCRITO], texto: 'Relatório\n\nTexto. Mais.' },
  ])('returning to a version writes the typed text first: $caso', async ({ falhas, depois, texto }) => {
    const primeiro = adiado()
    let saves = 0
    const { nucleo } = abrir(undefined, {
      versoes: () => [{ id: 'v1.md', quando: '2024:05:01 10:00:00' }],
      ler_versao: () => '# Relatório\n\nAntigo.\n',
      salvar_documento: () => {
        saves++
        if (saves === 1) return primeiro.promessa
        if (saves === 2 && falhas === 2) throw 'Sem espaço no disco.'
        return null
      },
    })
    await esperarRespostas()
    act(() => void editor().commands.insertContentAt(editor().state.doc.content.size - 1, ' Mais.'))
    act(() => void screen.getByText('Versões').click())
    await esperarRespostas()
    nucleo.esquecer()
    act(() => void screen.getByText('2024:05:01 10:00:00').click())
    await esperarRespostas()
    expect(screen.queryByRole('alertdialog'), 'asked before the save was answered').toBeNull()
    if (falhas > 0) primeiro.rejeitar('Sem espaço no disco.')
    else primeiro.resolver(null)
    await esperarRespostas()
    expect(nucleo.nomes()).toEqual(['salvar_documento'])
    responder(PERGUNTA_DA_VERSAO, 'OK')
    await esperarRespostas()
    expect(nucleo.enviados.map((e) => [e.comando, e.argumentos])).toEqual(depois)
    expect(editor().getText()).toBe(texto)
    expect(screen.queryByText('2024:05:01 10:00:00') !== null).toBe(falhas === 2)
    expect(screen.queryByText('Não salvou: Sem espaço no disco.') !== null).toBe(falhas === 2)
  })

  // A change that comes while the question asks (an image whose upload ends then) is written when
  // "OK" is pressed, and the restore goes on: "OK" never does nothing.
  it('a change made while the version question asks is written at "OK", and the version comes back', async () => {
    const { nucleo } = abrir(undefined, {
      versoes: () => [{ id: 'v1.md', quando: '2024:05:01 10:00:00' }],
      ler_versao: () => '# Relatório\n\nAntigo.\n',
    })
    await esperarRespostas()
    act(() => void screen.getByText('Versões').click())
    await esperarRespostas()
    nucleo.esquecer()
    act(() => void screen.getByText('2024:05:01 10:00:00').click())
    await esperarRespostas()
    screen.getByRole('alertdialog', { name: PERGUNTA_DA_VERSAO })
    act(() => void editor().commands.insertContentAt(editor().state.doc.content.size - 1, ' Durante.'))
    responder(PERGUNTA_DA_VERSAO, 'OK')
    await esperarRespostas()
    expect(nucleo.enviados.map((e) => [e.comando, e.argumentos])).toEqual([
      ['salvar_documento', { caminho: CAMINHO, conteudo: '# Relatório\n\nTexto. Durante.\n' }],
      ...VOLTOU,
    ])
    expect(editor().getText()).toBe('Relatório\n\nAntigo.')
    expect(screen.queryByText('2024:05:01 10:00:00')).toBeNull()
  })

  // The web view types at the page's selection: while the question asks, no editor of the window
  // (the one that asked, the one beside it) takes an edit; "Cancelar" gives them back, and the
  // caret to the editor that had it, where it was before the question.
  it('while the version question asks no editor of the window is editable; "Cancelar" gives the caret back', async () => {
    instalarNucleoFalso({
      ler_documento: () => '# Relatório\n\nTexto.\n',
      versoes: () => [{ id: 'v1.md', quando: '2024:05:01 10:00:00' }],
    })
    const [este, vizinho] = await doisEditores()
    const editaveis = () => [este.getAttribute('contenteditable'), vizinho.getAttribute('contenteditable')]
    act(() => {
      este.editor.commands.setTextSelection(9)
      este.editor.view.focus()
    })
    act(() => void within(este.closest('.flex-col') as HTMLElement).getByText('Versões').click())
    await esperarRespostas()
    act(() => void screen.getByText('2024:05:01 10:00:00').click())
    await esperarRespostas()
    screen.getByRole('alertdialog', { name: PERGUNTA_DA_VERSAO })
    expect(editaveis()).toEqual(['false', 'false'])
    expect([este.editor.isEditable, vizinho.editor.isEditable]).toEqual([false, false])
    // The page's selection moved meanwhile (a click on the box's layer), and the view followed it.
    act(() => void este.editor.commands.setTextSelection(2))
    responder(PERGUNTA_DA_VERSAO, 'Cancelar')
    await esperarRespostas()
    expect(editaveis()).toEqual(['true', 'true'])
    expect(document.activeElement).toBe(este)
    expect(este.editor.state.selection.from).toBe(9)
    expect(este.editor.getText()).toBe('Relatório\n\nTexto.')
  })

  it('a restored version whose save failed still asks for the version in the next save, and only there', async () => {
    let falhas = 1
    const { nucleo } = abrir(undefined, {
      versoes: () => [{ id: 'v1.md', quando: '2024:05:01 10:00:00' }],
      ler_versao: () => '# Relatório\n\nAntigo.\n',
      salvar_documento: () => {
        if (falhas-- > 0) throw 'Sem espaço no disco.'
        return null
      },
    })
    await esperarRespostas()
    act(() => void screen.getByText('Versões').click())
    await esperarRespostas()
    act(() => void screen.getByText('2024:05:01 10:00:00').click())
    await esperarRespostas()
    responder(PERGUNTA_DA_VERSAO, 'OK')
    await esperarRespostas()
    expect(screen.getByText('Não salvou: Sem espaço no disco.')).toBeTruthy()
    for (let i = 0; i < 2; i++) {
      act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 's', ctrlKey: true })))
      await esperarRespostas()
    }
    const pedidos = nucleo.enviados.filter((e) => e.comando === 'salvar_documento').map((e) => e.argumentos.guardarVersao)
    expect(pedidos).toEqual([true, true, undefined])
  })

  // "Trocar pasta" pressed: what was typed is written at once, then the editor takes no edits and
  // sends nothing, the closing save included, until it is given back its edits.
  it.each([
    { caso: 'the picker cancelled', devolvido: true },
    { caso: 'the workspace taken down', devolvido: false },
  ])('frozen while the vault folder is switched: $caso', async ({ devolvido }) => {
    const { nucleo, vista } = abrir()
    await esperarRespostas()
    const fim = () => editor().state.doc.content.size - 1
    const ctrlS = () => act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 's', ctrlKey: true })))
    act(() => void editor().commands.insertContentAt(fim(), ' Antes.'))
    await act(() => congelarEditores())
    expect(salvos(nucleo)).toEqual(['# Relatório\n\nTexto. Antes.\n'])
    expect(screen.getByRole('status').textContent).toBe(
      'A pasta do cofre está sendo trocada: este documento não aceita alterações agora.',
    )
    expect(editor().isEditable).toBe(false)
    act(() => void editor().commands.insertContentAt(fim(), ' Durante.'))
    ctrlS()
    await esperarRespostas()
    expect(editor().getText()).toBe('Relatório\n\nTexto. Antes.')
    expect(screen.queryByText('Alterações não salvas')).toBeNull()
    if (devolvido) {
      act(() => descongelarEditores())
      expect(screen.queryByRole('status')).toBeNull()
      act(() => void editor().commands.insertContentAt(fim(), ' Depois.'))
      ctrlS()
      await esperarRespostas()
      expect(salvos(nucleo)).toEqual(['# Relatório\n\nTexto. Antes.\n', '# Relatório\n\nTexto. Antes. Depois.\n'])
    } else {
      vista.unmount()
      encerrarCongelamento()
      await esperarRespostas()
      expect(salvos(nucleo)).toEqual(['# Relatório\n\nTexto. Antes.\n'])
    }
  })

  it('an editor opened while the folder is being switched is frozen; one opened after is not', async () => {
    instalarNucleoFalso({ ler_documento: () => '# Relatório\n\nTexto.\n', salvar_documento: () => null })
    await congelarEditores()
    const durante = render(<EditorDocumento caminho={CAMINHO} aoSalvar={() => {}} />)
    await esperarRespostas()
    expect(editor().getText()).toBe('Relatório\n\nTexto.')
    expect(editor().isEditable).toBe(false)
    durante.unmount()
    encerrarCongelamento()
    render(<EditorDocumento caminho={CAMINHO} aoSalvar={() => {}} />)
    await esperarRespostas()
    expect(editor().isEditable).toBe(true)
    expect(screen.queryByRole('status')).toBeNull()
  })

  // Files written by other tools, in shapes the editor writes otherwise: while nothing was changed,
  // each save (Ctrl+S, printing, "Nova janela") sends the text exactly as it was read, so the core
  // rewrites nothing.
  it.each([
    { caso: 'CRLF line ends', texto: '# T\r\n\r\nLinha.\r\n' },
    { caso: 'no final line break', texto: '# T\n\nLinha.' },
    { caso: 'trailing blank lines', texto: '# T\n\nLinha.\n\n\n' },
    { caso: 'a quote with a lazy continuation line', texto: '> > - Ver se fez a tarefa\n> >   de casa\ncontinuação preguiçosa.\n' },
  ])('untouched, every save sends the text read byte for byte: $caso', async ({ texto }) => {
    const nucleo = instalarNucleoFalso({ ler_documento: () => texto, salvar_documento: () => null })
    vi.spyOn(window, 'print').mockImplementation(() => {})
    const separar = vi.fn()
    render(<EditorDocumento caminho={CAMINHO} aoSalvar={() => {}} aoSepararJanela={separar} />)
    await esperarRespostas()
    act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 's', ctrlKey: true })))
    act(() => void screen.getByText('Imprimir / PDF').click())
    act(() => void screen.getByText('Nova janela').click())
    await esperarRespostas()
    expect(window.print).toHaveBeenCalledTimes(1)
    expect(separar).toHaveBeenCalledTimes(1)
    expect(salvos(nucleo)).toEqual([texto, texto, texto])
  })

  it('a template: the banner, no "Imagem" and no "Salvar como modelo"', async () => {
    instalarNucleoFalso({ ler_documento: () => '# Modelo\n' })
    render(<EditorDocumento caminho="Modelos/Meus modelos/Recibo.md" aoSalvar={() => {}} />)
    await esperarRespostas()
    expect(document.body.textContent).toContain('Você está editando um modelo seu. Campos entre chaves duplas, como {{paciente.nome}} ou {{hoje}}, são preenchidos sozinhos ao criar um documento.')
    expect(screen.queryByText('Imagem')).toBeNull()
    expect(screen.queryByText('Salvar como modelo')).toBeNull()
    expect(screen.queryByText('Nova janela')).toBeNull()
  })
})

describe('an editor opened for the user to write in at once', () => {
  // Opened with or without it, over a blank document: once the text is shown, whether the editor
  // has the focus, and the text after "Teste" is typed at its selection.
  async function aberto(escreverAoAbrir: boolean, lido: () => unknown) {
    const aoAbrir = vi.fn()
    instalarNucleoFalso({ ler_documento: lido })
    render(<EditorDocumento caminho={CAMINHO} aoSalvar={() => {}} escreverAoAbrir={escreverAoAbrir} aoAbrir={aoAbrir} />)
    expect(aoAbrir).not.toHaveBeenCalled()
    await esperarRespostas()
    return aoAbrir
  }

  it.each([
    { caso: 'takes the caret after the heading once the text is shown, then ends its opening', escrever: true, focado: true },
    { caso: 'opened as any other document (from the list, the search): takes no caret', escrever: false, focado: false },
  ])('$caso', async ({ escrever, focado }) => {
    const aoAbrir = await aberto(escrever, () => '# Anotações\n\n')
    expect(aoAbrir).toHaveBeenCalledTimes(1)
    expect(document.activeElement === editor().view.dom).toBe(focado)
    if (!focado) return
    const { from, to } = editor().state.selection
    act(() => void editor().view.dispatch(editor().state.tr.insertText('Teste', from, to)))
    expect(markdownDoEditor(editor())).toBe('# Anotações\n\nTeste\n')
  })

  // The tab area draws a tab brought in front on a coming frame, by changing its box's style: until
  // then its text is hidden and can take no focus.
  it.each([
    { caso: 'in a tab not drawn yet: the caret and the opening\'s end wait until it is drawn', behind: false, focado: true },
    { caso: 'in a tab brought behind another before it was drawn: no caret, the opening ends', behind: true, focado: false },
  ])('$caso', async ({ behind, focado }) => {
    const aoAbrir = vi.fn()
    const aba = abaFalsa()
    instalarNucleoFalso({ ler_documento: () => '# Anotações\n\n' })
    render(
      <div data-testid="caixa" style={{ visibility: 'hidden' }}>
        <VistaDaAba.Provider value={aba}>
          <EditorDocumento caminho={CAMINHO} aoSalvar={() => {}} escreverAoAbrir aoAbrir={aoAbrir} />
        </VistaDaAba.Provider>
      </div>,
    )
    await esperarRespostas()
    expect([aoAbrir.mock.calls.length, document.activeElement === editor().view.dom]).toEqual([0, false])
    if (behind) aba.mudar(false)
    else screen.getByTestId('caixa').style.visibility = ''
    await esperarRespostas()
    expect([aoAbrir.mock.calls.length, document.activeElement === editor().view.dom]).toEqual([1, focado])
  })

  it('a failed load ends its opening too', async () => {
    const aoAbrir = await aberto(true, () => {
      throw 'O cofre está trancado. Digite a senha para abrir.'
    })
    expect(aoAbrir).toHaveBeenCalledTimes(1)
    expect(document.activeElement).toBe(document.body)
  })
})

// A toolbar button pressed as a click presses it (the button takes the focus), with the caret in
// the text: once its action has ended (its dialog answered or cancelled, its file chosen or not,
// its list shown), the text has the focus back with its caret where it was, so that Space and Enter
// go to the text and do not press the button again. A dialog takes the focus while it is open.
describe('after a toolbar button, the keyboard is back in the text', () => {
  const CURSOR = 14 // "Te|xto."
  const texto = () => document.querySelector('.tiptap') as HTMLElement
  // A press as a click makes it in the web view: the button takes the focus, the page's selection
  // stays in the text (the test's document would move it to the button). Its answers are let in.
  async function clicar(botao: HTMLElement) {
    const selecao = document.getSelection()
    const faixa = selecao && selecao.rangeCount > 0 ? selecao.getRangeAt(0).cloneRange() : null
    act(() => {
      botao.focus()
      if (selecao && faixa) {
        selecao.removeAllRanges()
        selecao.addRange(faixa)
      }
      botao.click()
    })
    await esperarRespostas()
    await esperarRespostas()
  }
  const pressionar = (nome: string) => clicar(screen.getByRole('button', { name: nome }))
  function cursorNoTexto() {
    act(() => {
      editor().commands.setTextSelection(CURSOR)
      editor().view.focus()
    })
  }
  const campoDoNome = () => screen.getByRole('textbox', { name: 'Nome do modelo' })
  async function cancelarOModelo() {
    expect(document.activeElement, 'the dialog takes the focus').toBe(campoDoNome())
    await pressionar('Cancelar')
  }
  const imagemEscolhida = () => ['Pacientes/Ana/anexos/foto.png']
  const naoGuardou = () => {
    throw 'Sem espaço no disco.'
  }

  interface Caso {
    caso: string
    botao: string
    nucleo?: Record<string, Manipulador>
    caminho?: string
    // What the user does once the action is under way, before it ends (a dialog answered).
    responder?: () => Promise<void>
    // Where the caret is after it; none placed before the press (and none checked after) with null.
    cursor?: number | null
  }
  const casos: Caso[] = [
    { caso: 'Imagem, a file chosen', botao: 'Imagem', nucleo: { importar_imagens: imagemEscolhida }, cursor: CURSOR + 1 },
    { caso: 'Imagem, the choice cancelled', botao: 'Imagem', nucleo: { importar_imagens: () => [] } },
    { caso: 'Imagem, the image not stored', botao: 'Imagem', nucleo: { importar_imagens: naoGuardou } },
    { caso: 'Versões, the list shown', botao: 'Versões', nucleo: { versoes: () => [{ id: 'v1.md', quando: '2024:05:01 10:00:00' }] } },
    { caso: 'Versões, the list not read', botao: 'Versões', nucleo: { versoes: naoGuardou } },
    { caso: 'Salvar como modelo, cancelled', botao: 'Salvar como modelo', responder: cancelarOModelo },
    { caso: 'Salvar como modelo, cancelled, the caret never put in the text', botao: 'Salvar como modelo', responder: cancelarOModelo, cursor: null },
    {
      caso: 'Salvar como modelo, saved, then closed',
      botao: 'Salvar como modelo',
      nucleo: { novo_modelo: () => 'Modelos/Meus modelos/Relatório.md' },
      responder: async () => {
        expect(document.activeElement, 'the dialog takes the focus').toBe(campoDoNome())
        await pressionar('Salvar modelo')
        await pressionar('Fechar')
      },
    },
    { caso: 'Imprimir / PDF', botao: 'Imprimir / PDF' },
    { caso: 'Imprimir / PDF, in a template', botao: 'Imprimir / PDF', caminho: 'Modelos/Meus modelos/Recibo.md' },
    { caso: 'Nova janela', botao: 'Nova janela' },
    { caso: 'Mostrar na pasta', botao: 'Mostrar na pasta', nucleo: { mostrar_na_pasta: () => null } },
    { caso: 'Mostrar na pasta, failing', botao: 'Mostrar na pasta', nucleo: { mostrar_na_pasta: naoGuardou } },
  ]
  it.each(casos)('$caso', async ({ botao, nucleo = {}, caminho = CAMINHO, responder, cursor = CURSOR }) => {
    instalarNucleoFalso({ ler_documento: () => '# Relatório\n\nTexto.\n', salvar_documento: () => null, ...nucleo })
    vi.spyOn(window, 'print').mockImplementation(() => {})
    render(<EditorDocumento caminho={caminho} aoSalvar={() => {}} aoSepararJanela={() => {}} />)
    await esperarRespostas()
    if (cursor !== null) cursorNoTexto()
    await pressionar(botao)
    await responder?.()
    expect(document.activeElement).toBe(texto())
    if (cursor !== null) expect(editor().state.selection.from).toBe(cursor)
    expect(editor().isEditable).toBe(true)
  })

  // The caret in the editor beside (another tab shown beside this one), the button of this one
  // pressed: the keyboard goes back to that caret. With no caret anywhere, this editor's text takes
  // the keyboard.
  it.each([
    { caso: 'the caret in the editor beside: back there, where it was', cursorAoLado: true },
    { caso: 'no caret anywhere: the text of the button', cursorAoLado: false },
  ])('$caso', async ({ cursorAoLado }) => {
    instalarNucleoFalso({ ler_documento: () => '# Relatório\n\nTexto.\n', salvar_documento: () => null })
    vi.spyOn(window, 'print').mockImplementation(() => {})
    const [este, vizinho] = await doisEditores()
    if (cursorAoLado) {
      act(() => {
        vizinho.editor.commands.setTextSelection(CURSOR)
        vizinho.editor.view.focus()
      })
    }
    await clicar(within(este.closest('.flex-col') as HTMLElement).getByRole('button', { name: 'Imprimir / PDF' }))
    expect(window.print).toHaveBeenCalledTimes(1)
    expect(document.activeElement).toBe(cursorAoLado ? vizinho : este)
    if (cursorAoLado) expect(vizinho.editor.state.selection.from).toBe(CURSOR)
  })

  // "Nova janela" in a tab: the window opened, the tab closes with its editor.
  it.each([
    { caso: 'the caret in its text', cursor: true },
    { caso: 'no caret anywhere', cursor: false },
  ])('Nova janela, the tab closed as the window opens, $caso: nothing is left to take the keys, and nothing fails', async ({ cursor }) => {
    instalarNucleoFalso({ ler_documento: () => '# Relatório\n\nTexto.\n', salvar_documento: () => null })
    const aba = render(<EditorDocumento caminho={CAMINHO} aoSalvar={() => {}} aoSepararJanela={() => aba.unmount()} />)
    await esperarRespostas()
    const instancia = editor()
    if (cursor) cursorNoTexto()
    await pressionar('Nova janela')
    // Room for a failure that must not come.
    await new Promise((r) => setTimeout(r, 50))
    expect(instancia.isDestroyed).toBe(true)
    expect(document.activeElement).toBe(document.body)
  })

  // The versions list still being read, the user goes into another field: the list shown, the
  // focus stays there.
  it('the focus put in another field while the action ran stays there', async () => {
    const lista = adiado()
    instalarNucleoFalso({ ler_documento: () => '# Relatório\n\nTexto.\n', versoes: () => lista.promessa })
    render(
      <>
        <input aria-label="Buscar" />
        <EditorDocumento caminho={CAMINHO} aoSalvar={() => {}} />
      </>,
    )
    await esperarRespostas()
    cursorNoTexto()
    await pressionar('Versões')
    const busca = screen.getByRole('textbox', { name: 'Buscar' })
    act(() => busca.focus())
    lista.resolver([])
    await esperarRespostas()
    screen.getByText(/^Ainda não há versões anteriores/)
    expect(document.activeElement).toBe(busca)
  })
})
