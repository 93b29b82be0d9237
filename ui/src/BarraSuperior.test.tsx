// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { useState } from 'react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import BarraSuperior from './BarraSuperior'
import { ESTADO_BASE, adiado, instalarNucleoFalso, type Manipulador } from './teste/nucleoFalso'
import { esperarRespostas } from './teste/tela'
import type { EstadoApp, Usuario } from './tipos'
import { encerrarCongelamento, registrarCongelavel } from './documento/congelar'
import { salvarAntesDeTrancar } from './trancar'

afterEach(() => {
  cleanup()
  vi.unstubAllGlobals()
  // A switch to another folder leaves its editors frozen until the workspace goes; here there is none.
  encerrarCongelamento()
})

const GESTORA: Usuario = { nome: 'Bia', email: 'b@x', clinica: 'Clínica Sol', papel: 'gestor', profissional_id: 'p-2' }
const PROFISSIONAL: Usuario = { ...GESTORA, nome: 'Ana', papel: 'profissional', profissional_id: 'p-1' }

// The top bar inside a root of its own: the state comes from the fake core's estado, the error
// text is shown in a line of its own.
function montar(manipuladores: Record<string, Manipulador>, inicial: Partial<EstadoApp> = {}, euInicial: Usuario | null = null) {
  let estadoAtual: EstadoApp = { ...(ESTADO_BASE as EstadoApp), ...inicial }
  const nucleo = instalarNucleoFalso({ estado: () => estadoAtual, ...manipuladores })
  const mudarEstado = (m: Partial<EstadoApp>) => (estadoAtual = { ...estadoAtual, ...m })
  function Raiz() {
    const [estado, setEstado] = useState(estadoAtual)
    const [eu, setEu] = useState<Usuario | null>(euInicial)
    const [erro, setErro] = useState<string>()
    const recarregar = async () => {
      const resposta = await fetch('ipc://localhost/estado', { method: 'POST', body: '{}' })
      if (!resposta.ok) throw await resposta.text()
      setEstado(await resposta.json())
    }
    return (
      <>
        <BarraSuperior estado={estado} eu={eu} setEu={setEu} setErro={setErro} recarregar={recarregar} />
        <output data-testid="erro">{erro ?? ''}</output>
      </>
    )
  }
  render(<Raiz />)
  return { ...nucleo, mudarEstado }
}

const erro = () => screen.getByTestId('erro').textContent
const botao = (texto: string) => screen.getByText(texto) as HTMLButtonElement
const abrirConfiguracoes = () => fireEvent.click(screen.getByTitle('Configurações'))

