// The health-plan billing's data and the pure rules of its screen: grouping the attendances
// outside any batch, the month label, typed amounts, and the composed texts.

import { formatarData } from '../kit/datas'
import { formatarDinheiro } from '../kit/formatos'
import { mesesCurtos, type CorEtiqueta } from '../kit/rotulos'

export interface Pendente {
  competencia: string
  convenio_id: string
  convenio: string
  profissional_id: string | null
  profissional: string | null
  itens: number
  valor: number
}

export interface ResumoLote {
  id: string
  competencia: string
  convenio: string
  profissional: string | null
  itens: number
  valor: number
  valor_pago: number | null
  enviado_em: string | null
  previsto_em: string | null
  pago_em: string | null
  glosado: number
  em_recurso: number
}

export interface Faturamento {
  responsavel: boolean
  pendentes: Pendente[]
  lotes: ResumoLote[]
}

export interface Lote {
  id: string
  convenio: string
  competencia: string
  profissional: string | null
  enviado_em: string | null
  protocolo: string | null
  previsto_em: string | null
  pago_em: string | null
  valor_pago: number | null
}

export interface ItemLote {
  id: string
  dia: string
  hora: string
  paciente: string | null
  carteirinha: string | null
  profissional: string | null
  valor: number
  situacao: string
  valor_glosa: number | null
  motivo_glosa: string | null
  recurso_em: string | null
}

export interface DetalheLote {
  lote: Lote
  itens: ItemLote[]
}

export interface Grupo extends Pendente {
  profissionais: string[]
}

export const centavos = (valor: number) => Math.round(valor * 100) / 100

// Adds up amounts the way the platform's totals do: rounded to cents after every addition, so
// that a long list never drifts by the float error of its parts.
export const somarCentavos = (valores: number[]) => valores.reduce((soma, v) => centavos(soma + v), 0)

// One group per month and plan, and per professional too unless the user answers for the whole
// clinic; the first row's fields stand for the group.
export function agruparPendentes(pendentes: Pendente[], responsavel: boolean): Grupo[] {
  const grupos = new Map<string, Grupo>()
  for (const linha of pendentes) {
    const chave = JSON.stringify([linha.competencia, linha.convenio_id, responsavel ? null : linha.profissional_id])
    const grupo = grupos.get(chave)
    if (!grupo) {
      grupos.set(chave, { ...linha, profissionais: linha.profissional ? [linha.profissional] : [] })
      continue
    }
    grupo.itens += linha.itens
    grupo.valor = centavos(grupo.valor + linha.valor)
    if (linha.profissional && !grupo.profissionais.includes(linha.profissional)) grupo.profissionais.push(linha.profissional)
  }
  return [...grupos.values()]
}

// "mar/2026" for 2026-03.
export const rotuloMes = (competencia: string) =>
  `${mesesCurtos[Number(competencia.slice(5, 7)) - 1] ?? competencia.slice(5, 7)}/${competencia.slice(0, 4)}`

export const atrasado = (lote: { enviado_em: string | null; pago_em: string | null; previsto_em: string | null }, hoje: string) =>
  Boolean(lote.enviado_em) && !lote.pago_em && Boolean(lote.previsto_em) && (lote.previsto_em as string) < hoje

export function avisoAtrasados(atrasados: ResumoLote[]): string {
  const quantos = atrasados.length === 1 ? '1 lote passou' : `${atrasados.length} lotes passaram`
  const quais = atrasados.map((l) => `${l.convenio} ${rotuloMes(l.competencia)}`).join(', ')
  return `${quantos} da data prevista de pagamento: ${quais}. Vale cobrar o convênio.`
}

export const quantosAtendimentos = (n: number) => `${n} atendimento${n === 1 ? '' : 's'}`

// The dialog's summary line of one batch.
export function resumoDoLote(lote: Lote, itens: ItemLote[]): string {
  let texto = `${quantosAtendimentos(itens.length)}, ${formatarDinheiro(somarCentavos(itens.map((i) => i.valor)))}.`
  if (lote.enviado_em) {
    texto += ` Enviado em ${formatarData(lote.enviado_em)}`
    if (lote.protocolo) texto += ` (protocolo ${lote.protocolo})`
    texto += lote.previsto_em ? `, pagamento previsto para ${formatarData(lote.previsto_em)}.` : '.'
  }
  if (lote.pago_em) texto += ` Pago em ${formatarData(lote.pago_em)}: ${formatarDinheiro(lote.valor_pago)}.`
  return texto
}

export const situacoesItem: Record<string, { texto: string; cor: CorEtiqueta }> = {
  aguardando: { texto: 'aguardando', cor: 'azul' },
  pago: { texto: 'pago', cor: 'verde' },
  glosado: { texto: 'glosado', cor: 'vermelho' },
  recurso: { texto: 'em recurso', cor: 'amarelo' },
  recuperado: { texto: 'recuperado', cor: 'verde' },
  perdido: { texto: 'glosa mantida', cor: 'cinza' },
}

export const situacaoItem = (situacao: string) => situacoesItem[situacao] ?? { texto: situacao, cor: 'cinza' as CorEtiqueta }

// A denied item's amount (null while its field is empty, which counts as 0) and reason.
export interface Glosa {
  valor: number | null
  motivo: string
}

// What the plan should pay once the typed denials are taken off, and how far the typed received
// amount is from it (null when nothing was typed or the two agree to the cent).
export function conferirPagamento(itens: ItemLote[], glosas: Record<string, Glosa>, recebido: number | null) {
  const glosado = somarCentavos(Object.values(glosas).map((g) => g.valor ?? 0))
  const esperado = centavos(somarCentavos(itens.map((i) => i.valor)) - glosado)
  const diferenca = recebido === null ? 0 : centavos(recebido - esperado)
  return { esperado, diferenca: Math.abs(diferenca) >= 0.01 ? diferenca : null }
}
