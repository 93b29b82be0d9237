// Label tables shared by several screens, and the colours that tell professionals apart.

export type CorEtiqueta = 'cinza' | 'verde' | 'amarelo' | 'vermelho' | 'azul' | 'roxo'

export const rotulosStatusConsulta: Record<string, string> = {
  agendada: 'Agendada',
  confirmada: 'Confirmada',
  realizada: 'Realizada',
  falta: 'Falta',
  cancelada_paciente: 'Cancelada pelo paciente',
  cancelada_profissional: 'Cancelada pelo profissional',
}

export const coresStatusConsulta: Record<string, CorEtiqueta> = {
  agendada: 'azul',
  confirmada: 'verde',
  realizada: 'cinza',
  falta: 'vermelho',
  cancelada_paciente: 'amarelo',
  cancelada_profissional: 'amarelo',
}

export const rotulosModalidade: Record<string, string> = {
  presencial: 'Presencial',
  online: 'On-line',
}

export const rotulosPoliticaRemarcacao: Record<string, string> = {
  livre: 'Livre: o paciente remarca sozinho, dentro do prazo e do limite',
  com_aprovacao: 'Com aprovação: o paciente pede e você aprova',
  so_profissional: 'Só comigo: o assistente só passa o recado',
}

export const rotulosLinkOnline: Record<string, string> = {
  profissional_envia: 'Eu mesmo mando o link',
  link_fixo: 'Link fixo (sempre o mesmo)',
  google_calendar: 'Gerado pelo Google Agenda',
}

export const rotulosTipoBloqueio: Record<string, string> = {
  ferias: 'Férias',
  feriado: 'Feriado',
  pessoal: 'Pessoal',
  outro: 'Outro',
}

export const rotulosPapel: Record<string, string> = {
  responsavel: 'Responsável',
  profissional: 'Profissional',
  recepcao: 'Recepção',
}

export const diasDaSemana = ['Domingo', 'Segunda', 'Terça', 'Quarta', 'Quinta', 'Sexta', 'Sábado']

export const diasCurtos = ['dom', 'seg', 'ter', 'qua', 'qui', 'sex', 'sáb']

export const mesesCurtos = ['jan', 'fev', 'mar', 'abr', 'mai', 'jun', 'jul', 'ago', 'set', 'out', 'nov', 'dez']

export const nomesDosMeses = [
  'janeiro', 'fevereiro', 'março', 'abril', 'maio', 'junho',
  'julho', 'agosto', 'setembro', 'outubro', 'novembro', 'dezembro',
]

export interface CoresDoProfissional {
  fundo: string
  borda: string
  texto: string
  ponto: string
}

// Teal, sky, violet, amber, rose, lime, fuchsia, orange; lime's light shades would vanish on
// white, so its border and dot are one step darker.
export const coresProfissionais: CoresDoProfissional[] = [
  { fundo: 'bg-teal-50', borda: 'border-teal-300', texto: 'text-teal-900', ponto: 'bg-teal-500' },
  { fundo: 'bg-sky-50', borda: 'border-sky-300', texto: 'text-sky-900', ponto: 'bg-sky-500' },
  { fundo: 'bg-violet-50', borda: 'border-violet-300', texto: 'text-violet-900', ponto: 'bg-violet-500' },
  { fundo: 'bg-amber-50', borda: 'border-amber-300', texto: 'text-amber-900', ponto: 'bg-amber-500' },
  { fundo: 'bg-rose-50', borda: 'border-rose-300', texto: 'text-rose-900', ponto: 'bg-rose-500' },
  { fundo: 'bg-lime-50', borda: 'border-lime-400', texto: 'text-lime-900', ponto: 'bg-lime-600' },
  { fundo: 'bg-fuchsia-50', borda: 'border-fuchsia-300', texto: 'text-fuchsia-900', ponto: 'bg-fuchsia-500' },
  { fundo: 'bg-orange-50', borda: 'border-orange-300', texto: 'text-orange-900', ponto: 'bg-orange-500' },
]

// The colours follow the order of the list the platform gives; an id not in it gets the first.
export function corDoProfissional(lista: readonly { id: string }[], id: string | null | undefined): CoresDoProfissional {
  const posicao = lista.findIndex((p) => p.id === id)
  return coresProfissionais[posicao < 0 ? 0 : posicao % coresProfissionais.length]
}
