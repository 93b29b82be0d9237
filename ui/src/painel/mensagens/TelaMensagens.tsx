import { useState } from 'react'
import { CabecalhoTela, SeletorProfissional, usarProfissionais } from '../kit'
import { usarSessao } from '../sessao'
import { ListaMensagens } from './ListaMensagens'

export function TelaMensagens() {
  const { eu } = usarSessao()
  const { dados: profissionais } = usarProfissionais()
  const [escolhido, setEscolhido] = useState<string | null>(eu.acesso.profissional_id)
  const profissional = profissionais?.find((p) => p.id === escolhido)
  return (
    <>
      <CabecalhoTela
        titulo="Mensagens automáticas"
        descricao="Tudo começa desligado. Você lê, ajusta o texto e liga só o que quiser. Dá para abrir exceção por paciente na ficha dele."
      />
      <div className="flex flex-col gap-5">
        <SeletorProfissional valor={escolhido} aoMudar={setEscolhido} nivelMinimo={2} />
        {profissional && (
          <ListaMensagens key={profissional.id} profissional={profissional} proprio={profissional.id === eu.acesso.profissional_id} />
        )}
      </div>
    </>
  )
}
