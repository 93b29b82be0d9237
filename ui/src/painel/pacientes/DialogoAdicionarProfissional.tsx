import { useId, useState } from 'react'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, CampoSelecao, Conferida, Dialogo, usarConferencia, type Opcao } from '../kit'
import { salvarTermos } from './CartaoAtendimento'
import { FormAtendimento } from './FormAtendimento'
import { termosNovos } from './termos'
import type { Termos } from './tipos'

export interface PropsDialogoAdicionarProfissional {
  aberto: boolean
  aoFechar: () => void
  paciente: string
  // The professionals the patient may still be linked to.
  profissionais: Opcao[]
  aoSalvar: () => void
}

export function DialogoAdicionarProfissional({ aberto, aoFechar, paciente, profissionais, aoSalvar }: PropsDialogoAdicionarProfissional) {
  const idForm = useId()
  const [escolhido, setEscolhido] = useState('')
  const [termos, setTermos] = useState<Termos>(termosNovos)
  const conferencia = usarConferencia()
  const profissional = profissionais.some((p) => p.valor === escolhido) ? escolhido : (profissionais[0]?.valor ?? '')

  const salvar = usarAcao(async () => {
    await salvarTermos(paciente, profissional, termos)
    setTermos(termosNovos())
    setEscolhido('')
    aoFechar()
    aoSalvar()
  })

  return (
    <Dialogo
      aberto={aberto}
      aoFechar={aoFechar}
      titulo="Adicionar profissional"
      largo
      rodape={
        <>
          <Botao variante="secundario" onClick={aoFechar}>
            Cancelar
          </Botao>
          <Botao type="submit" form={idForm} ocupado={salvar.ocupado} disabled={!profissional}>
            Salvar
          </Botao>
        </>
      }
    >
      <form
        id={idForm}
        className="grid gap-3"
        onSubmit={(e) => {
          e.preventDefault()
          const motivo = conferencia.conferir()
          if (profissional && !motivo) void salvar.executar()
        }}
      >
        <CampoSelecao rotulo="Profissional" value={profissional} onChange={(e) => setEscolhido(e.target.value)} opcoes={profissionais} />
        <Conferida de={conferencia}>
          <FormAtendimento termos={termos} aoMudar={(m) => setTermos((t) => ({ ...t, ...m }))} />
        </Conferida>
        {(conferencia.motivo ?? salvar.erro) && <Aviso tipo="erro">{conferencia.motivo ?? salvar.erro}</Aviso>}
      </form>
    </Dialogo>
  )
}
