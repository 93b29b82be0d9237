// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest'
import AppCofre from './AppCofre'
import { ESTADO_BASE, adiado, instalarNucleoFalso, type Manipulador } from './teste/nucleoFalso'
import { salvarAntesDeTrancar } from './trancar'

// The lazily loaded parts are loaded once up front, so that a render settles within
// esperarRespostas as it does in the window once they are in the cache.
beforeAll(async () => {
  await import('./espaco/AreaDeAbas')
})

const DEZ_MINUTOS = 600_000

async function esperarRespostas() {
  await act(async () => {
    for (let i = 0; i < 20; i++) await Promise.resolve()
    await new Promise((r) => setTimeout(r, 0))
  })
}

afterEach(() => {
  cleanup()
  vi.useRealTimers()
  vi.unstubAllGlobals()
})

describe('the screen follows estado', () => {
  it('shows nothing, not even the top bar, before the first answer', async () => {
    const estado = adiado()
    instalarNucleoFalso({ estado: () => estado.promessa, protecao_disco: () => ({ estado: 'desligada', nome: 'BitLocker', detalhe: 'x' }) })
    const { container } = render(<AppCofre />)
    await esperarRespostas()
    expect(container.innerHTML).toBe('')
    estado.resolver({ ...ESTADO_BASE, pasta_cofre: null })
    await esperarRespostas()
    expect(screen.getByText('Onde guardar os seus documentos?')).toBeTruthy()
  })

  it.each([
    [{ pasta_cofre: null }, 'primeira vez'],
    [{ pasta_cofre: '' }, 'primeira vez'],
    [{ senha: 'trancado' }, 'trancado'],
    [{ senha: 'aberto' }, 'area'],
    [{ senha: 'nao' }, 'area'],
  ])('%j shows %s', async (mudanca, tela) => {
    instalarNucleoFalso({ estado: () => ({ ...ESTADO_BASE, ...mudanca }), pacientes_cofre: () => [] })
    render(<AppCofre />)
    await esperarRespostas()
    expect(screen.getByText('Ruzud Quintara')).toBeTruthy()
    expect(!!screen.queryByText('Onde guardar os seus documentos?')).toBe(tela === 'primeira vez')
    expect(!!screen.queryByText('🔒 Ruzud trancado')).toBe(tela === 'trancado')
    expect(!!document.querySelector('main')).toBe(tela === 'area')
  })

  it('sends estado and protecao_disco once at start, eu only when conectado', async () => {
    const nucleo = instalarNucleoFalso({
      estado: () => ({ ...ESTADO_BASE, conectado: true }),
      protecao_disco: () => ({ estado: 'ligada', nome: 'BitLocker', detalhe: 'ok' }),
      eu: () => ({ nome: 'Ana', email: 'a@x', clinica: 'Clínica Sol', papel: 'profissional', profissional_id: null }),
      pacientes_cofre: () => [],
    })
    render(<AppCofre />)
    await esperarRespostas()
    expect(nucleo.nomes().sort()).toEqual(['estado', 'eu', 'pacientes_cofre', 'protecao_disco'])
    expect(screen.getByText('Ana · Clínica Sol')).toBeTruthy()
  })

  it('a failed eu leaves the user signed out', async () => {
    instalarNucleoFalso({
      estado: () => ({ ...ESTADO_BASE, conectado: true }),
      eu: () => {
        throw 'sem_sessao'
      },
    })
    render(<AppCofre />)
    await esperarRespostas()
    expect(screen.getByText('Entrar com a conta do painel')).toBeTruthy()
    expect(screen.queryByText('Agenda e painel')).toBeNull()
    expect(screen.queryByText('sem_sessao')).toBeNull()
  })

  it('builds the workspace afresh when the password state changes, and not otherwise', async () => {
    let senha = 'nao'
    const nucleo = instalarNucleoFalso({
      estado: () => ({ ...ESTADO_BASE, senha }),
      pacientes_cofre: () => [],
      definir_servidor: () => null,
    })
    render(<AppCofre />)
    await esperarRespostas()
    const primeira = document.querySelector('main')
    fireEvent.click(screen.getByLabelText('Configurações'))
    fireEvent.click(screen.getByText('Salvar'))
    await esperarRespostas()
    expect(document.querySelector('main')).toBe(primeira)
    senha = 'aberto'
    fireEvent.click(screen.getByLabelText('Configurações'))
    fireEvent.click(screen.getByText('Salvar'))
    await esperarRespostas()
    expect(document.querySelector('main')).not.toBe(primeira)
    expect(nucleo.nomes().filter((n) => n === 'pacientes_cofre')).toHaveLength(2)
  })

  it('the window closes, through the host, only after the tabs have saved what was typed', async () => {
    instalarNucleoFalso({ estado: () => ({ ...ESTADO_BASE, senha: 'nao' }), pacientes_cofre: () => [] })
    const salvando = adiado()
    let salvo = false
    const retirar = salvarAntesDeTrancar(async () => {
      await salvando.promessa
      salvo = true
    })
    render(<AppCofre />)
    await esperarRespostas()
    let fechou = false
    void window.cofreAntesDeFechar!().then(() => (fechou = true))
    await esperarRespostas()
    expect(fechou).toBe(false)
    salvando.resolver(null)
    await esperarRespostas()
    expect([salvo, fechou]).toEqual([true, true])
    retirar()
  })

  it('builds the workspace afresh for another vault folder; the lock screen takes the error bar away', async () => {
    let estado = { ...ESTADO_BASE, senha: 'aberto', pasta_cofre: '/cofres/A' }
    instalarNucleoFalso({
      estado: () => estado,
      pacientes_cofre: () => [],
      definir_servidor: () => {
        throw 'Pasta do paciente não encontrada.'
      },
      escolher_pasta: () => {
        estado = { ...estado, pasta_cofre: '/cofres/B' }
        return '/cofres/B'
      },
      trancar_agora: () => {
        estado = { ...estado, senha: 'trancado' }
        return null
      },
    })
    render(<AppCofre />)
    await esperarRespostas()
    const primeira = document.querySelector('main')
    fireEvent.click(screen.getByLabelText('Configurações'))
    fireEvent.click(screen.getByText('Trocar pasta'))
    await esperarRespostas()
    expect(document.querySelector('main')).not.toBe(primeira)
    fireEvent.click(screen.getByText('Salvar'))
    await esperarRespostas()
    expect(screen.getByText('Pasta do paciente não encontrada.')).toBeTruthy()
    fireEvent.click(screen.getByText('🔒 Trancar'))
    await esperarRespostas()
    expect(screen.getByText('🔒 Ruzud trancado')).toBeTruthy()
    expect(screen.queryByText('Pasta do paciente não encontrada.')).toBeNull()
  })
})

