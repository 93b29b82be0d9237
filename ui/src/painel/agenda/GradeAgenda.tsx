import { useEffect, useState, type DragEvent, type MouseEvent } from 'react'
import { agoraNoFuso, corDoProfissional, dataDe, diaDaSemana, horaDe, horaDeMinutos, minutosDoDia, rotulosTipoBloqueio, type Profissional } from '../kit'
import type { Consulta } from '../consultas/tipos'
import {
  alturaDaGrade,
  faixaDoBloco,
  faixaDoBloqueio,
  faixaDoExpediente,
  fusoDaAgenda,
  horasRotuladas,
  inicioNoPonto,
  intervaloDaGrade,
  PIXELS_POR_MINUTO,
  raia,
  type DadosAgenda,
} from './geometria'

export interface Coluna {
  chave: string
  data: string
  // The one professional of the column, or null when it shows every chosen one.
  profissional_id: string | null
  titulo: string
}

export interface PropsGradeAgenda {
  dados: DadosAgenda
  colunas: Coluna[]
  escolhidos: string[]
  // The professionals offered on the agenda, in the platform's order (their colours follow it).
  profissionais: Profissional[]
  aoAbrir: (consulta: Consulta) => void
  // A click on a free spot where a consultation may be marked: the professional (none lets the
  // dialog choose) and the start.
  aoClicarVazio: (profissional_id: string | undefined, inicio: string) => void
  aoSoltar: (consulta: Consulta, inicio: string) => void
}

const HACHURA = 'repeating-linear-gradient(135deg, rgb(148 163 184 / 0.35) 0 6px, rgb(241 245 249 / 0.6) 6px 12px)'

// Who a click on an empty spot of `coluna` marks for: undefined when nothing may be marked there,
// null when the dialog chooses.
export function alvoDoClique(coluna: Pick<Coluna, 'profissional_id'>, escolhidos: string[], profissionais: Profissional[]): string | null | undefined {
  const alvo = coluna.profissional_id ?? (escolhidos.length === 1 ? escolhidos[0] : null)
  if (alvo !== null) return profissionais.find((p) => p.id === alvo)?.nivel === 3 ? alvo : undefined
  return profissionais.some((p) => p.nivel === 3) ? null : undefined
}

