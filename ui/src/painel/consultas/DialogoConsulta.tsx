import { useState, type ReactNode } from 'react'
import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, coresStatusConsulta, dataHoraLonga, Dialogo, Etiqueta, horaDe, rotulosModalidade, rotulosStatusConsulta, type Profissional } from '../kit'
import { DialogoRemarcar } from './DialogoRemarcar'
import type { Consulta } from './tipos'

export interface PropsDialogoConsulta {
  consulta: Consulta
  profissional: Profissional | undefined
  aoFechar: () => void
  // The consultation changed: the owner reloads what it shows (the dialog closes itself).
  aoMudar: () => void
  aoAbrirPaciente: (id: string) => void
}

const ORIGENS: Record<string, string> = {
  whatsapp: 'Assistente do WhatsApp',
  painel: 'Painel',
  recorrencia: 'Sessão fixa (entrou sozinha na agenda)',
  migracao: 'Agenda antiga',
}

const MARCADA = ['agendada', 'confirmada']
const ENCERRADA = ['falta', 'realizada']

function Detalhe({ rotulo, children }: { rotulo: string; children: ReactNode }) {
  return (
    <div className="flex gap-3">
      <dt className="w-24 shrink-0 text-tinta-500">{rotulo}</dt>
      <dd className="text-tinta-900">{children}</dd>
    </div>
  )
}

// One consultation: its details, and the changes of status that the access may make.
export function DialogoConsulta({ consulta, profissional, aoFechar, aoMudar, aoAbrirPaciente }: PropsDialogoConsulta) {
  const [remarcando, setRemarcando] = useState(false)
  const [pedido, setPedido] = useState<string>()
  const mudar = usarAcao(async (status: string) => {
    setPedido(status)
    await chamarApi(rota`/consultas/${consulta.id}`, { metodo: 'PATCH', corpo: { acao: 'status', status } })
    aoMudar()
    return true
  })
  const mudarPara = async (status: string) => {
    if (await mudar.executar(status)) aoFechar()
  }

  if (remarcando) {
    return <DialogoRemarcar consulta={consulta} inicio={consulta.inicio} aoFechar={aoFechar} aoMudar={aoMudar} escolherHorario />
  }

  const botao = (status: string, texto: string, variante: 'secundario' | 'perigo' = 'secundario') => (
    <Botao key={status} pequeno variante={variante} ocupado={mudar.ocupado && pedido === status} disabled={mudar.ocupado} onClick={() => void mudarPara(status)}>
      {texto}
    </Botao>
  )
  const marcada = MARCADA.includes(consulta.status)

  return (
    <Dialogo aberto aoFechar={aoFechar} titulo={consulta.paciente?.nome ?? 'Horário ocupado'}>
      <div className="flex flex-col gap-4 text-sm">
        <dl className="flex flex-col gap-1.5">
          <Detalhe rotulo="Quando">
            {dataHoraLonga(consulta.inicio)} até {horaDe(consulta.fim)}
          </Detalhe>
          <Detalhe rotulo="Profissional">{profissional?.nome_exibicao ?? ''}</Detalhe>
          <Detalhe rotulo="Modalidade">{rotulosModalidade[consulta.modalidade] ?? consulta.modalidade}</Detalhe>
          <Detalhe rotulo="Situação">
            <Etiqueta cor={coresStatusConsulta[consulta.status] ?? 'cinza'}>{rotulosStatusConsulta[consulta.status] ?? consulta.status}</Etiqueta>
          </Detalhe>
          <Detalhe rotulo="Origem">{ORIGENS[consulta.origem] ?? consulta.origem}</Detalhe>
        </dl>
        {consulta.pedido_aberto && <Aviso tipo="atencao">O paciente pediu para remarcar. Veja em Pedidos e alertas.</Aviso>}
        {!consulta.paciente && <Aviso>Você vê só que o horário está ocupado.</Aviso>}
        {consulta.pode_editar && (marcada || ENCERRADA.includes(consulta.status)) && (
          <div className="flex flex-col gap-2">
            <div className="flex flex-wrap gap-2">
              {consulta.status === 'agendada' && botao('confirmada', 'Confirmar')}
              {marcada && (
                <>
                  {botao('realizada', 'Realizada')}
                  {botao('falta', 'Faltou')}
                  <Botao pequeno variante="secundario" disabled={mudar.ocupado} onClick={() => setRemarcando(true)}>
                    Remarcar
                  </Botao>
                  {botao('cancelada_profissional', 'Desmarcar', 'perigo')}
                </>
              )}
              {ENCERRADA.includes(consulta.status) && botao('agendada', 'Desfazer')}
            </div>
            {marcada && <p className="text-xs text-tinta-500">Se desmarcar, o paciente não é avisado automaticamente por enquanto.</p>}
          </div>
        )}
        {mudar.erro && <Aviso tipo="erro">{mudar.erro}</Aviso>}
        {consulta.paciente && (
          <button type="button" className="self-start text-sm font-medium text-marca-700 hover:underline" onClick={() => aoAbrirPaciente(consulta.paciente!.id)}>
            Ver ficha do paciente →
          </button>
        )}
      </div>
    </Dialogo>
  )
}
