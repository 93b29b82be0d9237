// @vitest-environment jsdom
import type { Editor } from '@tiptap/core'
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react'
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest'
import { markdownDoEditor } from '../documento/markdown'
import { instalarNucleoFalso, type Manipulador } from '../teste/nucleoFalso'
import { esperarRespostas } from '../teste/tela'
import AreaDeTrabalho from './AreaDeTrabalho'

// pdf.js is exercised end to end in the real window; here the viewer's worker and loading are
// stand-ins that never finish, so that a PDF tab shows only that it is opening.
vi.mock('pdfjs-dist', () => ({
  GlobalWorkerOptions: {},
  PDFWorker: class {
    destroy() {}
  },
  getDocument: () => ({ promise: new Promise(() => {}), destroy: async () => {} }),
}))

// The tab area and what its tabs show load after the list: loaded up front, so that a page
// settles within esperarRespostas.
beforeAll(async () => {
  await import('./AreaDeAbas')
  await import('../documento/EditorDocumento')
  await import('../pdf/Pdf')
})

afterEach(() => {
  cleanup()
  vi.unstubAllGlobals()
})

const PASTA = 'Pacientes/Ana Souza (2024-05)'
const SESSAO = `${PASTA}/Sessões/2024-05-01`
const ana = { caminho: PASTA, nome: 'Ana Souza (2024-05)', paciente_id: 'p-7' as string | null, encerrado: false, documentos: 0 }
const FICHA = { paciente: { nome: 'Ana Souza', telefone: '11 9999-0000', convenio_id: null }, vinculos: [], consultas: [] }

// The workspace with one patient folder, its page opened from the list.
async function abrirPagina(
  { conectado = true, paciente = ana }: { conectado?: boolean; paciente?: typeof ana } = {},
  mais: Record<string, Manipulador> = {},
) {
  const nucleo = instalarNucleoFalso({
    pacientes_cofre: () => [paciente],
    documentos: () => [],
    sessoes: () => [],
    janela_aberta: () => false,
    ficha_paciente: () => FICHA,
    ...mais,
  })
  const setErro = vi.fn()
  render(<AreaDeTrabalho conectado={conectado} setErro={setErro} />)
  await esperarRespostas()
  if (paciente.encerrado) fireEvent.click(screen.getByText('▸ Inativos (1)'))
  fireEvent.click(screen.getByTitle('Abrir a página do paciente'))
  // The tab area draws a new tab's content at a frame of its own.
  await screen.findByRole('tab', { name: 'Linha do tempo' }, { timeout: 20_000 })
  await esperarRespostas()
  return { nucleo, setErro }
}
const clicar = (texto: string) => fireEvent.click(screen.getByRole('button', { name: texto }))
const enviados = (nucleo: ReturnType<typeof instalarNucleoFalso>, comando: string) =>
  nucleo.enviados.filter((e) => e.comando === comando).map((e) => e.argumentos)

const SEM_LOGIN = 'Entre com a conta do painel (no alto da tela) para ver e editar os dados deste paciente.'
const SEM_LIGACAO = 'Esta pasta não está ligada a um paciente do painel. Use "Ligar ao painel" no alto da página.'

describe('"Dados cadastrais" and "Atendimentos" while the record is not there', () => {
  // Signed in or not, the folder linked or not, and the platform's record: held back, or refused.
  it.each([
    { caso: 'signed out, a linked folder', conectado: false, id: 'p-7', ficha: () => FICHA, aviso: SEM_LOGIN, pedida: false },
    { caso: 'signed out, a folder not linked', conectado: false, id: null, ficha: () => FICHA, aviso: SEM_LOGIN, pedida: false },
    { caso: 'a folder not linked', conectado: true, id: null, ficha: () => FICHA, aviso: SEM_LIGACAO, pedida: false },
    { caso: 'the record loading', conectado: true, id: 'p-7', ficha: () => new Promise(() => {}), aviso: 'Carregando…', pedida: true },
    {
      caso: 'the record refused',
      conectado: true,
      id: 'p-7',
      ficha: () => {
        throw 'sem_sessao'
      },
      aviso: 'sem_sessao',
      pedida: true,
    },
  ])('$caso: both tabs say "$aviso"', async ({ conectado, id, ficha, aviso, pedida }) => {
    const { nucleo, setErro } = await abrirPagina({ conectado, paciente: { ...ana, paciente_id: id } }, { ficha_paciente: ficha })
    for (const aba of ['Dados cadastrais', 'Atendimentos']) {
      fireEvent.click(screen.getByRole('tab', { name: aba }))
      await esperarRespostas()
      expect(screen.getByText(aviso).className, aba).toContain('bg-white')
      expect(screen.queryByRole('button', { name: 'Salvar no painel' })).toBeNull()
      expect(screen.queryByText('Próximos')).toBeNull()
    }
    expect(enviados(nucleo, 'ficha_paciente')).toEqual(pedida ? [{ id: 'p-7' }] : [])
    expect(setErro).not.toHaveBeenCalled()
  })
})

