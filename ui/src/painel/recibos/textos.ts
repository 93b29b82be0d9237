// The receipts' texts that are composed from values.

import { formatarCnpj, formatarCpf, nomesDosMeses } from '../kit'
import { plural } from '../cobrancas/textos'

// A payer's or professional's document from its digits: a CPF, a CNPJ, or as stored.
export function formatarDocumento(documento: string): string {
  const digitos = documento.replace(/\D/g, '')
  if (digitos.length === 11) return `CPF ${formatarCpf(digitos)}`
  if (digitos.length === 14) return `CNPJ ${formatarCnpj(digitos)}`
  return documento
}

// "5 de março de 2026"
export const dataPorExtenso = (data: string) =>
  `${Number(data.slice(8, 10))} de ${nomesDosMeses[Number(data.slice(5, 7)) - 1]} de ${data.slice(0, 4)}`

export const textoSemRecibo = (n: number) => `${n} ${plural(n, 'pagamento')} sem recibo do Receita Saúde`

export const textoNoArquivo = (n: number) => `${plural(n, 'recibo')} no arquivo, somando`

export const textoJaExportadas = (n: number) =>
  `${n} já ${n > 1 ? 'foram' : 'foi'} para um arquivo antes: confira no Carnê-Leão para não emitir em dobro.`

export const textoJaEmitidas = (n: number) =>
  `${n} deste mês já ${n > 1 ? 'têm' : 'tem'} recibo e não ${n > 1 ? 'entram' : 'entra'} de novo.`

export const textoMarcados = (n: number) =>
  n === 0
    ? 'Não havia recibos do arquivo para marcar.'
    : `${n} ${plural(n, 'recibo')} ${plural(n, 'marcado')} como ${plural(n, 'emitido')}.`

export const textoLidas = (lidas: number, casadas: number, semPar: number) =>
  `${lidas} ${plural(lidas, 'recibo')} no arquivo · ${casadas} ${plural(casadas, 'bateu', 'bateram')} com pagamentos` +
  (semPar > 0 ? ` · ${semPar} sem pagamento correspondente` : '')

export const textoGuardados = (n: number) => `Pronto: ${n} ${plural(n, 'pagamento')} com recibo guardado.`

export const textoGuardar = (n: number) => `Guardar ${n} ${plural(n, 'recibo')}`

// What a paid charge refers to on its receipt; with no session listed, no dates are named.
export function referenciaDoComprovante(competencia: string | null, sessoes: string[], referente: string, datas: string): string {
  const n = sessoes.length
  if (competencia) return n === 0 ? referente : `${referente}, com ${n} ${n > 1 ? 'atendimentos' : 'atendimento'} (${datas})`
  return n === 0 ? 'atendimento' : `${n > 1 ? 'atendimentos' : 'atendimento'} em ${datas}`
}
