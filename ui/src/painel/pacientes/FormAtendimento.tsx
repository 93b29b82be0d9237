import { useId, useState } from 'react'
import {
  CampoData,
  CampoHora,
  CampoSelecao,
  CampoValor,
  diasDaSemana,
  hojeNoFuso,
  rotulosLinkOnline,
  rotulosPoliticaRemarcacao,
  type Opcao,
} from '../kit'
import type { Cobranca, MensagemAutomatica, Termos } from './tipos'

export const MENSAGENS_AUTOMATICAS: [MensagemAutomatica, string][] = [
  ['confirmacao_agendamento', 'Confirmação quando a consulta é marcada'],
  ['lembrete_consulta', 'Lembrete antes da consulta'],
  ['link_online', 'Envio do link da sessão on-line'],
  ['aviso_bloqueio', 'Aviso quando a agenda for bloqueada'],
  ['oferta_encaixe', 'Oferta de horário que vagou'],
]

// A select's value for null is "".
const opcoes = (nulo: string, tabela: Record<string, string>): Opcao[] => [
  { valor: '', texto: nulo },
  ...Object.entries(tabela).map(([valor, texto]) => ({ valor, texto })),
]
const ouNulo = (texto: string) => (texto === '' ? null : texto)

const TRES_ESTADOS: Record<string, boolean | null> = { '': null, sim: true, nao: false }
const deTresEstados = (valor: boolean | null | undefined) => (valor === true ? 'sim' : valor === false ? 'nao' : '')

// Choosing a frequency fills what is unset; "Não tem" clears the whole fixed session.
export function mudarFrequencia(termos: Termos, frequencia: Termos['recorrente_frequencia'], hoje = hojeNoFuso()): Partial<Termos> {
  if (frequencia === null) {
    return { recorrente_frequencia: null, recorrente_dia_semana: null, recorrente_hora: null, recorrente_desde: null }
  }
  return {
    recorrente_frequencia: frequencia,
    recorrente_dia_semana: termos.recorrente_dia_semana ?? 1,
    recorrente_hora: termos.recorrente_hora ?? '14:00',
    recorrente_desde: termos.recorrente_desde ?? hoje,
  }
}

// The charge mode keeps the monthly value and the missed-session rule; its first choice is a
// null mode, never a null charge.
export function mudarModoCobranca(termos: Termos, modo: Cobranca['modo']): Partial<Termos> {
  return { cobranca: { modo, valor_mensal: termos.cobranca?.valor_mensal ?? null, cobra_falta: termos.cobranca?.cobra_falta ?? null } }
}

export interface PropsFormAtendimento {
  termos: Termos
  aoMudar: (mudanca: Partial<Termos>) => void
}

