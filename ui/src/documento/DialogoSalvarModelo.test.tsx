// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { adiado, instalarNucleoFalso } from '../teste/nucleoFalso'
import { erro, esperarRespostas } from '../teste/tela'
import DialogoSalvarModelo, { textoDoModelo } from './DialogoSalvarModelo'

afterEach(() => {
  cleanup()
  vi.unstubAllGlobals()
})

const campo = () => screen.getByLabelText('Nome do modelo') as HTMLInputElement
const salvar = () => screen.getByRole('button', { name: 'Salvar modelo' }) as HTMLButtonElement

function abrir(markdown = 'Texto', tituloInicial = 'Declaração') {
  const fechar = vi.fn()
  const texto = vi.fn(() => markdown)
  render(<DialogoSalvarModelo tituloInicial={tituloInicial} texto={texto} fechar={fechar} />)
  return { fechar, texto }
}

describe('textoDoModelo', () => {
  it.each([
    ['a filled value and a marker', 'Eu, ==Ana Souza==, CPF ==\\[preencher: CPF\\]==.', 'Eu, {{dado a preencher}}, CPF {{dado a preencher}}.'],
    ['a bold run inside a highlight', '==Ana **Souza**== fim', '{{dado a preencher}} fim'],
    // Runs are taken left to right as the Markdown reads, so the stretch between two highlights
    // may itself make a run.
    ['a highlight holding "=" is not replaced whole', '==a=b==', '==a=b=='],
    ['no run across a line break', '==um\ndois==', '==um\ndois=='],
    ['left to right, the text between two highlights included', '==a=b== e ==c==', '==a=b{{dado a preencher}}c=='],
    ['"====" is no run', 'a ==== b', 'a ==== b'],
    ['text without highlights stays as it is', '# Título\n\nAna Souza, {{paciente.nome}}', '# Título\n\nAna Souza, {{paciente.nome}}'],
  ])('%s', (_nome, markdown, esperado) => {
    expect(textoDoModelo(markdown)).toBe(esperado)
  })
})

describe('DialogoSalvarModelo', () => {
  it('opens with the proposed name in the focused field, and saves the blanked text with the trimmed name', async () => {
    const nucleo = instalarNucleoFalso({ novo_modelo: () => 'Modelos/Meus modelos/Declaração 2.md' })
    const { texto, fechar } = abrir('Eu, ==Ana==, declaro.')
    expect(screen.getByRole('heading').textContent).toBe('Salvar como modelo')
    expect(document.activeElement).toBe(campo())
    expect(campo().value).toBe('Declaração')
    fireEvent.change(campo(), { target: { value: '  Declaração  ' } })
    fireEvent.submit(campo().form!)
    await esperarRespostas()
    expect(texto).toHaveBeenCalledTimes(1)
    expect(nucleo.enviados).toEqual([
      { comando: 'novo_modelo', argumentos: { titulo: 'Declaração', texto: 'Eu, {{dado a preencher}}, declaro.' } },
    ])
    // The core's name, " 2" included, in the confirmation.
    expect(screen.getByText(/^Pronto\. O modelo/).textContent).toBe(
      'Pronto. O modelo Declaração 2 aparece em "Meus modelos" ao criar um documento.',
    )
    expect(screen.getByText('Declaração 2').tagName).toBe('STRONG')
    const botaoFechar = screen.getByRole('button', { name: 'Fechar' })
    expect(document.activeElement).toBe(botaoFechar)
    fireEvent.click(botaoFechar)
    expect(fechar).toHaveBeenCalledTimes(1)
  })

  it('cannot be saved while the name is blank, with the mouse or with Enter', () => {
    const nucleo = instalarNucleoFalso({ novo_modelo: () => 'Modelos/Meus modelos/x.md' })
    abrir()
    fireEvent.change(campo(), { target: { value: '   ' } })
    expect(salvar().disabled).toBe(true)
    fireEvent.click(salvar())
    fireEvent.submit(campo().form!)
    expect(nucleo.enviados).toEqual([])
  })

  it('a failure shows its sentence in red and keeps the form and the name for another try', async () => {
    let vez = 0
    instalarNucleoFalso({
      novo_modelo: () => {
        if (vez++ === 0) throw 'Escolha a pasta do cofre primeiro.'
        return 'Modelos/Meus modelos/Meu.md'
      },
    })
    abrir()
    fireEvent.change(campo(), { target: { value: 'Meu' } })
    fireEvent.submit(campo().form!)
    await esperarRespostas()
    expect(erro()).toBe('Escolha a pasta do cofre primeiro.')
    expect(campo().value).toBe('Meu')
    fireEvent.submit(campo().form!)
    await esperarRespostas()
    expect(screen.getByText('Meu').tagName).toBe('STRONG')
  })

  it('a second Enter while the first is unanswered makes no second template', async () => {
    const resposta = adiado<unknown>()
    const nucleo = instalarNucleoFalso({ novo_modelo: () => resposta.promessa })
    abrir()
    fireEvent.submit(campo().form!)
    fireEvent.submit(campo().form!)
    resposta.resolver('Modelos/Meus modelos/Declaração.md')
    await esperarRespostas()
    expect(nucleo.nomes()).toEqual(['novo_modelo'])
  })

  it('a click on the veil closes it, a click inside the form does not; "Cancelar" closes it', () => {
    const { fechar } = abrir()
    fireEvent.click(screen.getByRole('heading'))
    fireEvent.click(campo())
    expect(fechar).not.toHaveBeenCalled()
    // Pressed in the field, let go on the veil: the click lands on the veil but was not made there.
    const veu = screen.getByRole('dialog').parentElement!
    fireEvent.mouseDown(campo())
    fireEvent.click(veu)
    expect(fechar).not.toHaveBeenCalled()
    fireEvent.mouseDown(veu)
    fireEvent.click(veu)
    expect(fechar).toHaveBeenCalledTimes(1)
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }))
    expect(fechar).toHaveBeenCalledTimes(2)
  })
})
