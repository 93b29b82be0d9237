import type { CorEtiqueta } from '../kit'

// The kinds of record the platform writes down, in the filter's order.
export const rotulosTabela: Record<string, string> = {
  consulta: 'Consulta',
  paciente: 'Paciente',
  vinculo: 'Atendimento',
  bloqueio: 'Bloqueio',
  disponibilidade: 'Expediente',
  profissional: 'Profissional',
  usuario: 'Equipe',
  permissao_agenda: 'Permissão',
  preferencia_contato: 'Mensagens',
  pedido_remarcacao: 'Pedido de remarcação',
  lista_espera: 'Lista de espera',
  evento_alerta: 'Alerta',
  clinica: 'Clínica',
  sala: 'Sala',
  setor: 'Setor',
  servico: 'Serviço',
}

export const acoesAuditoria: Record<string, { texto: string; cor: CorEtiqueta }> = {
  insert: { texto: 'criou', cor: 'verde' },
  update: { texto: 'alterou', cor: 'azul' },
  delete: { texto: 'apagou', cor: 'vermelho' },
}
