// Which screen a path shows. The router checks no role: the menu hides what a role does not use,
// and the platform refuses what a role may not do.

import type { ReactNode } from 'react'
import { ErroApi } from './api/api'
import { ProvedorTela } from './api/ganchos'
import { ErroCarregar } from './kit'
import { TelaAgenda } from './agenda/TelaAgenda'
import { TelaPacientes } from './pacientes/TelaPacientes'
import { TelaPaciente } from './pacientes/TelaPaciente'
import { TelaPendencias } from './pendencias/TelaPendencias'
import { TelaCobrancas } from './cobrancas/TelaCobrancas'
import { TelaComprovante } from './recibos/TelaComprovante'
import { TelaFinanceiro } from './financeiro/TelaFinanceiro'
import { TelaExpediente } from './expediente/TelaExpediente'
import { TelaBloqueios } from './expediente/TelaBloqueios'
import { TelaRegras } from './expediente/TelaRegras'
import { TelaDados } from './dados/TelaDados'
import { TelaImposto } from './imposto/TelaImposto'
import { TelaNotasFiscais } from './notas/TelaNotasFiscais'
import { TelaMensagens } from './mensagens/TelaMensagens'
import { TelaDistribuicao } from './distribuicao/TelaDistribuicao'
import { TelaEquipe } from './equipe/TelaEquipe'
import { TelaHistorico } from './historico/TelaHistorico'
import { TelaSeguranca } from './seguranca/TelaSeguranca'

type Tela = (consulta: URLSearchParams) => ReactNode

const TELAS: Record<string, Tela> = {
  '/pacientes': (consulta) => <TelaPacientes abrirNovo={consulta.get('novo') === '1'} />,
  '/pendencias': () => <TelaPendencias />,
  '/cobrancas': () => <TelaCobrancas />,
  '/financeiro': () => <TelaFinanceiro />,
  '/expediente': () => <TelaExpediente />,
  '/bloqueios': () => <TelaBloqueios />,
  '/regras': () => <TelaRegras />,
  '/dados': () => <TelaDados />,
  '/imposto': () => <TelaImposto />,
  '/notas-fiscais': () => <TelaNotasFiscais />,
  '/mensagens': () => <TelaMensagens />,
  '/distribuicao': () => <TelaDistribuicao />,
  '/equipe': () => <TelaEquipe />,
  '/historico': () => <TelaHistorico />,
  '/seguranca': () => <TelaSeguranca />,
}

const PACIENTE = /^\/pacientes\/([0-9a-f-]{36})$/
const COMPROVANTE = /^\/comprovante\/([^/]+)$/

export const ENDERECO_INVALIDO = 'Este endereço do painel não é válido.'

// The screen a path shows, with the key that tells one screen from another: a patient's record
// and a payment receipt are a screen each, every path without a screen of its own is the agenda.
function telaDe(caminho: string): [string, ReactNode] {
  const corte = caminho.indexOf('?')
  const trilha = corte < 0 ? caminho : caminho.slice(0, corte)
  const consulta = new URLSearchParams(corte < 0 ? '' : caminho.slice(corte + 1))

  const paciente = PACIENTE.exec(trilha)
  if (paciente) return [`paciente ${paciente[1]}`, <TelaPaciente id={paciente[1]} />]
  const comprovante = COMPROVANTE.exec(trilha)
  if (comprovante) {
    // A malformed escape would throw while rendering and leave the window blank.
    let id: string
    try {
      id = decodeURIComponent(comprovante[1])
    } catch {
      return ['endereco invalido', <ErroCarregar erro={new ErroApi(0, 'erro', ENDERECO_INVALIDO)} />]
    }
    return [`comprovante ${id}`, <TelaComprovante id={id} />]
  }
  const tela = TELAS[trilha]
  return tela ? [trilha, tela(consulta)] : ['agenda', <TelaAgenda />]
}

// Each screen holds its own place for what it shows (`ProvedorTela`), built afresh with it: the
// tabs and dialogs of a screen come and go under it, and nothing of a screen left acts after it.
export function RotasPainel({ caminho }: { caminho: string }) {
  const [chave, tela] = telaDe(caminho)
  return <ProvedorTela key={chave}>{tela}</ProvedorTela>
}