describe('the record that arrives while "Dados cadastrais" says "Carregando…"', () => {
  it('shows the form already filled: no field is put on the page empty and filled after', async () => {
    let entregar: (ficha: typeof FICHA) => void = () => {}
    await abrirPagina({}, { ficha_paciente: () => new Promise((r) => (entregar = r)) })
    fireEvent.click(screen.getByRole('tab', { name: 'Dados cadastrais' }))
    await esperarRespostas()
    screen.getByText('Carregando…')
    // A field's value is mirrored in its attribute: one that changes was on the page with another.
    const mudancas: string[] = []
    const observador = new MutationObserver((registros) => {
      for (const r of registros) mudancas.push(`${(r.target as HTMLInputElement).name}: "${r.oldValue}"`)
    })
    observador.observe(document.body, { subtree: true, attributeFilter: ['value'], attributeOldValue: true })
    entregar(FICHA)
    await esperarRespostas()
    mudancas.push(...observador.takeRecords().map((r) => `${(r.target as HTMLInputElement).name}: "${r.oldValue}"`))
    observador.disconnect()
    expect(document.querySelector<HTMLInputElement>('input[name="nome"]')?.value).toBe('Ana Souza')
    expect(mudancas).toEqual([])
  })
})

describe('"Salvar no painel" that does not go through', () => {
  // The save refused, or saved and its record not read back: the sentence beside the button, and
  // the form keeps what was typed.
  it.each([
    { caso: 'the save refused', salvar: 'O painel recusou o pedido.', reler: null },
    { caso: 'the record not read back', salvar: null, reler: 'Sem conexão com o painel. Os documentos continuam abrindo normalmente.' },
  ])('$caso', async ({ salvar, reler }) => {
    let leituras = 0
    const { nucleo, setErro } = await abrirPagina(
      {},
      {
        ficha_paciente: () => {
          if (leituras++ > 0 && reler) throw reler
          return FICHA
        },
        salvar_ficha_paciente: () => {
          if (salvar) throw salvar
          return null
        },
      },
    )
    fireEvent.click(screen.getByRole('tab', { name: 'Dados cadastrais' }))
    await esperarRespostas()
    const telefone = screen.getByRole('textbox', { name: 'Telefone (WhatsApp)' }) as HTMLInputElement
    fireEvent.change(telefone, { target: { value: '11 8888-0000' } })
    nucleo.esquecer()
    clicar('Salvar no painel')
    await esperarRespostas()
    await esperarRespostas()
    expect(enviados(nucleo, 'salvar_ficha_paciente')).toEqual([
      { id: 'p-7', dados: expect.objectContaining({ nome: 'Ana Souza', telefone: '11 8888-0000' }) },
    ])
    expect(screen.getByText(String(salvar ?? reler)).className).toContain('text-red-700')
    expect(screen.queryByText('Salvo.')).toBeNull()
    expect((screen.getByRole('button', { name: 'Salvar no painel' }) as HTMLButtonElement).disabled).toBe(false)
    expect(telefone.value).toBe('11 8888-0000')
    expect(nucleo.nomes()).not.toContain('pacientes_cofre')
    expect(setErro).not.toHaveBeenCalled()
  })
})

describe('the page\'s folder buttons', () => {
  const vazia = { caminho: SESSAO, data: '2024-05-01', rotulo: '', itens: [] }

  // "Abrir pasta" of the page, "Pasta" of a session: the folder each shows; a failure is told nowhere.
  it.each([
    ['Abrir pasta', PASTA],
    ['Pasta', SESSAO],
  ])('"%s" shows %s in the file manager', async (botao, caminho) => {
    const { nucleo, setErro } = await abrirPagina({}, {
      sessoes: () => [vazia],
      mostrar_na_pasta: () => {
        throw 'Não foi possível abrir o gerenciador de arquivos.'
      },
    })
    clicar(botao)
    await esperarRespostas()
    expect(enviados(nucleo, 'mostrar_na_pasta')).toEqual([{ caminho }])
    expect(setErro).not.toHaveBeenCalled()
  })

  it('"Apagar" of an empty session deletes it and reloads the list and the page; a refusal is told', async () => {
    for (const recusa of [null, 'A sessão tem arquivos. Apague os arquivos antes.']) {
      let sessoes = [vazia]
      const { nucleo, setErro } = await abrirPagina({}, {
        sessoes: () => sessoes,
        apagar_sessao: () => {
          if (recusa) throw recusa
          sessoes = []
          return null
        },
      })
      expect(screen.getByText('Sessão · 01/05/2024')).toBeTruthy()
      nucleo.esquecer()
      clicar('Apagar')
      await esperarRespostas()
      await esperarRespostas()
      expect(enviados(nucleo, 'apagar_sessao')).toEqual([{ sessao: SESSAO }])
      if (recusa) {
        expect(setErro).toHaveBeenCalledWith(recusa)
        expect(nucleo.nomes()).toEqual(['apagar_sessao'])
        expect(screen.getByText('Sessão · 01/05/2024')).toBeTruthy()
      } else {
        expect(setErro).not.toHaveBeenCalled()
        expect(nucleo.enviados.slice(1, 3)).toEqual([
          { comando: 'pacientes_cofre', argumentos: {} },
          { comando: 'documentos', argumentos: { pasta: PASTA } },
        ])
        expect(screen.queryByText('Sessão · 01/05/2024')).toBeNull()
        expect(screen.getByText('Nada aqui ainda. Comece com + Sessão ou + Documento.')).toBeTruthy()
      }
      cleanup()
    }
  })
})

