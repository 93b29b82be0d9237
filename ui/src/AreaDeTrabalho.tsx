import { useEffect } from 'react'
import { comandos, textoDoErro } from './ponte'

interface Props {
  conectado: boolean
  setErro: (texto?: string) => void
}

// The workspace's place in the main window. For now it reads the patient list once, as the
// workspace does when it is first shown, so that a vault folder that is gone or cannot be read
// is reported in the error bar; the list, the search and the tabs come later.
export default function AreaDeTrabalho({ setErro }: Props) {
  useEffect(() => {
    comandos.pacientesCofre().catch((falha) => setErro(textoDoErro(falha)))
  }, [setErro])
  return <main className="h-full" />
}
