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
  usarFormulario,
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

interface Campos {
  // The agenda the user chose, or null for the one offered first.
  escolhida: string | null
  deDia: string
  deHora: string
  ateDia: string
  ateHora: string
  tipo: string
  anotacao: string
  consultas: string
}

const inicio = (): Campos => {
  const amanha = somarDias(hojeNoFuso(), 1)
  return { escolhida: null, deDia: amanha, deHora: '00:00', ateDia: amanha, ateHora: '23:59', tipo: 'ferias', anotacao: '', consultas: 'manter' }
}

function Formulario({ aoFechar, aoSalvar }: Omit<PropsDialogoNovoBloqueio, 'aberto'>) {
  const { eu } = usarSessao()
  const { dados: profissionais } = usarProfissionais()
  const agendas = useMemo(() => agendasDoBloqueio(profissionais, eu.acesso), [profissionais, eu.acesso])
  const conferencia = usarConferencia()
  const form = usarFormulario(inicio, conferencia)
  const { deDia, deHora, ateDia, ateHora, tipo, anotacao, consultas } = form.campos
  const [previa, setPrevia] = useState<ConsultaNoPeriodo[] | null>(null)
  // The block made while the dialog stayed open with what was typed after it left.
  const [criado, setCriado] = useState<string | null>(null)

  const agendaDe = (c: Campos) => c.escolhida ?? agendas.padrao
  const agenda = agendaDe(form.campos)
  // The agenda and the period decide which consultations the block hits: a change drops the
  // preview, and a preview asked before the change is dropped when it arrives.
  const periodo = useRef(0)
  const mudarPeriodo = (parte: Partial<Campos>) => {
    form.mudar(parte)
    periodo.current += 1
    setPrevia(null)
  }

  const bloqueio = (c: Campos) => ({
    profissional_id: agendaDe(c) === CLINICA_INTEIRA ? null : agendaDe(c),
    inicio: `${c.deDia}T${c.deHora}`,
    fim: `${c.ateDia}T${c.ateHora}`,
    tipo: c.tipo,
    motivo_interno: c.anotacao.trim() || null,
    consultas: c.consultas,
  })

  const verPrevia = usarAcao(async (c: Campos) => {
    const pedido = periodo.current
    const resposta = await chamarApi<ConsultaNoPeriodo[]>('/bloqueios/previa', { metodo: 'POST', corpo: bloqueio(c) })
    if (pedido === periodo.current) setPrevia(Array.isArray(resposta) ? resposta : [])
  })
  const bloquear = usarAcao(async (c: Campos) => {
    const mensagem = mensagemBloqueioCriado(await chamarApi<BloqueioCriado>('/bloqueios', { metodo: 'POST', corpo: bloqueio(c) }))
    aoSalvar(mensagem)
    return mensagem
  })
  const enviarBloqueio = async () => {
    const enviados = form.campos
    const mensagem = await bloquear.executar(enviados)
    if (mensagem === undefined) return
    // What was typed while the block was being made is another block still to make: it keeps
    // the dialog open, and needs its own preview.
    if (form.enviados(enviados, inicio()) === null) return aoFechar()
    periodo.current += 1
    setPrevia(null)
    setCriado(mensagem)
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
        setCriado(null)
        if (previa) void enviarBloqueio()
        else void verPrevia.executar(form.campos)
      }}
    >
      {criado && <Aviso tipo="sucesso">{criado}</Aviso>}
      {agendas.opcoes.length >= 2 && (
        <CampoSelecao rotulo="Agenda" value={agenda ?? ''} onChange={(e) => mudarPeriodo({ escolhida: e.target.value })} opcoes={agendas.opcoes} />
      )}
      <Conferida de={conferencia}>
        <div className="grid grid-cols-2 gap-3">
          <CampoData rotulo="De (dia)" valor={deDia} aoMudar={(v) => mudarPeriodo({ deDia: v })} />
          <CampoHora rotulo="Hora" nome="De (hora)" valor={deHora} aoMudar={(v) => mudarPeriodo({ deHora: v })} />
          <CampoData rotulo="Até (dia)" valor={ateDia} aoMudar={(v) => mudarPeriodo({ ateDia: v })} />
          <CampoHora rotulo="Hora" nome="Até (hora)" valor={ateHora} aoMudar={(v) => mudarPeriodo({ ateHora: v })} />
        </div>
      </Conferida>
      <CampoSelecao rotulo="Tipo" value={tipo} onChange={(e) => form.mudar({ tipo: e.target.value })} opcoes={TIPOS} />
      <CampoTexto
        rotulo="Anotação interna"
        ajuda="Só a equipe vê. O paciente não."
        maxLength={200}
        value={anotacao}
        onChange={(e) => form.mudar({ anotacao: e.target.value })}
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
        <CampoSelecao rotulo="O que fazer com elas" value={consultas} onChange={(e) => form.mudar({ consultas: e.target.value })} opcoes={OPCOES_CONSULTAS} />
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
