import { useState } from 'react'
import { chamarApi, ErroApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, CampoData, CampoHora, Conferida, dataDe, dataHoraLonga, Dialogo, horaDe, usarConferencia } from '../kit'
import { HorariosLivres } from './HorariosLivres'
import { CODIGOS_DE_INSISTIR, type Consulta } from './tipos'

export interface PropsDialogoRemarcar {
  consulta: Consulta
  // The new start, YYYY-MM-DDTHH:MM.
  inicio: string
  aoFechar: () => void
  // The consultation moved: the owner reloads what it shows (the dialog closes itself).
  aoMudar: () => void
  // Whether the dialog shows its own date and time fields (not after a drag on the grid).
  escolherHorario: boolean
}

// Moves a consultation to another time; a refusal for the working hours or a block may be
// overruled by sending again.
export function DialogoRemarcar({ consulta, inicio, aoFechar, aoMudar, escolherHorario }: PropsDialogoRemarcar) {
  const [data, setData] = useState(dataDe(inicio))
  const [hora, setHora] = useState(horaDe(inicio))
  // The platform's warning; once shown, the next send insists, whatever changed since.
  const [aviso, setAviso] = useState<string>()
  // "Escolha o horário." when the send was kept back for it; a field whose text cannot be read
  // is named by the check's own sentence.
  const [falta, setFalta] = useState<string>()
  const conferencia = usarConferencia()
  const novoInicio = `${data}T${hora}`

  const remarcar = usarAcao(async () => {
    try {
      await chamarApi(rota`/consultas/${consulta.id}`, { metodo: 'PATCH', corpo: { acao: 'remarcar', inicio: novoInicio, forcar: aviso !== undefined } })
    } catch (falha) {
      if (falha instanceof ErroApi && CODIGOS_DE_INSISTIR.includes(falha.codigo)) {
        setAviso(falha.message)
        return
      }
      throw falha
    }
    aoMudar()
    return true
  })

  const enviar = async () => {
    const ilegivel = conferencia.conferir()
    const sem = !ilegivel && (!data || !hora) ? 'Escolha o horário.' : undefined
    setFalta(sem)
    if (ilegivel || sem) return remarcar.limparErro()
    if (await remarcar.executar()) aoFechar()
  }
  return (
    <Dialogo
      aberto
      aoFechar={aoFechar}
      titulo="Remarcar consulta"
      rodape={
        <>
          <Botao variante="secundario" onClick={aoFechar}>
            Cancelar
          </Botao>
          <Botao ocupado={remarcar.ocupado} onClick={enviar}>
            {aviso !== undefined ? 'Remarcar mesmo assim' : 'Remarcar'}
          </Botao>
        </>
      }
    >
      <div className="flex flex-col gap-4 text-sm">
        <p className="text-tinta-700">
          <strong className="font-semibold text-tinta-900">{consulta.paciente?.nome ?? 'Consulta'}</strong>, de {dataHoraLonga(consulta.inicio)}
          {!escolherHorario && (
            <>
              {' para '}
              <strong className="font-semibold text-tinta-900">{dataHoraLonga(novoInicio)}</strong>
            </>
          )}
          .
        </p>
        {escolherHorario && (
          <Conferida de={conferencia}>
            {/* What "Remarcar" sent is where the consultation goes: nothing here changes meanwhile. */}
            <fieldset disabled={remarcar.ocupado} className="flex flex-col gap-4">
              <div className="grid grid-cols-2 gap-3">
                <CampoData rotulo="Nova data" valor={data} aoMudar={setData} />
                <CampoHora rotulo="Nova hora" valor={hora} aoMudar={setHora} />
              </div>
              <HorariosLivres profissional={consulta.profissional_id} data={data} hora={hora} aoEscolher={(h) => setHora(horaDe(h.inicio))} />
            </fieldset>
          </Conferida>
        )}
        <p className="text-tinta-500">O paciente não é avisado automaticamente por enquanto. Combine com ele.</p>
        {(conferencia.motivo ?? falta) && <Aviso tipo="erro">{conferencia.motivo ?? falta}</Aviso>}
        {aviso !== undefined && <Aviso tipo="atencao">{aviso}</Aviso>}
        {remarcar.erro && <Aviso tipo="erro">{remarcar.erro}</Aviso>}
      </div>
    </Dialogo>
  )
}
