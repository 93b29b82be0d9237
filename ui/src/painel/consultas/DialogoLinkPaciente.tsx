import type { ReactNode } from 'react'

export interface PropsDialogoLinkPaciente {
  aberto: boolean
  aoFechar: () => void
  titulo: string
  // The platform path to POST for the link.
  caminho: string
  explicacao: ReactNode
  aoGerar?: () => void
}

export function DialogoLinkPaciente(_: PropsDialogoLinkPaciente) {
  return null
}
