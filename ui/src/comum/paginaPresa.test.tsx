// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { StrictMode, useEffect, type ReactNode } from 'react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import CaixaModal from '../CaixaModal'
import DialogoSalvarModelo from '../documento/DialogoSalvarModelo'
import DialogoConfirmacao from '../espaco/DialogoConfirmacao'
import DialogoEscolherPaciente from '../espaco/DialogoEscolherPaciente'
import DialogoNovoDocumento from '../espaco/DialogoNovoDocumento'
import { abaFalsa } from '../teste/abaFalsa'
import { instalarNucleoFalso } from '../teste/nucleoFalso'
import { esperarRespostas } from '../teste/tela'
import { registrarEditavel, segurarAteAbrir, tomarCursorAoAbrir, type Editavel, type Vista } from './paginaPresa'
import { usarPergunta, type Perguntar } from './pergunta'

afterEach(() => {
  cleanup()
  vi.unstubAllGlobals()
})

// An editor of the page as the hold sees it: its text takes edits while `contenteditable` is
// "true"; `focos` counts the times it was given the caret back; `registrados` holds it as the page
// knows it. `vista`: the tab it is shown in, when it may go behind another.
const focos: Record<string, number> = {}
const registrados: Record<string, Editavel> = {}
function Editor({ nome, vista }: { nome: string; vista?: Vista }) {
  useEffect(() => {
    const elemento = () => document.getElementById(nome)
    focos[nome] = 0
    registrados[nome] = {
      elemento,
      vista,
      prender: (preso) => elemento()?.setAttribute('contenteditable', String(!preso)),
      focar: () => void focos[nome]++,
    }
    return registrarEditavel(registrados[nome])
  }, [nome, vista])
  return (
    <div id={nome} contentEditable suppressContentEditableWarning tabIndex={-1}>
      Texto de {nome}.
    </div>
  )
}
const editavel = (nome: string) => document.getElementById(nome)!.getAttribute('contenteditable')
// The page's selection at the end of `nome`'s text, as a click there leaves it.
function cursorEm(nome: string) {
  const texto = document.getElementById(nome)!.firstChild!
  document.getSelection()!.collapse(texto, texto.textContent!.length)
}

let perguntar: Perguntar
function Pergunta() {
  const pergunta = usarPergunta()
  perguntar = pergunta.perguntar
  return <>{pergunta.caixa}</>
}

// Two editors side by side (a tab and the one beside it), and `caixa` when it is given.
function Pagina({ caixa }: { caixa?: ReactNode }) {
  return (
    <>
      <Editor nome="aba" />
      <Editor nome="lado" />
      <Pergunta />
      {caixa}
    </>
  )
}

const fechar = () => {}
// Every box of the main and document windows drawn over a darkened layer.
const CAIXAS: [string, ReactNode][] = [
  ['the password dialogs\' frame', <CaixaModal key="c" titulo="Trocar a senha do cofre" fechar={fechar}><input autoFocus /></CaixaModal>],
  ['the confirmation dialog', <DialogoConfirmacao key="c" titulo="Apagar?" texto="x" botao="Apagar" acao={async () => {}} fechar={fechar} setErro={fechar} />],
  ['the platform-patient dialog', <DialogoEscolherPaciente key="c" titulo="Novo paciente no cofre" conectado={false} jaNoCofre={new Set()} fechar={fechar} escolher={async () => {}} semPainel />],
  ['the new-document dialog', <DialogoNovoDocumento key="c" fechar={fechar} escolher={fechar} editar={fechar} setErro={fechar} />],
  ['the save-as-template dialog', <DialogoSalvarModelo key="c" tituloInicial="Declaração" texto={() => ''} fechar={fechar} />],
]

