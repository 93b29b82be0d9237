// A new block: whose agenda, the period and its kind; a preview of the consultations it hits comes
// first, and any change of the agenda or of the period asks for a new one.

import { useMemo, useRef, useState } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import {
  Aviso,
  Botao,
  CampoData,
  CampoHora,
  CampoSelecao,
  CampoTexto,
  Conferida,
  Dialogo,
  dataHoraLonga,
  hojeNoFuso,
  rotulosTipoBloqueio,
  somarDias,
  usarConferencia,
  usarProfissionais,
} from '../kit'
import { usarSessao } from '../sessao'
import { agendasDoBloqueio, CLINICA_INTEIRA } from './agendas'
import { consultasNoPeriodo, mensagemBloqueioCriado, type BloqueioCriado } from './textos'

interface ConsultaNoPeriodo {
  id: string
  inicio: string
  paciente?: string | null
  profissional: string
}

export interface PropsDialogoNovoBloqueio {
  aberto: boolean
  aoFechar: () => void
  // A block was made: the owner shows the sentence and reloads, even when the dialog was closed
  // before the answer; the dialog closes itself only while it is still open.
  aoSalvar: (mensagem: string) => void
}

const TIPOS = Object.entries(rotulosTipoBloqueio).map(([valor, texto]) => ({ valor, texto }))

const OPCOES_CONSULTAS = [
  { valor: 'manter', texto: 'Manter marcadas (eu resolvo depois)' },
  { valor: 'desmarcar', texto: 'Desmarcar todas agora' },
]

function Formulario({ aoFechar, aoSalvar }: Omit<PropsDialogoNovoBloqueio, 'aberto'>) {
  const { eu } = usarSessao()
  const { dados: profissionais } = usarProfissionais()
  const agendas = useMemo(() => agendasDoBloqueio(profissionais, eu.acesso), [profissionais, eu.acesso])
  const amanha = somarDias(hojeNoFuso(), 1)

  const [escolhida, setEscolhida] = useState<string | null>(null)
  const [deDia, setDeDia] = useState(amanha)
  const [deHora, setDeHora] = useState('00:00')
  const [ateDia, setAteDia] = useState(amanha)
  const [ateHora, setAteHora] = useState('23:59')
  const [tipo, setTipo] = useState('ferias')
  const [anotacao, setAnotacao] = useState('')
  const [consultas, setConsultas] = useState('manter')
  const [previa, setPrevia] = useState<ConsultaNoPeriodo[] | null>(null)
  const conferencia = usarConferencia()

  const agenda = escolhida ?? agendas.padrao
  // The agenda and the period decide which consultations the block hits: a change drops the
  // preview, and a preview asked before the change is dropped when it arrives.
  const periodo = useRef(0)
  const mudarPeriodo = <T,>(mudar: (v: T) => void) => (v: T) => {
    mudar(v)
    periodo.current += 1
    setPrevia(null)
  }

  const bloqueio = () => ({
    profissional_id: agenda === CLINICA_INTEIRA ? null : agenda,
    inicio: `${deDia}T${deHora}`,
    fim: `${ateDia}T${ateHora}`,
    tipo,
    motivo_interno: anotacao.trim() || null,
    consultas,
  })

  const verPrevia = usarAcao(async () => {
    const pedido = periodo.current
    const resposta = await chamarApi<ConsultaNoPeriodo[]>('/bloqueios/previa', { metodo: 'POST', corpo: bloqueio() })
    if (pedido === periodo.current) setPrevia(Array.isArray(resposta) ? resposta : [])
  })
  const bloquear = usarAcao(async () => {
    const criado = await chamarApi<BloqueioCriado>('/bloqueios', { metodo: 'POST', corpo: bloqueio() })
    aoSalvar(mensagemBloqueioCriado(criado))
    return true
  })
  const bloquearEFechar = async () => {
    if (await bloquear.executar()) aoFechar()
  }
  const erro = conferencia.motivo ?? verPrevia.erro ?? bloquear.erro

  return (
    <form
      id="novo-bloqueio"
      className="flex flex-col gap-3"
      onSubmit={(e) => {
        e.preventDefault()
        const motivo = conferencia.conferir()
        if (motivo) return
        if (previa) void bloquearEFechar()
        else void verPrevia.executar()
      }}
    >
      {agendas.opcoes.length >= 2 && (
        <CampoSelecao rotulo="Agenda" value={agenda ?? ''} onChange={(e) => mudarPeriodo(setEscolhida)(e.target.value)} opcoes={agendas.opcoes} />
      )}
      <Conferida de={conferencia}>
        <div className="grid grid-cols-2 gap-3">
          <CampoData rotulo="De (dia)" valor={deDia} aoMudar={mudarPeriodo(setDeDia)} />
          <CampoHora rotulo="Hora" nome="De (hora)" valor={deHora} aoMudar={mudarPeriodo(setDeHora)} />
          <CampoData rotulo="Até (dia)" valor={ateDia} aoMudar={mudarPeriodo(setAteDia)} />
          <CampoHora rotulo="Hora" nome="Até (hora)" valor={ateHora} aoMudar={mudarPeriodo(setAteHora)} />
        </div>
      </Conferida>
      <CampoSelecao rotulo="Tipo" value={tipo} onChange={(e) => setTipo(e.target.value)} opcoes={TIPOS} />
      <CampoTexto
        rotulo="Anotação interna"
        ajuda="Só a equipe vê. O paciente não."
        maxLength={200}
        value={anotacao}
        onChange={(e) => setAnotacao(e.target.value)}
      />
      {previa && previa.length === 0 && <Aviso>Nenhuma consulta marcada nesse período.</Aviso>}
      {previa && previa.length > 0 && (
        <Aviso tipo="atencao">
          <p className="font-medium">{consultasNoPeriodo(previa.length)}</p>
          <ul className="mt-1 list-disc pl-5">
            {previa.map((c) => (
              <li key={c.id}>
                {dataHoraLonga(c.inicio)} · {c.paciente || 'ocupado'} · {c.profissional}
              </li>
            ))}
          </ul>
        </Aviso>
      )}
      {previa && previa.length > 0 && (
        <CampoSelecao rotulo="O que fazer com elas" value={consultas} onChange={(e) => setConsultas(e.target.value)} opcoes={OPCOES_CONSULTAS} />
      )}
      {erro && <Aviso tipo="erro">{erro}</Aviso>}
      <div className="flex justify-end">
        {previa ? (
          <Botao type="submit" ocupado={bloquear.ocupado}>
            Bloquear
          </Botao>
        ) : (
          <Botao type="submit" disabled={!agenda} ocupado={verPrevia.ocupado}>
            Continuar
          </Botao>
        )}
      </div>
    </form>
  )
}

export function DialogoNovoBloqueio({ aberto, aoFechar, aoSalvar }: PropsDialogoNovoBloqueio) {
  return (
    <Dialogo aberto={aberto} aoFechar={aoFechar} titulo="Novo bloqueio" largo>
      <Formulario aoFechar={aoFechar} aoSalvar={aoSalvar} />
    </Dialogo>
  )
}
