// Images of the vault as the front end sees them: read through the core (decrypted there when the
// vault has a password) and shown through one object URL per vault path, kept in a cache of the
// window that the editor's images, the patient page's thumbnails and the image viewer share.

import { comandos } from '../ponte'

export const tiposDeImagem: Record<string, string> = {
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  webp: 'image/webp',
}

// The read of each path, pending or finished, with its address once it has one; a pending read is
// shared so that a path is read once.
interface Leitura {
  url: Promise<string>
  pronta?: string
}
const cacheDeImagens = new Map<string, Leitura>()

export function urlDaImagem(caminho: string): Promise<string> {
  const guardada = cacheDeImagens.get(caminho)
  if (guardada) return guardada.url
  const extensao = caminho.slice(caminho.lastIndexOf('.') + 1).toLowerCase()
  const tipo = tiposDeImagem[extensao] ?? 'application/octet-stream'
  const leitura: Leitura = {
    url: comandos.lerImagem(caminho).then(
      (bytes) => {
        const url = URL.createObjectURL(new Blob([bytes], { type: tipo }))
        leitura.pronta = url
        return url
      },
      (falha: unknown) => {
        // The next request reads again; whoever holds this read still gets the failure.
        if (cacheDeImagens.get(caminho) === leitura) cacheDeImagens.delete(caminho)
        throw falha
      },
    ),
  }
  cacheDeImagens.set(caminho, leitura)
  return leitura.url
}

export function liberarImagens(): void {
  for (const leitura of cacheDeImagens.values()) {
    leitura.url.then(
      (url) => URL.revokeObjectURL(url),
      () => {},
    )
  }
  cacheDeImagens.clear()
}

// The name of the vault file (its path's last segment) whose image this window shows at `url`, or
// null when no image of the cache has that address: its read is still under way, or the cache let
// it go (the vault was locked, the workspace rebuilt). The host's "Salvar imagem como" proposes
// it, and saves only while it is known here.
export function nomeDaImagem(url: string): string | null {
  for (const [caminho, leitura] of cacheDeImagens) {
    if (leitura.pronta === url) return caminho.slice(caminho.lastIndexOf('/') + 1)
  }
  return null
}

declare global {
  interface Window {
    cofreImagens?: { nomeDe: (url: string) => string | null }
  }
}
window.cofreImagens ??= { nomeDe: nomeDaImagem }

export function pastaDoCaminho(caminho: string): string {
  const barra = caminho.lastIndexOf('/')
  return barra < 0 ? '' : caminho.slice(0, barra)
}

// Where the editor stores the images it inserts: "anexos" beside the document.
export function pastaDosAnexos(caminho: string): string {
  return pastaDoCaminho(caminho) + '/anexos'
}

// A source names a vault file only when it is relative: not empty, no scheme (a drive letter and
// its colon count as one) and no leading slash or backslash.
export function fonteRelativa(fonte: string | null | undefined): fonte is string {
  return !!fonte && !/^[a-z][a-z0-9+.-]*:/i.test(fonte) && !fonte.startsWith('/') && !fonte.startsWith('\\')
}

// The vault path that `fonte` names from `pasta`. Escapes of reserved characters stay encoded,
// as decodeURI leaves them; a malformed escape leaves the source as it is. ".." never climbs
// above the vault's root.
export function resolverCaminho(pasta: string, fonte: string): string {
  let decodificada = fonte
  try {
    decodificada = decodeURI(fonte)
  } catch {
    // used undecoded
  }
  const tomados: string[] = []
  for (const segmento of [...pasta.split('/'), ...decodificada.split('/')]) {
    if (segmento === '' || segmento === '.') continue
    if (segmento === '..') tomados.pop()
    else tomados.push(segmento)
  }
  return tomados.join('/')
}

// The source the editor writes for a stored file: "anexos/" and its name, URI-encoded, with "("
// and ")" escaped as well so that the Markdown link's target cannot end early.
export function fonteDoAnexo(nome: string): string {
  return codificarFonte('anexos/' + nome)
}

export function codificarFonte(fonte: string): string {
  return encodeURI(fonte).replace(/\(/g, '%28').replace(/\)/g, '%29')
}

// Stores one image file of a paste or a drop in `pasta`; the core chooses its name.
export async function enviarImagem(arquivo: File, pasta: string): Promise<string> {
  const bytes = new Uint8Array(await arquivo.arrayBuffer())
  return (await comandos.colarImagem(pasta, bytes)) as string
}

// A web image pasted as an object address becomes a PNG file of its own; nothing when it cannot
// be loaded or encoded. Never fails.
export function redesenharImagem(url: string): Promise<File | null> {
  return new Promise((pronto) => {
    const imagem = new Image()
    imagem.onload = () => {
      try {
        const tela = document.createElement('canvas')
        tela.width = imagem.naturalWidth
        tela.height = imagem.naturalHeight
        const contexto = tela.getContext('2d')
        if (!contexto) return pronto(null)
        contexto.drawImage(imagem, 0, 0)
        tela.toBlob((blob) => pronto(blob ? new File([blob], 'imagem.png', { type: 'image/png' }) : null), 'image/png')
      } catch {
        pronto(null)
      }
    }
    imagem.onerror = () => pronto(null)
    imagem.src = url
  })
}

// The image files of a paste or a drop: its files of an image type, else its items of kind
// "file" of an image type.
export function arquivosDeImagem(dados: DataTransfer | null | undefined): File[] {
  if (!dados) return []
  const arquivos = [...(dados.files ?? [])].filter((a) => a.type.startsWith('image/'))
  if (arquivos.length > 0) return arquivos
  return [...(dados.items ?? [])]
    .filter((item) => item.kind === 'file' && item.type.startsWith('image/'))
    .map((item) => item.getAsFile())
    .filter((a): a is File => a !== null)
}

// The first object address of an image in pasted HTML (its src in double quotes).
export function imagemColadaDaWeb(html: string): string | null {
  return /<img\b[^>]*?\ssrc="(blob:[^"]*)"/i.exec(html)?.[1] ?? null
}