describe('a box over the page holds every editor of the window', () => {
  it.each(CAIXAS)('%s: no editor takes an edit while it is shown, both do once it goes', async (_nome, caixa) => {
    instalarNucleoFalso({ modelos: () => [] })
    const vista = render(<Pagina caixa={caixa} />)
    await esperarRespostas()
    expect([editavel('aba'), editavel('lado')]).toEqual(['false', 'false'])
    vista.rerender(<Pagina />)
    await esperarRespostas()
    expect([editavel('aba'), editavel('lado')]).toEqual(['true', 'true'])
  })

  it('a question: held while it asks; "Cancelar" gives the caret back to the editor that had it, and to no other', async () => {
    render(<Pagina />)
    cursorEm('lado')
    act(() => void perguntar('Voltar?'))
    expect(document.activeElement?.textContent).toBe('Cancelar')
    expect([editavel('aba'), editavel('lado')]).toEqual(['false', 'false'])
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }))
    await esperarRespostas()
    expect([editavel('aba'), editavel('lado')]).toEqual(['true', 'true'])
    expect(focos).toEqual({ aba: 0, lado: 1 })
  })

  it('"OK" too gives the caret back; with the caret in no editor, no editor takes the focus', async () => {
    render(<Pagina />)
    cursorEm('aba')
    act(() => void perguntar('Voltar?'))
    fireEvent.click(screen.getByRole('button', { name: 'OK' }))
    await esperarRespostas()
    expect(focos).toEqual({ aba: 1, lado: 0 })
    document.getSelection()!.removeAllRanges()
    act(() => void perguntar('De novo?'))
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }))
    await esperarRespostas()
    expect(focos).toEqual({ aba: 1, lado: 0 })
    expect([editavel('aba'), editavel('lado')]).toEqual(['true', 'true'])
  })

  it("under React's development checks (the box's effects run twice) the editors stay held and the caret waits for the answer", async () => {
    render(
      <StrictMode>
        <Pagina />
      </StrictMode>,
    )
    cursorEm('lado')
    act(() => void perguntar('Voltar?'))
    await esperarRespostas()
    expect(document.activeElement?.textContent).toBe('Cancelar')
    expect([editavel('aba'), editavel('lado'), focos.lado]).toEqual(['false', 'false', 0])
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }))
    await esperarRespostas()
    expect([editavel('aba'), editavel('lado'), focos.lado]).toEqual(['true', 'true', 1])
  })

  it('a box over another holds the editors until the last goes; an editor that comes meanwhile is held too', async () => {
    const vista = render(<Pagina caixa={<CaixaModal titulo="Embaixo"><p>x</p></CaixaModal>} />)
    act(() => void perguntar('Por cima?'))
    fireEvent.click(screen.getByRole('button', { name: 'OK' }))
    await esperarRespostas()
    expect([editavel('aba'), editavel('lado')]).toEqual(['false', 'false'])
    vista.rerender(
      <Pagina
        caixa={
          <CaixaModal titulo="Embaixo">
            <Editor nome="novo" />
          </CaixaModal>
        }
      />,
    )
    expect(editavel('novo')).toBe('false')
    vista.rerender(<Pagina />)
    await esperarRespostas()
    expect([editavel('aba'), editavel('lado')]).toEqual(['true', 'true'])
  })

  const NA_ABA: [string, ReactNode, () => void, 'alertdialog' | 'dialog'][] = [
    ['a question', <Pergunta key="p" />, () => void perguntar('Voltar?'), 'alertdialog'],
    ['the save-as-template dialog', <DialogoSalvarModelo key="d" tituloInicial="Carta" texto={() => ''} fechar={fechar} />, () => {}, 'dialog'],
  ]
  it.each(NA_ABA)('%s: the darkened layer covers the window, drawn at the top of the page, not inside the tab that shows it', (_nome, caixa, abrir, papel) => {
    render(
      <div data-testid="aba" style={{ transform: 'translate3d(0, 0, 0)' }}>
        {caixa}
      </div>,
    )
    act(abrir)
    const camada = screen.getByRole(papel).parentElement!
    expect(camada.parentElement).toBe(document.body)
    expect(screen.getByTestId('aba').contains(camada)).toBe(false)
  })
})

