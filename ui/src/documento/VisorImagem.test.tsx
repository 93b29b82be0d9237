// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { instalarNucleoFalso } from '../teste/nucleoFalso'
import { esperarRespostas } from '../teste/tela'
import { liberarImagens } from './imagens'
import VisorImagem from './VisorImagem'

const FOTO = 'Pacientes/Ana Souza (2024-05)/Sessões/2024-05-02/Foto da ferida.png'
const BYTES = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 7, 5])

// The object addresses made, with the data each was made of.
let feitos: Map<string, Blob>
beforeEach(() => {
  feitos = new Map()
  vi.stubGlobal(
    'URL',
    Object.assign(URL, {
      createObjectURL: (dados: Blob) => {
        const endereco = `blob:app://localhost/${feitos.size + 1}`
        feitos.set(endereco, dados)
        return endereco
      },
      revokeObjectURL: () => {},
    }),
  )
})
afterEach(() => {
  cleanup()
  liberarImagens()
  vi.unstubAllGlobals()
})

// The bytes of data made into an object address (the test's document model reads them only so).
const bytesDe = (dados: Blob) =>
  new Promise<Uint8Array>((pronto) => {
    const leitor = new FileReader()
    leitor.onload = () => pronto(new Uint8Array(leitor.result as ArrayBuffer))
    leitor.readAsArrayBuffer(dados)
  })
const imagem = () => document.querySelector('img')
const botao = (nome: string) => screen.getByRole('button', { name: nome })
// Fitted, the image is kept within the area; at its real size nothing bounds it.
const caber = () => imagem()!.classList.contains('max-w-full') && imagem()!.classList.contains('max-h-full')

describe('the image viewer', () => {
  it("shows the core's bytes through an object address, fitted; switches to the real size and back", async () => {
    const nucleo = instalarNucleoFalso({ ler_imagem: () => BYTES })
    render(<VisorImagem caminho={FOTO} />)
    await esperarRespostas()
    expect(nucleo.enviados).toEqual([{ comando: 'ler_imagem', argumentos: { caminho: FOTO } }])
    expect(screen.getByText('Foto da ferida.png')).toBeTruthy()
    const endereco = imagem()!.getAttribute('src')!
    expect(await bytesDe(feitos.get(endereco)!)).toEqual(BYTES)
    expect(feitos.get(endereco)!.type).toBe('image/png')

    expect(caber()).toBe(true)
    fireEvent.click(botao('Tamanho real'))
    expect([caber(), imagem()!.classList.contains('max-w-none')]).toEqual([false, true])
    fireEvent.click(botao('Caber na tela'))
    expect(caber()).toBe(true)
    expect(botao('Tamanho real')).toBeTruthy()
  })

  it('"Mostrar na pasta" asks the core to show the image\'s own file', async () => {
    const nucleo = instalarNucleoFalso({ ler_imagem: () => BYTES, mostrar_na_pasta: () => null })
    render(<VisorImagem caminho={FOTO} />)
    await esperarRespostas()
    nucleo.esquecer()
    fireEvent.click(botao('Mostrar na pasta'))
    await esperarRespostas()
    expect(nucleo.enviados).toEqual([{ comando: 'mostrar_na_pasta', argumentos: { caminho: FOTO } }])
  })

  it("a read that fails shows the core's sentence and no image", async () => {
    instalarNucleoFalso({ ler_imagem: () => Promise.reject('O arquivo não é uma imagem PNG, JPG, GIF ou WebP.') })
    render(<VisorImagem caminho={FOTO} />)
    await esperarRespostas()
    expect(screen.getByText('O arquivo não é uma imagem PNG, JPG, GIF ou WebP.')).toBeTruthy()
    expect(imagem()).toBeNull()
  })
})
