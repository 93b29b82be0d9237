// A patient's document through the real program, from the main window's own command bridge:
// made, opened in its window, saved three times with its versions, renamed (its window closes),
// closed with its patient (a window open below the folder closes), and deleted to the desktop
// trash of the test's own XDG_DATA_HOME; an item shown through a stand-in file manager on the
// private session bus.

import assert from 'node:assert/strict'
import { execFileSync, spawn } from 'node:child_process'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import readline from 'node:readline'
import { after, before, describe, it } from 'node:test'
import { RAIZ, esperar, iniciarApp } from './apoio.mjs'

const hoje = () => execFileSync('date', ['+%F'], { encoding: 'utf8' }).trim()
const mes = () => execFileSync('date', ['+%Y-%m'], { encoding: 'utf8' }).trim()

// Dates every entry of a history folder back ten minutes and more, so the next changed save
// keeps a version.
function envelhecer(pasta) {
  for (const nome of fs.readdirSync(pasta)) {
    const antes = fs.lstatSync(path.join(pasta, nome)).mtimeMs / 1000 - 700
    fs.lutimesSync(path.join(pasta, nome), antes, antes)
  }
}

// Each item of the desktop trash, by its original path (from its .trashinfo).
function lixo(dados) {
  const itens = new Map()
  const info = path.join(dados, 'Trash', 'info')
  if (!fs.existsSync(info)) return itens
  for (const nome of fs.readdirSync(info)) {
    const linha = fs.readFileSync(path.join(info, nome), 'utf8').split('\n').find((l) => l.startsWith('Path='))
    itens.set(decodeURIComponent(linha.slice(5)), path.join(dados, 'Trash', 'files', nome.replace(/\.trashinfo$/, '')))
  }
  return itens
}