export function FormAtendimento({ termos, aoMudar }: PropsFormAtendimento) {
  const id = useId()
  const freq = termos.recorrente_frequencia
  // A fixed session stored without a weekday shows an empty "Dia", as it will be saved, not a
  // Monday that would never be sent.
  const diaSemana = termos.recorrente_dia_semana ?? null
  const cobranca: Cobranca = termos.cobranca ?? { modo: null, valor_mensal: null, cobra_falta: null }
  // Open when something there is set already; afterwards the user opens and closes it.
  const [avisosAbertos] = useState(termos.cobranca !== null || termos.destino_cobranca !== null || termos.destino_lembrete !== null)
  return (
    <div className="grid gap-3">
      <div className="grid gap-3 sm:grid-cols-3">
        <CampoSelecao
          rotulo="Situação"
          value={termos.status}
          onChange={(e) => aoMudar({ status: e.target.value as Termos['status'] })}
          opcoes={[
            { valor: 'ativo', texto: 'Em atendimento' },
            { valor: 'encerrado', texto: 'Encerrado' },
          ]}
        />
        <CampoValor rotulo="Valor da sessão (R$)" valor={termos.valor_sessao} aoMudar={(valor_sessao) => aoMudar({ valor_sessao })} />
        <CampoSelecao
          rotulo="Modalidade preferida"
          value={termos.modalidade_preferida ?? ''}
          onChange={(e) => aoMudar({ modalidade_preferida: ouNulo(e.target.value) as Termos['modalidade_preferida'] })}
          opcoes={[
            { valor: '', texto: 'Sem preferência' },
            { valor: 'presencial', texto: 'Presencial' },
            { valor: 'online', texto: 'On-line' },
          ]}
        />
      </div>

      <div className="grid gap-3 rounded-lg border border-tinta-200 p-3">
        <CampoSelecao
          rotulo="Sessão fixa"
          value={freq ?? ''}
          onChange={(e) => aoMudar(mudarFrequencia(termos, ouNulo(e.target.value) as Termos['recorrente_frequencia']))}
          opcoes={[
            { valor: '', texto: 'Não tem' },
            { valor: 'semanal', texto: 'Toda semana' },
            { valor: 'quinzenal', texto: 'A cada 15 dias' },
            { valor: 'mensal', texto: 'Uma vez por mês' },
          ]}
        />
        {freq && (
          <>
            <div className="grid gap-3 sm:grid-cols-3">
              <CampoSelecao
                rotulo="Dia"
                value={diaSemana === null ? '' : String(diaSemana)}
                onChange={(e) => aoMudar({ recorrente_dia_semana: e.target.value === '' ? null : Number(e.target.value) })}
                opcoes={[...(diaSemana === null ? [{ valor: '', texto: '' }] : []), ...diasDaSemana.map((texto, i) => ({ valor: String(i), texto }))]}
              />
              <CampoHora rotulo="Hora" valor={termos.recorrente_hora ?? ''} aoMudar={(h) => aoMudar({ recorrente_hora: ouNulo(h) })} />
              <CampoData
                rotulo="A partir de"
                valor={termos.recorrente_desde ?? ''}
                aoMudar={(d) => aoMudar({ recorrente_desde: ouNulo(d) })}
                ajuda={
                  freq === 'mensal'
                    ? 'A primeira sessão define a semana do mês (ex.: 2ª terça).'
                    : freq === 'quinzenal'
                      ? 'A primeira sessão define a quinzena.'
                      : undefined
                }
              />
            </div>
            <p className="text-xs text-tinta-500">
              As sessões entram sozinhas na agenda até 8 semanas à frente. Férias e feriados cadastrados em Bloqueios são pulados, e sessão
              desmarcada não volta. Se mudar o dia ou a hora, as próximas que ainda não foram confirmadas mudam junto.
            </p>
          </>
        )}
      </div>

      <div className="grid gap-3 sm:grid-cols-2">
        <CampoSelecao
          rotulo="Remarcação"
          value={termos.politica_remarcacao ?? ''}
          onChange={(e) => aoMudar({ politica_remarcacao: ouNulo(e.target.value) })}
          opcoes={opcoes('Seguir minha regra padrão', rotulosPoliticaRemarcacao)}
        />
        <CampoSelecao
          rotulo="Link da sessão on-line"
          value={termos.modo_link_online ?? ''}
          onChange={(e) => aoMudar({ modo_link_online: ouNulo(e.target.value) })}
          opcoes={opcoes('Seguir minha regra padrão', rotulosLinkOnline)}
        />
      </div>

      <label className="flex items-center gap-2 text-sm text-tinta-800">
        <input type="checkbox" checked={termos.somente_presencial} onChange={(e) => aoMudar({ somente_presencial: e.target.checked })} />
        Só atende presencialmente (o assistente não oferece on-line)
      </label>

      <details open={avisosAbertos} className="rounded-lg border border-tinta-200 p-3">
        <summary className="cursor-pointer text-sm font-semibold text-tinta-800">Cobrança e quem recebe os avisos</summary>
        <div className="mt-3 grid gap-3">
          <p className="text-sm text-tinta-500">
            Automático: o responsável financeiro (se houver) recebe a cobrança; menor de idade, o responsável legal; senão, o próprio paciente.
          </p>
          <div className="grid gap-3 sm:grid-cols-2">
            <CampoSelecao
              rotulo="Lembretes de consulta vão para"
              value={termos.destino_lembrete ?? ''}
              onChange={(e) => aoMudar({ destino_lembrete: ouNulo(e.target.value) as Termos['destino_lembrete'] })}
              opcoes={opcoes('Automático', { paciente: 'O paciente', responsavel: 'O responsável legal', ninguem: 'Ninguém' })}
            />
            <CampoSelecao
              rotulo="Lembretes de pagamento vão para"
              value={termos.destino_cobranca ?? ''}
              onChange={(e) => aoMudar({ destino_cobranca: ouNulo(e.target.value) as Termos['destino_cobranca'] })}
              opcoes={opcoes('Automático', {
                paciente: 'O paciente',
                responsavel: 'O responsável legal',
                financeiro: 'Quem paga (responsável financeiro)',
                ninguem: 'Ninguém',
              })}
            />
            <CampoSelecao
              rotulo="Cobrança deste paciente"
              value={cobranca.modo ?? ''}
              onChange={(e) => aoMudar(mudarModoCobranca(termos, ouNulo(e.target.value) as Cobranca['modo']))}
              opcoes={opcoes('Seguir o padrão do profissional', {
                por_sessao: 'Por sessão realizada',
                mensal: 'Mensalidade',
                isento: 'Não cobrar (atendimento sem custo)',
              })}
            />
            {cobranca.modo === 'mensal' ? (
              <CampoValor
                rotulo="Mensalidade (R$)"
                required
                valor={cobranca.valor_mensal}
                aoMudar={(valor_mensal) => aoMudar({ cobranca: { ...cobranca, valor_mensal } })}
              />
            ) : (
              <CampoSelecao
                rotulo="Falta sem aviso"
                value={deTresEstados(cobranca.cobra_falta)}
                onChange={(e) => aoMudar({ cobranca: { ...cobranca, cobra_falta: TRES_ESTADOS[e.target.value] } })}
                opcoes={[
                  { valor: '', texto: 'Seguir o padrão do profissional' },
                  { valor: 'sim', texto: 'Cobrar' },
                  { valor: 'nao', texto: 'Não cobrar' },
                ]}
              />
            )}
          </div>
        </div>
      </details>

      <details className="rounded-lg border border-tinta-200 p-3">
        <summary className="cursor-pointer text-sm font-semibold text-tinta-800">Mensagens automáticas para este paciente</summary>
        <div className="mt-3 grid gap-3">
          <p className="text-sm text-tinta-500">
            Por padrão vale o que o profissional escolheu em Mensagens. Aqui dá para abrir uma exceção só para este paciente.
          </p>
          {MENSAGENS_AUTOMATICAS.map(([tipo, rotulo]) => (
            <CampoSelecao
              key={tipo}
              id={`${id}-${tipo}`}
              rotulo={rotulo}
              value={deTresEstados(termos.contatos?.[tipo])}
              onChange={(e) => aoMudar({ contatos: { ...termos.contatos, [tipo]: TRES_ESTADOS[e.target.value] } })}
              opcoes={[
                { valor: '', texto: 'Padrão do profissional' },
                { valor: 'sim', texto: 'Enviar' },
                { valor: 'nao', texto: 'Não enviar' },
              ]}
            />
          ))}
        </div>
      </details>
    </div>
  )
}
