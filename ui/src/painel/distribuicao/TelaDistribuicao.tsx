import { usarEdicao } from '../api/edicao'
import { usarDados } from '../api/ganchos'
import { Aviso, CabecalhoTela, Carregando, ErroCarregar } from '../kit/blocos'
import type { Distribuicao } from './distribuicao'
import { FilaTriagem } from './FilaTriagem'
import { ModoDistribuicao } from './ModoDistribuicao'
import { QuemRecebeNovos } from './QuemRecebeNovos'
import { SimularPaciente } from './SimularPaciente'

// How the messaging assistant chooses the professional offered to a new patient.
export function TelaDistribuicao() {
  const { dados: carregados, erro, recarregar } = usarDados<Distribuicao>('/distribuicao')
  // A professional's saved filters stand until a reload succeeds, and a new edit starts there.
  const { base: dados, salvou } = usarEdicao(carregados)
  const cabecalho = (
    <CabecalhoTela
      titulo="Distribuição de pacientes novos"
      descricao="Como o assistente escolhe com quem oferecer horário quando um paciente novo não pede um profissional. Se o paciente pedir alguém, o pedido dele vem primeiro."
    />
  )
  if (erro && !dados)
    return (
      <>
        {cabecalho}
        <ErroCarregar erro={erro} tentar={() => void recarregar()} />
      </>
    )
  if (!dados)
    return (
      <>
        {cabecalho}
        <Carregando />
      </>
    )

  const profissionais = dados.profissionais ?? []
  const convenios = dados.convenios ?? []
  const triagens = dados.triagens ?? []
  return (
    <>
      {cabecalho}
      <div className="flex flex-col gap-4">
        {erro && <ErroCarregar erro={erro} tentar={() => void recarregar()} />}
        {profissionais.length < 2 && (
          <Aviso>A distribuição faz diferença quando a clínica tem mais de um profissional. Com um só, todo paciente novo vai para ele.</Aviso>
        )}
        {triagens.length > 0 && <FilaTriagem triagens={triagens} profissionais={profissionais} convenios={convenios} recarregar={recarregar} />}
        <ModoDistribuicao modo={dados.modo} recarregar={recarregar} />
        <QuemRecebeNovos
          profissionais={profissionais}
          convenios={convenios}
          recarregar={recarregar}
          salvou={(id, filtros) => salvou((d) => ({ ...d, profissionais: (d.profissionais ?? []).map((p) => (p.id === id ? { ...p, ...filtros } : p)) }))}
        />
        <SimularPaciente convenios={convenios} />
        <p className="text-xs text-tinta-500">
          Os filtros são só administrativos (idade, modalidade, convênio, turno e limite de pacientes novos). O assistente não pergunta o motivo da consulta. A
          ordem nunca depende de quanto cada profissional repassa à clínica (Código de Ética do Psicólogo, art. 2º, alínea p).
        </p>
      </div>
    </>
  )
}
