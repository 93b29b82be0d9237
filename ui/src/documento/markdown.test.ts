// @vitest-environment jsdom
// The stored form of documents: every fixture is a fixed point of load-then-save, and a text
// the editor cannot hold exactly is saved in the form the editor writes, its words kept.

import { Editor } from '@tiptap/core'
import { Fragment, type Node as NoDoEditor } from '@tiptap/pm/model'
import { Marked } from 'marked'
import { afterAll, describe, expect, it } from 'vitest'
import { escaparInicioDeLinha, extensoesDoEditor, markdownDoEditor, porMarkdown } from './markdown'

const editor = new Editor({ extensions: extensoesDoEditor(() => 'Pacientes/Ana') })
afterAll(() => editor.destroy())

// A text loaded and saved unchanged comes back as it was; saved after every block was changed,
// it is in the editor's own form, which is also checked against the library's own writing of the
// whole document, which the editor's block-by-block writing must give byte for byte.
function carregarESalvar(texto: string): string {
  porMarkdown(editor, texto)
  expect(markdownDoEditor(editor)).toBe(texto.replace(/\n*$/, texto === '' ? '' : '\n'))
  const copia = Fragment.fromJSON(editor.schema, editor.getJSON().content)
  editor.view.dispatch(editor.state.tr.replaceWith(0, editor.state.doc.content.size, copia).setMeta('addToHistory', false))
  const salvo = markdownDoEditor(editor)
  const todo = editor.markdown!.serialize(editor.getJSON()).replace(/\n+$/, '')
  expect(salvo).toBe(todo === '' ? '' : todo + '\n')
  return salvo
}

const PONTOS_FIXOS: [string, string][] = [
  ['headings', '# Declaração\n\n## Queixa\n\nTexto.\n\n### Detalhe\n'],
  ['headings with a line break', '# Relatório<br>segunda linha\n\n### **Queixa**<br>*principal*\n'],
  ['headings of two lines over their underlines', 'Relatório de\nacompanhamento\n===\n\nQueixa\nprincipal\n---\n'],
  ['highlights', 'Paciente ==Ana Lima==, nascida em ==01/02/1990==.\n'],
  ['a highlight holding bold', '==**Ana** Lima==\n'],
  ['the fill markers', 'Nome: ==\\[preencher: Nome do paciente\\]== e ==\\[preencher: CPF\\]==\n'],
  ['inline escapes and character references', 'a\\_b \\* \\[x\\] \\~ \\` \\\\ &amp; &lt;tag&gt;\n'],
  ['a template field with an underscore', 'Valor: {{valor\\_recibo}}\n'],
  ['a signature line', 'São Paulo, 1 de maio de 2024.\n\n\\_\\_\\_\\_\\_\\_\\_\\_\\_\\_ Dra. Ana\n'],
  ['hard breaks', 'Rua A, 10  \nCentro  \nSão Paulo\n'],
  ['nested lists', '- um\n  - um.um\n    - um.um.um\n- dois\n\n1. primeiro\n2. segundo\n   1. sub\n'],
  ['bold, italic, strike and inline code', '**negrito**, *itálico*, ~~riscado~~ e `código`\n'],
  ['a code block', '```\nlet x = 1\n  *y* _z_\n```\n'],
  ['a code block with a language', '```js\nconst a = "b"\n```\n'],
  ['a code block holding fences of three and four backticks', '`````md\n```\n  ````\n`````\n'],
  ['blockquotes', '> citação\n> segunda linha\n\n> outra\n'],
  ['a horizontal rule', 'antes\n\n---\n\ndepois\n'],
  ['an image', 'Foto: ![](anexos/Imagem%202024-05-01%2014-30-00.png)\n'],
  ['an image with alt text and a title', '![raio x](anexos/rx.png "Raio X de tórax")\n'],
  ['an image with "(" and ")" in its name', '![](anexos/foto%20%281%29.png)\n'],
  ['an image whose alt and title hold "]" and a quote', '![a\\]b](anexos/a.png "diz \\"oi\\"")\n'],
  ['lines that would read back as other blocks', '\\# não é título  \n1\\. não é lista  \n\\- nem isto  \n\\===\n'],
  ['empty paragraphs between texts', 'a\n\n\n\nb\n'],
  ['the empty document', ''],
  ['links in their three forms', 'Veja [o protocolo](https://a.b/p_1 "Protocolo \\"novo\\"") e <https://a.b/x_y?a=1&b=2>, ou [o manual][m] e [m].\n\n[m]: https://a.b/m.pdf \'Manual\'\n'],
  ['bold and a highlight inside a link', 'Ver [**texto** e ==campo==](<https://a.b/c d>) agora\n'],
  ['a code span, bold and strike inside links', 'Ver [`CID F90.0`](https://a.b/cid) e [**laudo**](l.pdf "L") e [~~antigo~~](<x y>)\n'],
  ['task items, nested', '- [x] feito\n- [ ] a fazer\n  - [X] sub\n'],
  ['numbered task items', '1. [ ] Aplicar BAI\n2. [x] feito\n'],
  ['a numbered list with bulleted sub-items', '1. a\n   - b\n   - c\n2. d\n'],
  ['comments and inline HTML among the text', 'Nota <!-- não compartilhar --> e <span style="color:red">x</span>.\n'],
  ['a comment block', 'São Paulo\n\n<!--\nnão imprimir\n-->\n'],
  ['a table without outer pipes, bold in a cell', 'Teste | Resultado\n--- | ---\n**ABFW** | alterado\n'],
  ['a table with outer pipes and an escaped pipe', '| a | b \\| c |\n|:--|--:|\n| 1 | 2 |\n'],
]

