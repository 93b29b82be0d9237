// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react'
import { useEffect } from 'react'
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest'
import { registrarEditavel } from '../comum/paginaPresa'
import { esperarRespostas } from '../teste/tela'
import { adiado, instalarNucleoFalso } from '../teste/nucleoFalso'
import type { PropsEditorDocumento } from '../documento/EditorDocumento'
import AreaDeTrabalho from './AreaDeTrabalho'

// The lazily loaded parts are loaded once up front, so that a render settles within
// esperarRespostas as it does in the window once they are in the cache.
beforeAll(async () => {
  await import('./AreaDeAbas')
  await import('../documento/EditorDocumento')
})

// The editor is another module's: here it only shows what the tab hands it, and, as the real one,
// is an editor of the window's page whose text is shown at once (or, with `segurarTexto`, once the
// test calls `mostrarTexto`), when it takes the caret if it was opened to write in and ends its
// opening. `cursores` lists the paths of the editors given the caret.
const editorFalso = vi.hoisted(() => ({ segurarTexto: false, mostrarTexto: () => {}, cursores: [] as string[] }))
vi.mock('../documento/EditorDocumento', async () => {
  const { useEffect } = await import('react')
  const { registrarEditavel, tomarCursorAoAbrir } = await import('../comum/paginaPresa')
  function EditorFalso({ caminho, aviso, aoSepararJanela, escreverAoAbrir, aoAbrir }: PropsEditorDocumento) {
    useEffect(() => {
      const editavel = {
        elemento: () => document.querySelector<HTMLElement>('[data-testid="editor"]'),
        prender: () => {},
        focar: () => void editorFalso.cursores.push(caminho),
      }
      const soltar = registrarEditavel(editavel)
      const mostrar = () => {
        if (escreverAoAbrir) tomarCursorAoAbrir(editavel)
        aoAbrir?.()
      }
      if (editorFalso.segurarTexto) editorFalso.mostrarTexto = mostrar
      else mostrar()
      return soltar
    }, [caminho, escreverAoAbrir, aoAbrir])
    return (
      <>
        <div data-testid="editor">
          {caminho}|{aviso ?? 'sem aviso'}
        </div>
        <button type="button" onClick={aoSepararJanela}>
          Nova janela
        </button>
      </>
    )
  }
  return { default: EditorFalso }
})
const descarregados: string[] = []
vi.mock('../documento/descarregar', () => ({
  descarregar: async (caminho: string) => {
    descarregados.push(caminho)
  },
}))

// The tab area, which the window loads after the list: a test may hold it back, as a slow
// machine does, and let it in later.
const carga = vi.hoisted(() => ({ segurar: false, soltar: () => {} }))
vi.mock('./AreaDeAbas', async (original) => {
  const { createElement, useState } = await import('react')
  const real = await original<typeof import('./AreaDeAbas')>()
  function AreaDeAbasAtrasada(props: Parameters<typeof real.default>[0]) {
    const [solta, setSolta] = useState(!carga.segurar)
    carga.soltar = () => setSolta(true)
    return solta ? createElement(real.default, props) : null
  }
  return { ...real, default: AreaDeAbasAtrasada }
})

const liberarImagens = vi.hoisted(() => vi.fn())
vi.mock('../documento/imagens', async (original) => ({ ...(await original<object>()), liberarImagens }))

afterEach(() => {
  cleanup()
  liberarImagens.mockClear()
  vi.unstubAllGlobals()
  descarregados.splice(0)
  carga.segurar = false
  editorFalso.segurarTexto = false
  editorFalso.cursores = []
})

const PASTA = 'Pacientes/Ana Souza (2024-05)'
const paciente = { caminho: PASTA, nome: 'Ana Souza (2024-05)', paciente_id: null, encerrado: false, documentos: 0 }
const DECLARACAO = { id: 'q-declaracao', titulo: 'Declaração', base: 'CFP', nota: '', texto: '' }
const AVISO =
  'Esta pasta não está ligada a um paciente do painel. Use "Ligar ao painel" na pasta do paciente para os dados entrarem sozinhos.'

