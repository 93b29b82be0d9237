// The monthly income-tax estimate on what patients paid, the DARFs to pay, and the year's
// expense book. Every figure is the platform's.

import { useState } from 'react'
import { chamarApi } from '../api/api'
import { comConsulta, rota } from '../api/caminhos'
import { usarAcao, usarDados } from '../api/ganchos'
import { Aviso, Botao, CabecalhoTela, Carregando, CampoSelecao, ErroCarregar, Secao, Tabela, formatarData, formatarDinheiro, hojeNoFuso } from '../kit'
import { DialogoMesImposto } from './DialogoMesImposto'
import { LivroCaixa, type Despesa } from './LivroCaixa'
import { anosOferecidos, darfsVencidos, mesesDaTabela, nomeDoMes, primeiroDiaDoMes, proximoDarf, rotuloDoMes, type MesImposto } from './regras'
import { SituacaoDarf } from './SituacaoDarf'

interface CarneLeao {
  ano: number
  clinica_pj: boolean
  meses: MesImposto[]
  despesas: Despesa[]
}

const CARNE_LEAO_WEB = 'https://www.gov.br/receitafederal/pt-br/assuntos/meu-imposto-de-renda/pagamento/carne-leao'

function Deducoes({ m }: { m: MesImposto }) {
  if (!(m.receita > 0)) return <>—</>
  return (
    <div>
      <p>{formatarDinheiro(Math.max(m.deducoes_legais, m.simplificado))}</p>
      <p className="text-xs text-tinta-500">{m.opcao === 'simplificado' ? 'desconto simplificado' : 'livro-caixa e outras'}</p>
    </div>
  )
}

function Imposto({ m }: { m: MesImposto }) {
  if (m.imposto === null) return <>—</>
  return (
    <div>
      <p>{formatarDinheiro(m.imposto)}</p>
      {m.reducao !== 0 && <p className="text-xs text-tinta-500">já com a redução de {formatarDinheiro(m.reducao)}</p>}
    </div>
  )
}

export function TelaImposto() {
  const anoAtual = new Date().getFullYear()
  const anos = anosOferecidos(anoAtual)
  const [ano, setAno] = useState(anoAtual)
  const { dados, erro, recarregar } = usarDados<CarneLeao>(comConsulta('/carne-leao', { ano }))
  const [aberto, setAberto] = useState<MesImposto | null>(null)
  const hoje = hojeNoFuso()
  const mesAtual = primeiroDiaDoMes(hoje)

  const pagar = usarAcao(async (mes: string) => {
    await chamarApi(rota`/carne-leao/mes/${mes}/darf`, { metodo: 'PUT', corpo: { pago_em: hojeNoFuso() } })
    await recarregar()
  })

  const meses = dados?.meses ?? []
  const proximo = proximoDarf(meses, mesAtual, hoje)
  const vencidos = darfsVencidos(meses, hoje)

  return (
    <>
      <CabecalhoTela
        titulo="Imposto de Renda (Carnê-Leão)"
        descricao="Quanto deve sair de imposto sobre o que você recebeu de pacientes, mês a mês."
        acoes={
          anos.length === 2 && (
            <CampoSelecao rotulo="Ano" value={String(ano)} onChange={(e) => setAno(Number(e.target.value))} opcoes={anos.map((a) => ({ valor: String(a), texto: String(a) }))} />
          )
        }
      />
      <div className="flex flex-col gap-4">
        <Aviso>
          É uma <strong>estimativa</strong> para você se planejar. O valor certo, e o DARF (código 0190), saem do{' '}
          <a href={CARNE_LEAO_WEB} target="_blank" rel="noreferrer" className="underline">
            Carnê-Leão Web
          </a>
          , onde os recibos do Receita Saúde já aparecem. Usa os pagamentos marcados como pagos no painel, pela data em que foram pagos.
          {dados?.clinica_pj && ' A clínica está cadastrada como PJ: o que é recebido pelo CNPJ não entra no Carnê-Leão.'}
        </Aviso>
        {erro && <ErroCarregar erro={erro} tentar={() => void recarregar()} />}
        {!dados && !erro && <Carregando />}
        {proximo && (
          <Aviso tipo="atencao" className="flex flex-wrap items-center justify-between gap-2">
            <span>
              DARF de {nomeDoMes(proximo.mes)}: <strong>{formatarDinheiro(proximo.darf)}</strong>, vence em {formatarData(proximo.vencimento)}.
            </span>
            <Botao variante="secundario" pequeno ocupado={pagar.ocupado} onClick={() => void pagar.executar(proximo.mes)}>
              Já paguei
            </Botao>
          </Aviso>
        )}
        {pagar.erro && <Aviso tipo="erro">{pagar.erro}</Aviso>}
        {vencidos.length > 0 && (
          <Aviso tipo="erro">
            DARF vencido: {vencidos.map((m) => rotuloDoMes(m.mes)).join(', ')}. Dá para pagar com multa (0,33% ao dia, até 20%) e juros; o
            Carnê-Leão Web calcula. Se já pagou, marque como pago abaixo.
          </Aviso>
        )}
        {dados && (
          <Secao titulo={`Meses de ${dados.ano ?? ano}`}>
            <Tabela cabecalho={['Mês', 'Recebido', 'Deduções', 'Imposto', 'DARF', '']}>
              {mesesDaTabela(meses, mesAtual).map((m) => (
                <tr key={m.mes}>
                  <td className="px-3 py-2 font-medium whitespace-nowrap">{rotuloDoMes(m.mes)}</td>
                  <td className="px-3 py-2 whitespace-nowrap">{formatarDinheiro(m.receita)}</td>
                  <td className="px-3 py-2 whitespace-nowrap">
                    <Deducoes m={m} />
                  </td>
                  <td className="px-3 py-2 whitespace-nowrap">
                    <Imposto m={m} />
                  </td>
                  <td className="px-3 py-2">
                    <SituacaoDarf mes={m} mesAtual={mesAtual} />
                  </td>
                  <td className="px-3 py-2 text-right">
                    <Botao variante="fantasma" pequeno onClick={() => setAberto(m)}>
                      Detalhes
                    </Botao>
                  </td>
                </tr>
              ))}
            </Tabela>
          </Secao>
        )}
        {dados && <LivroCaixa despesas={dados.despesas ?? []} ano={dados.ano ?? ano} aoMudar={() => void recarregar()} />}
      </div>
      <DialogoMesImposto
        mes={aberto}
        aoFechar={() => setAberto(null)}
        aoSalvar={() => void recarregar()}
      />
    </>
  )
}
