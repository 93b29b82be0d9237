// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { esperarRespostas } from '../teste/tela'
import { adiado, instalarNucleoFalso } from '../teste/nucleoFalso'
import DialogoConfirmacao from './DialogoConfirmacao'
import DialogoEscolherPaciente from './DialogoEscolherPaciente'
import DialogoNovoDocumento from './DialogoNovoDocumento'

afterEach(() => {
  cleanup()
  vi.unstubAllGlobals()
})

const clicar = (texto: string) => fireEvent.click(screen.getByText(texto))

describe('DialogoConfirmacao', () => {
  it('runs the action once for a double click, ignores the overlay while busy, and closes after a failure', async () => {
    const acao = adiado<void>()
    const rodar = vi.fn(() => acao.promessa)
    const fechar = vi.fn()
    const setErro = vi.fn()
    const { container } = render(
      <DialogoConfirmacao titulo="Apagar documento?" texto="x" botao="Apagar" acao={rodar} fechar={fechar} setErro={setErro} />,
    )
    clicar('Apagar')
    fireEvent.click(screen.getByText('Aguarde…'))
    fireEvent.click(container.firstElementChild!)
    expect(rodar).toHaveBeenCalledTimes(1)
    expect(fechar).not.toHaveBeenCalled()
    expect((screen.getByText('Cancelar') as HTMLButtonElement).disabled).toBe(true)
    await act(async () => acao.rejeitar('Documento não encontrado.'))
    expect(setErro).toHaveBeenCalledWith('Documento não encontrado.')
    expect(fechar).toHaveBeenCalledTimes(1)
  })
})

describe('DialogoEscolherPaciente', () => {
  const pacientes = [
    { id: 'a1', nome: 'José Lima', data_nascimento: null },
    { id: 'b2', nome: 'JOSÉ Prado', data_nascimento: null },
    { id: 'c3', nome: 'Maria', data_nascimento: null },
  ]
  const abrir = (props: Partial<Parameters<typeof DialogoEscolherPaciente>[0]> = {}) => {
    const escolher = vi.fn(async () => {})
    render(
      <DialogoEscolherPaciente
        titulo="Novo paciente no cofre"
        conectado
        jaNoCofre={new Set(['b2'])}
        fechar={() => {}}
        escolher={escolher}
        semPainel
        {...props}
      />,
    )
    return escolher
  }

  it('filters by folded name on each keystroke; a trailing blank finds nothing; a patient with a folder is disabled', async () => {
    instalarNucleoFalso({ pacientes_painel: () => pacientes })
    const escolher = abrir()
    expect(screen.getByText('Carregando…')).toBeTruthy()
    await esperarRespostas()
    fireEvent.change(screen.getByPlaceholderText('Nome do paciente'), { target: { value: 'jose' } })
    expect(screen.getByText('José Lima')).toBeTruthy()
    expect((screen.getByText('JOSÉ Prado').closest('button') as HTMLButtonElement).disabled).toBe(true)
    expect(screen.getByText('já tem pasta')).toBeTruthy()
    expect(screen.queryByText('Maria')).toBeNull()
    clicar('José Lima')
    expect(escolher).toHaveBeenCalledWith('José Lima', 'a1')
    fireEvent.change(screen.getByPlaceholderText('Nome do paciente'), { target: { value: 'lima ' } })
    expect(screen.getByText('Ninguém com esse nome no painel.')).toBeTruthy()
  })

  it('"Criar só com o nome" is off for blanks and sends the trimmed name with no id', async () => {
    instalarNucleoFalso({ pacientes_painel: () => [] })
    const escolher = abrir()
    await esperarRespostas()
    const botao = screen.getByText('Criar só com o nome') as HTMLButtonElement
    fireEvent.change(screen.getByPlaceholderText('Nome do paciente'), { target: { value: '   ' } })
    expect(botao.disabled).toBe(true)
    fireEvent.change(screen.getByPlaceholderText('Nome do paciente'), { target: { value: '  Ana  ' } })
    clicar('Criar só com o nome')
    expect(escolher).toHaveBeenCalledWith('Ana', null)
  })

  it('without sign-in sends nothing and says so; a failed load shows the core’s word in red', async () => {
    const nucleo = instalarNucleoFalso({})
    abrir({ conectado: false })
    await esperarRespostas()
    expect(nucleo.nomes()).toEqual([])
    expect(screen.getByText(/^Sem login: a pasta é criada só com o nome\./)).toBeTruthy()
    cleanup()
    instalarNucleoFalso({
      pacientes_painel: () => {
        throw 'sem_sessao'
      },
    })
    abrir({ semPainel: undefined, buscaInicial: 'Ana', desligar: async () => {} })
    await esperarRespostas()
    expect(screen.getByText('sem_sessao').className).toContain('text-red-700')
    expect(screen.queryByText('Ninguém com esse nome no painel.')).toBeNull()
    expect((screen.getByPlaceholderText('Nome do paciente') as HTMLInputElement).value).toBe('Ana')
    expect(screen.getByText('Desligar do painel')).toBeTruthy()
    expect(screen.queryByText('Criar só com o nome')).toBeNull()
  })
})

