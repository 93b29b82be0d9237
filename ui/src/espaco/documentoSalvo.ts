import { createContext } from 'react'

// Called after each successful save of a document in a tab; the workspace reloads that patient's
// document list. Outside a workspace it does nothing.
export const DocumentoSalvo = createContext<(caminho: string) => void>(() => {})
