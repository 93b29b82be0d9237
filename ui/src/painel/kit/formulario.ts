// A form's fields while its request is out. What the user types meanwhile has not been sent: once
// the platform took the request, only the fields still holding what was sent move on (to the
// values the form starts the next entry with, or they stay), and a field typed since keeps the
// user's value, on screen and unsaved. The form closes, or counts as saved, only when nothing is
// left unsent. A text a typed field cannot read yet is typing too: the form's check (`Conferida`)
// tells, and the answer leaves that field, and the value under it, as they are.

import { useCallback, useRef, useState } from 'react'
import { usarConferencia, type Conferencia } from './conferencia'

export interface Formulario<F extends object> {
  campos: F
  mudar: (parte: Partial<F>) => void
  // Every field at once: the form opened again on another record, or given back its start.
  trocar: (campos: F) => void
  // Called once the platform took `enviados` (the fields as they were when the request left). Each
  // field still holding its sent value takes its value in `depois`, when `depois` names it, and
  // otherwise stays. Answers the fields typed since the request left, or null when there are none
  // and no field shows text it cannot read (nothing on screen is unsent, so the form may close).
  enviados: (enviados: F, depois?: Partial<F>) => Partial<F> | null
}

const chavesDe = <F extends object>(...registros: Partial<F>[]) =>
  [...new Set(registros.flatMap((registro) => Object.keys(registro)))] as (keyof F)[]

// `conferencia`: the check of the form's typed fields, asked when an answer arrives.
export function usarFormulario<F extends object>(inicial: F | (() => F), conferencia?: Conferencia): Formulario<F> {
  const [campos, setCampos] = useState(inicial)
  // The fields as the user left them last, read when an answer arrives between two renders.
  const atual = useRef(campos)

  const trocar = useCallback((novos: F) => {
    atual.current = novos
    setCampos(novos)
  }, [])
  const mudar = useCallback((parte: Partial<F>) => trocar({ ...atual.current, ...parte }), [trocar])

  const enviados = useCallback(
    (enviados: F, depois: Partial<F> = {}) => {
      const agora = atual.current
      const proximo = { ...agora }
      const digitados: Partial<F> = {}
      let algumDigitado = false
      for (const chave of chavesDe<F>(agora, enviados)) {
        if (!Object.is(agora[chave], enviados[chave])) {
          digitados[chave] = agora[chave]
          algumDigitado = true
        } else if (chave in depois) {
          proximo[chave] = depois[chave] as F[keyof F]
        }
      }
      trocar(proximo)
      const digitando = conferencia?.digitando() ?? false
      if (digitando) conferencia!.manter()
      return algumDigitado || digitando ? digitados : null
    },
    [trocar, conferencia],
  )

  return { campos, mudar, trocar, enviados }
}

// A form kept by a screen above a part that goes away and comes back while it reloads: its fields,
// and the check of its typed fields, which keeps a text still being typed for its field's return.
export interface FormularioGuardado<F extends object> extends Formulario<F> {
  conferencia: Conferencia
}

export function usarFormularioGuardado<F extends object>(inicial: F | (() => F)): FormularioGuardado<F> {
  const conferencia = usarConferencia({ guardarAoSair: true })
  return { ...usarFormulario(inicial, conferencia), conferencia }
}