describe('DialogoNovoDocumento', () => {
  const modelos = [
    { id: 'q-atestado', titulo: 'Atestado', base: 'CFP', nota: 'Comparecimento', texto: '' },
    // The core's ids of the user's templates: "meu:" and the file name less ".md" (a file
    // "Notas.md.md" keeps the rest of its name).
    { id: 'meu:Notas.md', titulo: 'Notas.md', base: 'Meus modelos', nota: '', texto: '' },
    { id: 'meu:Relatório escolar', titulo: 'Relatório escolar', base: 'Meus modelos', nota: '', texto: '' },
  ]

  it('while loading shows the three lines together', () => {
    instalarNucleoFalso({ modelos: () => new Promise(() => {}) })
    render(<DialogoNovoDocumento fechar={() => {}} escolher={() => {}} editar={() => {}} setErro={() => {}} />)
    expect(screen.getByText('Carregando modelos…')).toBeTruthy()
    expect(screen.getByText('Meus modelos')).toBeTruthy()
    expect(screen.getByText(/^Crie um modelo do zero/)).toBeTruthy()
  })

  it('hands back a template, null for a blank document, and template paths to edit', async () => {
    const nucleo = instalarNucleoFalso({
      modelos: () => modelos,
      copiar_modelo: () => 'Modelos/Meus modelos/Atestado (meu).md',
      novo_modelo: () => 'Modelos/Meus modelos/Declaração.md',
    })
    const escolher = vi.fn()
    const editar = vi.fn()
    render(<DialogoNovoDocumento fechar={() => {}} escolher={escolher} editar={editar} setErro={() => {}} />)
    await esperarRespostas()
    clicar('Atestado')
    expect(escolher).toHaveBeenLastCalledWith(modelos[0])
    clicar('Documento em branco')
    expect(escolher).toHaveBeenLastCalledWith(null)
    const abertos = screen.getAllByText('Editar modelo').map((botao) => {
      fireEvent.click(botao)
      return editar.mock.lastCall?.[0]
    })
    expect(abertos).toEqual(['Modelos/Meus modelos/Notas.md.md', 'Modelos/Meus modelos/Relatório escolar.md'])
    clicar('Copiar e editar')
    await esperarRespostas()
    expect(nucleo.enviados.at(-1)).toEqual({ comando: 'copiar_modelo', argumentos: { id: 'q-atestado' } })
    expect(editar).toHaveBeenLastCalledWith('Modelos/Meus modelos/Atestado (meu).md')
    clicar('+ Novo modelo')
    const campo = screen.getByPlaceholderText('Nome do modelo (ex.: Declaração escolar)')
    fireEvent.change(campo, { target: { value: '   ' } })
    fireEvent.submit(campo)
    await esperarRespostas()
    expect(nucleo.nomes()).not.toContain('novo_modelo')
    fireEvent.change(campo, { target: { value: ' Declaração ' } })
    clicar('Criar e editar')
    await esperarRespostas()
    expect(nucleo.enviados.at(-1)).toEqual({ comando: 'novo_modelo', argumentos: { titulo: 'Declaração', texto: null } })
    expect(editar).toHaveBeenLastCalledWith('Modelos/Meus modelos/Declaração.md')
  })

  it('a failed list goes to the error bar and leaves an empty list', async () => {
    instalarNucleoFalso({
      modelos: () => {
        throw 'Escolha a pasta do cofre primeiro.'
      },
    })
    const setErro = vi.fn()
    render(<DialogoNovoDocumento fechar={() => {}} escolher={() => {}} editar={() => {}} setErro={setErro} />)
    await esperarRespostas()
    expect(setErro).toHaveBeenCalledWith('Escolha a pasta do cofre primeiro.')
    expect(screen.getByText('Os modelos da Quintara chegam quando você entra com a conta do painel.')).toBeTruthy()
  })
})