// The editor "aba" in a tab that goes behind, "lado" in one beside it that stays in view, and a
// field of the page outside both.
function Abas({ aba }: { aba: Vista }) {
  return (
    <>
      <Editor nome="aba" vista={aba} />
      <Editor nome="lado" />
      <input aria-label="campo" />
      <Pergunta />
    </>
  )
}

describe('an editor whose tab is behind another takes no edit', () => {
  it('behind: not editable, the page\'s selection and the focus out of its text; in front again: editable, with no caret given', () => {
    const aba = abaFalsa()
    render(<Abas aba={aba} />)
    cursorEm('aba')
    act(() => document.getElementById('aba')!.focus())
    aba.mudar(false)
    expect([editavel('aba'), editavel('lado')]).toEqual(['false', 'true'])
    expect(document.getSelection()!.rangeCount).toBe(0)
    expect(document.activeElement).toBe(document.body)
    aba.mudar(true)
    expect([editavel('aba'), editavel('lado')]).toEqual(['true', 'true'])
    expect([focos.aba, focos.lado]).toEqual([0, 0])
  })

  it('an editor that comes in a tab behind another is held from the start', () => {
    const aba = abaFalsa()
    aba.mudar(false)
    render(<Abas aba={aba} />)
    expect([editavel('aba'), editavel('lado')]).toEqual(['false', 'true'])
    aba.mudar(true)
    expect(editavel('aba')).toBe('true')
  })

  it('a box opened and answered while the tab is behind: the box\'s release leaves it held, the one beside takes edits again', async () => {
    const aba = abaFalsa()
    render(<Abas aba={aba} />)
    cursorEm('lado')
    aba.mudar(false)
    act(() => void perguntar('Voltar?'))
    expect([editavel('aba'), editavel('lado')]).toEqual(['false', 'false'])
    fireEvent.click(screen.getByRole('button', { name: 'OK' }))
    await esperarRespostas()
    expect([editavel('aba'), editavel('lado')]).toEqual(['false', 'true'])
    expect([focos.aba, focos.lado]).toEqual([0, 1])
    aba.mudar(true)
    expect([editavel('aba'), editavel('lado')]).toEqual(['true', 'true'])
  })

  it('the caret\'s tab brought behind while a box asks: after the answer it is not given the caret back', async () => {
    const aba = abaFalsa()
    render(<Abas aba={aba} />)
    cursorEm('aba')
    act(() => void perguntar('Voltar?'))
    aba.mudar(false)
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }))
    await esperarRespostas()
    expect([focos.aba, focos.lado]).toEqual([0, 0])
    expect(editavel('aba')).toBe('false')
  })

  it('the focus taken by a field as the box goes: the editor that had the caret is not given it back', async () => {
    render(<Abas aba={abaFalsa()} />)
    cursorEm('lado')
    act(() => void perguntar('Voltar?'))
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }))
    // What the answer does next, before the page's current task ends.
    screen.getByLabelText('campo').focus()
    await esperarRespostas()
    expect([focos.aba, focos.lado]).toEqual([0, 0])
    expect(document.activeElement).toBe(screen.getByLabelText('campo'))
    expect([editavel('aba'), editavel('lado')]).toEqual(['true', 'true'])
  })
})

