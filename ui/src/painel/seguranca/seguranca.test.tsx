// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from 'vitest'
import { esperarRespostas } from '../../teste/tela'
import { configurarApi } from '../api/api'
import { ProvedorNavegacao, type ValorNavegacao } from '../navegacao'
import { ContextoSessao, type Eu } from '../sessao'
import { TelaSeguranca } from './TelaSeguranca'
import { traduzirErroAuth } from './traduzirErroAuth'

describe('traduzirErroAuth', () => {
  it.each([
    [{ code: 'INVALID_EMAIL_OR_PASSWORD', status: 401 }, 'E-mail ou senha incorretos.'],
    [{ code: 'INVALID_CODE', status: 401 }, 'Código incorreto. Confira no aplicativo autenticador.'],
    [{ code: 'INVALID_TWO_FACTOR_COOKIE', status: 401 }, 'O tempo para digitar o código acabou. Entre de novo.'],
    [{ code: 'INVALID_BACKUP_CODE', status: 401 }, 'Código de recuperação inválido.'],
    [{ code: 'INVALID_PASSWORD', status: 400, message: 'Invalid password' }, 'Senha incorreta.'],
    [{ code: 'PASSWORD_TOO_SHORT', status: 400 }, 'A senha precisa ter pelo menos 10 caracteres.'],
    [{ code: 'TOO_MANY_ATTEMPTS', status: 429 }, 'Muitas tentativas. Espere um minuto e tente de novo.'],
    [{ code: 'ACCOUNT_LOCKED', status: 423 }, 'Muitas tentativas erradas. Espere alguns minutos.'],
    [{ code: 'RATE_LIMITED', status: 429, message: 'Too many requests' }, 'Muitas tentativas. Espere um minuto e tente de novo.'],
    [{ status: 429 }, 'Muitas tentativas. Espere um minuto e tente de novo.'],
    [{ code: 'OUTRO', status: 500, message: 'Falha na plataforma.' }, 'Falha na plataforma.'],
    [{ code: 'toString', status: 400, message: 'Pedido estranho.' }, 'Pedido estranho.'],
    [{ status: 500 }, 'Algo deu errado.'],
    [null, 'Algo deu errado.'],
    [undefined, 'Algo deu errado.'],
  ])('%j', (erro, frase) => {
    expect(traduzirErroAuth(erro)).toBe(frase)
  })
})

// The platform's authentication endpoints behind the API client's transport: a reply per path.
type Resposta = [number, unknown]
const respostas = new Map<string, Resposta>()
const enviados: { caminho: string; corpo: unknown }[] = []
const transporte = vi.fn(async (recurso: RequestInfo | URL, opcoes?: RequestInit) => {
  const pedido = new Request(recurso, opcoes)
  const caminho = new URL(pedido.url).pathname
  const texto = await pedido.text()
  enviados.push({ caminho, corpo: texto ? JSON.parse(texto) : null })
  const [status, corpo] = respostas.get(caminho) ?? [404, { message: 'Not found' }]
  return new Response(JSON.stringify(corpo), { status, headers: { 'content-type': 'application/json' } })
})

const URI = 'otpauth://totp/Quintara:helena%40exemplo.com.br?secret=JBSWY3DPEHPK3PXP&issuer=Quintara&digits=6&period=30'

let ir: Mock<ValorNavegacao['ir']>
let recarregar: Mock<() => Promise<void>>

function abrir(doisFatores: boolean) {
  const eu: Eu = {
    login: { nome: 'Helena Prado', email: 'helena@exemplo.com.br', doisFatores },
    acesso: { usuario_id: 'u1', nome: 'Helena', papel: 'responsavel', profissional_id: null, clinica_id: 'c1', clinica_nome: 'Aurora' },
    acessos: [],
    exige2fa: !doisFatores,
  }
  render(
    <ProvedorNavegacao caminho="/seguranca" ir={ir}>
      <ContextoSessao.Provider value={{ eu, recarregar }}>
        <TelaSeguranca />
      </ContextoSessao.Provider>
    </ProvedorNavegacao>,
  )
}

