import type { Editor } from '@tiptap/core'
import type { Mark, Node as NoDoDocumento } from '@tiptap/pm/model'
import { comandos, textoDoErro } from '../ponte'
import { lembradoPorNo } from './lembradoPorNo'

// The fields of a document made from a template: values and unfilled markers
// "[preencher: <descrição>]" arrive highlighted; the fill-in bar counts them and fills the markers
// from the platform's data again.

export const INICIO_DO_MARCADOR = '[preencher:'

export interface Contagem {
  // Text pieces carrying the highlight (only whether it is 0 matters).
  destaques: number
  // Occurrences of "[preencher:" in the whole text.
  faltam: number
}

// Counted block by block and kept per top-level node. A marker holds no line break, so none runs
// from one block into the next.
const contarNoBloco = lembradoPorNo((bloco): Contagem => {
  let destaques = 0
  bloco.descendants((no) => {
    if (no.isText && no.marks.some((marca) => marca.type.name === 'highlight')) destaques++
  })
  const texto = bloco.textBetween(0, bloco.content.size, '\n\n')
  let faltam = 0
  for (let i = texto.indexOf(INICIO_DO_MARCADOR); i !== -1; i = texto.indexOf(INICIO_DO_MARCADOR, i + INICIO_DO_MARCADOR.length)) {
    faltam++
  }
  return { destaques, faltam }
})

export function contarCampos(documento: NoDoDocumento): Contagem {
  const total = { destaques: 0, faltam: 0 }
  documento.forEach((bloco) => {
    const { destaques, faltam } = contarNoBloco(bloco)
    total.destaques += destaques
    total.faltam += faltam
  })
  return total
}

export const mesmaContagem = (a: Contagem, b: Contagem | null) =>
  b !== null && a.destaques === b.destaques && a.faltam === b.faltam

export type Par = [marcador: string, valor: string]

export interface Substituicao {
  de: number
  ate: number
  texto: string
  marcas: readonly Mark[]
}

// Where each marker stands, piece by piece in document order and pair by pair in the reply's
// order. A marker is found only inside one text piece (the same marks throughout). An occurrence
// that overlaps one already taken (the same marker given twice, or a marker inside another) is
// left alone, so that every stretch of text is replaced at most once.
export function acharSubstituicoes(documento: NoDoDocumento, pares: readonly Par[]): Substituicao[] {
  const achadas: Substituicao[] = []
  documento.descendants((no, posicao) => {
    if (!no.isText || !no.text) return
    const texto = no.text
    const nestaPeca: Substituicao[] = []
    for (const [marcador, valor] of pares) {
      for (let i = texto.indexOf(marcador); i !== -1; i = texto.indexOf(marcador, i + marcador.length)) {
        const de = posicao + i
        const ate = de + marcador.length
        if (nestaPeca.some((outra) => de < outra.ate && outra.de < ate)) continue
        nestaPeca.push({ de, ate, texto: valor, marcas: no.marks })
      }
    }
    achadas.push(...nestaPeca)
  })
  return achadas
}

// The pairs of a reply that can be used: two texts, a marker and a value, neither empty (an
// empty marker would be found everywhere, an empty value cannot stand as text).
export function paresValidos(resposta: unknown): Par[] {
  const pares = (resposta as { pares?: unknown } | null)?.pares
  if (!Array.isArray(pares)) return []
  return pares.filter(
    (par): par is Par =>
      Array.isArray(par) && par.length === 2 && typeof par[0] === 'string' && typeof par[1] === 'string' && par[0] !== '' && par[1] !== '',
  )
}

// All replacements as one transaction, the last first so that earlier positions stay valid.
export function aplicarSubstituicoes(editor: Editor, substituicoes: Substituicao[]): void {
  const transacao = editor.state.tr
  for (const s of [...substituicoes].sort((a, b) => b.de - a.de)) {
    transacao.replaceWith(s.de, s.ate, editor.schema.text(s.texto, s.marcas))
  }
  editor.view.dispatch(transacao)
}

export const SEM_DADOS_NOVOS =
  'O painel não tem dados novos para estes campos. Complete a ficha do paciente no painel.'

// Fetches the platform's data for the document's markers and puts the values in their place, in
// the document as it is when the reply arrives, then saves at once. Answers the bar's message, or
// null when the reply came after the bar or its editor had gone (the reply is then ignored).
export async function completarCampos(
  editor: Editor,
  caminho: string,
  aoConfirmar: () => Promise<void>,
  ativa: () => boolean,
): Promise<string | null> {
  let resposta: unknown
  try {
    resposta = await comandos.dadosParaCompletar(caminho)
  } catch (falha) {
    return ativa() && !editor.isDestroyed ? textoDoErro(falha) : null
  }
  if (!ativa() || editor.isDestroyed) return null

  const substituicoes = acharSubstituicoes(editor.state.doc, paresValidos(resposta))
  if (substituicoes.length > 0) {
    aplicarSubstituicoes(editor, substituicoes)
    try {
      await aoConfirmar()
    } catch {
      // The editor shows its own save failures; the message still reports the fill.
    }
    return `${substituicoes.length} campo(s) completado(s) com os dados do painel. Confira.`
  }
  const aviso = (resposta as { aviso?: unknown } | null)?.aviso
  return typeof aviso === 'string' ? aviso : SEM_DADOS_NOVOS
}
