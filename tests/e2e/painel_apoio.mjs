// The panel window of the real application, already signed in, against the fake platform: what
// every test of a panel screen starts from.

import { achar, esperar, esquecerSessoes, fotografar, guardarSessao, iniciarApp, iniciarPlataforma } from './apoio.mjs'

const TOKEN = 'token-do-painel'
export const PROFISSIONAL = '5d0f7c1e-8a42-4b6e-9c3d-2f1a7e9b4c60'

// The record GET /api/v1/eu answers: a person with one clinic, with the role `papel`.
export function usuarioDoPainel(papel = 'profissional', { profissional_id = PROFISSIONAL, exige2fa = false, nivel } = {}) {
  return {
    login: { nome: 'Helena Prado', email: 'helena@exemplo.com.br', doisFatores: !exige2fa },
    acesso: {
      usuario_id: 'u-1',
      nome: 'Helena Prado',
      papel,
      profissional_id,
      clinica_id: 'c1',
      clinica_nome: 'Clínica Aurora',
      ...(nivel === undefined ? {} : { nivel }),
    },
    acessos: [{ clinica_id: 'c1', clinica_nome: 'Clínica Aurora' }],
    exige2fa,
  }
}

// Starts the fake platform (seeded by `preparar(plataforma)` before the window opens), stores a
// session for it, starts the application and leaves the driver in the panel window showing its
// first screen. `config` is more of the settings file (a vault folder); `opcoes` go to iniciarApp
// (dialog answers, environment). A request of the panel
// may take 120 s through the core instead of 30: a case that holds the platform's answer while it
// types and clicks elsewhere releases it only after those steps, which a loaded machine can make
// last longer than 30 s.
export async function abrirPainel({ usuario = usuarioDoPainel(), preparar, ambiente, config, ...opcoes } = {}) {
  const plataforma = await iniciarPlataforma()
  await plataforma.controlar('sessao', { token: TOKEN })
  await plataforma.controlar('usuario', usuario)
  if (preparar) await preparar(plataforma)
  esquecerSessoes()
  guardarSessao(plataforma.origem, TOKEN)
  const app = await iniciarApp({ config: { servidor: plataforma.origem, ...config }, ambiente: { COFRE_AUTOMACAO_REPASSE_S: '120', ...ambiente }, ...opcoes })
  const driver = app.driver
  const principal = await driver.getWindowHandle()
  await app.invocar('abrir_janela_painel')
  await esperar(async () => (await driver.getAllWindowHandles()).length === 2, 'the panel window')
  await driver.switchTo().window((await driver.getAllWindowHandles()).find((h) => h !== principal))
  await esperar(() => driver.executeScript("return document.querySelector('nav a') !== null"), 'the panel shell')

  const painel = {
    app,
    driver,
    plataforma,
    // The screen's title (its h1), or null.
    titulo: () => driver.executeScript("return document.querySelector('h1')?.textContent ?? null"),
    // Follows the menu entry `rotulo` and waits for a screen titled `titulo` (the entry's text
    // by default).
    async ir(rotulo, titulo = rotulo) {
      await (await achar(driver, rotulo, 'nav a')).click()
      await esperar(async () => (await painel.titulo()) === titulo, `the screen ${titulo}`)
    },
    // "METHOD target" of every platform request so far; `pedidos()` gives them whole, bodies
    // decoded as JSON where they are.
    registro: async () => (await plataforma.controlar('registro')).map((p) => `${p.metodo} ${p.alvo}`),
    async pedidos() {
      return (await plataforma.controlar('registro')).map((p) => {
        const texto = Buffer.from(p.corpo, 'base64').toString('utf8')
        let corpo = texto
        try {
          corpo = texto ? JSON.parse(texto) : null
        } catch {
          // not JSON: the text as it came
        }
        return { metodo: p.metodo, alvo: p.alvo, corpo, texto }
      })
    },
    limparRegistro: () => plataforma.controlar('registro/limpar', {}),
    // The window's width in CSS pixels: 1280, or 760 (the narrowest the panel window goes) for
    // the layout of screens under 768 px.
    async largura(px, altura = 900) {
      const antes = await driver.executeScript('return window.innerWidth')
      await driver.manage().window().setRect({ width: px, height: altura })
      // Growing, a window no wider than asked may still be the narrow one it was.
      await esperar(async () => {
        const agora = await driver.executeScript('return window.innerWidth')
        return agora <= px && (px <= antes || agora > antes)
      }, `a window ${px} px wide`)
    },
    fotografar: (nome) => fotografar(driver, nome),
    async encerrar() {
      await app.encerrar()
      plataforma.parar()
      esquecerSessoes()
    },
  }
  return painel
}
