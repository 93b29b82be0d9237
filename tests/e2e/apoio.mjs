// Support for the end-to-end tests: each test starts its own WebKitWebDriver, which starts the
// real executable with --automacao, with a settings folder of the test's own. Run under Xvfb and
// a private session bus (see CMakeLists.txt: xvfb-run + com_sessao.sh).

import { Builder, Key } from 'selenium-webdriver'
import { execFileSync, spawn } from 'node:child_process'
import { createHash } from 'node:crypto'
import fs from 'node:fs'
import net from 'node:net'
import os from 'node:os'
import path from 'node:path'
import readline from 'node:readline'
import { after as depoisDeTudo, describe as describeDoNode } from 'node:test'
import { esperar } from './esperar.mjs'
import { falhasNaSaida } from './saida.mjs'

export { PRAZO_DA_ESPERA_MS, esperar } from './esperar.mjs'

export const RAIZ = path.resolve(import.meta.dirname, '..', '..')
export const BUILD = process.env.COFRE_BUILD ?? path.join(RAIZ, 'build')
export const EXECUTAVEL = path.join(BUILD, 'cofre-quintara')
// What the driver starts: the program as the child of a script that says on the output when the
// program crashed.
const VIGIA = path.join(RAIZ, 'tests', 'e2e', 'vigiar_programa.sh')
export const APLICACAO = JSON.parse(fs.readFileSync(path.join(RAIZ, 'config', 'aplicacao.json'), 'utf8'))

// The bridge module of the built front end: tests call the very `invocar` the screens use.
export const PONTE = '/assets/' + fs.readdirSync(path.join(RAIZ, 'ui', 'dist', 'assets')).find((n) => /^ponte-.*\.js$/.test(n))

// A file split into one test entry per top-level suite (CMakeLists.txt, E2E_POR_SUITE) imports
// `describe` from here: with COFRE_E2E_SUITE set, only the top-level suite of that name is
// registered (with every suite inside it), so the others' hooks start nothing; unset, all are.
// A name that matches no suite fails the run rather than pass with no test.
const SUITE_ESCOLHIDA = process.env.COFRE_E2E_SUITE
let suitesAbertas = 0
let suiteEscolhidaAchada = false
if (SUITE_ESCOLHIDA !== undefined) {
  process.on('exit', () => {
    if (suiteEscolhidaAchada) return
    console.error(`no top-level suite named ${JSON.stringify(SUITE_ESCOLHIDA)} (COFRE_E2E_SUITE)`)
    process.exitCode = 1
  })
}

export function describe(nome, ...resto) {
  if (SUITE_ESCOLHIDA !== undefined && suitesAbertas === 0) {
    if (nome !== SUITE_ESCOLHIDA) return
    suiteEscolhidaAchada = true
  }
  const corpo = resto.pop()
  return describeDoNode(nome, ...resto, function (...argumentos) {
    suitesAbertas++
    try {
      return corpo.apply(this, argumentos)
    } finally {
      suitesAbertas--
    }
  })
}

function portaLivre() {
  return new Promise((resolve, reject) => {
    const servidor = net.createServer()
    servidor.once('error', reject)
    servidor.listen(0, '127.0.0.1', () => {
      const { port } = servidor.address()
      servidor.close(() => resolve(port))
    })
  })
}

// The processes whose parent is `pid`.
export function filhosDe(pid) {
  const filhos = []
  for (const nome of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(nome)) continue
    try {
      const stat = fs.readFileSync(`/proc/${nome}/stat`, 'utf8')
      const campos = stat.slice(stat.lastIndexOf(')') + 2).split(' ')
      if (Number(campos[1]) === pid) filhos.push(Number(nome))
    } catch {
      // the process ended while we looked
    }
  }
  return filhos
}

