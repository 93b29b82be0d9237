import { useState, type ReactNode } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, BotoesDoDialogo, Dialogo } from '../kit'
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
// message to copy or to send through the messaging service. Each opening, for each path (one
// patient's link of one kind), is a content of its own: closing drops the link and the copied
// state, and a link asked for one patient never shows in the dialog opened for another.
export function DialogoLinkPaciente({ aberto, aoFechar, titulo, caminho, explicacao, aoGerar }: PropsDialogoLinkPaciente) {
  return (
    <Dialogo aberto={aberto} aoFechar={aoFechar} titulo={titulo}>
      <Conteudo key={caminho} aoFechar={aoFechar} caminho={caminho} explicacao={explicacao} aoGerar={aoGerar} />
    </Dialogo>
  )
}

function Conteudo({ aoFechar, caminho, explicacao, aoGerar }: Omit<PropsDialogoLinkPaciente, 'aberto' | 'titulo'>) {
  const [link, setLink] = useState<LinkGerado | null>(null)
  const [copiado, setCopiado] = useState(false)
  const [erroCopia, setErroCopia] = useState<string>()
  // The owner hears of a link made even when its dialog was closed before the answer.
  const gerar = usarAcao(async () => {
    const resposta = await chamarApi<LinkGerado>(caminho, { metodo: 'POST' })
    aoGerar?.()
    return resposta
  })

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

  const botoes = link ? (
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
      <Botao
        ocupado={gerar.ocupado}
        onClick={async () => {
          const feito = await gerar.executar()
          if (!feito) return
          setLink(feito)
          setCopiado(false)
        }}
      >
        Gerar link
      </Botao>
    </>
  )

  return (
    <div className="flex flex-col gap-3 text-sm">
      {link ? (
        <>
          <p className="text-tinta-700">Mensagem pronta (sem o seu nome nem o tipo de atendimento):</p>
          <pre className="rounded-lg border border-tinta-200 bg-tinta-50 p-3 font-sans text-sm whitespace-pre-wrap text-tinta-900">{link.texto}</pre>
          <p className="text-xs text-tinta-500">Gerar de novo cancela o link anterior.</p>
          {erroCopia && <Aviso tipo="erro">{erroCopia}</Aviso>}
        </>
      ) : (
        <div className="flex flex-col gap-3 text-tinta-700">
          <div>{explicacao}</div>
          {gerar.erro && <Aviso tipo="erro">{gerar.erro}</Aviso>}
        </div>
      )}
      <BotoesDoDialogo>{botoes}</BotoesDoDialogo>
    </div>
  )
}
