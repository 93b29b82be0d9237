// Sample month data for the finance screens' tests.

import type { LinhaAtendimento, ProfissionalMes, RespostaMes } from './tipos'

export function linha(mudar: Partial<LinhaAtendimento> = {}): LinhaAtendimento {
  return {
    consulta_id: 'c-1',
    dia: '2026-03-05',
    hora: '09:00',
    profissional: 'Dra. Helena',
    paciente_id: 'pa-1',
    paciente: 'Maria de Souza Lima',
    forma: 'particular',
    convenio: null,
    status: 'realizada',
    valor: 150,
    situacao: 'aberta',
    pago_em: null,
    valor_clinica: 45,
    valor_profissional: 105,
    mensalidade: false,
    cobranca_sessoes: 1,
    cobranca_id: 'cb-1',
    ...mudar,
  }
}

export function profissional(mudar: Partial<ProfissionalMes> = {}): ProfissionalMes {
  return {
    id: 'p-1',
    nome: 'Dra. Helena',
    sessoes: 8,
    faltas: 0,
    valor: 1200,
    recebido: 900,
    parte_clinica: 360,
    aluguel: 0,
    parte_profissional: 840,
    acerto: null,
    ...mudar,
  }
}

export function mes(mudar: Partial<RespostaMes> = {}): RespostaMes {
  return {
    mes: '2026-03',
    total: { sessoes: 8, faltas: 0, taxa_faltas: 0, valor: 1200, recebido: 900, em_aberto: 300 },
    profissionais: [profissional()],
    pode_acertar: false,
    mes_fechado: false,
    convenios: [{ nome: 'Particular', sessoes: 8, faltas: 0, valor: 1200, recebido: 900 }],
    linhas: [linha()],
    ...mudar,
  }
}
