// What the finance spreadsheet shows of an attendance, which of its cells may change, and how a
// changed cell becomes the request that saves it.

import { lerValorAoCentavo } from '../kit/formatos'
import type { LinhaAtendimento } from './tipos'

export const COL_ID = 0
export const COL_ATENDIMENTO = 6
export const COL_VALOR = 7
export const COL_PAGAMENTO = 8
export const COL_PAGO_EM = 9
// The columns rewritten from the server's answer, in the row's order.
export const COLUNAS_DO_SERVIDOR = [6, 7, 8, 9, 10, 11]
// The columns whose lock depends on the line.
export const COLUNAS_COM_REGRA = [COL_VALOR, COL_PAGAMENTO, COL_PAGO_EM]

export const textosPagamento: Record<string, string> = {
  paga: 'pago',
  aberta: 'em aberto',
  atrasada: 'atrasado',
  isenta: 'isento',
  sem_cobranca: 'sem cobrança',
  nao_cobrada: 'não cobrada',
  convenio: 'convênio',
}

const textosAtendimento: Record<string, string> = { realizada: 'realizado', falta: 'falta' }

export type ValorCelula = string | number

// "Maria da Silva Costa" → "M. S. C.": short lower-case words ("da", "de") are left out.
export function iniciais(nome: string): string {
  return nome
    .split(/\s+/)
    .filter((palavra) => palavra.length > 2 || /^[A-ZÀ-Ú]/.test(palavra))
    .map((palavra) => `${palavra[0].toUpperCase()}.`)
    .join(' ')
}

export function linhaParaCelulas(linha: LinhaAtendimento, nomes: boolean): ValorCelula[] {
  return [
    linha.consulta_id,
    `${linha.dia.slice(8, 10)}/${linha.dia.slice(5, 7)}`,
    linha.hora,
    linha.profissional,
    nomes ? linha.paciente : iniciais(linha.paciente),
    linha.forma === 'convenio' ? (linha.convenio ?? 'convênio') : 'particular',
    textosAtendimento[linha.status] ?? linha.status,
    linha.valor,
    textosPagamento[linha.situacao] ?? linha.situacao,
    linha.pago_em ?? '',
    linha.valor_clinica,
    linha.valor_profissional,
  ]
}

const emMensalidade = (linha: LinhaAtendimento) => linha.mensalidade || (linha.cobranca_sessoes ?? 1) > 1

export function podeMudar(linha: LinhaAtendimento, coluna: number): boolean {
  switch (coluna) {
    case COL_ATENDIMENTO:
      return true
    case COL_VALOR:
      return (
        linha.forma === 'particular' &&
        !emMensalidade(linha) &&
        linha.situacao !== 'paga' &&
        linha.situacao !== 'isenta' &&
        !(linha.status === 'falta' && !linha.cobranca_id)
      )
    case COL_PAGAMENTO:
      return linha.forma === 'particular'
    case COL_PAGO_EM:
      return linha.situacao === 'paga'
    default:
      return false
  }
}

// Why a cell of the line may not change: its hint, and the message when a change is refused.
export function motivoBloqueio(linha: LinhaAtendimento, coluna: number): string {
  if ((coluna === COL_VALOR || coluna === COL_PAGAMENTO) && linha.forma !== 'particular')
    return 'No convênio quem paga é o plano: o valor vem do cadastro do convênio (Repasse e convênios).'
  if (coluna === COL_VALOR && emMensalidade(linha)) return 'Este atendimento está numa mensalidade: o valor é o total do mês.'
  if (coluna === COL_VALOR && (linha.situacao === 'paga' || linha.situacao === 'isenta'))
    return 'Volte o pagamento para "em aberto" antes de mudar o valor.'
  if (coluna === COL_VALOR) return 'Falta sem cobrança vale R$ 0. Para cobrar, escolha "em aberto" ou "pago" na coluna Pagamento.'
  if (coluna === COL_PAGO_EM) return 'Escolha "pago" na coluna Pagamento primeiro.'
  return 'Esta coluna não pode ser mudada aqui.'
}

export const MENSAGEM_VALOR = 'Digite um valor em reais entre 0 e 100.000, por exemplo 150 ou 150,00.'

// An amount typed into the grid, in reais: "1.234,56", "12.5", "R$ 150" or a number the grid
// already parsed; the text is read as every amount field reads it, once "R$" and blanks are gone,
// except that the grid takes more than two decimals and rounds them to the cent. A number is read
// the same way from its shortest decimal form, so 1.005 is rounded as the digits 1,005 are.
export function lerValorPlanilha(valor: unknown): number | null {
  const texto = typeof valor === 'number' ? String(valor).replace('.', ',') : typeof valor === 'string' ? valor.replace(/[R$\s]/g, '') : null
  const numero = texto === null ? null : lerValorAoCentavo(texto)
  if (typeof numero !== 'number' || numero < 0 || numero > 100000) return null
  return numero
}

// What was typed into an amount cell, as the grid is to take it. The grid's own mask reads every
// "." as a thousands separator ("12.5" would become 125) before the change is seen, so the text
// still in the cell's editor is read here as every amount field reads it; a text no reader takes
// goes on as typed, to be refused. undefined when the change did not come from the cell's editor.
export function valorDoEditor(celula: Element | null | undefined): number | string | undefined {
  const editor = celula?.classList.contains('editor') ? celula.querySelector('input') : null
  if (!editor) return undefined
  return lerValorPlanilha(editor.value) ?? editor.value
}

export type Envio = { campo: string; valor: string | number } | { mensagem: string }

// The request that saves a changed cell, or the sentence that refuses it; null for a column
// that is not saved.
export function envioDaMudanca(coluna: number, valor: unknown): Envio | null {
  const texto = String(valor ?? '')
  switch (coluna) {
    case COL_ATENDIMENTO:
      if (texto === 'realizado') return { campo: 'atendimento', valor: 'realizada' }
      if (texto === 'falta') return { campo: 'atendimento', valor: 'falta' }
      return { mensagem: 'Escolha "realizado" ou "falta".' }
    case COL_VALOR: {
      const numero = lerValorPlanilha(valor)
      return numero === null ? { mensagem: MENSAGEM_VALOR } : { campo: 'valor', valor: numero }
    }
    case COL_PAGAMENTO: {
      const situacao = { pago: 'paga', 'em aberto': 'aberta', isento: 'isenta' }[texto]
      return situacao ? { campo: 'pagamento', valor: situacao } : { mensagem: 'Escolha "pago", "em aberto" ou "isento".' }
    }
    case COL_PAGO_EM:
      return /^\d{4}-\d{2}-\d{2}$/.test(texto.slice(0, 10))
        ? { campo: 'pago_em', valor: texto.slice(0, 10) }
        : { mensagem: 'Escolha a data do pagamento.' }
    default:
      return null
  }
}

export interface Totais {
  quantidade: number
  valor: number
  pago: number
  clinica: number
  profissional: number
}

const centavos = (n: number) => Math.round(n * 100) / 100

export function totaisDasLinhas(linhas: Iterable<LinhaAtendimento>): Totais {
  const t: Totais = { quantidade: 0, valor: 0, pago: 0, clinica: 0, profissional: 0 }
  for (const l of linhas) {
    t.quantidade += 1
    t.valor += l.valor
    if (l.situacao === 'paga') t.pago += l.valor
    t.clinica += l.valor_clinica
    t.profissional += l.valor_profissional
  }
  return { ...t, valor: centavos(t.valor), pago: centavos(t.pago), clinica: centavos(t.clinica), profissional: centavos(t.profissional) }
}