describe('something new chosen in a box holds every editor until its opening ends', () => {
  const dialogo = <CaixaModal titulo="Novo documento" fechar={fechar}><button type="button">Documento em branco</button></CaixaModal>

  it('the box goes at the choice: no editor takes an edit nor the caret until the opening ends; then the caret goes back as after a box', async () => {
    const aba = abaFalsa()
    const vista = render(<Abas aba={aba} />)
    cursorEm('aba')
    vista.rerender(<><Abas aba={aba} />{dialogo}</>)
    const soltar = segurarAteAbrir()
    vista.rerender(<Abas aba={aba} />)
    await esperarRespostas()
    expect([editavel('aba'), editavel('lado'), focos.aba]).toEqual(['false', 'false', 0])
    // A failure, or something already open shown: nothing covers the editor, which has its caret again.
    soltar()
    soltar()
    await esperarRespostas()
    expect([editavel('aba'), editavel('lado'), focos.aba, focos.lado]).toEqual(['true', 'true', 1, 0])
  })

  it('the new tab in front of the caret\'s editor: that one stays held and is given no caret, the one beside takes edits', async () => {
    const aba = abaFalsa()
    const vista = render(<><Abas aba={aba} />{dialogo}</>)
    cursorEm('aba')
    vista.rerender(<><Abas aba={aba} />{dialogo}</>)
    const soltar = segurarAteAbrir()
    vista.rerender(<Abas aba={aba} />)
    await esperarRespostas()
    aba.mudar(false)
    soltar()
    await esperarRespostas()
    expect([editavel('aba'), editavel('lado'), focos.aba, focos.lado]).toEqual(['false', 'true', 0, 0])
  })

  it('an opening chosen with no box open holds too, and a box that comes and goes meanwhile releases nothing', async () => {
    render(<Abas aba={abaFalsa()} />)
    cursorEm('lado')
    const soltar = segurarAteAbrir()
    expect([editavel('aba'), editavel('lado')]).toEqual(['false', 'false'])
    act(() => void perguntar('Voltar?'))
    fireEvent.click(screen.getByRole('button', { name: 'OK' }))
    await esperarRespostas()
    expect([editavel('aba'), editavel('lado'), focos.lado]).toEqual(['false', 'false', 0])
    soltar()
    await esperarRespostas()
    expect([editavel('aba'), editavel('lado'), focos.lado]).toEqual(['true', 'true', 1])
  })
})

describe('a document opened to write in takes the caret once its text is shown', () => {
  // "lado", which has the caret, and, once it is made, the new document "novo" in a tab of its own.
  function ComNovo({ novo }: { novo?: Vista }) {
    return (
      <>
        <Editor nome="lado" />
        {novo && <Editor nome="novo" vista={novo} />}
        <input aria-label="campo" />
      </>
    )
  }

  const CASOS: [string, (novo: ReturnType<typeof abaFalsa>) => void, number][] = [
    ['the page free and the focus nowhere: it takes the caret', () => {}, 1],
    ['the focus on a field the user chose meanwhile: it takes none', () => screen.getByLabelText('campo').focus(), 0],
    ['its tab behind another the user brought forward: it takes none', (novo) => novo.mudar(false), 0],
  ]
  it.each(CASOS)('%s', (_caso, antes, esperados) => {
    const novo = abaFalsa()
    render(<ComNovo novo={novo} />)
    antes(novo)
    tomarCursorAoAbrir(registrados.novo)
    expect([focos.novo, focos.lado]).toEqual([esperados, 0])
  })

  it('shown during the opening that made it: all held until the opening ends, then the caret goes to it, not to the one beside that had it', async () => {
    const novo = abaFalsa()
    const vista = render(<ComNovo />)
    cursorEm('lado')
    const soltar = segurarAteAbrir()
    vista.rerender(<ComNovo novo={novo} />)
    tomarCursorAoAbrir(registrados.novo)
    await esperarRespostas()
    expect([editavel('novo'), editavel('lado'), focos.novo, focos.lado]).toEqual(['false', 'false', 0, 0])
    soltar()
    await esperarRespostas()
    expect([editavel('novo'), editavel('lado'), focos.novo, focos.lado]).toEqual(['true', 'true', 1, 0])
  })

  it('behind another tab as its text came: the caret goes back as after a box', async () => {
    const novo = abaFalsa()
    const vista = render(<ComNovo />)
    cursorEm('lado')
    const soltar = segurarAteAbrir()
    vista.rerender(<ComNovo novo={novo} />)
    novo.mudar(false)
    tomarCursorAoAbrir(registrados.novo)
    soltar()
    await esperarRespostas()
    expect([focos.novo, focos.lado]).toEqual([0, 1])
  })
})
