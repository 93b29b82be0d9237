// Asks the user to confirm one action and runs it; the dialog closes after the action, whether
// it succeeded or not.
import { useRef, useState } from 'react'
import { usarFocoPreso } from '../comum/focoPreso'
import { textoDoErro } from '../ponte'

export interface Confirmacao {
  titulo: string
  texto: string
  botao: string
  acao: () => Promise<void>
  leve?: boolean
}

interface Props extends Confirmacao {
  fechar: () => void
  setErro: (texto?: string) => void
}

export default function DialogoConfirmacao({ titulo, texto, botao, acao, leve, fechar, setErro }: Props) {
  const [ocupado, setOcupado] = useState(false)
  // A second click before React has drawn the busy state must not run the action twice.
  const rodando = useRef(false)
  const caixa = useRef<HTMLDivElement>(null)
  usarFocoPreso(caixa)
  const executar = async () => {
    if (rodando.current) return
    rodando.current = true
    setOcupado(true)
    try {
      await acao()
    } catch (falha) {
      setErro(textoDoErro(falha))
    }
    fechar()
  }
  return (
    <div
      className="fixed inset-0 z-50 flex items-center justify-center bg-tinta-900/40 p-4"
      onClick={() => {
        if (!rodando.current) fechar()
      }}
    >
      <div
        ref={caixa}
        role="dialog"
        aria-modal="true"
        aria-label={titulo}
        tabIndex={-1}
        className="w-full max-w-md rounded-2xl bg-white p-5 text-sm shadow-xl outline-none"
        onClick={(e) => e.stopPropagation()}
      >
        <h2 className="text-base font-semibold">{titulo}</h2>
        <p className="mt-2 text-tinta-700">{texto}</p>
        <div className="mt-5 flex justify-end gap-2">
          <button type="button" className="btn btn-secundario" autoFocus disabled={ocupado} onClick={fechar}>
            Cancelar
          </button>
          <button
            type="button"
            className={leve ? 'btn btn-primario' : 'btn bg-red-600 text-white hover:bg-red-700'}
            disabled={ocupado}
            onClick={() => void executar()}
          >
            {ocupado ? 'Aguarde…' : botao}
          </button>
        </div>
      </div>
    </div>
  )
}