// Ends the program `pid` and waits, up to 30 s (a loaded machine's while), until it and its web
// processes are gone: those go on writing into the program's folders for a moment after the
// program itself, and the folders are removed next.
export async function encerrarPrograma(pid) {
  const processos = [pid, ...filhosDe(pid)]
  if (vivo(pid)) process.kill(pid, 'SIGTERM')
  await esperar(() => !processos.some(vivo), 'the program and its web processes to end', 30_000).catch(() => {})
}

// The fake platform as a child: it ends when its standard input closes. `controlar` posts a body
// to one of its control routes (or, without one, reads it) and fails on any status but 200.
export async function iniciarPlataforma() {
  const processo = spawn('python3', [path.join(RAIZ, 'tests', 'plataforma', 'plataforma_falsa.py')], {
    stdio: ['pipe', 'pipe', 'inherit'],
  })
  const [origem] = await readline.createInterface({ input: processo.stdout })[Symbol.asyncIterator]().next().then((r) => [r.value])
  const controlar = async (rota, corpo) => {
    const resposta = await fetch(`${origem}/__controle/${rota}`, corpo === undefined ? {} : { method: 'POST', body: JSON.stringify(corpo) })
    if (resposta.status !== 200) throw new Error(`/__controle/${rota} answered ${resposta.status}`)
    return resposta.json()
  }
  return { origem, controlar, parar: () => processo.stdin.end() }
}

// The platform session the program finds stored for `servidor`, as sign-in would leave it in the
// keyring; `esquecerSessoes` removes every session the program stored (none is fine).
export function guardarSessao(servidor, token) {
  execFileSync('secret-tool', ['store', '--label=sessão de teste', 'xdg:schema', 'org.freedesktop.Secret.Generic',
    'service', APLICACAO.identificador, 'user', servidor], { input: token })
}

export function esquecerSessoes() {
  try {
    execFileSync('secret-tool', ['clear', 'service', APLICACAO.identificador])
  } catch {
    // nothing stored
  }
}

// Whether an element is shown: laid out, and not hidden by `visibility`. The tab area keeps the
// tabs behind the one in view laid out under `visibility: hidden`, and shows a tab brought forward
// only on the next frame: until then its elements are there but can be neither seen nor clicked.
export const MOSTRADO = `const mostrado = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility === 'visible'`

// The trimmed texts of the elements matching `seletor` that are shown, in page order.
export const textosVisiveis = (driver, seletor) =>
  driver.executeScript(
    `${MOSTRADO}
     return [...document.querySelectorAll(arguments[0])].filter(mostrado).map((e) => e.textContent.trim())`,
    seletor,
  )

// Removal retries while WebKit's helper processes, which outlive the program by a moment, finish
// with their files.
export function removerPasta(pasta) {
  fs.rmSync(pasta, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 })
}

export function vivo(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8')
    return stat.slice(stat.lastIndexOf(')') + 2)[0] !== 'Z'
  } catch {
    return false
  }
}

// The label of a document's window, computed with the system's sha256sum.
export function rotuloPorSha256sum(caminho) {
  const resumo = execFileSync('sha256sum', { input: Buffer.from(caminho, 'utf8') }).toString()
  return 'doc-' + resumo.slice(0, 16)
}

export function sha256(texto) {
  return createHash('sha256').update(texto).digest('hex')
}