const campo = (rotulo: string) => screen.getByLabelText(rotulo) as HTMLInputElement
const digitar = (rotulo: string, texto: string) => fireEvent.change(campo(rotulo), { target: { value: texto } })
const clicar = async (texto: string) => {
  fireEvent.click(screen.getByRole('button', { name: texto }))
  await esperarRespostas()
  await esperarRespostas()
}
const alertas = () => screen.queryAllByRole('alert').map((a) => a.textContent)

beforeEach(() => {
  respostas.clear()
  enviados.splice(0)
  ir = vi.fn<ValorNavegacao['ir']>()
  recarregar = vi.fn(async () => {})
  configurarApi({ baseURL: '', fetch: transporte })
})
afterEach(cleanup)

describe('TelaSeguranca', () => {
  it('two-factor: a reply that is not for an authenticator stays on the password step with an error', async () => {
    abrir(false)
    respostas.set('/api/auth/two-factor/enable', [200, { method: 'otp' }])
    digitar('Sua senha', 'minha senha longa')
    await clicar('Continuar')
    expect(enviados).toEqual([{ caminho: '/api/auth/two-factor/enable', corpo: { password: 'minha senha longa' } }])
    expect(alertas()).toContain('Algo deu errado.')
    expect(screen.queryByAltText('QR code para o aplicativo autenticador')).toBeNull()
  })

  it('two-factor: the key, the QR image and the codes; the typed code goes without its spaces', async () => {
    abrir(false)
    respostas.set('/api/auth/two-factor/enable', [200, { method: 'totp', totpURI: URI, backupCodes: ['aaaa-1111', 'bbbb-2222'] }])
    digitar('Sua senha', 'minha senha longa')
    await clicar('Continuar')
    // The QR image is drawn asynchronously before the second step shows.
    expect(await screen.findByText('JBSWY3DPEHPK3PXP', {}, { timeout: 10_000 })).toBeTruthy()
    expect((screen.getByAltText('QR code para o aplicativo autenticador') as HTMLImageElement).src).toMatch(/^data:image\/png;base64,/)
    expect(screen.getByRole('list', { name: 'Códigos de recuperação' }).textContent).toBe('aaaa-1111bbbb-2222')

    respostas.set('/api/auth/two-factor/verify-totp', [401, { code: 'INVALID_CODE', message: 'Invalid code' }])
    digitar('Código', ' 123 456 ')
    await clicar('Ativar verificação em duas etapas')
    expect(enviados.at(-1)).toEqual({ caminho: '/api/auth/two-factor/verify-totp', corpo: { code: '123456' } })
    expect(alertas()).toContain('Código incorreto. Confira no aplicativo autenticador.')
    expect(ir).not.toHaveBeenCalled()

    respostas.set('/api/auth/two-factor/verify-totp', [200, { token: 't', user: {} }])
    await clicar('Ativar verificação em duas etapas')
    expect(recarregar).toHaveBeenCalledTimes(1)
    expect(ir).toHaveBeenCalledWith('/agenda')
  })

  it('new recovery codes: a wrong password says so and keeps what was typed; the right one shows the new codes in place of the form', async () => {
    abrir(true)
    const caminho = '/api/auth/two-factor/generate-backup-codes'
    respostas.set(caminho, [400, { code: 'INVALID_PASSWORD', message: 'Invalid password' }])
    digitar('Sua senha', 'senha errada 1')
    await clicar('Gerar novos códigos')
    expect(enviados).toEqual([{ caminho, corpo: { password: 'senha errada 1' } }])
    expect(alertas()).toEqual(['Senha incorreta.'])
    expect(campo('Sua senha').value).toBe('senha errada 1')
    expect(screen.queryByRole('list', { name: 'Códigos de recuperação' })).toBeNull()

    respostas.set(caminho, [200, { status: true, backupCodes: ['cccc-3333', 'dddd-4444'] }])
    digitar('Sua senha', 'senha certa 12')
    await clicar('Gerar novos códigos')
    expect(enviados.at(-1)).toEqual({ caminho, corpo: { password: 'senha certa 12' } })
    expect(screen.getByRole('list', { name: 'Códigos de recuperação' }).textContent).toBe('cccc-3333dddd-4444')
    expect([screen.queryByLabelText('Sua senha'), screen.queryByRole('button', { name: 'Gerar novos códigos' })]).toEqual([null, null])
    expect(alertas()).toEqual([])
  })

  it('a new password of nine characters, or two that differ, is refused before anything is sent', async () => {
    abrir(true)
    digitar('Senha atual', 'senha antiga 1')
    digitar('Nova senha', '123456789')
    digitar('Repita a nova senha', '123456789')
    await clicar('Trocar senha')
    expect(alertas()).toContain('A nova senha precisa ter pelo menos 10 caracteres.')
    digitar('Nova senha', '1234567890')
    await clicar('Trocar senha')
    expect(alertas()).toContain('As duas senhas novas estão diferentes.')
    expect(enviados).toEqual([])

    respostas.set('/api/auth/change-password', [200, { token: null, user: {} }])
    digitar('Repita a nova senha', '1234567890')
    await clicar('Trocar senha')
    expect(enviados).toEqual([
      { caminho: '/api/auth/change-password', corpo: { currentPassword: 'senha antiga 1', newPassword: '1234567890', revokeOtherSessions: true } },
    ])
    expect(screen.getByText('Senha trocada. Os outros aparelhos foram desconectados.')).toBeTruthy()
    expect([campo('Senha atual').value, campo('Nova senha').value, campo('Repita a nova senha').value]).toEqual(['', '', ''])
  })

  it('the password fields take no typing while the change is out, whose success empties them', async () => {
    let soltar = () => {}
    transporte.mockImplementationOnce(
      () => new Promise((r) => (soltar = () => r(new Response('{"token":null}', { status: 200, headers: { 'content-type': 'application/json' } })))),
    )
    abrir(true)
    digitar('Senha atual', 'senha antiga 1')
    digitar('Nova senha', '1234567890')
    digitar('Repita a nova senha', '1234567890')
    await clicar('Trocar senha')
    const rotulos = ['Senha atual', 'Nova senha', 'Repita a nova senha']
    expect(rotulos.map((r) => campo(r).matches(':disabled'))).toEqual([true, true, true])
    await act(async () => soltar())
    await esperarRespostas()
    expect(rotulos.map((r) => [campo(r).matches(':disabled'), campo(r).value])).toEqual(rotulos.map(() => [false, '']))
  })

  it('"Sair de todos os aparelhos" refused: the error shows and the user stays signed in', async () => {
    abrir(true)
    respostas.set('/api/auth/revoke-sessions', [429, { message: 'Too many requests' }])
    await clicar('Sair de todos os aparelhos')
    expect(enviados).toEqual([{ caminho: '/api/auth/revoke-sessions', corpo: {} }])
    expect(alertas()).toContain('Muitas tentativas. Espere um minuto e tente de novo.')
    expect(ir).not.toHaveBeenCalled()
    expect((screen.getByRole('button', { name: 'Sair de todos os aparelhos' }) as HTMLButtonElement).disabled).toBe(false)

    respostas.set('/api/auth/revoke-sessions', [200, { status: true }])
    await clicar('Sair de todos os aparelhos')
    expect(ir).toHaveBeenCalledWith('/entrar')
  })

  it('a call the relay cannot carry shows the no-connection sentence and ends the busy state', async () => {
    abrir(true)
    // What the panel's transport throws when the core's relay fails: the transport's own text.
    transporte.mockImplementationOnce(async () => {
      throw new TypeError('transfer closed with 1 bytes remaining to read')
    })
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Sair de todos os aparelhos' }))
    })
    await esperarRespostas()
    expect(ir).not.toHaveBeenCalled()
    expect(alertas()).toEqual(['Sem conexão com o servidor. Verifique a internet.'])
    expect((screen.getByRole('button', { name: 'Sair de todos os aparelhos' }) as HTMLButtonElement).disabled).toBe(false)
  })
})