function nucleo(mais: Record<string, (a: Record<string, unknown>) => unknown> = {}) {
  let docs: { caminho: string; nome: string; tipo: string; alterado_em: string }[] = []
  return instalarNucleoFalso({
    pacientes_cofre: () => [{ ...paciente, documentos: docs.length }],
    documentos: () => docs,
    sessoes: () => [],
    janela_aberta: () => false,
    modelos: () => [DECLARACAO],
    novo_de_modelo: () => {
      const caminho = `${PASTA}/2024-05-02 Declaração.md`
      docs = [{ caminho, nome: '2024-05-02 Declaração.md', tipo: 'md', alterado_em: '' }]
      return { caminho, aviso: AVISO }
    },
    apagar_documento: () => {
      docs = []
      return null
    },
    ...mais,
  })
}

// The workspace shown, and a Declaração made from the template and opened in a tab.
async function abrirDeclaracaoNumaAba() {
  render(<AreaDeTrabalho conectado={false} setErro={() => {}} />)
  await esperarRespostas()
  fireEvent.click(screen.getByLabelText('Mostrar documentos'))
  fireEvent.click(screen.getByText('+ Documento'))
  await esperarRespostas()
  fireEvent.click(screen.getByText('Declaração'))
  await esperarRespostas()
  await esperarRespostas()
}