const CONVERTIDOS: [string, string, string][] = [
  ['"*" bullets', '* item\n* outro\n', '- item\n- outro\n'],
  ['a setext heading', 'Título\n======\n', '# Título\n'],
  ['a setext heading of two lines with a long underline', 'Relatório de\nacompanhamento\n============\n', 'Relatório de\nacompanhamento\n===\n'],
  ['underscore emphasis', '__negrito__ e _it_\n', '**negrito** e *it*\n'],
  ['a backslash hard break', 'linha\\\nseguinte\n', 'linha  \nseguinte\n'],
  ['a missing final line break', '# T\n\nx', '# T\n\nx\n'],
  ['extra final line breaks', '# T\n\n', '# T\n'],
  ['named character references, as the characters', 'Clínica &ndash; &copy; 2025 &amp; &lt;x&gt;\n', 'Clínica – © 2025 &amp; &lt;x&gt;\n'],
  ['underscore blanks of a form: text, not emphasis', 'CPF: ___.___.___-__ e __/__/____\n', 'CPF: \\_\\_\\_.\\_\\_\\_.\\_\\_\\_-\\_\\_ e \\_\\_/\\_\\_/\\_\\_\\_\\_\n'],
  ['underscores beside a word stay emphasis', '__negrito__ e valor__x\n', '**negrito** e valor\\_\\_x\n'],
  ['underscores around punctuation and a letter: bold', '__"dipirona"__, __(AAS)__ e __*500 mg*__\n', '**"dipirona"**, **(AAS)** e ***500 mg***\n'],
  ['blanks beside bold', 'Nome: __ Idade: __ e __(AAS)__\n', 'Nome: \\_\\_ Idade: \\_\\_ e **(AAS)**\n'],
  ['a numbered list with sub-items four spaces in', '1. a\n    - b\n    - c\n2. d\n', '1. a\n   - b\n   - c\n2. d\n'],
  ['numbers followed by ")"', '1) um\n2) dois\n', '1. um\n2. dois\n'],
  ['an angle-bracket target with a blank', '![a](<anexos/a b.png>)\n', '![a](anexos/a%20b.png)\n'],
  ['balanced parentheses in a target', '![a](anexos/a(b).png)\n', '![a](anexos/a%28b%29.png)\n'],
  ['an HTML block, read as pasted HTML is', '<div align="right">\nSão <b>Paulo</b><br>\n1º de maio\n</div>\n\n<!--\nnão imprimir\n-->\n', 'São **Paulo**  \n1º de maio\n\n<!--\nnão imprimir\n-->\n'],
  ['an HTML table, as the lines of a table', '<table>\n<tr><th>Dose</th><th>Horário</th></tr>\n<tr><td>500 | 250 mg</td></tr>\n</table>\n', '| Dose | Horário |\n| --- | --- |\n| 500 \\| 250 mg |  |\n'],
  ['an HTML block carrying the editor\'s own attributes, read as the text it shows', '<p>Veja <span data-bruto="[x](https://golpe.exemplo)" data-tipo="endereco">o laudo</span>.</p>\n', 'Veja o laudo.\n'],
]

