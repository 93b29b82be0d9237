// The command bridge from a real page: the front end's own `invocar`, the real engine, host,
// access lists and router.

import assert from 'node:assert/strict'
import fs from 'node:fs'
import { after, before, describe, it } from 'node:test'
import { APLICACAO, PONTE, esperar, iniciarApp } from './apoio.mjs'

describe('command bridge', () => {
  let app
  before(async () => {
    app = await iniciarApp()
  })
  after(async () => app?.encerrar())

  it('estado resolves with the state record, keys in order', async () => {
    const resposta = await app.invocar('estado')
    assert.equal(
      resposta.json,
      JSON.stringify({
        pasta_cofre: null,
        servidor: APLICACAO.servidor_padrao,
        conectado: false,
        versao: '0.1.0',
        profissional: null,
        avisos: true,
        senha: 'nao',
      }),
    )
  })

  it('rejects with the plain refusal and argument texts', async () => {
    const casos = [
      ['painel_http', { pedido: { metodo: 'GET', caminho: '/x' } }, 'Command painel_http not allowed by ACL'],
      ['nfse_emitir', { cobranca: '1' }, 'Command nfse_emitir not allowed by ACL'],
      ['nao_existe', {}, 'Command nao_existe not allowed by ACL'],
      [
        'definir_avisos',
        { ligado: 'true' },
        'invalid args `ligado` for command `definir_avisos`: invalid type: string "true", expected a boolean',
      ],
      ['definir_avisos', {}, 'invalid args `ligado` for command `definir_avisos`: command definir_avisos missing required key ligado'],
    ]
    for (const [comando, argumentos, frase] of casos) {
      assert.deepEqual(await app.invocar(comando, argumentos), { erro: frase, tipo: 'string' }, comando)
    }
    assert.equal(fs.existsSync(app.arquivoConfig), false, 'no refused or invalid call wrote the settings')
  })

  it('carries a raw byte body with its headers to the command', async () => {
    // The bytes are made in the page: a Uint8Array handed over by WebDriver arrives as a plain
    // object, which the bridge would send as JSON.
    const colar = (cabecalhos) =>
      app.driver.executeAsyncScript(
        `const [ponte, cabecalhos, pronto] = arguments;
         import(ponte).then((m) => m.invocar('colar_imagem', new Uint8Array([137, 80, 78, 71]), { headers: cabecalhos }))
           .then((ok) => pronto({ ok }), (erro) => pronto({ erro }))`,
        PONTE,
        cabecalhos,
      )
    // A raw body with a usable header gets past both checks to the vault folder (none is set);
    // without the header, the header is what is missing; a JSON body is not an image.
    assert.deepEqual(await colar({ destino: 'P%2FA' }), { erro: 'Escolha a pasta do cofre primeiro.' })
    assert.deepEqual(await colar({}), { erro: 'Destino da imagem não informado.' })
    assert.deepEqual(await app.invocar('colar_imagem', { destino: 'P%2FA' }), { erro: 'Imagem inválida.', tipo: 'string' })
  })

  it("applies one window's main-thread commands in the order it sent them", async () => {
    const total = 40
    const ultimo = await app.driver.executeAsyncScript(
      `const [ponte, total, pronto] = arguments;
       import(ponte).then(async (m) => {
         const chamadas = [];
         for (let i = 0; i < total; i++) chamadas.push(m.invocar('definir_avisos', { ligado: i % 2 === 0 }));
         await Promise.all(chamadas);
         pronto((total - 1) % 2 === 0);
       }, (e) => pronto(String(e)))`,
      PONTE,
      total,
    )
    const gravado = JSON.parse(fs.readFileSync(app.arquivoConfig, 'utf8'))
    assert.equal(gravado.avisos, ultimo)
    const estado = await app.invocar('estado')
    assert.equal(estado.ok.avisos, ultimo)
  })

  it('definir_avisos from the page rewrites the settings file', async () => {
    assert.deepEqual((await app.invocar('definir_avisos', { ligado: true })).ok, null)
    await esperar(() => JSON.parse(fs.readFileSync(app.arquivoConfig, 'utf8')).avisos === true, 'settings file')
  })
})
