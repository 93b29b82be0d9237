// Which screen a path shows. The router checks no role: the menu hides what a role does not use,
// and the platform refuses what a role may not do.

import type { ReactNode } from 'react'
import { ErroApi } from './api/api'
import { CabecalhoTela, ErroCarregar, EstadoVazio } from './kit'

// Stands in for a screen that is not in the app yet.
function TelaPorVir({ titulo }: { titulo: string }) {
  return (
    <>
      <CabecalhoTela titulo={titulo} />
      <EstadoVazio titulo="Ainda não disponível." />
    </>
  )
}

type Tela = (consulta: URLSearchParams) => ReactNode

const TELAS: Record<string, Tela> = {
  '/pacientes': () => <TelaPorVir titulo="Pacientes" />,
  '/pendencias': () => <TelaPorVir titulo="Pedidos e alertas" />,
  '/cobrancas': () => <TelaPorVir titulo="Cobranças" />,
  '/financeiro': () => <TelaPorVir titulo="Financeiro" />,
  '/expediente': () => <TelaPorVir titulo="Expediente" />,
  '/bloqueios': () => <TelaPorVir titulo="Bloqueios" />,
  '/regras': () => <TelaPorVir titulo="Minhas regras" />,
  '/dados': () => <TelaPorVir titulo="Dados cadastrais" />,
  '/imposto': () => <TelaPorVir titulo="Imposto de Renda" />,
  '/notas-fiscais': () => <TelaPorVir titulo="Notas fiscais" />,
  '/mensagens': () => <TelaPorVir titulo="Mensagens" />,
  '/distribuicao': () => <TelaPorVir titulo="Distribuição" />,
  '/equipe': () => <TelaPorVir titulo="Equipe" />,
  '/historico': () => <TelaPorVir titulo="Histórico" />,
  '/seguranca': () => <TelaPorVir titulo="Segurança" />,
}

const telaAgenda = () => <TelaPorVir titulo="Agenda" />
const telaPaciente = (id: string) => <TelaPorVir key={id} titulo="Paciente" />
const telaComprovante = (id: string) => <TelaPorVir key={id} titulo="Comprovante" />

const PACIENTE = /^\/pacientes\/([0-9a-f-]{36})$/
const COMPROVANTE = /^\/comprovante\/([^/]+)$/

export const ENDERECO_INVALIDO = 'Este endereço do painel não é válido.'

export function RotasPainel({ caminho }: { caminho: string }) {
  const corte = caminho.indexOf('?')
  const trilha = corte < 0 ? caminho : caminho.slice(0, corte)
  const consulta = new URLSearchParams(corte < 0 ? '' : caminho.slice(corte + 1))

  const paciente = PACIENTE.exec(trilha)
  if (paciente) return telaPaciente(paciente[1])
  const comprovante = COMPROVANTE.exec(trilha)
  if (comprovante) {
    // A malformed escape would throw while rendering and leave the window blank.
    let id: string
    try {
      id = decodeURIComponent(comprovante[1])
    } catch {
      return <ErroCarregar erro={new ErroApi(0, 'erro', ENDERECO_INVALIDO)} />
    }
    return telaComprovante(id)
  }
  const tela = TELAS[trilha]
  return tela ? tela(consulta) : telaAgenda()
}