describe('the disk banner', () => {
  it.each([
    ['desligada', 'está desligada'],
    ['desconhecida', 'não pôde ser conferida'],
  ])('shows for %s', async (estadoDoDisco, trecho) => {
    instalarNucleoFalso({
      estado: () => ({ ...ESTADO_BASE, pasta_cofre: null }),
      protecao_disco: () => ({ estado: estadoDoDisco, nome: 'BitLocker', detalhe: 'Detalhe do núcleo.' }),
    })
    render(<AppCofre />)
    await esperarRespostas()
    const aviso = screen.getByText(/Se este computador for perdido/)
    expect(aviso.textContent).toBe(
      `A criptografia do disco (BitLocker) ${trecho}. Se este computador for perdido ou roubado, os documentos podem ` +
        'ser lidos. Para ligar: Configurações > Privacidade e segurança > Criptografia do dispositivo (ou BitLocker). ' +
        'Detalhe do núcleo.',
    )
    expect(aviso.querySelector('b')!.textContent).toBe(`A criptografia do disco (BitLocker) ${trecho}.`)
  })

  it.each([
    ['FileVault', 'Ajustes do Sistema > Privacidade e Segurança > FileVault'],
    ['LUKS', 'a criptografia de disco do sistema'],
  ])('names the way to turn %s on', async (nome, caminho) => {
    instalarNucleoFalso({
      estado: () => ({ ...ESTADO_BASE, pasta_cofre: null }),
      protecao_disco: () => ({ estado: 'desligada', nome, detalhe: 'd' }),
    })
    render(<AppCofre />)
    await esperarRespostas()
    expect(screen.getByText(/Se este computador/).textContent).toContain(`Para ligar: ${caminho}. d`)
  })

  it.each([
    ['ligada', () => ({ estado: 'ligada', nome: 'BitLocker', detalhe: 'ok' })],
    ['a failure', () => {
      throw 'falhou'
    }],
  ])('does not show for %s', async (_nome, resposta: Manipulador) => {
    instalarNucleoFalso({ estado: () => ({ ...ESTADO_BASE, pasta_cofre: null }), protecao_disco: resposta })
    render(<AppCofre />)
    await esperarRespostas()
    expect(screen.queryByText(/Se este computador/)).toBeNull()
    expect(screen.queryByText('falhou')).toBeNull()
  })
})