// The week or day as a time grid: working hours in white over a shaded background, blocks
// hatched, consultations in lanes per professional. A free spot takes a click; a consultation
// that may change can be dragged to another time.
export function GradeAgenda({ dados, colunas, escolhidos, profissionais, aoAbrir, aoClicarVazio, aoSoltar }: PropsGradeAgenda) {
  const [arrastada, setArrastada] = useState<Consulta | null>(null)
  // Drawn again every minute, so that the line of the current time moves.
  const [, setMinutos] = useState(0)
  useEffect(() => {
    const relogio = setInterval(() => setMinutos((m) => m + 1), 60_000)
    return () => clearInterval(relogio)
  }, [])
  const grade = intervaloDaGrade(dados)
  const altura = alturaDaGrade(grade)
  const agora = agoraNoFuso(fusoDaAgenda(dados.fuso))
  const minutoAgora = minutosDoDia(horaDe(agora))
  const yNaColuna = (evento: MouseEvent<HTMLElement>) => evento.clientY - evento.currentTarget.getBoundingClientRect().top

  const clicar = (coluna: Coluna, evento: MouseEvent<HTMLDivElement>) => {
    if (evento.target !== evento.currentTarget) return
    const alvo = alvoDoClique(coluna, escolhidos, profissionais)
    if (alvo === undefined) return
    aoClicarVazio(alvo ?? undefined, inicioNoPonto(coluna.data, yNaColuna(evento), grade))
  }

  const soltar = (coluna: Coluna, evento: DragEvent<HTMLDivElement>) => {
    evento.preventDefault()
    const consulta = arrastada
    setArrastada(null)
    if (!consulta || (coluna.profissional_id !== null && coluna.profissional_id !== consulta.profissional_id)) return
    aoSoltar(consulta, inicioNoPonto(coluna.data, yNaColuna(evento), grade))
  }

  return (
    <div className="overflow-x-auto rounded-xl border border-tinta-200 bg-white">
      <div className="min-w-[640px]">
        <div className="flex h-10 border-b border-tinta-200">
          <div className="w-14 shrink-0" />
          {colunas.map((coluna) => (
            <div
              key={coluna.chave}
              className={`flex flex-1 items-center justify-center border-l border-tinta-200 text-sm font-medium ${coluna.data === dataDe(agora) ? 'text-marca-700' : 'text-tinta-700'}`}
            >
              {coluna.titulo}
            </div>
          ))}
        </div>
        <div className="flex">
          <div className="relative w-14 shrink-0" style={{ height: altura }}>
            {horasRotuladas(grade).map((m) => (
              <span key={m} className="absolute right-2 -translate-y-1/2 text-xs text-tinta-500" style={{ top: (m - grade.inicio) * PIXELS_POR_MINUTO }}>
                {horaDeMinutos(m)}
              </span>
            ))}
          </div>
          {colunas.map((coluna) => {
            const mostrados = coluna.profissional_id ? [coluna.profissional_id] : escolhidos
            const dia = diaDaSemana(coluna.data)
            const consultas = dados.consultas.filter((c) => dataDe(c.inicio) === coluna.data && mostrados.includes(c.profissional_id))
            return (
              <div
                key={coluna.chave}
                data-coluna={coluna.data}
                data-profissional={coluna.profissional_id ?? ''}
                className="relative flex-1 border-l border-tinta-200 bg-tinta-100"
                style={{ height: altura }}
                onClick={(e) => clicar(coluna, e)}
                onDragOver={(e) => {
                  if (arrastada) e.preventDefault()
                }}
                onDrop={(e) => soltar(coluna, e)}
              >
                {dados.expediente
                  .filter((e) => e.dia_semana === dia && mostrados.includes(e.profissional_id))
                  .map((e, i) => {
                    const faixa = faixaDoExpediente(e, grade)
                    return <div key={`e${i}`} className="pointer-events-none absolute inset-x-0 bg-white" style={{ top: faixa.topo, height: faixa.altura }} />
                  })}
                {horasRotuladas({ inicio: grade.inicio - 60, fim: grade.fim }).map((m) => (
                  <div key={`h${m}`} className="pointer-events-none absolute inset-x-0 border-t border-tinta-200/70" style={{ top: (m - grade.inicio) * PIXELS_POR_MINUTO }} />
                ))}
                {dados.bloqueios
                  .filter((b) => b.profissional_id === null || mostrados.includes(b.profissional_id))
                  .map((b) => {
                    const faixa = faixaDoBloqueio(b, coluna.data, grade)
                    if (!faixa) return null
                    return (
                      <div
                        key={`b${b.id}`}
                        className="pointer-events-none absolute inset-x-0 overflow-hidden px-1 text-xs text-tinta-600"
                        style={{ top: faixa.topo, height: faixa.altura, backgroundImage: HACHURA }}
                      >
                        {rotulosTipoBloqueio[b.tipo] ?? 'Bloqueio'}
                      </div>
                    )
                  })}
                {coluna.data === dataDe(agora) && minutoAgora >= grade.inicio && minutoAgora <= grade.fim && (
                  <div className="pointer-events-none absolute inset-x-0 z-10 border-t-2 border-red-500" style={{ top: (minutoAgora - grade.inicio) * PIXELS_POR_MINUTO }} />
                )}
                {consultas.map((c) => {
                  const faixa = faixaDoBloco(c, grade)
                  const faixaRaia = raia(Math.max(0, mostrados.indexOf(c.profissional_id)), mostrados.length)
                  const cor = corDoProfissional(profissionais, c.profissional_id)
                  const cores = c.paciente ? `${cor.fundo} ${cor.borda} ${cor.texto}` : 'border-tinta-300 bg-tinta-200 text-tinta-700'
                  const quem = c.paciente?.nome ?? 'Ocupado'
                  const arrastavel = c.pode_editar && c.status !== 'realizada'
                  return (
                    // A div with the button role: a button element is not a drag source in every engine.
                    <div
                      key={c.id}
                      role="button"
                      tabIndex={0}
                      title={`${horaDe(c.inicio)} ${quem}`}
                      draggable={arrastavel}
                      onDragStart={(e) => {
                        e.dataTransfer.setData('text/plain', c.id)
                        e.dataTransfer.effectAllowed = 'move'
                        setArrastada(c)
                      }}
                      onDragEnd={() => setArrastada(null)}
                      onClick={() => aoAbrir(c)}
                      onKeyDown={(e) => {
                        if (e.key !== 'Enter' && e.key !== ' ') return
                        e.preventDefault()
                        aoAbrir(c)
                      }}
                      data-consulta={c.id}
                      className={`absolute z-20 overflow-hidden rounded-md border px-1.5 py-0.5 text-left text-xs leading-tight ${cores} ${c.status === 'confirmada' ? 'ring-2 ring-green-500' : ''} ${c.status === 'falta' ? 'line-through opacity-60' : ''}`}
                      style={{ top: faixa.topo, height: faixa.altura, ...faixaRaia }}
                    >
                      <strong>{horaDe(c.inicio)}</strong> {quem}
                      {c.modalidade === 'online' && ' · on-line'}
                      {c.pedido_aberto && <span className="text-red-600"> · pedido</span>}
                    </div>
                  )
                })}
              </div>
            )
          })}
        </div>
      </div>
    </div>
  )
}
