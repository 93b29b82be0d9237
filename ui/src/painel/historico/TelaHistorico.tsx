import { useState } from 'react'
import { comConsulta } from '../api/caminhos'
import { usarDados } from '../api/ganchos'
import { CabecalhoTela, CampoSelecao, Carregando, ErroCarregar, EstadoVazio, Etiqueta, comoLista } from '../kit'
import type { EntradaAuditoria } from './mudancas'
import { MudancasRegistro } from './MudancasRegistro'
import { acoesAuditoria, rotulosTabela } from './rotulos'

const filtros = [{ valor: '', texto: 'Tudo' }, ...Object.entries(rotulosTabela).map(([valor, texto]) => ({ valor, texto }))]

// The platform's timestamp in the user's own time zone, as a short date and time; "—" without one
// (a null read as a date would be the first instant of 1970).
function quando(criadoEm: string | null | undefined) {
  if (typeof criadoEm !== 'string' || criadoEm === '') return '—'
  const instante = new Date(criadoEm)
  if (Number.isNaN(instante.getTime())) return criadoEm
  return instante.toLocaleString('pt-BR', { dateStyle: 'short', timeStyle: 'short' })
}

export function TelaHistorico() {
  const [tabela, setTabela] = useState('')
  const caminho = comConsulta('/auditoria', { limite: 200, tabela: tabela || null })
  const { dados: resposta, erro, recarregar } = usarDados<EntradaAuditoria[]>(caminho)
  const dados = resposta === undefined ? undefined : comoLista<EntradaAuditoria>(resposta)
  return (
    <>
      <CabecalhoTela titulo="Histórico" descricao="Quem mudou o quê na clínica, pelo painel ou pelo assistente do WhatsApp." />
      <div className="mb-4 max-w-xs">
        <CampoSelecao rotulo="Mostrar" value={tabela} onChange={(e) => setTabela(e.target.value)} opcoes={filtros} />
      </div>
      {erro ? (
        <ErroCarregar erro={erro} tentar={() => void recarregar()} />
      ) : !dados ? (
        <Carregando />
      ) : dados.length === 0 ? (
        <EstadoVazio titulo="Nada registrado ainda." />
      ) : (
        <ul className="divide-y divide-tinta-100 rounded-xl border border-tinta-200 bg-white">
          {dados.map((entrada) => {
            const acao = acoesAuditoria[entrada.acao]
            return (
              <li key={entrada.id} className="px-4 py-3 text-sm">
                <div className="flex flex-wrap items-center gap-2">
                  <span className="text-xs text-tinta-500">{quando(entrada.criado_em)}</span>
                  <span className="font-semibold text-tinta-900">{entrada.quem}</span>
                  {acao ? <Etiqueta cor={acao.cor}>{acao.texto}</Etiqueta> : <Etiqueta>{entrada.acao}</Etiqueta>}
                  <span className="text-tinta-700">{rotulosTabela[entrada.tabela] ?? entrada.tabela}</span>
                </div>
                <MudancasRegistro entrada={entrada} />
              </li>
            )
          })}
        </ul>
      )}
    </>
  )
}
