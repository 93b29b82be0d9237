// The distribution of new patients: its data, the rules offered, and the composed texts.

export interface ProfissionalDistribuicao {
  id: string
  nome: string
  especialidade: string | null
  aceita_novos_pacientes: boolean
  novos_mes: number
  limite_novos_mes: number | null
  idade_minima: number | null
  idade_maxima: number | null
  atende_menores: boolean
  atende_particular: boolean
  convenios_aceitos: string[]
}

// What the dialog of one professional sends, every field of it.
export type Filtros = Pick<
  ProfissionalDistribuicao,
  'aceita_novos_pacientes' | 'atende_menores' | 'limite_novos_mes' | 'idade_minima' | 'idade_maxima' | 'atende_particular' | 'convenios_aceitos'
>

export interface ConvenioDistribuicao {
  id: string
  nome: string
}

export interface Triagem {
  id: string
  paciente_id: string
  paciente: string
  idade: number | null
  modalidade: string | null
  convenio: string | null
  turno: string | null
  preferencia: string | null
  criado_em: string
  profissional_pedido: string | null
  profissional_pedido_nome: string | null
}

export interface Distribuicao {
  modo: string
  profissionais: ProfissionalDistribuicao[]
  convenios: ConvenioDistribuicao[]
  triagens: Triagem[]
}

export interface Simulado {
  ordem: number
  profissional_id: string
  nome: string
  livres: number
  novos_mes: number
  limite: number | null
}

export interface Pedido {
  idade: number | null
  modalidade: string | null
  convenio_id: string | null
  turno: string | null
}

export const modos = [
  {
    valor: 'compatibilidade',
    titulo: 'Todos os compatíveis',
    texto: 'O assistente oferece horários de todos os profissionais que atendem o pedido. O paciente escolhe.',
  },
  { valor: 'rodizio', titulo: 'Rodízio', texto: 'Entre os compatíveis, oferece primeiro quem recebeu paciente novo há mais tempo.' },
  {
    valor: 'menor_ocupacao',
    titulo: 'Menor ocupação',
    texto: 'Entre os compatíveis, oferece primeiro quem tem mais horários livres nas próximas duas semanas.',
  },
  {
    valor: 'triagem',
    titulo: 'Triagem pela equipe',
    texto: 'O assistente só anota o pedido. Você escolhe o profissional aqui e a equipe responde ao paciente.',
  },
]

export const rotulosTurno: Record<string, string> = { manha: 'manhã', tarde: 'tarde', noite: 'noite' }

// The ages a professional takes: with no minimum set, one who does not see minors starts at 18.
export function faixaEtaria(p: Pick<ProfissionalDistribuicao, 'idade_minima' | 'idade_maxima' | 'atende_menores'>): string {
  const minima = p.idade_minima ?? (p.atende_menores ? null : 18)
  if (minima === null && p.idade_maxima === null) return 'todas'
  if (p.idade_maxima === null) return `${minima} anos ou mais`
  return `${minima ?? 0} a ${p.idade_maxima} anos`
}

// "particular, Unimed, Bradesco": what the professional accepts, "?" for a plan id not known.
export function atendimentosAceitos(p: ProfissionalDistribuicao, convenios: ConvenioDistribuicao[]): string {
  const nomes = (p.convenios_aceitos ?? []).map((id) => convenios.find((c) => c.id === id)?.nome ?? '?')
  const todos = p.atende_particular ? ['particular', ...nomes] : nomes
  return todos.length === 0 ? 'nenhum' : todos.join(', ')
}

export const novosEsteMes = (n: number) => `${n} ${n === 1 ? 'novo' : 'novos'} este mês`

// What follows the name in the simulation's list.
export const detalheSimulado = (s: Simulado) =>
  ` · ${s.livres} horários livres em 2 semanas · ${novosEsteMes(s.novos_mes)}${s.limite === null || s.limite === undefined ? '' : ` (limite ${s.limite})`}`

// The request's facts of a waiting patient, joined by " · ".
export function fatosDoPedido(t: Triagem): string {
  const fatos: string[] = []
  if (t.idade !== null && t.idade !== undefined) fatos.push(`${t.idade} anos`)
  if (t.modalidade) fatos.push(t.modalidade === 'online' ? 'on-line' : t.modalidade)
  fatos.push(t.convenio ?? 'particular')
  if (t.turno) fatos.push(`de ${rotulosTurno[t.turno] ?? t.turno}`)
  if (t.preferencia) fatos.push(t.preferencia)
  return fatos.join(' · ')
}
