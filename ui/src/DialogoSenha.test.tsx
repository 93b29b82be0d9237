// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import DialogoSenha, { type ModoSenha } from './DialogoSenha'
import { adiado, instalarNucleoFalso } from './teste/nucleoFalso'
import { esperarRespostas, digitar, erro } from './teste/tela'

afterEach(() => {
  cleanup()
  vi.unstubAllGlobals()
})

const botao = (texto: string) => screen.getByText(texto) as HTMLButtonElement
const CODIGO = 'ABCD-EFGH-JKMN-PQRS-TUVW-XYZ2'

function abrir(modo: ModoSenha, aoMudar: () => Promise<void> = async () => {}) {
  const fechar = vi.fn()
  render(<DialogoSenha modo={modo} fechar={fechar} aoMudar={aoMudar} />)
  return fechar
}

describe('DialogoSenha, form view', () => {
  it.each([
    ['proteger', 'Proteger o cofre com senha', 'Proteger', 'btn btn-primario', 'Senha (mínimo 10 caracteres)'],
    ['trocar', 'Trocar a senha do cofre', 'Trocar senha', 'btn btn-primario', 'Senha atual'],
    ['remover', 'Tirar a senha do cofre', 'Tirar a senha', 'btn btn-secundario', 'Senha atual'],
  ] as const)('%s: title, submit button and the focused field', (modo, titulo, acao, classe, focado) => {
    abrir(modo)
    expect(screen.getByRole('heading').textContent).toBe(titulo)
    expect(botao(acao).className).toBe(classe)
    expect(botao(acao).type).toBe('submit')
    expect(botao('Cancelar').type).toBe('button')
    expect(document.activeElement).toBe(screen.getByPlaceholderText(focado))
    expect(screen.getByText('✕')).toBeTruthy()
  })

  it('proteger: the texts, and "Proteger" only after "Entendi"', async () => {
    const nucleo = instalarNucleoFalso({ proteger_com_senha: () => CODIGO })
    abrir('proteger')
    expect([...document.querySelectorAll('li')].map((li) => li.textContent)).toEqual([
      'Os documentos deixam de abrir em outros programas (Bloco de Notas, Word, leitor de PDF). Só o Ruzud abre.',
      'As pastas passam a se chamar "Paciente 0001", "Paciente 0002"… O nome aparece só dentro do app.',
      'O backup na nuvem continua funcionando, já cifrado. Versões antigas que a nuvem ou a lixeira guardaram de antes continuam sem senha.',
      'O cofre tranca sozinho depois de 10 minutos sem uso e quando você fecha o app.',
      'Você pode tirar a senha depois, aqui mesmo.',
    ])
    expect(document.querySelector('li b')!.textContent).toBe('deixam de abrir em outros programas')
    const entendi = screen.getByRole('checkbox')
    expect(entendi.parentElement!.textContent).toBe(
      'Entendi. Se eu perder a senha e o código de recuperação, os documentos não podem ser recuperados.',
    )
    expect(screen.queryByPlaceholderText('Senha atual')).toBeNull()
    digitar('Senha (mínimo 10 caracteres)', 'senha boa 10')
    digitar('Repita a senha', 'senha boa 10')
    expect(botao('Proteger').disabled).toBe(true)
    fireEvent.submit(screen.getByPlaceholderText('Repita a senha'))
    await esperarRespostas()
    expect(nucleo.enviados).toEqual([])
    fireEvent.click(entendi)
    expect(botao('Proteger').disabled).toBe(false)
    fireEvent.click(botao('Proteger'))
    await esperarRespostas()
    expect(nucleo.enviados).toEqual([{ comando: 'proteger_com_senha', argumentos: { senha: 'senha boa 10' } }])
  })

  it.each([
    ['proteger', '123456789', '123456789', 'A senha precisa ter pelo menos 10 caracteres.'],
    ['trocar', '123456789', '123456789', 'A senha precisa ter pelo menos 10 caracteres.'],
    ['proteger', '', '', 'A senha precisa ter pelo menos 10 caracteres.'],
    ['proteger', '1234567890', '1234567891', 'As duas senhas não são iguais.'],
    ['trocar', '1234567890', '123456789', 'As duas senhas não são iguais.'],
    ['trocar', '123456789', '1234567890', 'A senha precisa ter pelo menos 10 caracteres.'],
  ] as const)('%s with %j and %j: %s, nothing sent', async (modo, nova, repetida, frase) => {
    const nucleo = instalarNucleoFalso({})
    abrir(modo)
    if (modo === 'proteger') fireEvent.click(screen.getByRole('checkbox'))
    digitar(modo === 'proteger' ? 'Senha (mínimo 10 caracteres)' : 'Senha nova (mínimo 10 caracteres)', nova)
    digitar('Repita a senha', repetida)
    fireEvent.submit(screen.getByPlaceholderText('Repita a senha'))
    await esperarRespostas()
    expect(erro()).toBe(frase)
    expect(nucleo.enviados).toEqual([])
  })

  it('counts a password in UTF-16 units, as the page does: five characters outside the BMP pass', async () => {
    const nucleo = instalarNucleoFalso({
      proteger_com_senha: () => {
        throw 'A senha precisa ter pelo menos 10 caracteres.'
      },
    })
    abrir('proteger')
    fireEvent.click(screen.getByRole('checkbox'))
    digitar('Senha (mínimo 10 caracteres)', '🔒🔒🔒🔒🔒')
    digitar('Repita a senha', '🔒🔒🔒🔒🔒')
    fireEvent.click(botao('Proteger'))
    await esperarRespostas()
    expect(nucleo.nomes()).toEqual(['proteger_com_senha'])
    expect(erro()).toBe('A senha precisa ter pelo menos 10 caracteres.')
  })

  it.each([
    ['trocar', 'trocar_senha', { atual: 'velha senha', nova: 'senha nova 10' }],
    ['remover', 'remover_senha', { senha: 'velha senha' }],
  ] as const)('%s sends %s, awaits the reload, then closes', async (modo, comando, argumentos) => {
    const nucleo = instalarNucleoFalso({ [comando]: () => null })
    const recarga = adiado<void>()
    const fechar = abrir(modo, () => recarga.promessa)
    digitar('Senha atual', 'velha senha')
    if (modo === 'trocar') {
      digitar('Senha nova (mínimo 10 caracteres)', 'senha nova 10')
      digitar('Repita a senha', 'senha nova 10')
    }
    fireEvent.submit(screen.getByPlaceholderText('Senha atual'))
    await esperarRespostas()
    expect(nucleo.enviados).toEqual([{ comando, argumentos }])
    expect(botao('Aguarde…').disabled).toBe(true)
    expect(botao('Cancelar').disabled).toBe(true)
    expect(screen.queryByText('✕')).toBeNull()
    expect(fechar).not.toHaveBeenCalled()
    recarga.resolver()
    await esperarRespostas()
    expect(fechar).toHaveBeenCalledOnce()
  })

  it.each([
    ['the command', () => Promise.reject('Senha incorreta.'), async () => {}, 'Senha incorreta.'],
    ['the reload', () => null, () => Promise.reject('Não deu'), 'Não deu'],
  ])('remover: a failure of %s stays in the form with the typed values', async (_nome, comando, aoMudar, frase) => {
    instalarNucleoFalso({ remover_senha: comando })
    const fechar = abrir('remover', aoMudar)
    fireEvent.submit(screen.getByPlaceholderText('Senha atual'))
    await esperarRespostas()
    expect(erro()).toBe(frase)
    expect(fechar).not.toHaveBeenCalled()
    expect(botao('Tirar a senha').disabled).toBe(false)
  })

  it('"Cancelar" and "✕" close without sending anything', () => {
    const nucleo = instalarNucleoFalso({})
    const fechar = abrir('trocar')
    fireEvent.click(botao('Cancelar'))
    fireEvent.click(screen.getByText('✕'))
    expect(fechar).toHaveBeenCalledTimes(2)
    expect(nucleo.enviados).toEqual([])
  })

  it('a click on the darkened layer does nothing', () => {
    const fechar = abrir('remover')
    fireEvent.click(screen.getByRole('dialog').parentElement!)
    fireEvent.keyDown(document.body, { key: 'Escape' })
    expect(fechar).not.toHaveBeenCalled()
    expect(screen.getByRole('dialog')).toBeTruthy()
  })
})

