// The pixels of a WebDriver screenshot (a PNG of 8-bit RGB or RGBA, not interlaced), read with
// node's own zlib, the measures the tests take of a region of it, and PNGs of one colour to show.

import zlib from 'node:zlib'

// {largura, altura, rgba}: four bytes a pixel, rows top to bottom.
export function lerPng(bytes) {
  if (!bytes.subarray(0, 8).equals(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]))) throw new Error('not a PNG')
  let largura, altura, canais
  const dados = []
  for (let i = 8; i < bytes.length; ) {
    const tamanho = bytes.readUInt32BE(i)
    const tipo = bytes.toString('latin1', i + 4, i + 8)
    const corpo = bytes.subarray(i + 8, i + 8 + tamanho)
    if (tipo === 'IHDR') {
      largura = corpo.readUInt32BE(0)
      altura = corpo.readUInt32BE(4)
      const [profundidade, cor, , , entrelacado] = corpo.subarray(8, 13)
      if (profundidade !== 8 || (cor !== 2 && cor !== 6) || entrelacado !== 0) throw new Error('a PNG this reader does not take')
      canais = cor === 6 ? 4 : 3
    } else if (tipo === 'IDAT') dados.push(corpo)
    else if (tipo === 'IEND') break
    i += 12 + tamanho
  }
  const cru = zlib.inflateSync(Buffer.concat(dados))
  const linha = largura * canais
  const saida = Buffer.alloc(largura * altura * canais)
  // Undo each row's filter: none, sub, up, average or Paeth, as the PNG standard defines them.
  for (let y = 0; y < altura; y++) {
    const filtro = cru[y * (linha + 1)]
    const de = y * (linha + 1) + 1
    for (let x = 0; x < linha; x++) {
      const a = x >= canais ? saida[y * linha + x - canais] : 0
      const b = y > 0 ? saida[(y - 1) * linha + x] : 0
      const c = x >= canais && y > 0 ? saida[(y - 1) * linha + x - canais] : 0
      let previsto = 0
      if (filtro === 1) previsto = a
      else if (filtro === 2) previsto = b
      else if (filtro === 3) previsto = (a + b) >> 1
      else if (filtro === 4) {
        const p = a + b - c
        const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)]
        previsto = pa <= pb && pa <= pc ? a : pb <= pc ? b : c
      }
      saida[y * linha + x] = (cru[de + x] + previsto) & 0xff
    }
  }
  const rgba = Buffer.alloc(largura * altura * 4)
  for (let p = 0; p < largura * altura; p++) {
    rgba[p * 4] = saida[p * canais]
    rgba[p * 4 + 1] = saida[p * canais + 1]
    rgba[p * 4 + 2] = saida[p * canais + 2]
    rgba[p * 4 + 3] = canais === 4 ? saida[p * canais + 3] : 255
  }
  return { largura, altura, rgba }
}

// What a region {x, y, largura, altura} (in the image's pixels) holds: how many distinct colours,
// the standard deviation of its brightness, and the share of neighbouring pixels whose brightness
// differs by more than 40 (the edges that letters make).
export function medirRegiao(imagem, { x, y, largura, altura }) {
  const brilho = (px, py) => {
    const i = (py * imagem.largura + px) * 4
    return 0.299 * imagem.rgba[i] + 0.587 * imagem.rgba[i + 1] + 0.114 * imagem.rgba[i + 2]
  }
  const cores = new Set()
  let soma = 0
  let somaQuadrados = 0
  let bordas = 0
  let pares = 0
  const x0 = Math.max(0, Math.round(x))
  const y0 = Math.max(0, Math.round(y))
  const x1 = Math.min(imagem.largura, Math.round(x + largura))
  const y1 = Math.min(imagem.altura, Math.round(y + altura))
  for (let py = y0; py < y1; py++) {
    for (let px = x0; px < x1; px++) {
      const i = (py * imagem.largura + px) * 4
      cores.add(imagem.rgba.readUInt32BE(i))
      const b = brilho(px, py)
      soma += b
      somaQuadrados += b * b
      if (px + 1 < x1) {
        pares++
        if (Math.abs(b - brilho(px + 1, py)) > 40) bordas++
      }
    }
  }
  const n = Math.max(1, (x1 - x0) * (y1 - y0))
  const media = soma / n
  return { cores: cores.size, desvio: Math.sqrt(Math.max(0, somaQuadrados / n - media * media)), bordas: pares ? bordas / pares : 0 }
}

// A PNG of one colour, 8-bit RGB.
export const pngDeUmaCor = (largura, altura, cor) => pngDe(largura, altura, () => cor)

// A PNG, 8-bit RGB, of `largura` x `altura` whose pixel (x, y) has the colour `cor(x, y)`, [r, g, b].
export function pngDe(largura, altura, cor) {
  const pedaco = (tipo, dados) => {
    const tamanho = Buffer.alloc(4)
    tamanho.writeUInt32BE(dados.length)
    const corpo = Buffer.concat([Buffer.from(tipo, 'latin1'), dados])
    const crc = Buffer.alloc(4)
    crc.writeUInt32BE(zlib.crc32(corpo))
    return Buffer.concat([tamanho, corpo, crc])
  }
  const cabecalho = Buffer.alloc(13)
  cabecalho.writeUInt32BE(largura)
  cabecalho.writeUInt32BE(altura, 4)
  cabecalho.set([8, 2, 0, 0, 0], 8)
  const linhas = []
  for (let y = 0; y < altura; y++) {
    linhas.push(Buffer.from([0]))
    for (let x = 0; x < largura; x++) linhas.push(Buffer.from(cor(x, y)))
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pedaco('IHDR', cabecalho),
    pedaco('IDAT', zlib.deflateSync(Buffer.concat(linhas))),
    pedaco('IEND', Buffer.alloc(0)),
  ])
}