describe('the error bar', () => {
  it('shows a failure until "Fechar", and the next failure again', async () => {
    let vezes = 0
    instalarNucleoFalso({
      estado: () => ({ ...ESTADO_BASE, pasta_cofre: null }),
      escolher_pasta: () => {
        throw `Permissão negada (${++vezes})`
      },
    })
    render(<AppCofre />)
    await esperarRespostas()
    fireEvent.click(screen.getByText('Escolher a pasta do cofre'))
    await esperarRespostas()
    expect(screen.getByText('Permissão negada (1)')).toBeTruthy()
    fireEvent.click(screen.getByText('Escolher a pasta do cofre'))
    await esperarRespostas()
    expect(screen.queryByText('Permissão negada (1)')).toBeNull()
    expect(screen.getByText('Permissão negada (2)')).toBeTruthy()
    fireEvent.click(screen.getByText('Fechar'))
    expect(screen.queryByText(/Permissão negada/)).toBeNull()
    fireEvent.click(screen.getByText('Escolher a pasta do cofre'))
    await esperarRespostas()
    expect(screen.getByText('Permissão negada (3)')).toBeTruthy()
  })

  it('shows the workspace and its failure for a vault folder that is gone', async () => {
    const frase = 'A pasta do cofre não foi encontrada. Ela foi movida ou o disco está desconectado?'
    instalarNucleoFalso({
      estado: () => ({ ...ESTADO_BASE, pasta_cofre: '/sumiu', senha: 'nao' }),
      pacientes_cofre: () => {
        throw frase
      },
    })
    render(<AppCofre />)
    await esperarRespostas()
    expect(document.querySelector('main')).toBeTruthy()
    expect(screen.getByText(frase)).toBeTruthy()
  })
})

describe('the first run', () => {
  it('a chosen folder reloads the state; a cancelled picker changes nothing and shows nothing', async () => {
    let pasta: string | null = null
    const nucleo = instalarNucleoFalso({
      estado: () => ({ ...ESTADO_BASE, pasta_cofre: pasta }),
      escolher_pasta: () => null,
      pacientes_cofre: () => [],
    })
    render(<AppCofre />)
    await esperarRespostas()
    nucleo.esquecer()
    fireEvent.click(screen.getByText('Escolher a pasta do cofre'))
    await esperarRespostas()
    expect(nucleo.nomes()).toEqual(['escolher_pasta'])
    expect(screen.getByText('Onde guardar os seus documentos?')).toBeTruthy()
    expect(screen.queryByText('Fechar')).toBeNull()

    pasta = '/home/ana/Ruzud Quintara'
    nucleo.esquecer()
    instalarNucleoFalso({
      estado: () => ({ ...ESTADO_BASE, pasta_cofre: pasta }),
      escolher_pasta: () => pasta,
      pacientes_cofre: () => [],
    })
    fireEvent.click(screen.getByText('Escolher a pasta do cofre'))
    await esperarRespostas()
    expect(screen.queryByText('Onde guardar os seus documentos?')).toBeNull()
    expect(document.querySelector('main')).toBeTruthy()
  })
})

