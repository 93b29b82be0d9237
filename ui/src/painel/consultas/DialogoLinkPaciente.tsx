import { useEffect, useState, type ReactNode } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, Dialogo } from '../kit'
import { enderecoDoChat } from './chat'

export interface PropsDialogoLinkPaciente {
  aberto: boolean
  aoFechar: () => void
  titulo: string
  // The platform path to POST for the link.
  caminho: string
  explicacao: ReactNode
  aoGerar?: () => void
}

interface LinkGerado {
  texto: string
  telefone: string
}

// Asks the platform for a one-time link a patient opens to send data, and offers its ready
// message to copy or to send through the messaging service.
export function DialogoLinkPaciente({ aberto, aoFechar, titulo, caminho, explicacao, aoGerar }: PropsDialogoLinkPaciente) {
  const [link, setLink] = useState<LinkGerado | null>(null)
  const [copiado, setCopiado] = useState(false)
  const [erroCopia, setErroCopia] = useState<string>()
  const gerar = usarAcao(async () => {
    const resposta = await chamarApi<LinkGerado>(caminho, { metodo: 'POST' })
    setLink(resposta)
    setCopiado(false)
    aoGerar?.()
  })

  // A closed dialog forgets its link, however it was closed.
  const { limparErro } = gerar
  useEffect(() => {
    if (aberto) return
    setLink(null)
    setCopiado(false)
    setErroCopia(undefined)
    limparErro()
  }, [aberto, limparErro])

  const copiar = async () => {
    if (!link) return
    try {
      await navigator.clipboard.writeText(link.texto)
      setErroCopia(undefined)
      setCopiado(true)
    } catch {
      setErroCopia('Não deu para copiar. Selecione a mensagem e copie à mão.')
    }
  }

  const rodape = link ? (
    <>
      <Botao variante="secundario" onClick={() => void copiar()}>
        {copiado ? 'Copiado' : 'Copiar mensagem'}
      </Botao>
      <a className="btn btn-primario" href={enderecoDoChat(link.telefone, link.texto)} target="_blank" rel="noopener noreferrer">
        Abrir no WhatsApp
      </a>
    </>
  ) : (
    <>
      <Botao variante="secundario" onClick={aoFechar}>
        Voltar
      </Botao>
      <Botao ocupado={gerar.ocupado} onClick={() => void gerar.executar()}>
        Gerar link
      </Botao>
    </>
  )

  return (
    <Dialogo aberto={aberto} aoFechar={aoFechar} titulo={titulo} rodape={rodape}>
      {link ? (
        <div className="flex flex-col gap-3 text-sm">
          <p className="text-tinta-700">Mensagem pronta (sem o seu nome nem o tipo de atendimento):</p>
          <pre className="rounded-lg border border-tinta-200 bg-tinta-50 p-3 font-sans text-sm whitespace-pre-wrap text-tinta-900">{link.texto}</pre>
          <p className="text-xs text-tinta-500">Gerar de novo cancela o link anterior.</p>
          {erroCopia && <Aviso tipo="erro">{erroCopia}</Aviso>}
        </div>
      ) : (
        <div className="flex flex-col gap-3 text-sm text-tinta-700">
          <div>{explicacao}</div>
          {gerar.erro && <Aviso tipo="erro">{gerar.erro}</Aviso>}
        </div>
      )}
    </Dialogo>
  )
}
