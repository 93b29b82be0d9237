// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import TelaTrancada from './TelaTrancada'
import { adiado, instalarNucleoFalso } from './teste/nucleoFalso'
import { esperarRespostas, digitar, erro } from './teste/tela'

afterEach(() => {
  cleanup()
  vi.unstubAllGlobals()
})

const enviar = () => fireEvent.click(screen.getByText('Abrir o cofre'))

describe('TelaTrancada', () => {
  it('password mode: the text, a focused field, and the password sent exactly as typed', async () => {
    const aoAbrir = vi.fn(async () => {})
    const nucleo = instalarNucleoFalso({ abrir_cofre: () => null })
    render(<TelaTrancada aoAbrir={aoAbrir} />)
    expect(screen.getByText('Digite a senha do cofre para ver os documentos.')).toBeTruthy()
    const campo = screen.getByPlaceholderText('Senha do cofre') as HTMLInputElement
    expect(document.activeElement).toBe(campo)
    expect([campo.type, campo.autocomplete]).toEqual(['password', 'current-password'])
    digitar('Senha do cofre', '  Minha Senha  ')
    enviar()
    await esperarRespostas()
    expect(nucleo.enviados).toEqual([{ comando: 'abrir_cofre', argumentos: { senha: '  Minha Senha  ' } }])
    expect(aoAbrir).toHaveBeenCalledOnce()
    expect(campo.value).toBe('')
  })

  it.each([
    ['an empty password', '', 'Senha incorreta.'],
    ['a wrong one', 'errada', 'Senha incorreta.'],
  ])('%s: sent, the core’s sentence under the field, the field focused and selected', async (_nome, senha, frase) => {
    const nucleo = instalarNucleoFalso({
      abrir_cofre: () => {
        throw frase
      },
    })
    const aoAbrir = vi.fn(async () => {})
    render(<TelaTrancada aoAbrir={aoAbrir} />)
    digitar('Senha do cofre', senha)
    // Pressing the button leaves the focus on it.
    screen.getByText('Abrir o cofre').focus()
    enviar()
    await esperarRespostas()
    expect(nucleo.enviados).toEqual([{ comando: 'abrir_cofre', argumentos: { senha } }])
    expect(erro()).toBe(frase)
    expect(aoAbrir).not.toHaveBeenCalled()
    const campo = screen.getByPlaceholderText('Senha do cofre') as HTMLInputElement
    expect(campo.value).toBe(senha)
    expect(document.activeElement).toBe(campo)
    expect([campo.selectionStart, campo.selectionEnd]).toEqual([0, senha.length])
  })

  it('a failure after the user went to recovery mode leaves the focus where it is', async () => {
    const comando = adiado()
    instalarNucleoFalso({ abrir_cofre: () => comando.promessa })
    render(<TelaTrancada aoAbrir={async () => {}} />)
    enviar()
    await esperarRespostas()
    fireEvent.click(screen.getByText('Esqueci a senha'))
    const codigo = screen.getByPlaceholderText('XXXX-XXXX-XXXX-XXXX-XXXX-XXXX')
    comando.rejeitar('Senha incorreta.')
    await esperarRespostas()
    expect(erro()).toBe('Senha incorreta.')
    expect(document.activeElement).toBe(codigo)
  })

  it('is busy during the command and the reload that follows it', async () => {
    const comando = adiado()
    const recarga = adiado<void>()
    instalarNucleoFalso({ abrir_cofre: () => comando.promessa })
    render(<TelaTrancada aoAbrir={() => recarga.promessa} />)
    enviar()
    await esperarRespostas()
    const botao = screen.getByText('Abrindo…') as HTMLButtonElement
    expect(botao.disabled).toBe(true)
    expect((screen.getByText('Esqueci a senha') as HTMLButtonElement).disabled).toBe(false)
    comando.resolver(null)
    await esperarRespostas()
    expect(screen.getByText('Abrindo…')).toBeTruthy()
    recarga.resolver()
    await esperarRespostas()
    expect((screen.getByText('Abrir o cofre') as HTMLButtonElement).disabled).toBe(false)
  })

  it('a failed reload after opening is shown under the form', async () => {
    instalarNucleoFalso({ abrir_cofre: () => null })
    render(<TelaTrancada aoAbrir={() => Promise.reject('Algo no estado')} />)
    enviar()
    await esperarRespostas()
    expect(erro()).toBe('Algo no estado')
  })

  it('recovery mode: its fields, the mismatch checked here, the length left to the core', async () => {
    const nucleo = instalarNucleoFalso({
      abrir_com_codigo: ({ novaSenha }) => {
        if (String(novaSenha).length < 10) throw 'A senha precisa ter pelo menos 10 caracteres.'
        return null
      },
    })
    const aoAbrir = vi.fn(async () => {})
    render(<TelaTrancada aoAbrir={aoAbrir} />)
    fireEvent.click(screen.getByText('Esqueci a senha'))
    expect(
      screen.getByText(
        'Digite o código de recuperação (aquele de 24 letras e números que você guardou ao criar a senha) e escolha uma senha nova.',
      ),
    ).toBeTruthy()
    const codigo = screen.getByPlaceholderText('XXXX-XXXX-XXXX-XXXX-XXXX-XXXX') as HTMLInputElement
    expect(document.activeElement).toBe(codigo)
    expect(codigo.type).toBe('text')
    expect(codigo.className).toContain('uppercase')
    expect((screen.getByPlaceholderText('Senha nova (mínimo 10 caracteres)') as HTMLInputElement).autocomplete).toBe(
      'new-password',
    )
    expect(screen.getByText('Lembrei a senha')).toBeTruthy()

    digitar('XXXX-XXXX-XXXX-XXXX-XXXX-XXXX', 'abcd efgh jkmn pqrs tuvw xyz2')
    digitar('Senha nova (mínimo 10 caracteres)', 'nova senha boa')
    digitar('Repita a senha nova', 'nova senha boA')
    enviar()
    await esperarRespostas()
    expect(erro()).toBe('As duas senhas novas não são iguais.')
    expect(nucleo.enviados).toEqual([])

    digitar('Senha nova (mínimo 10 caracteres)', 'abc')
    digitar('Repita a senha nova', 'abc')
    enviar()
    await esperarRespostas()
    expect(erro()).toBe('A senha precisa ter pelo menos 10 caracteres.')

    digitar('Senha nova (mínimo 10 caracteres)', 'nova senha boa')
    digitar('Repita a senha nova', 'nova senha boa')
    enviar()
    await esperarRespostas()
    expect(nucleo.enviados.at(-1)).toEqual({
      comando: 'abrir_com_codigo',
      argumentos: { codigo: 'abcd efgh jkmn pqrs tuvw xyz2', novaSenha: 'nova senha boa' },
    })
    expect(aoAbrir).toHaveBeenCalledOnce()
  })

  it('switching modes clears the error and keeps what was typed in both', async () => {
    instalarNucleoFalso({
      abrir_cofre: () => {
        throw 'Senha incorreta.'
      },
    })
    render(<TelaTrancada aoAbrir={async () => {}} />)
    digitar('Senha do cofre', 'tentativa')
    enviar()
    await esperarRespostas()
    expect(erro()).toBe('Senha incorreta.')
    fireEvent.click(screen.getByText('Esqueci a senha'))
    expect(erro()).toBeUndefined()
    digitar('XXXX-XXXX-XXXX-XXXX-XXXX-XXXX', 'CODIGO')
    fireEvent.click(screen.getByText('Lembrei a senha'))
    const campo = screen.getByPlaceholderText('Senha do cofre') as HTMLInputElement
    expect(campo.value).toBe('tentativa')
    expect(document.activeElement).toBe(campo)
    fireEvent.click(screen.getByText('Esqueci a senha'))
    expect((screen.getByPlaceholderText('XXXX-XXXX-XXXX-XXXX-XXXX-XXXX') as HTMLInputElement).value).toBe('CODIGO')
  })
})
