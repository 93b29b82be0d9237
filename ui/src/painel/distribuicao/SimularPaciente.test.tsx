// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { botao, campo, chegar, instalarPlataforma } from '../../teste/plataformaNaTela'
import { SimularPaciente } from './SimularPaciente'

afterEach(cleanup)

describe('SimularPaciente', () => {
  it('a simulation that fails leaves no earlier answer under the new inputs', async () => {
    let vezes = 0
    instalarPlataforma({
      'POST /distribuicao/simular': () =>
        ++vezes === 1
          ? [{ ordem: 1, profissional_id: 'p1', nome: 'Dra. Helena', livres: 3, novos_mes: 1, limite: null }]
          : { status: 503, corpo: { mensagem: 'Plataforma fora do ar.' } },
    })
    render(<SimularPaciente convenios={[]} />)
    fireEvent.click(botao('Ver quem recebe'))
    await chegar()
    expect(document.querySelector('ol')?.textContent).toContain('Dra. Helena')

    fireEvent.click(botao('Ver quem recebe'))
    await chegar()
    expect(document.querySelector('[role="alert"]')?.textContent).toBe('Plataforma fora do ar.')
    expect(document.querySelector('ol')).toBeNull()
  })

  it('an answer for an age changed since it was asked is not shown under the new age', async () => {
    const soltar: (() => void)[] = []
    const ordem = [{ ordem: 1, profissional_id: 'p1', nome: 'Dra. Helena', livres: 3, novos_mes: 1, limite: null }]
    instalarPlataforma({ 'POST /distribuicao/simular': () => new Promise((r) => soltar.push(() => r(ordem))) })
    render(<SimularPaciente convenios={[]} />)
    const idade = document.querySelector('input') as HTMLInputElement
    fireEvent.change(idade, { target: { value: '15' } })
    fireEvent.click(botao('Ver quem recebe'))
    await chegar()
    fireEvent.change(idade, { target: { value: '40' } })
    await act(async () => soltar.shift()!())
    await chegar()
    expect(document.querySelector('ol')).toBeNull()

    fireEvent.click(botao('Ver quem recebe'))
    await chegar()
    await act(async () => soltar.shift()!())
    await chegar()
    expect(document.querySelector('ol')?.textContent).toContain('Dra. Helena')
  })

  it('an age of 400 digits asks nothing and is named', async () => {
    const p = instalarPlataforma({ 'POST /distribuicao/simular': [] })
    render(<SimularPaciente convenios={[]} />)
    const digitos = '9'.repeat(400)
    fireEvent.change(campo('Idade'), { target: { value: digitos } })
    fireEvent.click(botao('Ver quem recebe'))
    await chegar()
    expect(p.pedidos).toEqual([])
    expect([...document.querySelectorAll('[role=alert]')].map((a) => a.textContent)).toEqual([
      `${digitos} é grande demais para enviar.`,
      `Confira o campo "Idade": ${digitos} é grande demais para enviar.`,
    ])
  })
})
