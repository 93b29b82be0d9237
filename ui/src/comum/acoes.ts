// The context through which the workspace offers its state and actions to the patient pages and
// tabs inside it. It has a value only while the workspace is shown.

import { createContext, useContext } from 'react'
import type { PacienteCofre } from '../tipos'

export interface ItemDoCofre {
  caminho: string
  nome: string
  tipo: string
}

export interface OpcoesDeAbertura {
  aoLado?: boolean
  aviso?: string
  // Something the user has just made, to write in at once: its editor takes the caret once its text
  // is on screen.
  escrever?: boolean
  // The end of the opening: called once that editor has its text on screen (or its load failed), or
  // at once when no editor of it opens here (its own window brought forward, its tab already open,
  // a tab without an editor).
  aoAbrir?: () => void
}

export interface AcoesDoCofreValor {
  conectado: boolean
  pastas: PacienteCofre[]
  versao: number
  abrirItem: (pasta: string, item: ItemDoCofre, opcoes?: OpcoesDeAbertura) => Promise<void>
  novoDocumento: (pasta: string) => void
  mudou: (pasta?: string) => Promise<void>
  alternarAtivo: (paciente: PacienteCofre) => void
  ligar: (paciente: PacienteCofre) => void
  setErro: (texto?: string) => void
}

export const AcoesDoCofre = createContext<AcoesDoCofreValor | null>(null)

export function usarAcoes(): AcoesDoCofreValor {
  const acoes = useContext(AcoesDoCofre)
  if (acoes === null) throw new Error('Acoes fora do Ruzud')
  return acoes
}
