// A consultation as the agenda and its dialogs receive it from the platform.

export interface Consulta {
  id: string
  profissional_id: string
  // Null when the signed-in access may only see that the time is taken.
  paciente: { id: string; nome: string } | null
  inicio: string
  fim: string
  status: string
  modalidade: string
  origem: string
  // The patient asked to reschedule.
  pedido_aberto: boolean
  pode_editar: boolean
}

// The platform refuses a time outside the working hours or inside a block with these codes; the
// user may then insist, and the request goes again with `forcar`.
export const CODIGOS_DE_INSISTIR = ['fora_do_expediente', 'horario_bloqueado']