describe('DialogoSenha, code view', () => {
  async function protegido(aoMudar: () => Promise<void>) {
    instalarNucleoFalso({ proteger_com_senha: () => CODIGO })
    const fechar = abrir('proteger', aoMudar)
    fireEvent.click(screen.getByRole('checkbox'))
    digitar('Senha (mínimo 10 caracteres)', 'senha boa 10')
    digitar('Repita a senha', 'senha boa 10')
    fireEvent.click(botao('Proteger'))
    await esperarRespostas()
    return fechar
  }

  it('shows the code as received, without "✕", and "Pronto" only after "Guardei"', async () => {
    const aoMudar = vi.fn(async () => {})
    const fechar = await protegido(aoMudar)
    expect(aoMudar).not.toHaveBeenCalled()
    expect(screen.getByRole('heading').textContent).toBe('Guarde o código de recuperação')
    expect(screen.queryByText('✕')).toBeNull()
    const codigo = screen.getByText(CODIGO)
    expect(codigo.className).toContain('select-all')
    expect(codigo.className).toContain('font-mono')
    expect(screen.getByText(/O cofre agora tem senha/).textContent).toBe(
      'O cofre agora tem senha. Se você esquecer a senha, só este código abre o cofre. A Quintara não tem cópia e não consegue recuperar.',
    )
    expect(botao('Pronto').disabled).toBe(true)
    fireEvent.click(screen.getByRole('dialog').parentElement!)
    expect(fechar).not.toHaveBeenCalled()
    fireEvent.click(screen.getByLabelText('Guardei o código em lugar seguro.'))
    fireEvent.click(botao('Pronto'))
    await esperarRespostas()
    expect(aoMudar).toHaveBeenCalledOnce()
    expect(fechar).toHaveBeenCalledOnce()
  })

  it('a failed reload after "Pronto" is shown, and the code stays', async () => {
    const fechar = await protegido(() => Promise.reject('Algo deu errado no estado.'))
    fireEvent.click(screen.getByLabelText('Guardei o código em lugar seguro.'))
    fireEvent.click(botao('Pronto'))
    await esperarRespostas()
    expect(erro()).toBe('Algo deu errado no estado.')
    expect(screen.getByText(CODIGO)).toBeTruthy()
    expect(fechar).not.toHaveBeenCalled()
  })

  it('a failed protection stays in the form and never shows a code', async () => {
    instalarNucleoFalso({
      proteger_com_senha: () => {
        throw 'Conferência falhou em Pacientes/x.md; nada foi perdido.'
      },
    })
    const aoMudar = vi.fn(async () => {})
    abrir('proteger', aoMudar)
    fireEvent.click(screen.getByRole('checkbox'))
    digitar('Senha (mínimo 10 caracteres)', 'senha boa 10')
    digitar('Repita a senha', 'senha boa 10')
    fireEvent.click(botao('Proteger'))
    await esperarRespostas()
    expect(erro()).toBe('Conferência falhou em Pacientes/x.md; nada foi perdido.')
    expect(screen.getByRole('heading').textContent).toBe('Proteger o cofre com senha')
    expect(aoMudar).not.toHaveBeenCalled()
  })
})
