// The weekly working hours of a professional and the default session length: what the assistant
// may book without someone of the team.

import { useMemo, useState } from 'react'
import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarEdicao } from '../api/edicao'
import { usarAcao, usarDados } from '../api/ganchos'
import {
  Aviso,
  Botao,
  CabecalhoTela,
  Carregando,
  CampoInteiro,
  CampoSelecao,
  Conferida,
  ErroCarregar,
  EntradaHora,
  Secao,
  SeletorProfissional,
  candidatos,
  diasDaSemana,
  usarConferencia,
  usarProfissionais,
} from '../kit'
import { comNovoPeriodo, copiarParaSemana, DIAS_UTEIS, ORDEM_DOS_DIAS, type Modalidade, type Periodo } from './horarios'

interface Expediente {
  blocos: Periodo[]
  profissional?: { duracao_padrao_min?: number | null }
}

interface Edicao {
  duracao: number | null
  blocos: Periodo[]
}

const OPCOES_MODALIDADE = [
  { valor: 'presencial', texto: 'Presencial' },
  { valor: 'online', texto: 'On-line' },
]

function LinhaDoDia({ dia, blocos, mudar }: { dia: number; blocos: Periodo[]; mudar: (blocos: Periodo[]) => void }) {
  const trocar = (alvo: Periodo, parte: Partial<Periodo>) => mudar(blocos.map((p) => (p === alvo ? { ...p, ...parte } : p)))
  const doDia = blocos.filter((p) => p.dia_semana === dia)
  const nomeDoDia = diasDaSemana[dia].toLowerCase()
  return (
    <li className="flex flex-col gap-2 py-3 sm:flex-row sm:items-start">
      <p className="w-24 shrink-0 pt-1.5 text-sm font-medium text-tinta-800">{diasDaSemana[dia]}</p>
      <div className="flex min-w-0 flex-1 flex-col gap-2">
        {doDia.length === 0 && <p className="pt-1.5 text-sm text-tinta-500">Não atende</p>}
        {doDia.map((p, i) => (
          <div key={i} className="flex flex-wrap items-center gap-2">
            <EntradaHora aria-label="Início" nome={`Início (${nomeDoDia})`} className="w-20" valor={p.hora_inicio} aoMudar={(v) => trocar(p, { hora_inicio: v })} />
            <span className="text-sm text-tinta-500">até</span>
            <EntradaHora aria-label="Fim" nome={`Fim (${nomeDoDia})`} className="w-20" valor={p.hora_fim} aoMudar={(v) => trocar(p, { hora_fim: v })} />
            <select
              aria-label="Modalidade"
              className="campo w-auto"
              value={p.modalidade}
              onChange={(e) => trocar(p, { modalidade: e.target.value as Modalidade })}
            >
              {OPCOES_MODALIDADE.map((o) => (
                <option key={o.valor} value={o.valor}>
                  {o.texto}
                </option>
              ))}
            </select>
            <Botao variante="fantasma" pequeno aria-label="Remover horário" onClick={() => mudar(blocos.filter((b) => b !== p))}>
              ✕
            </Botao>
          </div>
        ))}
      </div>
      <Botao variante="secundario" pequeno className="self-start" onClick={() => mudar(comNovoPeriodo(blocos, dia))}>
        + horário
      </Botao>
    </li>
  )
}

