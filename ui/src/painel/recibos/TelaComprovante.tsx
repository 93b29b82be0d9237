import { ErroApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarDados } from '../api/ganchos'
import { Botao, Carregando, ErroCarregar, comoLista, dataOuTraco, formatarData, formatarDinheiro } from '../kit'
import { textoReferente } from '../cobrancas/textos'
import { valorPorExtenso } from './extenso'
import { dataPorExtenso, formatarDocumento, referenciaDoComprovante } from './textos'

// Any member may come null: the receipt then leaves that part empty rather than make one up.
interface Comprovante {
  numero: string | null
  valor: number | null
  pagador: string | null
  pagador_cpf: string | null
  paciente: string | null
  competencia: string | null
  sessoes: string[] | null
  pago_em: string | null
  profissional: { nome: string | null; conselho: string | null; registro: string | null; documento: string | null } | null
  clinica: { nome: string | null; endereco: string | null } | null
}

// The platform path of a charge's receipt, the id as one path segment; null for an id that a
// URL would read as "this" or "the parent" segment whatever its encoding.
export function caminhoDoComprovante(id: string): string | null {
  return id === '' || id === '.' || id === '..' ? null : rota`/cobrancas/${id}/comprovante`
}

const ID_INVALIDO = new ErroApi(0, 'erro', 'Este endereço do painel não é válido.')

export function TelaComprovante({ id }: { id: string }) {
  const caminho = caminhoDoComprovante(id)
  const { dados, erro, carregando, recarregar } = usarDados<Comprovante>(caminho)

  if (caminho === null || (erro && !carregando)) {
    return (
      <div className="p-4">
        <ErroCarregar erro={erro ?? ID_INVALIDO} tentar={caminho ? () => void recarregar() : undefined} />
      </div>
    )
  }
  if (!dados) return <Carregando />

  const c = dados
  const sessoes = comoLista<string>(c.sessoes)
  const datas = sessoes.map(formatarData).join(', ')
  const referencia = referenciaDoComprovante(c.competencia, sessoes, textoReferente(c), datas)
  const profissional = c.profissional ?? { nome: null, conselho: null, registro: null, documento: null }
  const clinica = c.clinica ?? { nome: null, endereco: null }
  // Without an amount there are no words for it either.
  const porExtenso = typeof c.valor === 'number' && Number.isFinite(c.valor) ? ` (${valorPorExtenso(c.valor)})` : ''

  return (
    <div className="flex flex-col gap-4">
      <div className="flex justify-end print:hidden">
        <Botao onClick={() => window.print()}>Imprimir ou salvar em PDF</Botao>
      </div>
      <article className="rounded-xl border border-tinta-200 bg-white p-8 text-tinta-900 print:border-0 print:p-0">
        <header className="flex items-start justify-between gap-4">
          <div>
            <h1 className="text-xl font-semibold">Comprovante de pagamento</h1>
            <p className="text-sm text-tinta-500">nº {c.numero}</p>
          </div>
          <p className="text-2xl font-semibold whitespace-nowrap">{formatarDinheiro(c.valor)}</p>
        </header>
        <p className="mt-8 leading-relaxed">
          Recebi de <strong>{c.pagador}</strong>
          {c.pagador_cpf && `, ${formatarDocumento(c.pagador_cpf)}`}, a importância de {formatarDinheiro(c.valor)}
          {porExtenso}, referente a {referencia}
          {c.paciente && c.pagador !== c.paciente && ` de ${c.paciente}`}.
        </p>
        <p className="mt-4">Pagamento recebido em {dataOuTraco(c.pago_em)}.</p>
        <div className="mx-auto mt-16 max-w-sm border-t border-tinta-400 pt-2 text-center text-sm">
          <p className="font-medium">{profissional.nome}</p>
          {profissional.conselho && profissional.registro && (
            <p>
              {profissional.conselho} {profissional.registro}
            </p>
          )}
          {profissional.documento && <p>{formatarDocumento(profissional.documento)}</p>}
          <p>
            {clinica.nome}
            {clinica.endereco && ` · ${clinica.endereco}`}
          </p>
          <p>{c.pago_em ? dataPorExtenso(c.pago_em) : '—'}</p>
        </div>
        <p className="mt-10 text-xs text-tinta-500">
          Comprovante administrativo gerado pela Quintara a pedido de quem recebeu o pagamento. Não substitui o recibo do Receita Saúde
          (profissional pessoa física) nem a nota fiscal (pessoa jurídica).
        </p>
      </article>
    </div>
  )
}
