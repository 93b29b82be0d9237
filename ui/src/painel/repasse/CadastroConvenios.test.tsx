// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { esperarRespostas } from '../../teste/tela'
import { configurarApi } from '../api/api'
import { CadastroConvenios, usarFormConvenio } from './CadastroConvenios'

afterEach(cleanup)

// The form as the tab holds it.
function Cadastro() {
  return <CadastroConvenios convenios={[]} recarregar={async () => {}} formulario={usarFormConvenio()} />
}

describe('CadastroConvenios', () => {
  it.each([
    ['Amil', '150,50', 150.5],
    ['Amil', '', null],
  ])('%j paying %j sends %s', async (nome, valor, enviado) => {
    const corpos: unknown[] = []
    configurarApi({ baseURL: '', fetch: async (_, opcoes) => (corpos.push(JSON.parse(String(opcoes?.body))), new Response('{}', { status: 201 })) })
    render(<Cadastro />)
    fireEvent.change(screen.getByLabelText('Novo convênio'), { target: { value: nome } })
    fireEvent.change(screen.getByLabelText('Paga por sessão (R$)'), { target: { value: valor } })
    fireEvent.click(screen.getByText('Adicionar'))
    await esperarRespostas()
    expect(corpos).toEqual([{ nome, valor_pago_sessao: enviado }])
    expect((screen.getByLabelText('Novo convênio') as HTMLInputElement).value).toBe('')
  })

  it('a name of one letter among blanks cannot be added', () => {
    render(<Cadastro />)
    fireEvent.change(screen.getByLabelText('Novo convênio'), { target: { value: '  a  ' } })
    expect((screen.getByText('Adicionar') as HTMLButtonElement).disabled).toBe(true)
  })
})
