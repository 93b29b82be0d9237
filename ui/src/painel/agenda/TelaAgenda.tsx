import { useEffect, useMemo, useState } from 'react'
import { comConsulta, rota } from '../api/caminhos'
import { usarDados } from '../api/ganchos'
import {
  Abas,
  Aviso,
  Botao,
  CabecalhoTela,
  Carregando,
  corDoProfissional,
  dataCurta,
  diaEMes,
  ErroCarregar,
  hojeNoFuso,
  inicioDaSemana,
  somarDias,
  usarProfissionais,
} from '../kit'
import { DialogoConsulta } from '../consultas/DialogoConsulta'
import { DialogoNovaConsulta } from '../consultas/DialogoNovaConsulta'
import { DialogoRemarcar } from '../consultas/DialogoRemarcar'
import type { Consulta } from '../consultas/tipos'
import { usarNavegacao } from '../navegacao'
import { usarSessao } from '../sessao'
import { GradeAgenda, type Coluna } from './GradeAgenda'
import { diasDaSemanaMostrados, fusoDaAgenda, type DadosAgenda } from './geometria'
import { ListaAgenda } from './ListaAgenda'

type Visao = 'dia' | 'semana' | 'lista'

type DialogoAberto =
  | { tipo: 'nova'; profissional_id?: string; inicio?: string }
  | { tipo: 'consulta'; consulta: Consulta }
  | { tipo: 'remarcar'; consulta: Consulta; inicio: string }

const LARGURA_ESTREITA = 768

// The first and last day the view shows around the reference date.
export function periodoDaVisao(visao: Visao, referencia: string): [string, string] {
  if (visao === 'dia') return [referencia, referencia]
  const segunda = inicioDaSemana(referencia)
  return [segunda, somarDias(segunda, 6)]
}

