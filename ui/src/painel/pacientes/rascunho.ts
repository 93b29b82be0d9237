// What was typed into "Novo paciente" after "Cadastrar" left: the platform never received it, so
// the new patient's screen opens its "Cadastro" with it, unsaved: the values typed, and the texts
// of fields that could not read them yet. Only the patient just created has one; it is read as
// often as the screen is drawn, until the screen forgets it.

import type { TextosGuardados } from '../kit'
import type { FormularioPaciente } from './FormPaciente'

export interface Rascunho {
  campos: Partial<FormularioPaciente>
  textos: TextosGuardados
}

let guardado: { id: string; rascunho: Rascunho } | null = null

export function guardarRascunho(id: string, rascunho: Rascunho) {
  guardado = { id, rascunho }
}

export const rascunhoDe = (id: string) => (guardado?.id === id ? guardado.rascunho : undefined)

export function esquecerRascunho(id: string) {
  if (guardado?.id === id) guardado = null
}