describe('the page\'s link and state', () => {
  it('"Reativar", confirmed, moves the folder back and the page shows it active at its new place', async () => {
    const ENCERRADA = 'Encerrados/Ana Souza (2024-05)'
    let atual = { ...ana, caminho: ENCERRADA, encerrado: true }
    const { nucleo } = await abrirPagina({ paciente: atual }, {
      pacientes_cofre: () => [atual],
      encerrar_paciente: () => {
        atual = { ...ana }
        return PASTA
      },
    })
    clicar('Reativar')
    const pergunta = screen.getByRole('dialog', { name: 'Reativar paciente?' })
    expect(pergunta.textContent).toContain('O paciente volta para a lista principal.')
    fireEvent.click(within(pergunta).getByRole('button', { name: 'Reativar' }))
    await esperarRespostas()
    await esperarRespostas()
    expect(enviados(nucleo, 'encerrar_paciente')).toEqual([{ caminho: ENCERRADA, encerrar: false }])
    expect(screen.queryByRole('dialog')).toBeNull()
    // The page opens again at the new path: a new tab, drawn at a frame of its own.
    expect(await screen.findByRole('button', { name: 'Inativar' }, { timeout: 20_000 })).toBeTruthy()
    expect(screen.getByText('Ativo')).toBeTruthy()
    expect(enviados(nucleo, 'sessoes').at(-1)).toEqual({ pasta: PASTA })
  })

  // Unlinking sends no id; the dialog closes and the list is read again whether it went through
  // or not, and a failure is told in the error bar.
  it.each([
    { caso: 'unlinked', falha: null, ligada: false },
    { caso: 'refused', falha: 'Sem conexão com o painel. Os documentos continuam abrindo normalmente.', ligada: true },
  ])('"Desligar do painel" in the link dialog: $caso', async ({ falha, ligada }) => {
    let atual = { ...ana }
    const { nucleo, setErro } = await abrirPagina({}, {
      pacientes_cofre: () => [atual],
      pacientes_painel: () => [{ id: 'p-7', nome: 'Ana Souza', data_nascimento: null }],
      ligar_paciente: ({ pacienteId }) => {
        if (falha) throw falha
        atual = { ...ana, paciente_id: pacienteId as string | null }
        return null
      },
    })
    clicar('Ligação')
    await esperarRespostas()
    expect(screen.getByRole('dialog', { name: 'Ligar "Ana Souza" a um paciente do painel' })).toBeTruthy()
    nucleo.esquecer()
    clicar('Desligar do painel')
    await esperarRespostas()
    await esperarRespostas()
    expect(nucleo.enviados[0]).toEqual({ comando: 'ligar_paciente', argumentos: { pasta: PASTA, pacienteId: null } })
    expect(nucleo.nomes()).toContain('pacientes_cofre')
    expect(screen.queryByRole('dialog')).toBeNull()
    if (falha) expect(setErro).toHaveBeenCalledWith(falha)
    else expect(setErro).not.toHaveBeenCalled()
    expect(screen.getByText(ligada ? 'Ligado ao painel' : 'Sem ligação com o painel')).toBeTruthy()
  })
})