describe('the idle lock', () => {
  beforeEach(() => {
    vi.useFakeTimers()
  })

  async function passar(ms: number) {
    await act(async () => {
      await vi.advanceTimersByTimeAsync(ms)
    })
  }

  function nucleoCom(senhaInicial: string, trancar: Manipulador = () => null) {
    let senha = senhaInicial
    const nucleo = instalarNucleoFalso({
      estado: () => ({ ...ESTADO_BASE, senha }),
      pacientes_cofre: () => [],
      trancar_agora: (a) => {
        const resposta = trancar(a)
        senha = senha === 'aberto' ? 'trancado' : senha
        return resposta
      },
    })
    return { ...nucleo, trancamentos: () => nucleo.nomes().filter((n) => n === 'trancar_agora').length }
  }

  it('locks an open vault once, at exactly 10 minutes without input, then shows the lock screen under the veil', async () => {
    const nucleo = nucleoCom('aberto')
    render(<AppCofre />)
    await passar(DEZ_MINUTOS - 1)
    expect(nucleo.trancamentos()).toBe(0)
    expect(screen.queryByText('Ruzud escondido')).toBeNull()
    nucleo.esquecer()
    await passar(1)
    expect(nucleo.nomes()).toEqual(['trancar_agora', 'estado'])
    expect(screen.getByText('Ruzud escondido')).toBeTruthy()
    expect(screen.getByText('🔒 Ruzud trancado')).toBeTruthy()
    await passar(DEZ_MINUTOS * 5)
    expect(nucleo.trancamentos()).toBe(1)
  })

  it('input at 599,999 ms starts the full time again', async () => {
    const nucleo = nucleoCom('aberto')
    render(<AppCofre />)
    await passar(DEZ_MINUTOS - 1)
    fireEvent.mouseMove(window)
    await passar(DEZ_MINUTOS - 1)
    expect(nucleo.trancamentos()).toBe(0)
    await passar(1)
    expect(nucleo.trancamentos()).toBe(1)
  })

  it.each(['nao', 'trancado'])('with senha %s only shows the veil', async (senha) => {
    const nucleo = nucleoCom(senha)
    render(<AppCofre />)
    await passar(DEZ_MINUTOS * 3)
    expect(screen.getByText('Ruzud escondido')).toBeTruthy()
    expect(nucleo.trancamentos()).toBe(0)
  })

  it('a failed lock shows nothing; the next idle period tries again', async () => {
    const nucleo = nucleoCom('aberto', () => {
      throw 'falhou'
    })
    render(<AppCofre />)
    await passar(DEZ_MINUTOS)
    expect(nucleo.trancamentos()).toBe(1)
    expect(screen.queryByText('falhou')).toBeNull()
    await passar(DEZ_MINUTOS * 2)
    expect(nucleo.trancamentos()).toBe(1)
    fireEvent.keyDown(document.body, { key: 'a' })
    await passar(DEZ_MINUTOS)
    expect(nucleo.trancamentos()).toBe(2)
  })

  it('lets open editors save before the key is wiped', async () => {
    const ordem: string[] = []
    const nucleo = nucleoCom('aberto', () => void ordem.push('trancar_agora'))
    const salvando = adiado()
    const retirar = salvarAntesDeTrancar(async () => {
      ordem.push('salvar começou')
      await salvando.promessa
      ordem.push('salvar terminou')
    })
    const falha = salvarAntesDeTrancar(async () => {
      throw new Error('disco cheio')
    })
    render(<AppCofre />)
    await passar(DEZ_MINUTOS)
    expect(ordem).toEqual(['salvar começou'])
    expect(nucleo.trancamentos()).toBe(0)
    salvando.resolver(undefined)
    await passar(0)
    expect(ordem).toEqual(['salvar começou', 'salvar terminou', 'trancar_agora'])
    retirar()
    falha()
  })
})
