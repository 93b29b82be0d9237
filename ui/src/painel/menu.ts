// The panel's menu, in its order, and who sees each entry.

import type { Acesso, Papel } from './sessao'

export interface EntradaMenu {
  caminho: string
  rotulo: string
  papeis?: Papel[]
  soProfissional?: boolean
  // Meant for the platform's web site only; never shown in the panel window.
  soSite?: boolean
  contador?: boolean
}

export const MENU_PAINEL: EntradaMenu[] = [
  { caminho: '/agenda', rotulo: 'Agenda' },
  { caminho: '/pacientes', rotulo: 'Pacientes' },
  { caminho: '/pendencias', rotulo: 'Pedidos e alertas', contador: true },
  { caminho: '/cobrancas', rotulo: 'Cobranças' },
  { caminho: '/financeiro', rotulo: 'Financeiro', papeis: ['responsavel', 'profissional'] },
  { caminho: '/expediente', rotulo: 'Expediente' },
  { caminho: '/bloqueios', rotulo: 'Bloqueios' },
  { caminho: '/regras', rotulo: 'Minhas regras', soProfissional: true },
  { caminho: '/imposto', rotulo: 'Imposto de Renda', soProfissional: true },
  { caminho: '/notas-fiscais', rotulo: 'Notas fiscais', soProfissional: true },
  { caminho: '/dados', rotulo: 'Dados cadastrais', papeis: ['responsavel', 'profissional'] },
  { caminho: '/mensagens', rotulo: 'Mensagens', soProfissional: true },
  { caminho: '/distribuicao', rotulo: 'Distribuição', papeis: ['responsavel'] },
  { caminho: '/equipe', rotulo: 'Equipe', papeis: ['responsavel'] },
  { caminho: '/historico', rotulo: 'Histórico', papeis: ['responsavel'] },
  { caminho: '/seguranca', rotulo: 'Segurança' },
  { caminho: '/baixar-app', rotulo: 'Baixar o app', soSite: true },
]

export function entradasVisiveis(acesso: Pick<Acesso, 'papel' | 'profissional_id'>): EntradaMenu[] {
  return MENU_PAINEL.filter(
    (e) => !e.soSite && (!e.papeis || e.papeis.includes(acesso.papel)) && (!e.soProfissional || !!acesso.profissional_id),
  )
}

// The entry of this path, or of a path beneath it.
export const entradaAtual = (entrada: string, caminho: string) => caminho === entrada || caminho.startsWith(entrada + '/')
