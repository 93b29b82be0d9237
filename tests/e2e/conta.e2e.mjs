// Sign-in and sign-out from the main window's top bar, in the real application, against the fake
// platform: the system browser is a stand-in registered as the desktop's http handler that
// follows the sign-in page back to the application's callback.

import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { after, before, describe, it } from 'node:test'
import { APLICACAO, achar, esperar, existe, iniciarApp, iniciarPlataforma } from './apoio.mjs'

function tokenGuardado(servidor) {
  try {
    return execFileSync('secret-tool', ['lookup', 'service', APLICACAO.identificador, 'user', servidor], { encoding: 'utf8' })
  } catch {
    return null
  }
}

describe('panel account from the top bar', () => {
  let app
  let plataforma
  before(async () => {
    plataforma = await iniciarPlataforma()
    app = await iniciarApp({ config: { servidor: plataforma.origem }, seguirNavegador: true })
  })
  after(async () => {
    await app?.encerrar()
    plataforma?.parar()
  })

  it('signs in through the browser, shows the user, and signs out', async () => {
    const { driver } = app
    await (await achar(driver, 'Entrar com a conta do painel')).click()
    await achar(driver, 'Helena Prado Vasconcelos · Clínica Exemplo de Psicologia', 'span')

    assert.equal(app.navegador.abertos().length, 1)
    assert.ok(app.navegador.abertos()[0].startsWith(`${plataforma.origem}/app/conectar?porta=`))
    assert.equal(app.navegador.paginas()[0].status, 200)
    const [token] = await plataforma.controlar('sessoes')
    assert.equal(tokenGuardado(plataforma.origem), token)
    const registro = await plataforma.controlar('registro')
    const troca = registro.find((p) => p.alvo === '/api/v1/app/trocar')
    assert.ok(troca, 'the exchange reached the platform')
    assert.ok(!troca.cabecalhos.some(([nome]) => nome.toLowerCase() === 'authorization'), 'no bearer on the exchange')
    assert.deepEqual(Object.keys(JSON.parse(Buffer.from(troca.corpo, 'base64').toString())), ['codigo', 'verificador'])

    const eu = await app.invocar('eu')
    assert.equal(
      eu.json,
      JSON.stringify({
        nome: 'Helena Prado Vasconcelos',
        email: 'helena.prado@clinica-exemplo.com.br',
        clinica: 'Clínica Exemplo de Psicologia',
        papel: 'profissional',
        profissional_id: '5d0f7c1e-8a42-4b6e-9c3d-2f1a7e9b4c60',
      }),
    )
    assert.equal((await app.invocar('estado')).ok.conectado, true)

    await (await achar(driver, 'Sair')).click()
    await achar(driver, 'Entrar com a conta do painel')
    assert.equal(await existe(driver, 'Helena Prado Vasconcelos · Clínica Exemplo de Psicologia', 'span'), false)
    await esperar(async () => tokenGuardado(plataforma.origem) === null, 'the token to be deleted')
    const saida = (await plataforma.controlar('registro')).find((p) => p.alvo === '/api/v1/app/sair')
    assert.ok(saida.cabecalhos.some(([nome, valor]) => nome.toLowerCase() === 'authorization' && valor === `Bearer ${token}`))
    assert.deepEqual(await plataforma.controlar('sessoes'), [])
  })
})
