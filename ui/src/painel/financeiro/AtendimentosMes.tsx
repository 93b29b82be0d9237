import { useState } from 'react'
import { usarAcao } from '../api/ganchos'
import { Abas, Aviso, Botao, EstadoVazio, Secao } from '../kit'
import { ListaAtendimentosMes, variosProfissionais } from './ListaAtendimentosMes'
import { nomeDoMes } from './meses'
import { PlanilhaFinanceiro } from './PlanilhaFinanceiro'
import { contagem } from './textos'
import type { RespostaMes } from './tipos'

type Vista = 'planilha' | 'lista'

export interface PropsAtendimentosMes {
  dados: RespostaMes
  nomes: boolean
  aoMudarNomes: (nomes: boolean) => void
  baixar: () => Promise<unknown>
  recarregar: () => Promise<void>
}

export function AtendimentosMes({ dados, nomes, aoMudarNomes, baixar, recarregar }: PropsAtendimentosMes) {
  // Chosen once, by the window's width when the tab is first shown.
  const [vista, setVista] = useState<Vista>(() => (window.innerWidth >= 768 ? 'planilha' : 'lista'))
  const download = usarAcao(baixar)

  return (
    <Secao
      titulo={`${contagem(dados.linhas.length, 'atendimento', 'atendimentos')} em ${nomeDoMes(dados.mes)}`}
      acoes={
        <div className="flex flex-wrap items-center justify-end gap-3">
          <Abas
            valor={vista}
            aoMudar={setVista}
            opcoes={[
              { valor: 'planilha', texto: 'Planilha' },
              { valor: 'lista', texto: 'Lista' },
            ]}
          />
          <label className="flex items-center gap-2 text-sm text-tinta-700">
            <input type="checkbox" checked={nomes} onChange={(e) => aoMudarNomes(e.target.checked)} />
            nome completo do paciente
          </label>
          <Botao variante="secundario" pequeno ocupado={download.ocupado} onClick={() => void download.executar()}>
            Baixar para o Excel
          </Botao>
        </div>
      }
    >
      <div className="space-y-3">
      {download.erro && <Aviso tipo="erro">{download.erro}</Aviso>}
      {vista === 'planilha' ? (
        <>
          <p className="text-sm text-tinta-500">
            Mude direto nas células e o painel salva sozinho: atendimento (realizado ou falta), valor, pagamento (pago, em
            aberto ou isento) e a data do pagamento. As células cinzas não mudam aqui. Dá para ordenar, filtrar, buscar e
            copiar para o Excel com Ctrl+C. Por padrão o paciente aparece só com as iniciais, também na planilha baixada.
          </p>
          {dados.linhas.length > 0 ? (
            <PlanilhaFinanceiro
              // A new grid for another month, names choice or number of lines; a reload with the
              // same lines keeps the grid, its cursor and its scroll.
              key={`${dados.mes}|${nomes}|${dados.linhas.length}`}
              linhas={dados.linhas}
              nomes={nomes}
              multi={variosProfissionais(dados)}
              aoSalvar={() => void recarregar()}
            />
          ) : (
            <EstadoVazio titulo="Nenhum atendimento realizado neste mês." />
          )}
        </>
      ) : (
        <>
          <p className="text-sm text-tinta-500">
            A planilha baixada abre no Excel ou no Google Planilhas. Por padrão o paciente sai só com as iniciais, para
            proteger os dados se o arquivo for repassado.
          </p>
          <ListaAtendimentosMes dados={dados} />
        </>
      )}
      </div>
    </Secao>
  )
}
