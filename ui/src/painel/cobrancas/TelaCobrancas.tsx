import { useMemo, useState } from 'react'
import { Abas, CabecalhoTela, Carregando, CampoSelecao, ErroCarregar, EstadoVazio, usarProfissionais } from '../kit'
import { ConfigurarCobranca } from './ConfigurarCobranca'
import { ListaCobrancas } from './ListaCobrancas'
import { ListaLembretes } from './ListaLembretes'
import { AvisoRetornoMercadoPago, lerRetornoMercadoPago } from './retornoMercadoPago'

type Aba = 'abertas' | 'pagas' | 'envios' | 'configurar'

const ABAS: { valor: Aba; texto: string }[] = [
  { valor: 'abertas', texto: 'Em aberto' },
  { valor: 'pagas', texto: 'Pagas' },
  { valor: 'envios', texto: 'Lembretes' },
  { valor: 'configurar', texto: 'Configurar' },
]

export function TelaCobrancas() {
  const { dados, erro, carregando, recarregar } = usarProfissionais()
  // The payment provider's return, read once when the screen is first shown.
  const [retorno] = useState(lerRetornoMercadoPago)
  const [aba, setAba] = useState<Aba>(retorno ? 'configurar' : 'abertas')
  const [profissional, setProfissional] = useState('')
  // Only the professionals whose agenda the user may edit.
  const oferecidos = useMemo(() => (dados ?? []).filter((p) => p.nivel === 3), [dados])

  if (!dados && erro) return <ErroCarregar erro={erro} tentar={() => void recarregar()} />
  if (!dados && carregando) return <Carregando />
  if (oferecidos.length === 0) {
    return (
      <>
        <CabecalhoTela titulo="Cobranças" />
        <EstadoVazio titulo="Você não cuida das cobranças de nenhum profissional.">
          Quem pode editar a agenda de um profissional também vê as cobranças dele.
        </EstadoVazio>
      </>
    )
  }

  return (
    <>
      <CabecalhoTela
        titulo="Cobranças"
        descricao="Só entra aqui o que já aconteceu: sessão realizada ou mês já fechado. O dinheiro vai direto para o profissional; a Quintara nunca recebe pagamentos."
      />
      <div className="mb-4 flex flex-wrap items-end justify-between gap-3">
        <Abas valor={aba} aoMudar={setAba} opcoes={ABAS} />
        {aba !== 'configurar' && oferecidos.length > 1 && (
          <CampoSelecao
            rotulo="Profissional"
            value={profissional}
            onChange={(e) => setProfissional(e.target.value)}
            opcoes={[{ valor: '', texto: 'Todos' }, ...oferecidos.map((p) => ({ valor: p.id, texto: p.nome_exibicao }))]}
          />
        )}
      </div>
      {(aba === 'abertas' || aba === 'pagas') && (
        <ListaCobrancas key={aba} situacao={aba} profissional={profissional} oferecidos={oferecidos} />
      )}
      {aba === 'envios' && <ListaLembretes profissional={profissional} />}
      {aba === 'configurar' && (
        <>
          {retorno && <AvisoRetornoMercadoPago valor={retorno} />}
          <ConfigurarCobranca />
        </>
      )}
    </>
  )
}