describe('BarraSuperior', () => {
  it('shows the product and the version chip', () => {
    montar({}, { versao: '0.1.0' })
    expect(screen.getByText('Ruzud Quintara')).toBeTruthy()
    expect(screen.getByText('protótipo 0.1.0')).toBeTruthy()
    expect(document.querySelector('svg[aria-hidden="true"]')).toBeTruthy()
  })

  it.each([
    ['aberto', true],
    ['trancado', false],
    ['nao', false],
  ])('with senha %s the lock button shows: %s', (senha, mostra) => {
    montar({}, { senha: senha as EstadoApp['senha'] })
    expect(!!screen.queryByText('🔒 Trancar')).toBe(mostra)
  })

  it('"🔒 Trancar" lets editors save, sends trancar_agora, then reloads', async () => {
    const ordem: string[] = []
    const retirar = salvarAntesDeTrancar(async () => void ordem.push('salvar'))
    const nucleo = montar(
      {
        trancar_agora: () => {
          ordem.push('trancar_agora')
          nucleo.mudarEstado({ senha: 'trancado' })
          return null
        },
      },
      { senha: 'aberto' },
    )
    nucleo.esquecer()
    fireEvent.click(botao('🔒 Trancar'))
    await esperarRespostas()
    retirar()
    expect(ordem).toEqual(['salvar', 'trancar_agora'])
    expect(nucleo.nomes()).toEqual(['trancar_agora', 'estado'])
    expect(screen.queryByText('🔒 Trancar')).toBeNull()
  })

  it('sign-in: busy while waiting, its failure in the error bar after clearing it', async () => {
    const espera = adiado()
    montar({ entrar: () => espera.promessa, abrir_janela_painel: () => Promise.reject('antes') })
    fireEvent.click(botao('Entrar com a conta do painel'))
    await esperarRespostas()
    expect(botao('Esperando o navegador…').disabled).toBe(true)
    expect(botao('⚙').disabled).toBe(false)
    espera.rejeitar('O tempo para entrar acabou. Clique em Entrar de novo.')
    await esperarRespostas()
    expect(erro()).toBe('O tempo para entrar acabou. Clique em Entrar de novo.')
    expect(botao('Entrar com a conta do painel').disabled).toBe(false)
  })

  it('sign-in that is not built yet shows the core’s answer', async () => {
    montar({})
    fireEvent.click(botao('Entrar com a conta do painel'))
    await esperarRespostas()
    expect(erro()).toBe('Ainda não disponível.')
  })

  it('sign-in success sets the user, then reloads', async () => {
    const nucleo = montar({ entrar: () => PROFISSIONAL })
    nucleo.esquecer()
    fireEvent.click(botao('Entrar com a conta do painel'))
    await esperarRespostas()
    expect(nucleo.nomes()).toEqual(['entrar', 'estado'])
    expect(screen.getByText('Ana · Clínica Sol')).toBeTruthy()
    expect(screen.queryByText('Entrar com a conta do painel')).toBeNull()
    expect(erro()).toBe('')
  })

  it('a signed-in user: the panel button, the name, and "Sair" clearing the user', async () => {
    const nucleo = montar({ sair: () => null, abrir_janela_painel: () => Promise.reject('Sem janela.') }, {}, PROFISSIONAL)
    const painel = botao('Agenda e painel')
    expect(painel.title).toBe('Agenda, pacientes, cobranças… numa janela própria')
    fireEvent.click(painel)
    await esperarRespostas()
    expect(erro()).toBe('Sem janela.')
    nucleo.esquecer()
    fireEvent.click(botao('Sair'))
    await esperarRespostas()
    expect(nucleo.nomes()).toEqual(['sair', 'estado'])
    expect(screen.getByText('Entrar com a conta do painel')).toBeTruthy()
  })
})

