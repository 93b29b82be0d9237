// @vitest-environment jsdom
import type { Editor } from '@tiptap/core'
import { act, cleanup, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { VistaDaAba, type Vista } from '../comum/paginaPresa'
import { abaFalsa } from '../teste/abaFalsa'
import { adiado, instalarNucleoFalso, type Manipulador } from '../teste/nucleoFalso'
import { esperarRespostas } from '../teste/tela'
import { congelarEditores, descongelarEditores } from './congelar'
import EditorDocumento from './EditorDocumento'
import { registrarReceptor } from './imagensDeFora'

const CARTA = 'Pacientes/Ana (2024-05)/Carta.md'
const MODELO = 'Modelos/Meus modelos/Atestado.md'

const editorDe = (elemento: Element) => (elemento.querySelector('.tiptap') as HTMLElement & { editor: Editor }).editor
const pedir = (modo: 'colar' | 'soltar', x = 0, y = 0) => window.cofreImagensDeFora!.pedir(modo, x, y)
const entregar = (id: number, resultado: unknown) =>
  act(() => window.cofreImagensDeFora!.entregar(id, JSON.stringify(resultado)))

// The editors of `documentos`, their texts read by `ler` as the core answers.
async function abrir(
  documentos: { caminho: string; vista?: Vista }[],
  ler: Manipulador = ({ caminho }) => `# ${caminho}\n\nTexto.\n`,
) {
  const nucleo = instalarNucleoFalso({ ler_documento: ler, salvar_documento: () => null })
  const tela = render(
    <>
      {documentos.map(({ caminho, vista = null }) => (
        <div key={caminho} data-caminho={caminho}>
          <VistaDaAba.Provider value={vista}>
            <EditorDocumento caminho={caminho} aoSalvar={() => {}} />
          </VistaDaAba.Provider>
        </div>
      ))}
    </>,
  )
  await esperarRespostas()
  const de = (caminho: string) => tela.container.querySelector(`[data-caminho="${caminho}"]`)!
  // The test's document model lets an editable text take the focus only with a tab index.
  for (const texto of tela.container.querySelectorAll('.tiptap')) texto.setAttribute('tabindex', '0')
  const focar = (caminho: string) => act(() => (de(caminho).querySelector('.tiptap') as HTMLElement).focus())
  return { nucleo, tela, de, focar, editor: (caminho: string) => editorDe(de(caminho)) }
}

afterEach(() => {
  cleanup()
  vi.restoreAllMocks()
})

describe('images another program hands over', () => {
  it('a paste is for the editor with the focus: its folder, and the stored paths inserted there in order', async () => {
    const { editor, focar } = await abrir([{ caminho: 'Pacientes/Bia (2024-06)/Nota.md' }, { caminho: CARTA }])
    focar(CARTA)
    const pedido = pedir('colar')
    expect(pedido).toEqual({ id: expect.any(Number), destino: 'Pacientes/Ana (2024-05)/anexos' })
    await entregar(pedido!.id, {
      caminhos: ['Pacientes/Ana (2024-05)/anexos/Imagem 1.png', 'Pacientes/Ana (2024-05)/anexos/Imagem 2.png'],
    })
    const fontes: string[] = []
    editor(CARTA).state.doc.descendants((no) => void (no.type.name === 'image' && fontes.push(no.attrs.src as string)))
    expect(fontes).toEqual(['anexos/Imagem%201.png', 'anexos/Imagem%202.png'])
    expect(editor('Pacientes/Bia (2024-06)/Nota.md').getHTML()).not.toContain('<img')
  })

  it('no editor takes them without the focus, in a template, or in a tab behind another', async () => {
    const atras = abaFalsa()
    const { focar } = await abrir([{ caminho: MODELO }, { caminho: CARTA, vista: atras }])
    expect(pedir('colar')).toBeNull()
    focar(MODELO)
    expect(pedir('colar')).toBeNull()
    focar(CARTA)
    expect(pedir('colar')).not.toBeNull()
    atras.mudar(false)
    focar(CARTA)
    expect(pedir('colar')).toBeNull()
  })

  it('a drop is for the editor under the point, whatever holds the focus', async () => {
    const { de, focar } = await abrir([{ caminho: 'Pacientes/Bia (2024-06)/Nota.md' }, { caminho: CARTA }])
    focar('Pacientes/Bia (2024-06)/Nota.md')
    const texto = de(CARTA).querySelector('.tiptap p')!
    document.elementFromPoint = vi.fn((x: number, y: number) => (x === 40 && y === 300 ? texto : document.body))
    expect(pedir('soltar', 40, 300)?.destino).toBe('Pacientes/Ana (2024-05)/anexos')
    expect(pedir('soltar', 5, 5)).toBeNull()
  })

  it("a failure is the editor's status line and inserts nothing; an answer for a closed editor is dropped", async () => {
    const { editor, tela, focar } = await abrir([{ caminho: CARTA }])
    focar(CARTA)
    const antes = editor(CARTA).getHTML()
    const falhou = pedir('colar')!
    await entregar(falhou.id, { erro: 'O arquivo não é uma imagem PNG, JPG, GIF ou WebP.' })
    expect(screen.getByText('Não salvou: O arquivo não é uma imagem PNG, JPG, GIF ou WebP.')).toBeTruthy()
    expect(editor(CARTA).getHTML()).toBe(antes)

    const tarde = pedir('colar')!
    tela.unmount()
    await entregar(tarde.id, { caminhos: ['Pacientes/Ana (2024-05)/anexos/Imagem.png'] })
    expect(pedir('colar')).toBeNull()
  })

  it('an editor still loading its text, or frozen, takes none until it takes edits again', async () => {
    const leitura = adiado<string>()
    const { focar } = await abrir([{ caminho: CARTA }], () => leitura.promessa)
    focar(CARTA)
    expect(pedir('colar')).toBeNull()
    leitura.resolver('# Carta\n\nTexto.\n')
    await esperarRespostas()
    expect(pedir('colar')).not.toBeNull()

    await act(() => congelarEditores())
    focar(CARTA)
    expect(pedir('colar')).toBeNull()
    act(() => descongelarEditores())
    expect(pedir('colar')).not.toBeNull()
  })

  it('an answer goes to the editor it was asked for, and to none once that editor has gone', async () => {
    const receptor = (nome: string) => {
      const elemento = document.body.appendChild(document.createElement('div'))
      elemento.tabIndex = 0
      return { elemento: () => elemento, destino: () => `${nome}/anexos`, receber: vi.fn(), falhar: vi.fn() }
    }
    const [carta, nota] = [receptor('Carta'), receptor('Nota')]
    const soltar = [registrarReceptor(carta), registrarReceptor(nota)]
    carta.elemento().focus()
    const pedidos = [pedir('colar')!, pedir('colar')!]
    await entregar(pedidos[0].id, { caminhos: ['Carta/anexos/Imagem 1.png'] })
    expect(carta.receber).toHaveBeenCalledWith(['Carta/anexos/Imagem 1.png'])
    soltar[0]()
    await entregar(pedidos[1].id, { caminhos: ['Carta/anexos/Imagem 2.png'] })
    expect([carta.receber.mock.calls.length, carta.falhar.mock.calls.length]).toEqual([1, 0])
    expect([nota.receber.mock.calls.length, nota.falhar.mock.calls.length]).toEqual([0, 0])
    soltar[1]()
    for (const { elemento } of [carta, nota]) elemento().remove()
  })
})
