// Sessions, images and the search through the real program, from the main window's own command
// bridge: an image pasted as the editor pastes it (raw bytes, its folder percent-encoded by the
// page's encodeURIComponent) is stored and read back byte for byte (cmp), images chosen in the
// open-files dialog are imported, a session and its note are made, and the note's accented word
// is found typed without its accent.

import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import { after, before, describe, it } from 'node:test'
import { PONTE, iniciarApp, removerPasta } from './apoio.mjs'

// A 1×1 PNG.
const PNG = Buffer.from(
  '89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d4944415478da63f8ffff3f0005fe02fea7d6a4a40000000049454e44ae426082',
  'hex',
)
const date = (formato) => execFileSync('date', [formato], { encoding: 'utf8' }).trim()
const iguais = (a, b) => {
  try {
    execFileSync('cmp', [a, b])
    return true
  } catch {
    return false
  }
}

describe('sessions, images and the search through the real program', () => {
  let app
  let raiz
  let cofre
  const paciente = 'Pacientes/José Silva (2024-05)'
  before(async () => {
    raiz = fs.mkdtempSync(path.join(os.tmpdir(), 'cofre-sessoes-'))
    cofre = path.join(raiz, 'Cofre')
    fs.mkdirSync(path.join(cofre, paciente), { recursive: true })
    fs.mkdirSync(path.join(cofre, 'Encerrados'), { recursive: true })
    fs.writeFileSync(path.join(raiz, 'original.png'), PNG)
    app = await iniciarApp({ config: { pasta_cofre: cofre } })
  })
  after(async () => {
    await app?.encerrar()
    removerPasta(raiz)
  })

  const ok = async (comando, argumentos) => {
    const r = await app.invocar(comando, argumentos)
    assert.ok(!('erro' in r), `${comando}: ${r.erro}`)
    return r
  }

  let colada
  it('stores a pasted PNG where the page says, byte for byte', async () => {
    const r = await app.driver.executeAsyncScript(
      `const [ponte, destino, bytes, pronto] = arguments;
       import(ponte).then((m) => m.comandos.colarImagem(destino, new Uint8Array(bytes)))
         .then((ok) => pronto({ ok }), (erro) => pronto({ erro: String(erro) }))`,
      PONTE,
      paciente + '/anexos',
      Array.from(PNG),
    )
    assert.ok(!('erro' in r), r.erro)
    colada = r.ok
    assert.match(colada, /^Pacientes\/José Silva \(2024-05\)\/anexos\/Imagem \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.png$/)
    assert.ok(iguais(path.join(raiz, 'original.png'), path.join(cofre, colada)))
  })

  it('reads the image back as raw bytes', async () => {
    const r = await ok('ler_imagem', { caminho: colada })
    fs.writeFileSync(path.join(raiz, 'lida.png'), Buffer.from(r.bytes))
    assert.ok(iguais(path.join(raiz, 'original.png'), path.join(raiz, 'lida.png')))
    const falha = await app.invocar('ler_imagem', { caminho: paciente + '/laudo.pdf' })
    assert.deepEqual(falha, { erro: 'Não é uma imagem.', tipo: 'string' })
  })

  it('imports the images chosen in the open-files dialog, in its order, named by their sources', async () => {
    const jpeg = path.join(raiz, 'foto.jpeg')
    fs.writeFileSync(jpeg, Buffer.from('ffd8ffe000104a464946', 'hex'))
    app.responder([jpeg, path.join(raiz, 'original.png')])
    const r = await ok('importar_imagens', { destino: paciente })
    assert.deepEqual(r.ok, [paciente + '/foto.jpg', paciente + '/original.png'])
    assert.ok(iguais(jpeg, path.join(cofre, paciente, 'foto.jpg')))
    assert.ok(iguais(path.join(raiz, 'original.png'), path.join(cofre, paciente, 'original.png')))
    app.responder(null)
    assert.deepEqual((await ok('importar_imagens', { destino: paciente })).ok, [])
  })

  let sessao
  let nota
  it('creates a session for today and its progress note', async () => {
    const hoje = date('+%F')
    sessao = (await ok('nova_sessao', { pasta: paciente, data: null })).ok
    assert.equal(sessao, `${paciente}/Sessões/${hoje}`)
    nota = (await ok('nota_da_sessao', { sessao, tipo: 'evolucao' })).ok
    assert.equal(nota, `${sessao}/Evolução.md`)
    assert.deepEqual(fs.readFileSync(path.join(cofre, nota)), Buffer.from(`# Evolução · ${date('+%d/%m/%Y')}\n\n`))
    const sessoes = (await ok('sessoes', { pasta: paciente })).ok
    assert.deepEqual(
      sessoes.map((s) => [s.caminho, s.data, s.rotulo, s.itens.map((i) => [i.nome, i.tipo])]),
      [[sessao, hoje, '', [['Evolução.md', 'evolucao']]]],
    )
  })

  it('finds the note by a word typed without its accents', async () => {
    await ok('salvar_documento', { caminho: nota, conteudo: '# Evolução\n\nRelata insônia e **ansiedade**.\n' })
    const achados = (await ok('buscar', { termo: 'INSONIA' })).ok
    assert.deepEqual(achados, [
      {
        caminho: nota,
        pasta: paciente,
        paciente: 'José Silva (2024-05)',
        titulo: 'Evolução',
        tipo: 'evolucao',
        data: date('+%F'),
        trecho: 'Evolução Relata insônia e ansiedade .',  // the marks became spaces
        no_titulo: false,
        encerrado: false,
      },
    ])
  })
})