describe('Configuracoes', () => {
  it('opens and closes with "⚙"; with no vault folder there is no password section', () => {
    montar({}, { pasta_cofre: null })
    abrirConfiguracoes()
    expect(screen.getByText('Pasta do cofre: não escolhida')).toBeTruthy()
    expect(screen.queryByText('Senha do cofre')).toBeNull()
    expect((screen.getByLabelText('Endereço do painel') as HTMLInputElement).value).toBe(ESTADO_BASE.servidor)
    abrirConfiguracoes()
    expect(screen.queryByText('Endereço do painel')).toBeNull()
  })

  it.each([
    ['nao', ['Proteger com senha…'], 'Opcional. Cifra'],
    ['aberto', ['Trocar senha…', 'Tirar a senha…'], 'Ligada: os arquivos estão cifrados'],
    ['trancado', ['Trocar senha…', 'Tirar a senha…'], 'Ligada: os arquivos estão cifrados'],
  ] as const)('with senha %s offers %j', (senha, botoes, dica) => {
    montar({}, { senha })
    abrirConfiguracoes()
    expect(screen.getByText(/^Pasta do cofre:/).textContent).toBe('Pasta do cofre: /home/ana/Cofre')
    expect(screen.getByText(new RegExp('^' + dica))).toBeTruthy()
    for (const texto of botoes) expect(botao(texto)).toBeTruthy()
  })

  it.each([
    ['Proteger com senha…', 'nao', 'Proteger o cofre com senha'],
    ['Trocar senha…', 'trancado', 'Trocar a senha do cofre'],
    ['Tirar a senha…', 'aberto', 'Tirar a senha do cofre'],
  ] as const)('%s closes the popover and opens the dialog', (acao, senha, titulo) => {
    montar({}, { senha })
    abrirConfiguracoes()
    fireEvent.click(botao(acao))
    expect(screen.queryByText('Endereço do painel')).toBeNull()
    expect(screen.getByRole('heading', { name: titulo })).toBeTruthy()
  })

  it('"Salvar" with nothing changed sends the address as shown and no reminders, then closes', async () => {
    const nucleo = montar({ definir_servidor: () => null })
    abrirConfiguracoes()
    nucleo.esquecer()
    fireEvent.click(botao('Salvar'))
    await esperarRespostas()
    expect(nucleo.enviados).toEqual([
      { comando: 'definir_servidor', argumentos: { url: ESTADO_BASE.servidor } },
      { comando: 'estado', argumentos: {} },
    ])
    expect(screen.queryByText('Endereço do painel')).toBeNull()
  })

  it('"Salvar" sends the reminders when changed and the address exactly as typed, one after the other', async () => {
    const servidor = adiado()
    const nucleo = montar({ definir_avisos: () => null, definir_servidor: () => servidor.promessa })
    abrirConfiguracoes()
    fireEvent.click(screen.getByRole('checkbox'))
    fireEvent.change(screen.getByLabelText('Endereço do painel'), { target: { value: '  https://x.exemplo/caminho/ ' } })
    nucleo.esquecer()
    fireEvent.click(botao('Salvar'))
    await esperarRespostas()
    expect(nucleo.enviados).toEqual([
      { comando: 'definir_avisos', argumentos: { ligado: false } },
      { comando: 'definir_servidor', argumentos: { url: '  https://x.exemplo/caminho/ ' } },
    ])
    servidor.resolver(null)
    await esperarRespostas()
    expect(nucleo.nomes().at(-1)).toBe('estado')
  })

  it('the first failure of "Salvar" stops it; the popover stays with its values', async () => {
    const frase = 'Use um endereço https:// (http só para teste no próprio computador).'
    const nucleo = montar({
      definir_avisos: () => null,
      definir_servidor: () => {
        throw frase
      },
    })
    abrirConfiguracoes()
    fireEvent.click(screen.getByRole('checkbox'))
    fireEvent.change(screen.getByLabelText('Endereço do painel'), { target: { value: 'http://exemplo.com' } })
    nucleo.esquecer()
    fireEvent.click(botao('Salvar'))
    await esperarRespostas()
    expect(nucleo.nomes()).toEqual(['definir_avisos', 'definir_servidor'])
    expect(erro()).toBe(frase)
    expect((screen.getByLabelText('Endereço do painel') as HTMLInputElement).value).toBe('http://exemplo.com')
    expect((screen.getByRole('checkbox') as HTMLInputElement).checked).toBe(false)
  })

  it('a manager: the professionals list, the chosen one, and null for "Escolha o profissional"', async () => {
    const nucleo = montar(
      {
        profissionais_painel: () => [
          { id: 'p-1', nome: 'Ana' },
          { id: 'p-2', nome: 'Bia' },
        ],
        definir_profissional: () => null,
        definir_servidor: () => null,
      },
      { profissional: null },
      GESTORA,
    )
    abrirConfiguracoes()
    await esperarRespostas()
    const select = screen.getByLabelText('Documentos em nome de') as HTMLSelectElement
    expect([...select.options].map((o) => [o.value, o.text])).toEqual([
      ['', 'Escolha o profissional'],
      ['p-1', 'Ana'],
      ['p-2', 'Bia'],
    ])
    expect(select.value).toBe('p-2')
    fireEvent.change(select, { target: { value: '' } })
    nucleo.esquecer()
    fireEvent.click(botao('Salvar'))
    await esperarRespostas()
    expect(nucleo.enviados.slice(0, 2)).toEqual([
      { comando: 'definir_profissional', argumentos: { id: null } },
      { comando: 'definir_servidor', argumentos: { url: ESTADO_BASE.servidor } },
    ])
  })

  it('a professional gets no select and sends no definir_profissional', async () => {
    const nucleo = montar({ definir_servidor: () => null }, {}, PROFISSIONAL)
    abrirConfiguracoes()
    await esperarRespostas()
    expect(screen.queryByText('Documentos em nome de')).toBeNull()
    fireEvent.click(botao('Salvar'))
    await esperarRespostas()
    expect(nucleo.nomes()).not.toContain('profissionais_painel')
    expect(nucleo.nomes()).not.toContain('definir_profissional')
  })

  it('a manager whose sign-in is refused sees "sem_sessao"', async () => {
    montar({ profissionais_painel: () => Promise.reject('sem_sessao') }, {}, GESTORA)
    abrirConfiguracoes()
    await esperarRespostas()
    expect(erro()).toBe('sem_sessao')
    expect((screen.getByLabelText('Documentos em nome de') as HTMLSelectElement).options).toHaveLength(1)
  })

  it('"Trocar pasta": reloads after a choice or a cancel, stays open, follows the new state', async () => {
    let resposta: string | null = null
    const nucleo = montar({ escolher_pasta: () => resposta }, { pasta_cofre: null })
    abrirConfiguracoes()
    fireEvent.change(screen.getByLabelText('Endereço do painel'), { target: { value: 'digitado' } })
    nucleo.esquecer()
    fireEvent.click(botao('Trocar pasta'))
    await esperarRespostas()
    expect(nucleo.nomes()).toEqual(['escolher_pasta', 'estado'])
    resposta = '/novo/Cofre'
    nucleo.mudarEstado({ pasta_cofre: resposta })
    fireEvent.click(botao('Trocar pasta'))
    await esperarRespostas()
    expect(screen.getByText('Pasta do cofre: /novo/Cofre')).toBeTruthy()
    expect(screen.getByText('Proteger com senha…')).toBeTruthy()
    expect((screen.getByLabelText('Endereço do painel') as HTMLInputElement).value).toBe('digitado')
    expect(erro()).toBe('')
  })

  // The editors stop taking edits and write what was typed before the picker opens; the document
  // windows are told too. They get their edits back when no other vault took their place.
  it.each([
    { caso: 'cancelled', resposta: () => null, inicial: {}, devolvidas: true },
    { caso: 'failed', resposta: () => Promise.reject('Permissão negada (/b)'), inicial: {}, devolvidas: true },
    { caso: 'the same folder', resposta: () => ESTADO_BASE.pasta_cofre, inicial: {}, devolvidas: true },
    { caso: 'another folder', resposta: () => '/outro/Cofre', inicial: {}, devolvidas: false },
    { caso: 'the same protected folder, which locks', resposta: () => ESTADO_BASE.pasta_cofre, inicial: { senha: 'aberto' }, devolvidas: false },
  ])('"Trocar pasta", $caso: the editors are frozen and write first', async ({ resposta, inicial, devolvidas }) => {
    const ordem: string[] = []
    const salvando = adiado()
    const retirar = registrarCongelavel({
      congelar: async () => {
        ordem.push('congelado')
        await salvando.promessa
        ordem.push('salvo')
      },
      descongelar: () => void ordem.push('descongelado'),
    })
    const janelas: string[] = []
    const canal = new BroadcastChannel('cofre-troca-de-pasta')
    canal.onmessage = (evento) => janelas.push(evento.data)
    montar({ escolher_pasta: () => (ordem.push('escolher_pasta'), resposta()) }, inicial as Partial<EstadoApp>)
    abrirConfiguracoes()
    fireEvent.click(botao('Trocar pasta'))
    await esperarRespostas()
    expect(ordem).toEqual(['congelado'])
    salvando.resolver(null)
    await esperarRespostas()
    expect(ordem).toEqual(['congelado', 'salvo', 'escolher_pasta', ...(devolvidas ? ['descongelado'] : [])])
    expect(janelas).toEqual(['congelar', ...(devolvidas ? ['descongelar'] : [])])
    canal.close()
    retirar()
  })

  it('a failed "Trocar pasta" is shown in the error bar', async () => {
    const nucleo = montar({ escolher_pasta: () => Promise.reject('Permissão negada (/raiz/Cofre)') })
    abrirConfiguracoes()
    nucleo.esquecer()
    fireEvent.click(botao('Trocar pasta'))
    await esperarRespostas()
    expect(erro()).toBe('Permissão negada (/raiz/Cofre)')
    expect(nucleo.nomes()).toEqual(['escolher_pasta'])
    expect(screen.getByText('Trocar pasta')).toBeTruthy()
  })
})
