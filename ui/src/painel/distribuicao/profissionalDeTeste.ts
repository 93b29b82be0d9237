// A professional of the distribution screen for tests: receiving new patients, no limits, private
// patients only.

import type { ProfissionalDistribuicao } from './distribuicao'

export const profissionalDeTeste = (id: string, nome: string, mudar: Partial<ProfissionalDistribuicao> = {}): ProfissionalDistribuicao => ({
  id,
  nome,
  especialidade: null,
  aceita_novos_pacientes: true,
  novos_mes: 0,
  limite_novos_mes: null,
  idade_minima: null,
  idade_maxima: null,
  atende_menores: false,
  atende_particular: true,
  convenios_aceitos: [],
  ...mudar,
})