function EditorExpediente({ profissional }: { profissional: string }) {
  const caminho = rota`/profissionais/${profissional}/expediente`
  const { dados, erro, carregando, recarregar } = usarDados<Expediente>(caminho)
  const carregado = useMemo<Edicao | undefined>(
    () => dados && { duracao: dados.profissional?.duracao_padrao_min ?? 50, blocos: dados.blocos ?? [] },
    [dados],
  )
  const conferencia = usarConferencia()
  const { atual, mudou, salvo, editar: mudarEdicao, descartar, salvou } = usarEdicao(carregado, conferencia.digitando)
  const [origemDaCopia, setOrigemDaCopia] = useState('1')
  const salvar = usarAcao(async (enviada: Edicao) => {
    // The length goes as typed, an empty field as 0.
    await chamarApi(caminho, { metodo: 'PUT', corpo: { duracao_padrao_min: enviada.duracao ?? 0, blocos: enviada.blocos } })
    salvou(() => enviada)
    await recarregar()
  })

  if (!atual) return erro ? <ErroCarregar erro={erro} tentar={() => void recarregar()} /> : <Carregando />

  const editar = (parte: Partial<Edicao>) => mudarEdicao((antes) => ({ ...antes, ...parte }))

  const enviar = () => {
    const motivo = conferencia.conferir()
    if (!motivo) void salvar.executar(atual)
  }

  return (
    <div className="flex flex-col gap-4">
      {erro && <ErroCarregar erro={erro} tentar={() => void recarregar()} />}
      <Secao>
        <Conferida de={conferencia}>
          {/* Its arrows step within the usual lengths; what is typed is not checked against them. */}
          <CampoInteiro
            className="max-w-xs"
            rotulo="Duração padrão da sessão (minutos)"
            setas={{ de: 10, ate: 240, passo: 5 }}
            valor={atual.duracao}
            aoMudar={(duracao) => editar({ duracao })}
          />
        </Conferida>
      </Secao>
      <Secao
        titulo="Horários da semana"
        acoes={
          <div className="flex flex-wrap items-end gap-2">
            <CampoSelecao
              rotulo="Copiar para seg-sex"
              value={origemDaCopia}
              onChange={(e) => setOrigemDaCopia(e.target.value)}
              opcoes={DIAS_UTEIS.map((d) => ({ valor: String(d), texto: `os de ${diasDaSemana[d].toLowerCase()}` }))}
            />
            <Botao variante="secundario" onClick={() => editar({ blocos: copiarParaSemana(atual.blocos, Number(origemDaCopia)) })}>
              Copiar
            </Botao>
          </div>
        }
      >
        <Conferida de={conferencia}>
          <ul className="divide-y divide-tinta-100">
            {ORDEM_DOS_DIAS.map((dia) => (
              <LinhaDoDia key={dia} dia={dia} blocos={atual.blocos} mudar={(blocos) => editar({ blocos })} />
            ))}
          </ul>
        </Conferida>
      </Secao>
      {conferencia.motivo && <Aviso tipo="erro">{conferencia.motivo}</Aviso>}
      {salvar.erro && <Aviso tipo="erro">{salvar.erro}</Aviso>}
      {salvo && <Aviso tipo="sucesso">Expediente salvo.</Aviso>}
      <div className="flex justify-end gap-2">
        {mudou && (
          <Botao variante="secundario" onClick={descartar}>
            Desfazer
          </Botao>
        )}
        <Botao disabled={!mudou || carregando} ocupado={salvar.ocupado} onClick={enviar}>
          Salvar expediente
        </Botao>
      </div>
    </div>
  )
}

export function TelaExpediente() {
  const [profissional, setProfissional] = useState<string | null>(null)
  const { dados: profissionais } = usarProfissionais()
  const semPermissao = profissionais !== undefined && candidatos(profissionais, 3).length === 0

  return (
    <>
      <CabecalhoTela
        titulo="Expediente"
        descricao="Os horários em que o assistente pode marcar consultas. Fora deles, só alguém da equipe marca."
      />
      {semPermissao ? (
        <Aviso tipo="atencao">Você não tem permissão para mudar o expediente de ninguém.</Aviso>
      ) : (
        <div className="flex flex-col gap-4">
          <div className="max-w-xs">
            <SeletorProfissional valor={profissional} aoMudar={setProfissional} nivelMinimo={3} />
          </div>
          {profissional && <EditorExpediente key={profissional} profissional={profissional} />}
        </div>
      )}
    </>
  )
}