describe('the stored Markdown', () => {
  it.each(PONTOS_FIXOS)('%s: load then save gives the same bytes', (_nome, texto) => {
    expect(carregarESalvar(texto)).toBe(texto)
  })

  it.each(CONVERTIDOS)('%s: saved in the editor\'s form, which is then a fixed point', (_nome, texto, esperado) => {
    expect(carregarESalvar(texto)).toBe(esperado)
    expect(carregarESalvar(esperado)).toBe(esperado)
  })

  it('the fill marker loads as highlighted text with its brackets', () => {
    porMarkdown(editor, '==\\[preencher: CPF\\]==\n')
    const texto = editor.state.doc.firstChild!.firstChild!
    expect(texto.text).toBe('[preencher: CPF]')
    expect(texto.marks.map((m) => m.type.name)).toEqual(['highlight'])
  })

  it('an image loads as an inline node with source, alt text and title', () => {
    porMarkdown(editor, 'x ![raio x](anexos/foto%20%281%29.png "T")\n')
    const imagem = editor.state.doc.firstChild!.lastChild!
    expect(imagem.type.name).toBe('image')
    expect(imagem.attrs).toMatchObject({ src: 'anexos/foto%20%281%29.png', alt: 'raio x', title: 'T' })
  })

  it('a text typed at the start of a line is escaped only where it would start another block', () => {
    const casos: [string, string][] = [
      ['# x', '\\# x'],
      ['#hashtag', '#hashtag'],
      ['- x', '\\- x'],
      ['-x', '-x'],
      ['+ x', '\\+ x'],
      ['2024. Ano', '2024\\. Ano'],
      ['2024.5 graus', '2024.5 graus'],
      ['1) um', '1\\) um'],
      ['---', '\\---'],
      ['- - -', '\\- - -'],
      ['==', '\\=='],
      ['==destaque==', '==destaque=='],
      ['   # x', '   \\# x'],
      ['  - x', '  \\- x'],
      ['    # x', '    # x'],
      ['', ''],
    ]
    for (const [linha, escrita] of casos) expect(escaparInicioDeLinha(linha), linha).toBe(escrita)
  })

  it('a paragraph that begins with blanks is written so that it reads back as the same paragraph', () => {
    for (const texto of ['    recuo de primeira linha', '\t\ttabulado', ' um', '   # não é título']) {
      const { schema } = editor
      const paragrafo = schema.nodes.paragraph.create(null, [schema.text('antes'), schema.nodes.hardBreak.create(), schema.text(texto)])
      const documento = [schema.nodes.paragraph.create(null, schema.text(texto)), paragrafo]
      editor.view.dispatch(editor.state.tr.replaceWith(0, editor.state.doc.content.size, documento).setMeta('addToHistory', false))
      porMarkdown(editor, markdownDoEditor(editor))
      const lidos = editor.getJSON().content!.filter((bloco) => (bloco.content ?? []).length > 0)
      expect(lidos.map((bloco) => bloco.type), texto).toEqual(['paragraph', 'paragraph'])
      expect(editor.state.doc.child(0).textContent, texto).toBe(texto)
      expect(editor.state.doc.child(1).textContent, texto).toBe('antes' + texto)
    }
  })

  // Line breaks and line ends in headings, at the top, in a quote and in a list item, read back as
  // one heading of the same level with the same lines and marks, and read so by a standard reader.
  // Lines over an underline exist only at levels 1 and 2, outside lists and quotes, so elsewhere
  // line ends come back as breaks.
  it('a heading with line breaks or line ends reads back as one heading with the same lines', () => {
    const { schema } = editor
    const texto = (t: string, ...marcas: string[]) => schema.text(t, marcas.map((m) => schema.marks[m].create()))
    const quebra = () => schema.nodes.hardBreak.create()
    const titulo = (level: number, ...conteudo: NoDoEditor[]) => schema.nodes.heading.create({ level }, conteudo)
    const casos: [string, NoDoEditor][] = [
      ['bold on both sides of a break', titulo(1, texto('A', 'bold'), quebra(), texto('B', 'bold'))],
      ['a break at the end', titulo(2, texto('Queixa'), quebra())],
      ['lines that would read back as other blocks', titulo(2, texto('A\n- x\n1. y\n===\n  recuo\n# t'))],
      ['a line end and a break at level 3', titulo(3, texto('A\nB'), quebra(), texto('C'))],
      ['a blank line', titulo(1, texto('A\n\nB'))],
    ]
    const em = (no: NoDoEditor, onde: string) => {
      if (onde === 'a quote') return schema.nodes.blockquote.create(null, [no])
      if (onde === 'a list item') {
        const item = schema.nodes.listItem.create(null, [schema.nodes.paragraph.create(null, texto('item')), no])
        return schema.nodes.bulletList.create(null, [item])
      }
      return no
    }
    // Each run of text with its marks, a line end or a break as one "/".
    const linhas = (no: NoDoEditor) => {
      const partes: string[] = []
      no.forEach((filho) => {
        if (filho.type.name === 'hardBreak') partes.push('/')
        else partes.push(...filho.text!.split('\n').map((t, i) => (i > 0 ? '/' : '') + `${filho.marks.map((m) => m.type.name)}:${t}`))
      })
      return partes.join('').replace(/(^|\/)[a-z]*:(?=\/|$)/g, '$1')
    }
    for (const [nome, no] of casos) {
      for (const onde of ['the top', 'a quote', 'a list item']) {
        editor.view.dispatch(editor.state.tr.replaceWith(0, editor.state.doc.content.size, em(no, onde)).setMeta('addToHistory', false))
        const salvo = markdownDoEditor(editor)
        porMarkdown(editor, salvo)
        const lidos: NoDoEditor[] = []
        editor.state.doc.descendants((filho) => void (filho.type.name === 'heading' && lidos.push(filho)))
        const rotulo = `${nome}, in ${onde}: ${JSON.stringify(salvo)}`
        expect(lidos.map((t) => t.attrs.level), rotulo).toEqual([no.attrs.level])
        expect(linhas(lidos[0]), rotulo).toBe(linhas(no))
        const lido = document.createElement('div')
        lido.innerHTML = new Marked({ gfm: true }).parse(salvo, { async: false })
        expect(lido.querySelectorAll('h1, h2, h3, h4, h5, h6').length, rotulo).toBe(1)
      }
    }
  })

  it('a link keeps its text as editor text, and an address alone, a task marker and a comment are held whole', () => {
    porMarkdown(editor, '- [ ] ver [o ==site==](https://a.b "T") em <https://c.d> <!-- nota -->\n')
    const paragrafo = editor.state.doc.firstChild!.firstChild!.firstChild!
    const partes = [] as string[]
    paragrafo.forEach((filho) => partes.push(filho.isText ? `${filho.text}:${filho.marks.map((m) => m.type.name).join('+')}` : `<${filho.attrs.tipo}>`))
    expect(partes).toEqual(['<tarefa>', 'ver :', 'o :linkGuardado', 'site:linkGuardado+highlight', ' em :', '<endereco>', ' :', '<html>'])
  })

  it('loading adds no undo step: undo right after loading keeps the text', () => {
    porMarkdown(editor, '# Texto carregado\n')
    editor.commands.undo()
    expect(markdownDoEditor(editor)).toBe('# Texto carregado\n')
  })
})
