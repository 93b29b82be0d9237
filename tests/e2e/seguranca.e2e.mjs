// The content-security policy and the navigation rules, as the real engine applies them.

import assert from 'node:assert/strict'
import { after, before, describe, it } from 'node:test'
import { APLICACAO, esperar, iniciarApp } from './apoio.mjs'

const POLITICA =
  "default-src 'self'; connect-src ipc: http://ipc.localhost; img-src 'self' data: blob:; " +
  "style-src 'self' 'unsafe-inline'; font-src 'self' data:; object-src 'none'; base-uri 'none'; " +
  "form-action 'none'; frame-src 'none'"

// Runs `acao` in the page and answers the first policy violation it causes, as the engine
// reports it, together with what the action itself answered.
async function violacao(driver, acao) {
  return driver.executeAsyncScript(
    `const pronto = arguments[arguments.length - 1];
     const resultado = {};
     document.addEventListener('securitypolicyviolation', (e) => {
       resultado.diretiva = e.effectiveDirective;
       resultado.politica = e.originalPolicy;
       resultado.bloqueado = e.blockedURI;
       pronto(resultado);
     }, { once: true });
     (async () => { ${acao} })().then((v) => { resultado.acao = v; }, (e) => { resultado.acao = 'rejeitado: ' + e; });`,
  )
}

describe('content-security policy', () => {
  let app
  before(async () => {
    app = await iniciarApp()
  })
  after(async () => app?.encerrar())

  it('is served exactly as configured: 216 bytes', async () => {
    assert.equal(Buffer.byteLength(POLITICA), 216)
    assert.equal(APLICACAO.politica_de_conteudo.join('; '), POLITICA)
    const v = await violacao(app.driver, "const f = document.createElement('iframe'); f.src = '/index.html'; document.body.append(f);")
    assert.equal(v.politica, POLITICA)
  })

  it('blocks frames', async () => {
    const v = await violacao(app.driver, "const f = document.createElement('iframe'); f.src = '/index.html'; document.body.append(f);")
    assert.equal(v.diretiva, 'frame-src')
  })

  it('blocks fetch from any address but the bridge, the own origin included', async () => {
    for (const alvo of ['https://exemplo.com/dados', 'app://localhost/index.html']) {
      const v = await violacao(app.driver, `return (await fetch('${alvo}')).status`)
      assert.equal(v.diretiva, 'connect-src', alvo)
      assert.equal(v.bloqueado, alvo, alvo)
    }
  })

  it('blocks scripts from another origin and form submission', async () => {
    const script = await violacao(app.driver, "const s = document.createElement('script'); s.src = 'https://exemplo.com/x.js'; document.body.append(s);")
    assert.equal(script.diretiva, 'script-src-elem')
    const formulario = await violacao(
      app.driver,
      "const f = document.createElement('form'); f.action = '/index.html'; f.method = 'post'; document.body.append(f); f.submit();",
    )
    assert.equal(formulario.diretiva, 'form-action')
  })

  it('shows images from blob: and data: addresses', async () => {
    const tamanhos = await app.driver.executeAsyncScript(`
      const pronto = arguments[arguments.length - 1];
      const carregar = (src) => new Promise((ok, falha) => {
        const img = new Image(); img.onload = () => ok([img.naturalWidth, img.naturalHeight]); img.onerror = () => falha('erro'); img.src = src;
      });
      const tela = document.createElement('canvas'); tela.width = 3; tela.height = 2;
      tela.getContext('2d').fillRect(0, 0, 3, 2);
      tela.toBlob(async (blob) => {
        try {
          const deBlob = await carregar(URL.createObjectURL(blob));
          const deData = await carregar(tela.toDataURL('image/png'));
          pronto([deBlob, deData]);
        } catch (e) { pronto(String(e)); }
      }, 'image/png');`)
    assert.deepEqual(tamanhos, [[3, 2], [3, 2]])
  })
})

describe('navigation', () => {
  let app
  before(async () => {
    app = await iniciarApp()
    await app.driver.executeScript('window.__marca = 1')
  })
  after(async () => app?.encerrar())

  const mesmaPagina = async () => {
    assert.equal(await app.driver.getCurrentUrl(), 'app://localhost/index.html')
    assert.equal(await app.driver.executeScript('return window.__marca'), 1, 'the page was not replaced')
  }

  it('a web link goes to the system browser, and the window stays on its page', async () => {
    await app.driver.executeScript("location.href = 'https://exemplo.com/ajuda?x=1'")
    await esperar(() => app.navegador.abertos().length === 1, 'the system browser')
    assert.deepEqual(app.navegador.abertos(), ['https://exemplo.com/ajuda?x=1'])
    await mesmaPagina()
  })

  it('a link to a web address in a new window goes to the system browser; the application opens none', async () => {
    await app.driver.executeScript(
      "const a = document.createElement('a'); a.id = 'fora'; a.href = 'http://exemplo.com/nova'; a.target = '_blank';" +
        "a.textContent = 'ajuda'; a.style = 'position:fixed;top:0;left:0'; document.body.append(a);",
    )
    await app.driver.findElement({ id: 'fora' }).click()
    await esperar(() => app.navegador.abertos().length === 2, 'the system browser')
    assert.equal(app.navegador.abertos()[1], 'http://exemplo.com/nova')
    assert.equal((await app.driver.getAllWindowHandles()).length, 1)
    await mesmaPagina()
  })

  it('no other address is loaded in a window, nor handed to the browser', async () => {
    await app.driver.manage().setTimeouts({ pageLoad: 3000 })
    for (const alvo of ['data:text/html,<script>fetch("ipc://localhost/estado")</script>', 'file:///etc/passwd', 'about:blank']) {
      await app.driver.get(alvo).catch(() => {})
      await mesmaPagina()
    }
    await app.driver.executeScript("document.getElementById('fora').href = 'file:///etc/passwd'")
    await app.driver.findElement({ id: 'fora' }).click()
    assert.equal(app.navegador.abertos().length, 2)
    assert.equal((await app.driver.getAllWindowHandles()).length, 1)
    await mesmaPagina()
    // The page still works: the bridge answers it as the application's own.
    assert.equal((await app.invocar('estado')).ok.versao, '0.1.0')
  })
})