describe('the workspace with a stand-in core', () => {
  it('empties the window\'s image cache when it is taken down, not before', async () => {
    nucleo()
    const { unmount } = render(<AreaDeTrabalho conectado={false} setErro={() => {}} />)
    await esperarRespostas()
    expect(liberarImagens).not.toHaveBeenCalled()
    unmount()
    expect(liberarImagens).toHaveBeenCalledTimes(1)
  })

  it('a new document from a template opens in a tab with the core’s warning for the fill-in bar', async () => {
    const n = nucleo()
    render(<AreaDeTrabalho conectado={false} setErro={() => {}} />)
    await esperarRespostas()
    fireEvent.click(screen.getByLabelText('Mostrar documentos'))
    await esperarRespostas()
    expect(screen.getByText('Sem documentos.')).toBeTruthy()
    fireEvent.click(screen.getByText('+ Documento'))
    await esperarRespostas()
    fireEvent.click(screen.getByText('Declaração'))
    await esperarRespostas()
    await esperarRespostas()
    expect(n.enviados.find((e) => e.comando === 'novo_de_modelo')?.argumentos).toEqual({
      pasta: PASTA,
      modeloId: 'q-declaracao',
    })
    expect(screen.queryByText('Novo documento')).toBeNull()
    expect(screen.getByTestId('editor').textContent).toBe(`${PASTA}/2024-05-02 Declaração.md|${AVISO}`)
  })

  it('a patient and a document opened before the tab area has loaded open once it has', async () => {
    nucleo({
      documentos: () => [{ caminho: `${PASTA}/Relatório.md`, nome: 'Relatório.md', tipo: 'md', alterado_em: '' }],
    })
    carga.segurar = true
    render(<AreaDeTrabalho conectado={false} setErro={() => {}} />)
    await esperarRespostas()
    fireEvent.click(screen.getByText('Ana Souza'))
    await esperarRespostas()
    fireEvent.click(screen.getByTitle('Relatório.md (clique duplo para renomear)'))
    await esperarRespostas()
    expect(screen.queryByText('👤 Ana Souza')).toBeNull()
    act(() => carga.soltar())
    await esperarRespostas()
    await esperarRespostas()
    expect(screen.getByText('👤 Ana Souza')).toBeTruthy()
    expect(screen.getByTestId('editor').textContent).toBe(`${PASTA}/Relatório.md|sem aviso`)
  })

  it('draws the open-beside symbol "⧉", named so, in a document row and in the empty tab area hint, never as text that fonts lack', async () => {
    nucleo({
      documentos: () => [{ caminho: `${PASTA}/Relatório.md`, nome: 'Relatório.md', tipo: 'md', alterado_em: '' }],
    })
    render(<AreaDeTrabalho conectado={false} setErro={() => {}} />)
    await esperarRespostas()
    fireEvent.click(screen.getByLabelText('Mostrar documentos'))
    await esperarRespostas()
    expect(screen.getByText('Nenhum documento aberto')).toBeTruthy()
    const botao = screen.getByRole('button', { name: '⧉' })
    expect(botao.title).toBe('Abrir ao lado (ou Ctrl+clique)')
    expect(screen.getAllByRole('img', { name: '⧉' }).map((s) => s.tagName.toLowerCase())).toEqual(['svg', 'svg'])
    expect(document.body.textContent).not.toContain('⧉')
  })

  // The web view's own alert box would hold the script of every window (their saves, the idle
  // lock) while it is open: the failure is told in the page, and the tab stays.
  it('"Nova janela" that fails tells the failure in the page, and the tab stays', async () => {
    nucleo({
      abrir_janela: () => {
        throw 'Documento não encontrado.'
      },
    })
    const alerta = vi.fn()
    vi.stubGlobal('alert', alerta)
    await abrirDeclaracaoNumaAba()
    fireEvent.click(screen.getByText('Nova janela'))
    // The failure travels through the stand-in core's rejection and the question's own render.
    const aviso = await screen.findByRole('alertdialog')
    expect(alerta).not.toHaveBeenCalled()
    expect(aviso.textContent).toBe('Documento não encontrado.OK')
    fireEvent.click(screen.getByText('OK'))
    expect(screen.queryByRole('alertdialog')).toBeNull()
    expect(screen.getByTestId('editor')).toBeTruthy()
  })

  it('deleting a document with an open tab lets its editor save first, then closes the tab, then deletes', async () => {
    const n = nucleo()
    await abrirDeclaracaoNumaAba()
    const caminho = `${PASTA}/2024-05-02 Declaração.md`
    n.esquecer()
    fireEvent.click(screen.getByLabelText('Apagar Declaração'))
    expect(screen.getByText('"Declaração" vai para a Lixeira do computador, junto com as versões anteriores. Dá para recuperar de lá enquanto a Lixeira não for esvaziada.')).toBeTruthy()
    fireEvent.click(screen.getByText('Apagar'))
    await esperarRespostas()
    await esperarRespostas()
    expect(descarregados).toEqual([caminho])
    expect(screen.queryByTestId('editor')).toBeNull()
    expect(n.nomes()[0]).toBe('apagar_documento')
    expect(screen.getByText('Sem documentos.')).toBeTruthy()
  })

  it('"Apagar pasta" asks first: "Cancelar" sends nothing; confirmed, the folder goes with its page\'s tab', async () => {
    let pastas = [paciente]
    const n = nucleo({
      pacientes_cofre: () => pastas,
      apagar_pasta: () => {
        pastas = []
        return null
      },
    })
    render(<AreaDeTrabalho conectado={false} setErro={() => {}} />)
    await esperarRespostas()
    fireEvent.click(screen.getByTitle('Abrir a página do paciente'))
    expect(await screen.findByText('👤 Ana Souza', {}, { timeout: 20_000 })).toBeTruthy()
    expect(await screen.findByText('Sem documentos.')).toBeTruthy()
    const perguntar = () => {
      fireEvent.click(screen.getByRole('button', { name: 'Apagar pasta' }))
      const pergunta = screen.getByRole('dialog', { name: 'Apagar pasta?' })
      expect(pergunta.textContent).toContain(
        'A pasta de "Ana Souza" está vazia e vai para a Lixeira do computador. O cadastro no painel não muda.',
      )
      return pergunta
    }
    n.esquecer()
    fireEvent.click(within(perguntar()).getByRole('button', { name: 'Cancelar' }))
    await esperarRespostas()
    expect(screen.queryByRole('dialog')).toBeNull()
    expect(n.nomes()).toEqual([])
    fireEvent.click(within(perguntar()).getByRole('button', { name: 'Apagar pasta' }))
    await esperarRespostas()
    await esperarRespostas()
    expect(n.enviados.slice(0, 2)).toEqual([
      { comando: 'apagar_pasta', argumentos: { pasta: PASTA } },
      { comando: 'pacientes_cofre', argumentos: {} },
    ])
    expect(screen.queryByRole('dialog')).toBeNull()
    expect(screen.queryByText('👤 Ana Souza')).toBeNull()
    expect(screen.getByText('Nenhum paciente ainda. Use + Paciente.')).toBeTruthy()
  })
})

