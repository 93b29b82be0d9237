// A form's own fields over a record the platform sends again after every change (each reload of
// the screen). Every reply replaces each field the user left as it was; a field the user changed
// keeps the user's value. So a value the platform moved on meanwhile (a counter that another
// action advanced) is never sent back as the form first had it.

import { useCallback, useRef, useState } from 'react'

export interface CamposAcompanhados<F> {
  campos: F
  mudar: (parte: Partial<F>) => void
  // Called once the platform took `enviados`: the next reply replaces those values, while a field
  // typed after they left stays the user's. Answers whether every field on screen is what was sent
  // (nothing typed since, and no field showing text it cannot read yet), which a screen needs
  // before it says "Salvo.".
  enviados: (enviados: F) => boolean
}

interface Estado<F> {
  // The last reply, to see a new one come.
  recebido: F
  // What the platform holds as far as the form knows: the last reply, or the fields last sent.
  base: F
  campos: F
}

const chavesDe = <F extends object>(registro: F) => Object.keys(registro) as (keyof F)[]

const mesmos = <F extends object>(a: F, b: F) =>
  chavesDe(a).length === chavesDe(b).length && chavesDe(a).every((chave) => Object.is(a[chave], b[chave]))

// `digitando`: whether a field of the form shows text it cannot read yet (its `Conferencia`).
export function usarCamposAcompanhados<F extends object>(recebido: F, digitando?: () => boolean): CamposAcompanhados<F> {
  const [estado, setEstado] = useState<Estado<F>>(() => ({ recebido, base: recebido, campos: recebido }))
  // The fields as the user left them last, read when an answer arrives between two renders.
  const camposAtuais = useRef(estado.campos)
  let atual = estado
  if (!mesmos(estado.recebido, recebido)) {
    const campos = { ...recebido }
    for (const chave of chavesDe(recebido)) {
      if (!Object.is(estado.campos[chave], estado.base[chave])) campos[chave] = estado.campos[chave]
    }
    atual = { recebido, base: recebido, campos }
    camposAtuais.current = campos
    setEstado(atual)
  }

  const mudar = useCallback((parte: Partial<F>) => {
    camposAtuais.current = { ...camposAtuais.current, ...parte }
    setEstado((e) => ({ ...e, campos: { ...e.campos, ...parte } }))
  }, [])
  const enviados = useCallback((registro: F) => {
    setEstado((e) => ({ ...e, base: registro }))
    return mesmos(camposAtuais.current, registro) && !digitando?.()
  }, [digitando])
  return { campos: atual.campos, mudar, enviados }
}
