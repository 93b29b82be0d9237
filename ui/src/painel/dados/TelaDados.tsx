import { useState } from 'react'
import { CabecalhoTela, SeletorProfissional, usarProfissionais } from '../kit'
import { usarSessao } from '../sessao'
import { DadosClinica } from './DadosClinica'
import { DadosProfissional } from './DadosProfissional'

export function TelaDados() {
  const { eu } = usarSessao()
  const { dados: profissionais } = usarProfissionais()
  const [escolhido, setEscolhido] = useState<string | null>(eu.acesso.profissional_id)
  const profissional = profissionais?.find((p) => p.id === escolhido)
  return (
    <>
      <CabecalhoTela
        titulo="Dados cadastrais"
        descricao="O que aparece no timbre, no local e data e na assinatura dos documentos feitos no Ruzud. Nada de paciente fica aqui."
      />
      <div className="flex flex-col gap-5">
        <DadosClinica />
        <SeletorProfissional valor={escolhido} aoMudar={setEscolhido} nivelMinimo={2} />
        {profissional && <DadosProfissional key={profissional.id} profissional={profissional} />}
      </div>
    </>
  )
}
