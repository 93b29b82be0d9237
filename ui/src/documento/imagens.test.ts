// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { codificarFonte, fonteRelativa, imagemColadaDaWeb, liberarImagens, resolverCaminho, urlDaImagem } from './imagens'

describe('image sources', () => {
  it('resolves a source against the document folder', () => {
    const casos: [string, string, string][] = [
      ['Pacientes/Paciente 0001 (2024-05)', 'anexos/Imagem%202024-05-01%2014-30-00.png', 'Pacientes/Paciente 0001 (2024-05)/anexos/Imagem 2024-05-01 14-30-00.png'],
      ['Pacientes/Paciente 0001 (2024-05)/Sessões/2024-05-01', '../x.png', 'Pacientes/Paciente 0001 (2024-05)/Sessões/x.png'],
      ['Pacientes/A', '../../../../x.png', 'x.png'],
      ['Pacientes/A', './anexos//./b.png', 'Pacientes/A/anexos/b.png'],
      ['Pacientes/A', 'anexos/100%.png', 'Pacientes/A/anexos/100%.png'],
      ['Pacientes/A', 'anexos/a%2Fb%23c.png', 'Pacientes/A/anexos/a%2Fb%23c.png'],
      ['Pacientes/A', 'anexos/foto%20%281%29.png', 'Pacientes/A/anexos/foto (1).png'],
      ['Pacientes/A', 'anexos/S%C3%A3o.png', 'Pacientes/A/anexos/São.png'],
    ]
    for (const [pasta, fonte, caminho] of casos) expect(resolverCaminho(pasta, fonte), fonte).toBe(caminho)
  })

  it('only relative sources name vault files', () => {
    for (const fonte of ['anexos/a.png', 'anexos/a:b.png', '../a.png', 'a.png']) expect(fonteRelativa(fonte), fonte).toBe(true)
    for (const fonte of ['', 'https://x.com/a.png', 'data:image/png;base64,AA', 'blob:app://localhost/1', 'file:///a.png',
      'C:\\a.png', 'c:/a.png', '/etc/a.png', '\\\\srv\\a.png']) expect(fonteRelativa(fonte), fonte).toBe(false)
  })

  it('the written source escapes blanks and parentheses, keeps reserved characters, and resolves back to the name', () => {
    expect(codificarFonte('anexos/exame (1) é.png')).toBe('anexos/exame%20%281%29%20%C3%A9.png')
    expect(codificarFonte('anexos/a;b,c&d=e+f$g#h.png')).toBe('anexos/a;b,c&d=e+f$g#h.png')
    expect(resolverCaminho('P/A', codificarFonte('anexos/x) (y.png'))).toBe('P/A/anexos/x) (y.png')
  })

  it('takes the first object address of pasted HTML', () => {
    expect(imagemColadaDaWeb('<p><img src="https://x/a.png"><img alt="b" src="blob:app://localhost/2"></p>')).toBe('blob:app://localhost/2')
    expect(imagemColadaDaWeb("<img src='blob:x'>")).toBeNull()
  })
})

describe('the image cache', () => {
  let pedidos: string[]
  let falhar: boolean
  beforeEach(() => {
    pedidos = []
    falhar = false
    let n = 0
    vi.stubGlobal('URL', Object.assign(URL, { createObjectURL: () => `blob:teste/${++n}`, revokeObjectURL: vi.fn() }))
    vi.stubGlobal('fetch', async (url: string, init: RequestInit) => {
      pedidos.push(`${url.replace('ipc://localhost/', '')} ${JSON.parse(String(init.body)).caminho}`)
      if (falhar) return new Response('Não é uma imagem.', { status: 400 })
      return new Response(new Uint8Array([1, 2]), { status: 200, headers: { 'Content-Type': 'application/octet-stream' } })
    })
  })
  afterEach(() => {
    liberarImagens()
    vi.unstubAllGlobals()
  })

  it('reads a path once for every request, also while the first read is under way', async () => {
    const [a, b] = await Promise.all([urlDaImagem('P/A/anexos/x.png'), urlDaImagem('P/A/anexos/x.png')])
    expect(a).toBe(b)
    expect(await urlDaImagem('P/A/anexos/x.png')).toBe(a)
    expect(pedidos).toEqual(['ler_imagem P/A/anexos/x.png'])
  })

  it('a failed read leaves the cache, so the next request reads again', async () => {
    falhar = true
    await expect(urlDaImagem('P/A/y.png')).rejects.toBe('Não é uma imagem.')
    falhar = false
    expect(await urlDaImagem('P/A/y.png')).toMatch(/^blob:/)
    expect(pedidos).toEqual(['ler_imagem P/A/y.png', 'ler_imagem P/A/y.png'])
  })

  // What the host asks for the menu's "Salvar imagem como": the window's own answer, from its cache.
  it('names the vault file an address of the cache shows, and none once the cache has let it go', async () => {
    const url = await urlDaImagem('P/A/anexos/Foto de 2024 (1).png')
    await urlDaImagem('P/A/anexos/outra.jpg')
    expect(window.cofreImagens?.nomeDe(url)).toBe('Foto de 2024 (1).png')
    expect(window.cofreImagens?.nomeDe('blob:teste/99')).toBeNull()
    liberarImagens()
    expect(window.cofreImagens?.nomeDe(url)).toBeNull()
  })

  it('emptying the cache revokes its addresses and makes every image read anew', async () => {
    const url = await urlDaImagem('P/A/z.png')
    liberarImagens()
    await Promise.resolve()
    expect(URL.revokeObjectURL).toHaveBeenCalledWith(url)
    await urlDaImagem('P/A/z.png')
    expect(pedidos).toEqual(['ler_imagem P/A/z.png', 'ler_imagem P/A/z.png'])
  })
})
