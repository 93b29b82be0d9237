// Cancelling an issued note at the national system, with a reason and a justification.

import { useState } from 'react'
import { adaptadorNfse } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, BotoesDoDialogo, CampoSelecao, CampoTextoLongo, Dialogo } from '../kit'
import type { Emitida, ResultadoNfse } from './tipos'

const MOTIVOS = [
  { valor: '1', texto: 'Erro na emissão' },
  { valor: '2', texto: 'Serviço não prestado' },
  { valor: '9', texto: 'Outros' },
]

export const NAO_CANCELOU = 'Não foi possível cancelar.'

// The web view's string length (UTF-16 code units) of the trimmed text.
export const justificativaBasta = (justificativa: string) => justificativa.trim().length >= 15

interface PropsDialogoCancelarNota {
  // The note to cancel; the dialog is open while there is one.
  nota: Emitida | null
  aoFechar: () => void
  aoCancelar: () => void | Promise<void>
}

export function DialogoCancelarNota({ nota, aoFechar, aoCancelar }: PropsDialogoCancelarNota) {
  return (
    <Dialogo aberto={nota !== null} aoFechar={aoFechar} titulo={`Cancelar a nota ${nota?.numero ?? ''}`}>
      {nota && <Cancelamento key={nota.id} nota={nota} aoFechar={aoFechar} aoCancelar={aoCancelar} />}
    </Dialogo>
  )
}

// One opening's reason and justification. They take no typing while the cancellation is out: once
// it is answered the dialog closes, or stays with the refusal and what was sent.
function Cancelamento({ nota, aoFechar, aoCancelar }: Omit<PropsDialogoCancelarNota, 'nota'> & { nota: Emitida }) {
  const [motivo, setMotivo] = useState('1')
  const [justificativa, setJustificativa] = useState('')
  const acao = usarAcao(async () => {
    const resultado = (await adaptadorNfse()!.cancelar(nota.id, Number(motivo), justificativa.trim())) as Partial<ResultadoNfse> | null
    if (resultado?.ok !== true) throw resultado?.erro || NAO_CANCELOU
    // The list follows the cancellation even when this dialog was closed before the answer.
    await aoCancelar()
    return resultado
  })

  const cancelar = async () => {
    if ((await acao.executar()) !== undefined) aoFechar()
  }

  return (
    <div className="flex flex-col gap-3">
      <p className="text-sm text-tinta-700">
        O cancelamento vai para o sistema nacional e não tem volta. Depois, o pagamento volta para "A emitir".
      </p>
      <fieldset disabled={acao.ocupado} className="flex flex-col gap-3">
        <CampoSelecao rotulo="Motivo" opcoes={MOTIVOS} value={motivo} onChange={(evento) => setMotivo(evento.target.value)} />
        <CampoTextoLongo
          rotulo="Justificativa (mínimo 15 caracteres)"
          maxLength={255}
          value={justificativa}
          onChange={(evento) => setJustificativa(evento.target.value)}
        />
      </fieldset>
      {acao.erro && <Aviso tipo="erro">{acao.erro}</Aviso>}
      <BotoesDoDialogo>
        <Botao variante="secundario" onClick={aoFechar}>
          Voltar
        </Botao>
        <Botao variante="perigo" ocupado={acao.ocupado} disabled={!justificativaBasta(justificativa)} onClick={() => void cancelar()}>
          Cancelar a nota
        </Botao>
      </BotoesDoDialogo>
    </div>
  )
}
