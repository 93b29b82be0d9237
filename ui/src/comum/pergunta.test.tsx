// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { esperarRespostas } from '../teste/tela'
import { usarPergunta, type Perguntar } from './pergunta'

let perguntar: Perguntar
function Tela() {
  const pergunta = usarPergunta()
  perguntar = pergunta.perguntar
  return <div>{pergunta.caixa}</div>
}

// Asks `texto` and keeps the answer once it comes.
function pedir(texto: string) {
  const respostas: boolean[] = []
  act(() => void perguntar(texto).then((sim) => respostas.push(sim)))
  return respostas
}

afterEach(cleanup)

describe('usarPergunta', () => {
  it.each([
    ['OK', [true]],
    ['Cancelar', [false]],
  ])('"%s" answers %j once and takes the box away; the question has the focus on "Cancelar"', async (botao, esperado) => {
    render(<Tela />)
    const respostas = pedir('Voltar?')
    expect(screen.getByRole('alertdialog', { name: 'Voltar?' }).textContent).toBe('Voltar?CancelarOK')
    expect(document.activeElement?.textContent).toBe('Cancelar')
    // Neither Escape nor a click outside the box answers.
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' })
    fireEvent.click(screen.getByRole('alertdialog').parentElement!)
    await esperarRespostas()
    expect(respostas).toEqual([])
    const escolhido = screen.getByRole('button', { name: botao })
    fireEvent.click(escolhido)
    fireEvent.click(escolhido)
    await esperarRespostas()
    expect(respostas).toEqual(esperado)
    expect(screen.queryByRole('alertdialog')).toBeNull()
  })

  it('a notice has "OK" alone, with the focus, and answers once it is pressed', async () => {
    let avisar: (texto: string) => Promise<void> = async () => {}
    function Aviso() {
      const pergunta = usarPergunta()
      avisar = pergunta.avisar
      return <div>{pergunta.caixa}</div>
    }
    render(<Aviso />)
    let fechado = false
    act(() => void avisar('Documento não encontrado.').then(() => (fechado = true)))
    expect(screen.getByRole('alertdialog', { name: 'Documento não encontrado.' }).textContent).toBe('Documento não encontrado.OK')
    expect(document.activeElement?.textContent).toBe('OK')
    await esperarRespostas()
    expect(fechado).toBe(false)
    fireEvent.click(screen.getByRole('button', { name: 'OK' }))
    await esperarRespostas()
    expect(fechado).toBe(true)
    expect(screen.queryByRole('alertdialog')).toBeNull()
  })

  it('a new question answers the open one "no"; the component going away answers the open one "no"', async () => {
    const vista = render(<Tela />)
    const primeira = pedir('Primeira?')
    const segunda = pedir('Segunda?')
    await esperarRespostas()
    expect(primeira).toEqual([false])
    expect(screen.getByRole('alertdialog').getAttribute('aria-label')).toBe('Segunda?')
    vista.unmount()
    await esperarRespostas()
    expect(segunda).toEqual([false])
  })
})