// An editor of the window as the page's hold sees it ("Carta", in view beside the tab area): it
// takes edits while `contenteditable` is "true"; `focos` counts the carets given back to it.
let focos = 0
function Carta() {
  useEffect(() => {
    const elemento = () => document.getElementById('carta')
    focos = 0
    return registrarEditavel({
      elemento,
      prender: (preso) => elemento()?.setAttribute('contenteditable', String(!preso)),
      focar: () => void focos++,
    })
  }, [])
  return (
    <div id="carta" contentEditable suppressContentEditableWarning>
      Carta de hoje.
    </div>
  )
}
const cartaEditavel = () => document.getElementById('carta')!.getAttribute('contenteditable')

// Each way of choosing something new in a dialog: how the dialog is opened, the choice, the
// command whose answer the new tab waits for (for a new patient, its folder's documents: the
// dialog closes once the folder is made, and the patient's page comes after that reply; for a
// template to edit, made or copied first or already the user's, whether it is open in a window),
// and the document opened, to write in, or null for a patient's page.
const clicar = (texto: string) => fireEvent.click(screen.getByText(texto))
const novoDocumento = () => clicar('+ Documento')
const ESCOLHAS: [string, () => void, () => void, string, string | null][] = [
  ['"Documento em branco"', novoDocumento, () => clicar('Documento em branco'), 'novo_documento', `${PASTA}/Anotações.md`],
  ['a template', novoDocumento, () => clicar('Declaração'), 'novo_de_modelo', `${PASTA}/D.md`],
  [
    '"Criar só com o nome"',
    () => clicar('+ Paciente'),
    () => {
      fireEvent.change(screen.getByPlaceholderText('Nome do paciente'), { target: { value: 'Bia Lima' } })
      clicar('Criar só com o nome')
    },
    'documentos',
    null,
  ],
  [
    '"Criar e editar" of a new template',
    novoDocumento,
    () => {
      clicar('+ Novo modelo')
      fireEvent.change(screen.getByPlaceholderText('Nome do modelo (ex.: Declaração escolar)'), { target: { value: 'Recibo' } })
      clicar('Criar e editar')
    },
    'janela_aberta',
    'Modelos/Meus modelos/Recibo.md',
  ],
  ['"Copiar e editar"', novoDocumento, () => clicar('Copiar e editar'), 'janela_aberta', 'Modelos/Meus modelos/Declaração.md'],
  ['"Editar modelo" of a template not open', novoDocumento, () => clicar('Editar modelo'), 'janela_aberta', 'Modelos/Meus modelos/Atestado.md'],
]

