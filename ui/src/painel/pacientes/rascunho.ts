// What was typed into "Novo paciente" after "Cadastrar" left: the platform never received it, so
// the new patient's screen opens its "Cadastro" with it, unsaved. Only the patient just created
// has one; it is read as often as the screen is drawn, until the screen forgets it.

import type { FormularioPaciente } from './FormPaciente'

let guardado: { id: string; campos: Partial<FormularioPaciente> } | null = null

export function guardarRascunho(id: string, campos: Partial<FormularioPaciente>) {
  guardado = { id, campos }
}

export const rascunhoDe = (id: string) => (guardado?.id === id ? guardado.campos : undefined)

export function esquecerRascunho(id: string) {
  if (guardado?.id === id) guardado = null
}