describe('a document through the real program', () => {
  let app
  let cofre
  before(async () => {
    cofre = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'cofre-docs-')), 'Cofre')
    for (const area of ['Pacientes', 'Encerrados', 'Modelos/Meus modelos']) fs.mkdirSync(path.join(cofre, area), { recursive: true })
    app = await iniciarApp({ config: { pasta_cofre: cofre } })
  })
  after(async () => {
    await app?.encerrar()
    fs.rmSync(path.dirname(cofre), { recursive: true, force: true })
  })

  const ok = async (comando, argumentos) => {
    const r = await app.invocar(comando, argumentos)
    assert.ok(!('erro' in r), `${comando}: ${r.erro}`)
    return r.ok
  }
  const janelas = async () => (await app.driver.getAllWindowHandles()).length

  let paciente
  let doc
  let versoes
  const textos = ['# Anamnese\n\nQueixa principal.\n', '# Anamnese\n\nQueixa: insônia.\n', '# Anamnese\n\nQueixa: insônia há 3 meses.\n']

  it('creates a patient and a dated document, and opens its window', async () => {
    paciente = await ok('criar_paciente', { nome: '  Ana Souza ' })
    assert.equal(paciente, `Pacientes/Ana Souza (${mes()})`)
    doc = await ok('novo_documento', { pasta: paciente, titulo: 'Anamnese' })
    assert.equal(doc, `${paciente}/${hoje()} Anamnese.md`)
    assert.equal(await ok('ler_documento', { caminho: doc }), '# Anamnese\n\n')
    assert.equal(await ok('abrir_janela', { caminho: doc }), null)
    await esperar(async () => (await janelas()) === 2, 'the document window')
  })

  it('saves three times and lists a version of each earlier text, newest first', async () => {
    const historico = path.join(cofre, '.historico', doc)
    for (const texto of textos) {
      assert.equal(await ok('salvar_documento', { caminho: doc, conteudo: texto }), null)
      envelhecer(historico)
    }
    const r = await app.invocar('versoes', { caminho: doc })
    versoes = r.ok
    assert.equal(versoes.length, 3)
    assert.match(r.json, /^\[\{"id":"[^"]+","quando":"[^"]+"\}(,\{"id":"[^"]+","quando":"[^"]+"\})*\]$/)
    const ids = versoes.map((v) => v.id)
    assert.deepEqual(ids, [...ids].sort().reverse())
    const lidas = []
    for (const id of ids) lidas.push(await ok('ler_versao', { caminho: doc, id }))
    assert.deepEqual(lidas.sort(), ['# Anamnese\n\n', textos[0], textos[1]].sort())
    assert.equal(await ok('ler_documento', { caminho: doc }), textos[2])
  })

  it('renames the document: the history goes along and the old window closes', async () => {
    assert.equal(await ok('janela_aberta', { caminho: doc }), true)
    const novo = await ok('renomear_documento', { caminho: doc, titulo: 'Anamnese inicial' })
    assert.equal(novo, `${paciente}/${hoje()} Anamnese inicial.md`)
    await esperar(async () => (await janelas()) === 1, 'the old window to close')
    assert.equal(await ok('janela_aberta', { caminho: doc }), false)
    assert.deepEqual(await ok('versoes', { caminho: novo }), versoes)
    assert.deepEqual(await ok('versoes', { caminho: doc }), [])
    const listados = await ok('documentos', { pasta: paciente })
    assert.deepEqual(listados.map((d) => d.caminho), [novo])
    doc = novo
  })

  it('closing the patient closes the windows below the folder, and reopening brings it back', async () => {
    assert.equal(await ok('abrir_janela', { caminho: doc }), null)
    await esperar(async () => (await janelas()) === 2, 'the document window')
    const fechado = await ok('encerrar_paciente', { caminho: paciente, encerrar: true })
    assert.equal(fechado, paciente.replace(/^Pacientes\//, 'Encerrados/'))
    await esperar(async () => (await janelas()) === 1, 'the window below the moved folder to close')
    const [registro] = (await ok('pacientes_cofre')).filter((p) => p.caminho === fechado)
    assert.equal(registro.encerrado, true)
    assert.equal(await ok('encerrar_paciente', { caminho: fechado, encerrar: false }), paciente)
    assert.deepEqual(await ok('versoes', { caminho: doc }), versoes)
  })

  it('deletes the document and its history to the desktop trash', async () => {
    assert.deepEqual(await app.invocar('apagar_pasta', { pasta: paciente }), {
      erro: 'A pasta tem documentos. Apague os documentos antes (documentos de atendimento devem ser guardados por no mínimo 5 anos).',
      tipo: 'string',
    })
    assert.equal(await ok('apagar_documento', { caminho: doc }), null)
    const dados = path.join(app.pasta, 'dados')
    const itens = lixo(dados)
    assert.equal(fs.readFileSync(itens.get(path.join(cofre, doc)), 'utf8'), textos[2])
    assert.deepEqual(fs.readdirSync(itens.get(path.join(cofre, '.historico', doc))).sort(), versoes.map((v) => v.id).sort())
    assert.equal(fs.existsSync(path.join(cofre, doc)), false)
    assert.equal(fs.existsSync(path.join(cofre, '.lixeira')), false)
    assert.equal(await ok('apagar_pasta', { pasta: paciente }), null)
    assert.ok(fs.existsSync(path.join(lixo(dados).get(path.join(cofre, paciente)), '.cofre.json')))
    assert.deepEqual(await ok('pacientes_cofre'), [])
  })

  it('shows an item through the file manager on the session bus', async () => {
    const registro = path.join(app.pasta, 'mostrados.jsonl')
    const servico = spawn('/usr/bin/python3', [path.join(RAIZ, 'tests', 'e2e', 'gerenciador_falso.py'), registro], {
      stdio: ['ignore', 'pipe', 'inherit'],
    })
    try {
      const linhas = readline.createInterface({ input: servico.stdout })
      const [pronto] = await Promise.race([
        new Promise((resolve) => linhas.once('line', (l) => resolve([l]))),
        new Promise((_, reject) => servico.once('exit', () => reject(new Error('the stand-in file manager ended')))),
      ])
      assert.equal(pronto, 'pronto')
      assert.equal(await ok('mostrar_na_pasta', { caminho: 'Modelos/Meus modelos' }), null)
      const [pedido] = fs.readFileSync(registro, 'utf8').trim().split('\n').map((l) => JSON.parse(l))
      assert.equal(decodeURIComponent(new URL(pedido.uris[0]).pathname), path.join(cofre, 'Modelos', 'Meus modelos'))
    } finally {
      servico.kill('SIGTERM')
    }
  })
})