describe('something new chosen in a dialog', () => {
  it.each(ESCOLHAS)('%s: from the choice until the answer no editor takes an edit or the caret; a success or a failure ends the hold, the caret then in the new document, or back', async (_nome, abrirDialogo, escolher, comando, novo) => {
    for (const falha of [false, true]) {
      editorFalso.cursores = []
      const resposta = adiado()
      let escolhido = false
      const segurado = <T,>(valor: T) => () => (escolhido ? resposta.promessa.then(() => valor) : valor)
      nucleo({
        novo_documento: () => ((escolhido = true), resposta.promessa.then(() => `${PASTA}/Anotações.md`)),
        novo_de_modelo: () => ((escolhido = true), resposta.promessa.then(() => ({ caminho: `${PASTA}/D.md`, aviso: null }))),
        criar_paciente: () => ((escolhido = true), PASTA),
        modelos: () => [DECLARACAO, { ...DECLARACAO, id: 'meu:Atestado', titulo: 'Atestado' }],
        novo_modelo: () => 'Modelos/Meus modelos/Recibo.md',
        copiar_modelo: () => 'Modelos/Meus modelos/Declaração.md',
        ...(comando === 'documentos' ? { documentos: segurado([]) } : {}),
        ...(comando === 'janela_aberta' ? { janela_aberta: () => resposta.promessa.then(() => false) } : {}),
      })
      const vista = render(
        <>
          <Carta />
          <AreaDeTrabalho conectado={false} setErro={() => {}} />
        </>,
      )
      await esperarRespostas()
      if (comando !== 'documentos') fireEvent.click(screen.getByLabelText('Mostrar documentos'))
      await esperarRespostas()
      document.getSelection()!.collapse(document.getElementById('carta')!.firstChild!, 5)
      abrirDialogo()
      await esperarRespostas()
      escolher()
      await esperarRespostas()
      expect(screen.queryByRole('dialog')).toBeNull()
      expect([cartaEditavel(), focos]).toEqual(['false', 0])
      if (falha) resposta.rejeitar('Não foi possível.')
      else resposta.resolver(null)
      await esperarRespostas()
      await esperarRespostas()
      // A new document has the caret; else the editor, in view (nothing covers it here), has it back.
      // (a window check that fails opens the tab all the same)
      const paraONovo = novo !== null && (!falha || comando === 'janela_aberta')
      expect([cartaEditavel(), focos, editorFalso.cursores]).toEqual(['true', paraONovo ? 0 : 1, paraONovo ? [novo] : []])
      vista.unmount()
    }
  })
})

// Carta in view beside the workspace, whose patient folder is unfolded.
async function cartaEOsDocumentos() {
  render(
    <>
      <Carta />
      <AreaDeTrabalho conectado={false} setErro={() => {}} />
    </>,
  )
  await esperarRespostas()
  fireEvent.click(screen.getByLabelText('Mostrar documentos'))
  await esperarRespostas()
}

describe('a new document holds the page until its text is shown', () => {
  // Carta, in view beside the tab area, with the caret; "Documento em branco" chosen and answered,
  // the new tab's text not shown yet.
  async function abertoSemTexto() {
    editorFalso.segurarTexto = true
    nucleo({ novo_documento: () => `${PASTA}/Anotações.md` })
    await cartaEOsDocumentos()
    document.getSelection()!.collapse(document.getElementById('carta')!.firstChild!, 5)
    clicar('+ Documento')
    await esperarRespostas()
    clicar('Documento em branco')
    await esperarRespostas()
    await esperarRespostas()
    expect(screen.getByTestId('editor').textContent).toBe(`${PASTA}/Anotações.md|sem aviso`)
    expect([cartaEditavel(), focos]).toEqual(['false', 0])
  }

  it('the document beside takes no edit until then; then the new one has the caret, and that one none', async () => {
    await abertoSemTexto()
    act(() => editorFalso.mostrarTexto())
    await esperarRespostas()
    expect([cartaEditavel(), focos, editorFalso.cursores]).toEqual(['true', 0, [`${PASTA}/Anotações.md`]])
  })

  it('its tab closed before its text: the hold ends, and the caret goes back', async () => {
    await abertoSemTexto()
    fireEvent.click(document.querySelector('.dv-default-tab-action')!)
    await esperarRespostas()
    expect(screen.queryByTestId('editor')).toBeNull()
    expect([cartaEditavel(), focos, editorFalso.cursores]).toEqual(['true', 1, []])
  })
})

describe('a template to write in that is already open', () => {
  it.each([
    ['in its own window, which comes forward', { janela_aberta: () => true, abrir_janela: () => null }],
    ['in a tab, which comes in front', {}],
  ])('%s: no new editor, the hold ends, and the caret goes back as after a box', async (_caso, mais) => {
    const MEU = 'Modelos/Meus modelos/Atestado.md'
    nucleo({ modelos: () => [{ ...DECLARACAO, id: 'meu:Atestado', titulo: 'Atestado' }], ...mais })
    await cartaEOsDocumentos()
    const editarAtestado = async () => {
      clicar('+ Documento')
      await esperarRespostas()
      clicar('Editar modelo')
      await esperarRespostas()
      await esperarRespostas()
    }
    if (!('janela_aberta' in mais)) {
      await editarAtestado()
      expect(editorFalso.cursores).toEqual([MEU])
      editorFalso.cursores = []
    }
    document.getSelection()!.collapse(document.getElementById('carta')!.firstChild!, 5)
    await editarAtestado()
    expect([cartaEditavel(), focos, editorFalso.cursores]).toEqual(['true', 1, []])
  })
})

