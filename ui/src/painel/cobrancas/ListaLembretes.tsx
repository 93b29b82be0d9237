import { usarDados } from '../api/ganchos'
import { Carregando, ErroCarregar, EstadoVazio, Etiqueta, Secao, Tabela, comoLista, dataOuTraco, formatarDinheiro, formatarTelefone } from '../kit'
import { Link } from '../navegacao'
import { rotulosDestinatario, situacaoLembrete } from './textos'
import type { Envio } from './tipos'

export function ListaLembretes({ profissional }: { profissional: string }) {
  const caminho = profissional ? `/envios?${new URLSearchParams({ profissional })}` : '/envios'
  const { dados: resposta, erro, carregando, recarregar } = usarDados<Envio[]>(caminho)
  const dados = resposta === undefined ? undefined : comoLista<Envio>(resposta)

  return (
    <Secao titulo="Lembretes de pagamento">
      {erro && <ErroCarregar erro={erro} tentar={() => void recarregar()} className="mb-3" />}
      {!dados && carregando ? (
        <Carregando />
      ) : !dados ? null : dados.length === 0 ? (
        <EstadoVazio titulo="Nenhum lembrete ainda." />
      ) : (
        <Tabela cabecalho={['Quando', 'Paciente', 'Para', 'Valor', 'Como', 'Situação']}>
          {dados.map((e) => {
            const situacao = situacaoLembrete(e.status)
            return (
              <tr key={e.id}>
                <td className="px-3 py-2 whitespace-nowrap">
                  {dataOuTraco(e.criado_em)} {typeof e.criado_em === 'string' ? e.criado_em.slice(11, 16) : ''}
                </td>
                <td className="px-3 py-2">
                  <Link href={`/pacientes/${e.paciente_id}`} className="text-marca-700 hover:underline">
                    {e.paciente}
                  </Link>
                </td>
                <td className="px-3 py-2">
                  {rotulosDestinatario[e.destino] ?? e.destino}
                  {e.telefone && <p className="text-xs text-tinta-500">{formatarTelefone(e.telefone)}</p>}
                </td>
                <td className="px-3 py-2 whitespace-nowrap">{formatarDinheiro(e.valor)}</td>
                <td className="px-3 py-2">{e.origem === 'manual' ? 'Lembrar agora' : `automático (${e.passo}º)`}</td>
                <td className="px-3 py-2">
                  <Etiqueta cor={situacao.cor}>{situacao.texto}</Etiqueta>
                  {e.erro && <p className={`text-xs ${e.status === 'cancelada' ? 'text-tinta-500' : 'text-red-700'}`}>{e.erro}</p>}
                </td>
              </tr>
            )
          })}
        </Tabela>
      )}
    </Secao>
  )
}