// The X server's view of the program's top-level windows: viewable ones only, with the title,
// the role (the window's label) and the size of each.
export function janelasX() {
  const arvore = execFileSync('xwininfo', ['-root', '-children'], { encoding: 'utf8' })
  const janelas = []
  for (const linha of arvore.split('\n')) {
    const m = linha.match(/^\s+(0x[0-9a-f]+) "(.*)": \("cofre-quintara" "Cofre-quintara"\)\s+(\d+)x(\d+)/)
    if (!m) continue
    // A window may go between the listing and these questions (a closing document window saves
    // first, then goes): it is no longer there.
    let estado
    let papel
    try {
      estado = execFileSync('xwininfo', ['-id', m[1], '-stats'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
      if (!/Map State: IsViewable/.test(estado)) continue
      papel = execFileSync('xprop', ['-id', m[1], 'WM_WINDOW_ROLE'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
    } catch {
      continue
    }
    janelas.push({
      titulo: m[2],
      rotulo: (papel.match(/= "(.*)"/) ?? [])[1] ?? null,
      largura: Number(m[3]),
      altura: Number(m[4]),
    })
  }
  return janelas
}

// One X property of a window, as xprop prints it; empty when the window has gone meanwhile.
export function propriedadeX(id, nome) {
  try {
    return execFileSync('xprop', ['-id', id, nome], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
  } catch {
    return ''
  }
}

// The X ids of the program's windows (with `mostradas`, only those shown); none when there are none.
// xdotool walks the whole window tree and ends at the first X error, which a window going during
// the walk gives (a program ending, a menu closing): that search is made again a moment later,
// when the window is gone.
export function idsDasJanelasX({ mostradas = false } = {}) {
  const busca = ['search', ...(mostradas ? ['--onlyvisible'] : []), '--classname', '^cofre-quintara$']
  for (let tentativa = 1; ; tentativa++) {
    try {
      return execFileSync('xdotool', busca, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }).trim().split('\n')
    } catch (falha) {
      if (!String(falha.stderr).includes('X Error')) return [] // no window found
      if (tentativa === 10) throw falha
      Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 50)
    }
  }
}

// Whether a context menu of the program is shown: a window of its own, which holds the keyboard.
export const menuMostrado = () =>
  idsDasJanelasX({ mostradas: true }).some((id) => propriedadeX(id, '_NET_WM_WINDOW_TYPE').includes('_NET_WM_WINDOW_TYPE_POPUP_MENU'))

// The program's shown dialogs (the windows the toolkit made dialogs): each one's X id, and the X id
// and the label of the window it stands over (WM_TRANSIENT_FOR), null when none.
export function dialogosX() {
  return idsDasJanelasX({ mostradas: true })
    .filter((id) => propriedadeX(id, '_NET_WM_WINDOW_TYPE').includes('_NET_WM_WINDOW_TYPE_DIALOG'))
    .map((id) => {
      const sobre = propriedadeX(id, 'WM_TRANSIENT_FOR').match(/# (0x[0-9a-f]+)/)?.[1]
      return {
        id,
        sobreId: sobre ? String(parseInt(sobre, 16)) : null,
        sobre: (sobre && propriedadeX(sobre, 'WM_WINDOW_ROLE').match(/= "(.*)"/)?.[1]) ?? null,
      }
    })
}

// The X id of the program's window labelled `rotulo`, mapped or not; undefined when there is none.
// A window listed may be gone by the time it is asked for its role: it is not the one.
export function idDaJanelaX(rotulo) {
  return idsDasJanelasX().find((id) => propriedadeX(id, 'WM_WINDOW_ROLE').includes(`= "${rotulo}"`))
}

// Closes the window labelled `rotulo` as a window manager does on its close button: the driver
// cannot close a window while the page's own confirmation box is open.
export function fecharComoGerenciador(rotulo) {
  const id = idDaJanelaX(rotulo)
  if (!id) throw new Error(`no window labelled ${rotulo}`)
  execFileSync('python3', [path.join(RAIZ, 'tests', 'e2e', 'fechar_como_gerenciador.py'), id])
}

// Every program the file's suites started, with the place of the test file that started it: once
// they have all run, the file fails on any fault in the output of any of them. Checked here, not
// where a program is ended, so that a suite's own clean-up after that end still runs.
const PROGRAMAS = []
depoisDeTudo(() => {
  const falhas = PROGRAMAS.flatMap(({ saida, inicio }) => falhasNaSaida(saida()).map((linha) => `${linha}\n  (the program started ${inicio})`))
  if (falhas.length > 0) throw new Error(`the program's output shows a fault:\n${falhas.join('\n')}`)
})

// Starts the driver and, through it, the application. `config`: the settings file's record, if
// the test wants one. `dialogos`: the answers the folder dialogs give, in order (a path, null for
// a cancel, {erro: sentence} for a failure); more can be queued later with `app.responder`.
// `dialogosReais`: no queue: the system's own file and folder dialogs open, answered with real
// keys (`focarDialogo`). `disco`: the disk probe's raw answer. `seguirNavegador`: the stand-in browser follows the
// platform's sign-in page back to the application's callback, as a real one would. `ambiente`:
// more environment variables for the application (automation settings such as
// COFRE_AUTOMACAO_AVISOS_S).
export async function iniciarApp({ config, dialogos = [], dialogosReais = false, disco, seguirNavegador = false, ambiente: mais = {} } = {}) {
  const inicio = new Error().stack.split('\n').find((linha) => /\.e2e\.mjs:\d+/.test(linha))?.trim() ?? 'in the support code'
  const pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'cofre-e2e-'))
  const fila = path.join(pasta, 'dialogos.jsonl')
  const responder = (...respostas) => fs.appendFileSync(fila, respostas.map((r) => JSON.stringify(r) + '\n').join(''))
  responder(...dialogos)
  const ambiente = {
    ...process.env,
    XDG_CONFIG_HOME: path.join(pasta, 'config'),
    XDG_DATA_HOME: path.join(pasta, 'dados'),
    XDG_CACHE_HOME: path.join(pasta, 'cache'),
    NO_AT_BRIDGE: '1',
    // WebKit's helper processes outlive the application by a moment; without a shader cache
    // they write nothing into the test's folder while it is being removed.
    MESA_SHADER_CACHE_DISABLE: 'true',
    ...(dialogosReais ? {} : { COFRE_AUTOMACAO_DIALOGOS: fila }),
    ...(disco === undefined ? {} : { COFRE_AUTOMACAO_DISCO: disco }),
    ...mais,
  }
  fs.mkdirSync(ambiente.XDG_CONFIG_HOME, { recursive: true })
  if (config) {
    const pastaApp = path.join(ambiente.XDG_CONFIG_HOME, APLICACAO.identificador)
    fs.mkdirSync(pastaApp, { recursive: true })
    fs.writeFileSync(path.join(pastaApp, 'config.json'), JSON.stringify(config, null, 2))
  }
  const navegador = instalarNavegadorFalso(pasta, ambiente, seguirNavegador)

  const porta = await portaLivre()
  const servico = spawn('WebKitWebDriver', [`--port=${porta}`], { env: ambiente, stdio: ['ignore', 'ignore', 'pipe'] })
  let saidaDoServico = ''
  servico.stderr.on('data', (d) => (saidaDoServico += d))
  await esperar(async () => {
    try {
      return (await fetch(`http://127.0.0.1:${porta}/status`)).ok
    } catch {
      return false
    }
  }, 'WebKitWebDriver')

  const driver = new Builder()
    .usingServer(`http://127.0.0.1:${porta}`)
    .withCapabilities({
      browserName: APLICACAO.executavel,
      'webkitgtk:browserOptions': { binary: VIGIA, args: [EXECUTAVEL, '--automacao'] },
    })
    .build()
  // WebKitWebDriver waits without end for a program that never connects (one that could not be
  // started): the session is waited for by time, like every other step.
  try {
    await esperar(() => driver.getSession().then(() => true), 'a WebDriver session with the program')
  } catch (falha) {
    servico.kill('SIGKILL')
    falha.message += `; WebKitWebDriver said: ${saidaDoServico.trim() || 'nothing'}`
    throw falha
  }
  const [vigia] = filhosDe(servico.pid)
  const [pid] = vigia ? filhosDe(vigia) : []
  PROGRAMAS.push({ saida: () => saidaDoServico, inicio })

  const app = {
    driver,
    pid,
    pasta,
    navegador,
    arquivoConfig: path.join(ambiente.XDG_CONFIG_HOME, APLICACAO.identificador, 'config.json'),
    ambiente, // the program's environment: another launch as the user would make it
    responder,
    // The dialog answers not taken yet.
    respostasPendentes: () => fs.readFileSync(fila, 'utf8').split('\n').filter(Boolean).length,
    // Calls the front end's own `invocar` in the current window: {ok: value, json: its JSON
    // text (the key order survives there)} or {erro: the rejection value, tipo: its type}.
    async invocar(comando, argumentos, opcoes) {
      return driver.executeAsyncScript(
        `const [ponte, comando, argumentos, opcoes, pronto] = arguments;
         import(ponte).then((m) => m.invocar(comando, argumentos ?? undefined, opcoes ?? undefined))
           .then((ok) => pronto(ok instanceof ArrayBuffer ? { bytes: Array.from(new Uint8Array(ok)) } : { ok, json: JSON.stringify(ok) }),
                 (erro) => pronto({ erro: typeof erro === "string" ? erro : String(erro), tipo: typeof erro }))`,
        PONTE,
        comando,
        argumentos,
        opcoes,
      )
    },
    async encerrar() {
      try {
        await driver.quit()
      } catch {
        // the application may have ended already
      }
      servico.kill('SIGTERM')
      if (pid) await encerrarPrograma(pid)
      removerPasta(pasta)
    },
    saidaDoServico: () => saidaDoServico,
    // The lines of the program's output so far that show a fault (falhasNaSaida).
    falhas: () => falhasNaSaida(saidaDoServico),
  }
  return app
}

// A stand-in for the system browser: GIO's default handler of http and https for this test is a
// script that writes each address it is given to a file; when `seguir`, navegador_falso.py, which
// also follows the address and notes the page it ends on (one JSON line).
function instalarNavegadorFalso(pasta, ambiente, seguir) {
  const registro = path.join(pasta, 'navegador.txt')
  let script = path.join(pasta, 'navegador.sh')
  if (seguir) {
    ambiente.NAVEGADOR_FALSO_REGISTRO = registro
    script = `python3 ${path.join(RAIZ, 'tests', 'e2e', 'navegador_falso.py')}`
  } else {
    fs.writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${registro}'\n`, { mode: 0o755 })
  }
  const aplicativos = path.join(ambiente.XDG_DATA_HOME, 'applications')
  fs.mkdirSync(aplicativos, { recursive: true })
  fs.writeFileSync(
    path.join(aplicativos, 'navegador-falso.desktop'),
    `[Desktop Entry]\nType=Application\nName=Navegador falso\nExec=${script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n`,
  )
  fs.writeFileSync(
    path.join(ambiente.XDG_CONFIG_HOME, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=navegador-falso.desktop\nx-scheme-handler/https=navegador-falso.desktop\n',
  )
  const linhas = () => (fs.existsSync(registro) ? fs.readFileSync(registro, 'utf8').split('\n').filter(Boolean) : [])
  return {
    abertos: () => linhas().filter((l) => !l.startsWith('{')),
    paginas: () => linhas().filter((l) => l.startsWith('{')).map((l) => JSON.parse(l)),
  }
}

// Saves a screenshot of the current window as build/e2e/<nome>.png, once what the document
// shows is on screen (two frames later).
export async function fotografar(driver, nome) {
  await driver.executeAsyncScript('const pronto = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(pronto))')
  const imagem = await driver.takeScreenshot()
  fs.mkdirSync(path.join(BUILD, 'e2e'), { recursive: true })
  fs.writeFileSync(path.join(BUILD, 'e2e', nome + '.png'), Buffer.from(imagem, 'base64'))
}

// The page's shown elements matching `seletor` whose whole text, trimmed, is `texto`.
const ACHAR = `${MOSTRADO}
  const [seletor, texto] = arguments
  return [...document.querySelectorAll(seletor)].filter((e) => e.textContent.trim() === texto && mostrado(e))`

// The one element of `seletor` whose text is `texto`, waited for.
export async function achar(driver, texto, seletor = 'button') {
  return esperar(async () => {
    let achados
    try {
      achados = await driver.executeScript(ACHAR, seletor, texto)
    } catch (falha) {
      // A render replaced the element between the script finding it and the driver taking hold
      // of it: look again.
      if (falha?.name === 'StaleElementReferenceError') return null
      throw falha
    }
    if (achados.length > 1) throw new Error(`${achados.length} elements ${seletor} read ${JSON.stringify(texto)}`)
    return achados[0]
  }, `${seletor} ${JSON.stringify(texto)}`)
}

// How many elements of `seletor` with the text `texto` are on the page: counted in the page, so
// that no element is handed to the driver, which a render may have replaced by then.
const CONTAR = `return (function () { ${ACHAR} }).apply(null, arguments).length`

// Whether an element of `seletor` with the text `texto` is on the page now.
export async function existe(driver, texto, seletor = '*') {
  return (await driver.executeScript(CONTAR, seletor, texto)) > 0
}

// The idle veil brought up in the current window without waiting ten minutes: for one arming of
// the page's idle timer, by an input sent from its script, ten minutes are 50 ms. The veil stays
// until the next input.
export async function esconderPorOcioso(driver) {
  await driver.executeScript(
    `const original = window.setTimeout
     window.setTimeout = (f, ms, ...resto) => original(f, ms === 600000 ? 50 : ms, ...resto)
     try { window.dispatchEvent(new MouseEvent('mousemove')) } finally { window.setTimeout = original }`,
  )
  await achar(driver, 'Ruzud escondido', 'span')
}

// The automation PDF `pdf` a print writes, waited for until it is whole: what poppler's pdfinfo
// reads in it.
export const pdfInteiro = (pdf) =>
  esperar(() => {
    try {
      return execFileSync('pdfinfo', [pdf], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
    } catch {
      return null
    }
  }, 'a complete PDF')

// Starts a print of the current window with `imprimir` and answers whether the idle veil was up as
// the print began ("beforeprint", when the engine lays the page out for it).
export async function veuAoImprimir(driver, imprimir) {
  await driver.executeScript(
    `window.addEventListener('beforeprint', () => {
       const veu = [...document.querySelectorAll('[popover]')].find((e) => e.textContent.includes('Ruzud escondido'))
       window.veuAoImprimir = veu?.matches(':popover-open') ? 'em cima' : 'embaixo'
     }, { once: true })`,
  )
  await imprimir()
  return (await esperar(() => driver.executeScript('return window.veuAoImprimir'), 'the print to begin')) === 'em cima'
}

// The field with this placeholder, waited for.
export async function campo(driver, placeholder) {
  return esperar(
    async () => driver.executeScript('return document.querySelector(`[placeholder="${arguments[0]}"]`)', placeholder),
    `the field ${JSON.stringify(placeholder)}`,
  )
}

// The text of the main window's error bar, or null when it is not shown.
export async function barraDeErro(driver) {
  return driver.executeScript(
    `const barra = [...document.querySelectorAll('#raiz div.bg-red-50')].find((d) => d.querySelector('button')?.textContent === 'Fechar')
     return barra ? barra.firstElementChild.textContent : null`,
  )
}

// The program on `cofre`, which it protects with `senha`; the page reloaded on the open vault.
// `ambiente`: more of the program's environment.
export async function iniciarProtegido(cofre, senha, ambiente = {}) {
  const app = await iniciarApp({ config: { pasta_cofre: cofre }, ambiente })
  const protegido = await app.invocar('proteger_com_senha', { senha })
  if (typeof protegido.ok !== 'string') throw new Error(`proteger_com_senha: ${protegido.erro}`)
  await app.driver.navigate().refresh()
  return app
}

// Real input from the virtual display's X server (xdotool): the web view edits at the page's
// selection only for keys that come as the user's, and leaves it in the text after a click there.
export const xdotool = (...argumentos) => execFileSync('xdotool', argumentos.map(String), { encoding: 'utf8' })

// The program's dialog over the window labelled `rotulo`, waited for until it is shown, given the
// keyboard: real keys go to it from then on, as a person's to the dialog in front. Answers its X id.
export async function focarDialogo(rotulo) {
  const id = await esperar(() => dialogosX().find((d) => d.sobre === rotulo)?.id, 'a dialog over ' + rotulo)
  xdotool('windowfocus', '--sync', id)
  return id
}

// A path typed into the toolkit's file or folder dialog `dialogo` (an X id), and Enter, as a person
// answers it: the path's first "/" opens the dialog's location field. On a loaded machine keys typed
// while that field is still taking the keyboard may be lost: the dialog then says over itself that
// the path was not found. That message is closed with Escape and the path typed again over the
// field's text, which has the keyboard by then; three times in all.
export async function digitarCaminho(dialogo, caminho) {
  for (let vez = 1; ; vez++) {
    xdotool('type', '--delay', 40, caminho)
    xdotool('key', 'Return')
    const aviso = await esperar(() => {
      const dialogos = dialogosX()
      if (!dialogos.some((d) => d.id === dialogo)) return 'fechado'
      return dialogos.find((d) => d.sobreId === dialogo)?.id
    }, 'the dialog to close')
    if (aviso === 'fechado') return
    if (vez === 3) throw new Error(`the dialog did not take ${caminho}`)
    xdotool('windowfocus', '--sync', aviso)
    xdotool('key', 'Escape')
    await esperar(() => !dialogosX().some((d) => d.id === aviso), 'the message to close')
    xdotool('windowfocus', '--sync', dialogo)
    xdotool('key', 'ctrl+a')
  }
}

// Where the shown text holding `trecho` starts or ends ('inicio', 'fim'), in the current window.
export const pontoDoTexto = (driver, trecho, lado) =>
  esperar(
    () =>
      driver.executeScript(
        `${MOSTRADO}
         const [trecho, lado] = arguments
         const bloco = [...document.querySelectorAll('.ProseMirror > *')].find((e) => mostrado(e) && e.textContent.includes(trecho))
         if (!bloco) return null
         const intervalo = document.createRange()
         intervalo.selectNodeContents(bloco)
         const linhas = intervalo.getClientRects()
         const linha = lado === 'fim' ? linhas[linhas.length - 1] : linhas[0]
         const x = lado === 'fim' ? Math.min(linha.right + 4, bloco.getBoundingClientRect().right - 2) : linha.left + 1
         return { x, y: linha.top + linha.height / 2 }`,
        trecho,
        lado,
      ),
    'the text ' + trecho,
  )
// The middle of the first shown element of `seletor` whose whole text, trimmed, is `texto` (any
// text, for null), a point of the current window's page; waited for.
export const meioDoMostrado = (driver, texto, seletor) =>
  esperar(
    () =>
      driver.executeScript(
        `${MOSTRADO}
         const [seletor, texto] = arguments
         const alvo = [...document.querySelectorAll(seletor)].find((e) => mostrado(e) && (texto === null || e.textContent.trim() === texto))
         const caixa = alvo?.getBoundingClientRect()
         return caixa && { x: caixa.left + caixa.width / 2, y: caixa.top + caixa.height / 2 }`,
        seletor,
        texto,
      ),
    `${seletor} ${texto}`,
  )
// Where on the screen lies `ponto`, a point of the page in the X window labelled `rotulo`.
export function naTela(rotulo, ponto) {
  const [, x, y] = xdotool('getwindowgeometry', idDaJanelaX(rotulo)).match(/Position: (-?\d+),(-?\d+)/).map(Number)
  return { x: Math.round(x + ponto.x), y: Math.round(y + ponto.y) }
}
// Waits `ms` milliseconds: room left for what must not happen, never a wait for what must.
export const pausa = (ms) => new Promise((r) => setTimeout(r, ms))
// The real pointer moved to `ponto`, a point of the window labelled `rotulo`.
export function moverReal(rotulo, ponto) {
  const { x, y } = naTela(rotulo, ponto)
  xdotool('mousemove', x, y)
}
// A real click (`cliques` of them: 2, a double click) at `ponto` of the page in the X window
// labelled `rotulo`.
export function clicarReal(rotulo, ponto, cliques = 1) {
  moverReal(rotulo, ponto)
  xdotool('click', '--repeat', cliques, '--delay', 80, 1)
}
// A real drag with the left button from `de` to `para`, points of the screen: a drag starts only
// after the pointer has moved a little with the button down, and the drop is taken where the
// pointer last stood, so the way is gone in short steps with pauses.
export async function arrastarNaTela(de, para) {
  const PASSOS = 12
  xdotool('mousemove', de.x, de.y)
  xdotool('mousedown', 1)
  for (let passo = 1; passo <= PASSOS; passo++) {
    await pausa(60)
    xdotool('mousemove', Math.round(de.x + ((para.x - de.x) * passo) / PASSOS), Math.round(de.y + ((para.y - de.y) * passo) / PASSOS))
  }
  await pausa(300)
  xdotool('mouseup', 1)
}
// The same, from `de` to `para`, points of the page in the window labelled `rotulo`.
export const arrastarReal = (rotulo, de, para) => arrastarNaTela(naTela(rotulo, de), naTela(rotulo, para))
// Makes a real click (`clicar`) and waits `prazoMs` for what it must bring about; a click the web
// view missed on a loaded machine is made again, `vezes` clicks in all.
export async function clicarAte(clicar, condicao, descricao, prazoMs, vezes) {
  for (let tentativa = 1; ; tentativa++) {
    await clicar()
    const valor = await esperar(condicao, descricao, prazoMs).catch((falha) => {
      if (tentativa === vezes) throw falha
    })
    if (valor) return valor
  }
}
// A real click at the end of the text holding `trecho`: the caret stands in that block.
// A click the web view missed on a loaded machine (no caret after 10 s) is made again, twice at most.
export async function clicarNoFimDe(driver, rotulo, trecho) {
  const noTrecho = () =>
    driver.executeScript(
      `const no = getSelection().focusNode
       const elemento = no?.nodeType === Node.ELEMENT_NODE ? no : no?.parentElement
       return elemento?.closest('.ProseMirror > *')?.textContent.includes(arguments[0])`,
      trecho,
    )
  await clicarAte(async () => clicarReal(rotulo, await pontoDoTexto(driver, trecho, 'fim')), noTrecho, 'the caret in ' + trecho, 10_000, 3)
}

// Opens a patient's document in a tab of the main window, from the patient's page.
export async function abrirNaAba(app, paciente, documento) {
  const { driver } = app
  const busca = await campo(driver, 'Buscar paciente ou documento')
  await busca.sendKeys(Key.ESCAPE, paciente.toLowerCase())
  await (await achar(driver, paciente, 'span')).click()
  const botao = await esperar(
    () =>
      driver.executeScript(
        "return [...document.querySelectorAll('ol > li > button')].find((b) => b.textContent.includes(arguments[0]))",
        documento,
      ),
    documento + ' in the timeline',
  )
  await driver.executeScript('arguments[0].click()', botao)
  await achar(driver, `${documento} · ${paciente}`, '.dv-tab .dv-default-tab-content')
}

// Busy loops beside the program, three per core, for the few seconds of one check: the program's
// answers then come late, as on a loaded machine. Each ends by itself after a minute should the
// test die; the returned function stops them all. Resolves once they have had time to start.
export async function ocuparAMaquina() {
  const laco = 'const fim = Date.now() + 60000; while (Date.now() < fim) {}'
  const filhos = Array.from({ length: 3 * os.availableParallelism() }, () => spawn(process.execPath, ['-e', laco], { stdio: 'ignore' }))
  await new Promise((r) => setTimeout(r, 1000))
  return () => filhos.forEach((filho) => filho.kill())
}