describe('what a click on the timeline opens, and where', () => {
  const alterado_em = '2024-05-03T10:00:00-03:00'
  const docs = [
    { caminho: `${PASTA}/2024-05-02 Relatório.md`, nome: '2024-05-02 Relatório.md', tipo: 'md', alterado_em },
    { caminho: `${PASTA}/2024-05-02 Laudo.pdf`, nome: '2024-05-02 Laudo.pdf', tipo: 'pdf', alterado_em },
  ]
  const itens = [
    { caminho: `${SESSAO}/Evolução.md`, nome: 'Evolução.md', tipo: 'evolucao', alterado_em },
    { caminho: `${SESSAO}/Exame.pdf`, nome: 'Exame.pdf', tipo: 'pdf', alterado_em },
  ]
  // The tab titles of each group of the tab area, left to right.
  const grupos = () =>
    [...document.querySelectorAll('.dv-groupview')].map((g) => [...g.querySelectorAll('.dv-tab')].map((t) => t.textContent))
  const entrada = (titulo: string) => screen.getByText(titulo, { selector: 'ol > li > button > span' }).closest('button')!
  const chip = (titulo: string) => screen.getByTitle('Abrir ' + titulo)

  const ALVOS = [
    { alvo: 'the document entry', clicado: () => entrada('Relatório'), aba: 'Relatório · Ana Souza', leitura: 'ler_documento', caminho: docs[0].caminho },
    { alvo: 'the PDF entry', clicado: () => entrada('Laudo'), aba: 'Laudo · Ana Souza', leitura: 'ler_pdf', caminho: docs[1].caminho },
    { alvo: 'the session\'s note chip', clicado: () => chip('Evolução'), aba: 'Evolução 01/05 · Ana Souza', leitura: 'ler_documento', caminho: itens[0].caminho },
    { alvo: 'the session\'s PDF chip', clicado: () => chip('Exame'), aba: 'Exame 01/05 · Ana Souza', leitura: 'ler_pdf', caminho: itens[1].caminho },
  ]
  const MODOS = [
    { como: 'plainly', teclas: {}, aoLado: false },
    { como: 'with Ctrl', teclas: { ctrlKey: true }, aoLado: true },
    { como: 'with Meta', teclas: { metaKey: true }, aoLado: true },
  ]

  // Each entry or chip, clicked plainly (a tab in the page's group, beside the page's tab) or with
  // Ctrl or Meta held (a group of its own beside the page): the tab it opens, and what reads its
  // file there, the editor a document and the viewer a PDF.
  it.each(ALVOS.flatMap((alvo) => MODOS.map((modo) => ({ ...alvo, ...modo }))))(
    '$alvo clicked $como opens "$aba", read by $leitura',
    async ({ clicado, teclas, aoLado, aba, leitura, caminho }) => {
      const { nucleo } = await abrirPagina({}, {
        sessoes: () => [{ caminho: SESSAO, data: '2024-05-01', rotulo: '', itens }],
        documentos: () => docs,
        ler_documento: () => '# Texto\n',
        ler_pdf: () => new Promise(() => {}),
      })
      nucleo.esquecer()
      fireEvent.click(clicado(), teclas)
      await screen.findByText(aba, {}, { timeout: 20_000 })
      await esperarRespostas()
      const pagina = '👤 Ana Souza'
      expect(grupos()).toEqual(aoLado ? [[pagina], [aba]] : [[pagina, aba]])
      expect(nucleo.enviados.filter((e) => e.comando.startsWith('ler_'))).toEqual([{ comando: leitura, argumentos: { caminho } }])
    },
  )
})

describe('a session note just made', () => {
  // The editor that has the focus, if any.
  const focado = () => (document.activeElement?.closest('.ProseMirror') as (HTMLElement & { editor: Editor }) | null) ?? null

  it('"+ Evolução" opens the note with the caret after its heading; the same note opened from its chip takes none', async () => {
    const nota = `${SESSAO}/Evolução.md`
    let feita = false
    await abrirPagina({}, {
      sessoes: () => [
        { caminho: SESSAO, data: '2024-05-01', rotulo: '', itens: feita ? [{ caminho: nota, nome: 'Evolução.md', tipo: 'evolucao', alterado_em: '' }] : [] },
      ],
      nota_da_sessao: () => ((feita = true), nota),
      ler_documento: () => '# Evolução · 01/05/2024\n\n',
    })
    clicar('+ Evolução')
    const aba = await screen.findByText('Evolução 01/05 · Ana Souza', {}, { timeout: 20_000 })
    await waitFor(() => expect(focado()).not.toBeNull(), { timeout: 20_000 })
    const { editor } = focado()!
    const { from, to } = editor.state.selection
    act(() => void editor.view.dispatch(editor.state.tr.insertText('Teste', from, to)))
    expect(markdownDoEditor(editor)).toBe('# Evolução · 01/05/2024\n\nTeste\n')

    fireEvent.click(aba.closest('.dv-tab')!.querySelector('.dv-default-tab-action')!)
    await waitFor(() => expect(screen.queryByText('Evolução 01/05 · Ana Souza')).toBeNull())
    fireEvent.click(screen.getByTitle('Abrir Evolução'))
    await screen.findByText('Evolução 01/05 · Ana Souza', {}, { timeout: 20_000 })
    await waitFor(() => expect(document.querySelector('.ProseMirror')?.textContent).toContain('Evolução · 01/05/2024'))
    await esperarRespostas()
    expect(focado()).toBeNull()
  })
})
