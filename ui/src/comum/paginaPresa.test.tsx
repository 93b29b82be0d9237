// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { StrictMode, useEffect, type ReactNode } from 'react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import CaixaModal from '../CaixaModal'
import DialogoSalvarModelo from '../documento/DialogoSalvarModelo'
import DialogoConfirmacao from '../espaco/DialogoConfirmacao'
import DialogoEscolherPaciente from '../espaco/DialogoEscolherPaciente'
import DialogoNovoDocumento from '../espaco/DialogoNovoDocumento'
import { instalarNucleoFalso } from '../teste/nucleoFalso'
import { esperarRespostas } from '../teste/tela'
import { registrarEditavel } from './paginaPresa'
import { usarPergunta, type Perguntar } from './pergunta'

afterEach(() => {
  cleanup()
  vi.unstubAllGlobals()
})

// An editor of the page as the hold sees it: its text takes edits while `contenteditable` is
// "true"; `focos` counts the times it was given the caret back.
const focos: Record<string, number> = {}
function Editor({ nome }: { nome: string }) {
  useEffect(() => {
    const elemento = () => document.getElementById(nome)
    focos[nome] = 0
    return registrarEditavel({
      elemento,
      prender: (preso) => elemento()?.setAttribute('contenteditable', String(!preso)),
      focar: () => void focos[nome]++,
    })
  }, [nome])
  return (
    <div id={nome} contentEditable suppressContentEditableWarning>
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
