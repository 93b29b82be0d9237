// A form that empties a field, or closes, once the platform took what it sent does so only while
// the field still holds that value: what was typed while the request was out has not been sent,
// and stays on screen.

import type { Dispatch, SetStateAction } from 'react'

export function esvaziarSeEnviado<T>(mudar: Dispatch<SetStateAction<T>>, enviado: T, vazio: T) {
  mudar((agora) => (Object.is(agora, enviado) ? vazio : agora))
}
