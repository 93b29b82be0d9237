// The year's deductible expenses: a one-line form to record one, and the list with its total.

import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarAcao } from '../api/ganchos'
import {
  Aviso,
  Botao,
  CampoData,
  CampoSelecao,
  CampoTexto,
  CampoValor,
  Conferida,
  EstadoVazio,
  Secao,
  Tabela,
  formatarData,
  formatarDinheiro,
  hojeNoFuso,
  usarConferencia,
  usarFormulario,
} from '../kit'

export interface Despesa {
  id: string
  data: string
  categoria: string
  descricao?: string | null
  valor: number
}

export const categoriasDespesa: Record<string, string> = {
  aluguel: 'Aluguel do consultório',
  condominio_iptu: 'Condomínio e IPTU do consultório',
  energia_agua: 'Energia e água',
  internet_telefone: 'Internet e telefone',
  material_consumo: 'Material de consumo e escritório',
  conselho: 'Anuidade do conselho',
  contabilidade: 'Contador',
  funcionario: 'Salário e encargos de funcionário',
  limpeza_manutencao: 'Limpeza e manutenção',
  outros: 'Outra despesa da atividade',
}

const OPCOES = Object.entries(categoriasDespesa).map(([valor, texto]) => ({ valor, texto }))

export function LivroCaixa({ despesas, ano, aoMudar }: { despesas: Despesa[]; ano: number; aoMudar: () => void }) {
  const conferencia = usarConferencia()
  const { campos, mudar, enviados } = usarFormulario(
    () => ({
      data: hojeNoFuso(),
      categoria: 'aluguel',
      valor: null as number | null,
      descricao: '',
    }),
    conferencia,
  )
  const { data, categoria, valor, descricao } = campos

  const lancar = usarAcao(async (enviado: typeof campos) => {
    await chamarApi('/carne-leao/despesas', { metodo: 'POST', corpo: enviado })
    aoMudar()
    return true
  })
  // The value and description sent start empty for the next expense; typed while this one was
  // being sent, they are the next expense's, and stay.
  const enviar = async () => {
    const enviado = campos
    if (await lancar.executar(enviado)) enviados(enviado, { valor: null, descricao: '' })
  }
  const apagar = usarAcao(async (id: string) => {
    await chamarApi(rota`/carne-leao/despesas/${id}`, { metodo: 'DELETE' })
    aoMudar()
  })
  const total = despesas.reduce((soma, d) => soma + (Number(d.valor) || 0), 0)
  const erro = conferencia.motivo ?? lancar.erro ?? apagar.erro

  return (
    <Secao titulo={`Livro-caixa de ${ano}`}>
      <p className="mb-3 text-sm text-tinta-600">
        Despesas necessárias para atender: aluguel e contas do consultório, material, anuidade do conselho, contador, funcionário.{' '}
        <strong>Não entram</strong> compra de equipamentos e móveis, transporte, cursos e gastos pessoais. Guarde os comprovantes por 5
        anos. Não escreva nome de paciente na descrição.
      </p>
      <form
        className="mb-4 flex flex-wrap items-end gap-3"
        onSubmit={(e) => {
          e.preventDefault()
          const motivo = conferencia.conferir()
          if (!motivo) void enviar()
        }}
      >
        <Conferida de={conferencia}>
          <div className="w-36">
            <CampoData rotulo="Data" required valor={data} aoMudar={(data) => mudar({ data })} />
          </div>
          <div className="w-56">
            <CampoSelecao rotulo="Tipo" value={categoria} onChange={(e) => mudar({ categoria: e.target.value })} opcoes={OPCOES} />
          </div>
          <div className="w-28">
            <CampoValor rotulo="Valor" required placeholder="0,00" valor={valor} aoMudar={(valor) => mudar({ valor })} />
          </div>
          <div className="min-w-48 flex-1">
            <CampoTexto rotulo="Descrição (opcional)" maxLength={120} value={descricao} onChange={(e) => mudar({ descricao: e.target.value })} />
          </div>
          <Botao type="submit" ocupado={lancar.ocupado}>
            Lançar
          </Botao>
        </Conferida>
      </form>
      {erro && <Aviso tipo="erro" className="mb-3">{erro}</Aviso>}
      {despesas.length === 0 ? (
        <EstadoVazio titulo="Nenhuma despesa lançada neste ano." />
      ) : (
        <Tabela cabecalho={['Data', 'Tipo', 'Descrição', 'Valor', '']}>
          {despesas.map((d) => (
            <tr key={d.id}>
              <td className="px-3 py-2 whitespace-nowrap">{formatarData(d.data)}</td>
              <td className="px-3 py-2">{categoriasDespesa[d.categoria] ?? d.categoria}</td>
              <td className="px-3 py-2">{d.descricao}</td>
              <td className="px-3 py-2 whitespace-nowrap">{formatarDinheiro(d.valor)}</td>
              <td className="px-3 py-2 text-right">
                <Botao variante="fantasma" pequeno disabled={apagar.ocupado} onClick={() => void apagar.executar(d.id)}>
                  Apagar
                </Botao>
              </td>
            </tr>
          ))}
          <tr className="font-semibold">
            <td className="px-3 py-2" colSpan={3}>
              Total do ano
            </td>
            <td className="px-3 py-2 whitespace-nowrap">{formatarDinheiro(total)}</td>
            <td />
          </tr>
        </Tabela>
      )}
    </Secao>
  )
}