// The clinic's home screen: the chosen professionals' day or week as a time grid or a list.
export function TelaAgenda() {
  const { eu } = usarSessao()
  const { ir } = usarNavegacao()
  const profissionais = usarProfissionais()
  const oferecidos = useMemo(() => (profissionais.dados ?? []).filter((p) => p.nivel >= 1), [profissionais.dados])
  const marcaveis = useMemo(() => oferecidos.filter((p) => p.nivel === 3), [oferecidos])
  const [visao, setVisao] = useState<Visao>(() => (window.innerWidth < LARGURA_ESTREITA ? 'lista' : 'semana'))
  const [referencia, setReferencia] = useState(() => hojeNoFuso())
  const [escolhidos, setEscolhidos] = useState<string[] | null>(null)
  const [dialogo, setDialogo] = useState<DialogoAberto | null>(null)

  useEffect(() => {
    if (escolhidos !== null || profissionais.dados === undefined) return
    const proprio = oferecidos.find((p) => p.id === eu.acesso.profissional_id)
    setEscolhidos(proprio ? [proprio.id] : oferecidos.map((p) => p.id))
  }, [escolhidos, profissionais.dados, oferecidos, eu.acesso.profissional_id])

  const ids = escolhidos ?? []
  const [primeiroDia, ultimoDia] = periodoDaVisao(visao, referencia)
  const agenda = usarDados<DadosAgenda>(
    ids.length > 0 ? comConsulta('/agenda', { de: primeiroDia, ate: ultimoDia, profissionais: ids.join(',') }) : null,
  )
  const dados = agenda.dados

  const alternar = (id: string) => setEscolhidos(ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id])
  const mover = (sentido: number) => setReferencia(somarDias(referencia, sentido * (visao === 'dia' ? 1 : 7)))
  const fechar = () => setDialogo(null)
  // A dialog's change reloads the period shown now; the dialog closes itself while it is open.
  const mudou = () => void agenda.recarregar()
  const rotulo = visao === 'dia' ? dataCurta(referencia) : `${diaEMes(primeiroDia)} a ${diaEMes(ultimoDia)}`

  const colunas: Coluna[] =
    visao === 'dia'
      ? ids.map((id) => ({ chave: id, data: referencia, profissional_id: id, titulo: oferecidos.find((p) => p.id === id)?.nome_exibicao ?? '' }))
      : diasDaSemanaMostrados(primeiroDia, ids, dados).map((data) => ({
          chave: data,
          data,
          profissional_id: ids.length === 1 ? ids[0] : null,
          titulo: dataCurta(data),
        }))

  const corpo = () => {
    if (profissionais.carregando && !profissionais.dados) return <Carregando />
    if (profissionais.erro && !profissionais.dados) return <ErroCarregar erro={profissionais.erro} tentar={() => void profissionais.recarregar()} />
    if (oferecidos.length === 0) return <Aviso>Você ainda não tem acesso à agenda de nenhum profissional. Peça ao responsável da clínica.</Aviso>
    if (ids.length === 0) return <Aviso>Escolha pelo menos um profissional.</Aviso>
    if (agenda.erro) return <ErroCarregar erro={agenda.erro} tentar={() => void agenda.recarregar()} />
    if (!dados) return <Carregando />
    if (visao === 'lista') {
      return <ListaAgenda dados={dados} primeiroDia={primeiroDia} ultimoDia={ultimoDia} profissionais={oferecidos} aoAbrir={(consulta) => setDialogo({ tipo: 'consulta', consulta })} />
    }
    return (
      <GradeAgenda
        dados={dados}
        colunas={colunas}
        escolhidos={ids}
        profissionais={oferecidos}
        aoAbrir={(consulta) => setDialogo({ tipo: 'consulta', consulta })}
        aoClicarVazio={(profissional_id, inicio) => setDialogo({ tipo: 'nova', profissional_id, inicio })}
        aoSoltar={(consulta, inicio) => setDialogo({ tipo: 'remarcar', consulta, inicio })}
      />
    )
  }

  return (
    <>
      <CabecalhoTela
        titulo="Agenda"
        acoes={
          marcaveis.length > 0 && (
            <Botao onClick={() => setDialogo({ tipo: 'nova', profissional_id: ids.length === 1 ? ids[0] : undefined })}>+ Nova consulta</Botao>
          )
        }
      />
      {oferecidos.length > 1 && (
        <div className="mb-4 flex flex-wrap gap-2">
          {oferecidos.map((p) => {
            const escolhido = ids.includes(p.id)
            return (
              <button
                key={p.id}
                type="button"
                aria-pressed={escolhido}
                onClick={() => alternar(p.id)}
                className={`inline-flex items-center gap-1.5 rounded-full border px-3 py-1 text-sm ${escolhido ? 'border-tinta-300 bg-white text-tinta-900' : 'border-dashed border-tinta-300 bg-tinta-50 text-tinta-400'}`}
              >
                <span aria-hidden="true" className={`size-2.5 rounded-full ${escolhido ? corDoProfissional(oferecidos, p.id).ponto : 'bg-tinta-300'}`} />
                {p.nome_exibicao}
                {p.nivel === 1 && <span className="text-tinta-500">(livre/ocupado)</span>}
              </button>
            )
          })}
        </div>
      )}
      <div className="mb-4 flex flex-wrap items-center gap-2">
        <Botao variante="secundario" pequeno aria-label="Anterior" onClick={() => mover(-1)}>
          ‹
        </Botao>
        <Botao variante="secundario" pequeno onClick={() => setReferencia(hojeNoFuso(fusoDaAgenda(dados?.fuso)))}>
          Hoje
        </Botao>
        <Botao variante="secundario" pequeno aria-label="Próximo" onClick={() => mover(1)}>
          ›
        </Botao>
        <span className="mx-1 text-sm font-medium text-tinta-800">{rotulo}</span>
        <Abas
          className="ml-auto"
          valor={visao}
          aoMudar={setVisao}
          opcoes={[
            { valor: 'dia', texto: 'Dia' },
            { valor: 'semana', texto: 'Semana' },
            { valor: 'lista', texto: 'Lista' },
          ]}
        />
      </div>
      {corpo()}
      {/* Each dialog is keyed by what it shows: an answer reaches only the opening that sent it. */}
      {dialogo?.tipo === 'nova' && (
        <DialogoNovaConsulta
          key={`${dialogo.profissional_id ?? ''}|${dialogo.inicio ?? ''}`}
          inicial={{ profissional_id: dialogo.profissional_id, inicio: dialogo.inicio }}
          profissionais={marcaveis}
          aoFechar={fechar}
          aoSalvar={mudou}
        />
      )}
      {dialogo?.tipo === 'consulta' && (
        <DialogoConsulta
          key={dialogo.consulta.id}
          consulta={dialogo.consulta}
          profissional={oferecidos.find((p) => p.id === dialogo.consulta.profissional_id)}
          aoFechar={fechar}
          aoMudar={mudou}
          aoAbrirPaciente={(id) => ir(rota`/pacientes/${id}`)}
        />
      )}
      {dialogo?.tipo === 'remarcar' && (
        <DialogoRemarcar
          key={`${dialogo.consulta.id}|${dialogo.inicio}`}
          consulta={dialogo.consulta}
          inicio={dialogo.inicio}
          aoFechar={fechar}
          aoMudar={mudou}
          escolherHorario={false}
        />
      )}
    </>
  )
}