describe('a document opened from the list', () => {
  it('takes no caret: where the user clicked keeps it', async () => {
    nucleo({ documentos: () => [{ caminho: `${PASTA}/Relatório.md`, nome: 'Relatório.md', tipo: 'md', alterado_em: '' }] })
    render(<AreaDeTrabalho conectado={false} setErro={() => {}} />)
    await esperarRespostas()
    fireEvent.click(screen.getByLabelText('Mostrar documentos'))
    await esperarRespostas()
    fireEvent.click(screen.getByTitle('Relatório.md (clique duplo para renomear)'))
    await esperarRespostas()
    await esperarRespostas()
    expect(screen.getByTestId('editor').textContent).toBe(`${PASTA}/Relatório.md|sem aviso`)
    expect(editorFalso.cursores).toEqual([])
  })
})

describe('the workspace taken down while something new opens (the vault locked)', () => {
  it('lets its hold go: the next editor of the window takes edits', async () => {
    nucleo({ novo_documento: () => new Promise(() => {}) })
    const vista = render(<AreaDeTrabalho conectado={false} setErro={() => {}} />)
    await esperarRespostas()
    fireEvent.click(screen.getByLabelText('Mostrar documentos'))
    await esperarRespostas()
    fireEvent.click(screen.getByText('+ Documento'))
    await esperarRespostas()
    fireEvent.click(screen.getByText('Documento em branco'))
    await esperarRespostas()
    vista.unmount()
    render(<Carta />)
    await esperarRespostas()
    expect(cartaEditavel()).toBe('true')
  })
})

describe('a long list in the workspace', () => {
  const pacientes = Array.from({ length: 200 }, (_, i) => ({
    ...paciente,
    caminho: `Pacientes/P${String(i).padStart(3, '0')}`,
    nome: `Paciente ${String(i).padStart(3, '0')}`,
  }))
  const encerrado = { ...paciente, caminho: 'Encerrados/Zeca', nome: 'Zeca', encerrado: true }

  it('ends up whole, the closed patients after the last active one', async () => {
    nucleo({ pacientes_cofre: () => [...pacientes, encerrado] })
    render(<AreaDeTrabalho conectado={false} setErro={() => {}} />)
    expect(await screen.findByText('Paciente 199', {}, { timeout: 40_000 })).toBeTruthy()
    expect(screen.getByText('▸ Inativos (1)')).toBeTruthy()
    expect(screen.getAllByTitle('Abrir a página do paciente')).toHaveLength(200)
  }, 60_000)

  it('shows all of a search\'s hits, and a new text\'s hits whole too', async () => {
    const achado = (i: number, titulo: string) => ({
      caminho: `${PASTA}/Doc ${i}.md`,
      pasta: PASTA,
      paciente: paciente.nome,
      encerrado: false,
      tipo: 'md',
      titulo: `${titulo} ${i}`,
      data: '',
      trecho: '',
    })
    nucleo({
      pacientes_cofre: () => [],
      buscar: (a) => Array.from({ length: 150 }, (_, i) => achado(i, String(a.termo))),
    })
    render(<AreaDeTrabalho conectado={false} setErro={() => {}} />)
    for (const termo of ['evolucao', 'anamnese']) {
      fireEvent.change(screen.getByPlaceholderText('Buscar paciente ou documento'), { target: { value: termo } })
      expect(await screen.findByText(`${termo} 149`, {}, { timeout: 40_000 })).toBeTruthy()
      expect(screen.getByText('Nos documentos (150)')).toBeTruthy()
    }
  }, 60_000)
})
