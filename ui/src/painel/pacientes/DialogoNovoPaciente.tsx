import { useId, useState } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao, usarDados } from '../api/ganchos'
import { Aviso, Botao, CampoSelecao, Conferida, Dialogo, usarConferencia, usarProfissionais } from '../kit'
import { usarSessao } from '../sessao'
import { FormPaciente, formularioVazio, type FormularioPaciente } from './FormPaciente'
import type { Convenio } from './tipos'

export interface PropsDialogoNovoPaciente {
  aberto: boolean
  aoFechar: () => void
  aoCriar: (id: string) => void
}

export function DialogoNovoPaciente({ aberto, aoFechar, aoCriar }: PropsDialogoNovoPaciente) {
  const idForm = useId()
  const [form, setForm] = useState<FormularioPaciente>(formularioVazio)
  const [escolhido, setEscolhido] = useState('')
  const { eu } = usarSessao()
  const { dados: profissionais } = usarProfissionais()
  const { dados: convenios } = usarDados<Convenio[]>(aberto ? '/financeiro/convenios' : null)
  const nivel3 = (profissionais ?? []).filter((p) => p.nivel >= 3)

  // The one chosen, else the user's own, else the first the user may book for, else nobody.
  const profissional = escolhido || eu.acesso.profissional_id || nivel3[0]?.id || null

  const conferencia = usarConferencia()
  const cadastrar = usarAcao(async () => {
    const resposta = await chamarApi<{ id: string }>('/pacientes', {
      metodo: 'POST',
      corpo: { ...form, profissional_id: profissional },
    })
    setForm(formularioVazio())
    setEscolhido('')
    aoCriar(resposta.id)
  })

  return (
    <Dialogo
      aberto={aberto}
      aoFechar={aoFechar}
      titulo="Novo paciente"
      largo
      rodape={
        <>
          <Botao variante="secundario" onClick={aoFechar}>
            Cancelar
          </Botao>
          <Botao type="submit" form={idForm} ocupado={cadastrar.ocupado}>
            Cadastrar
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
          if (!motivo) void cadastrar.executar()
        }}
      >
        <Conferida de={conferencia}>
          <FormPaciente form={form} aoMudar={(m) => setForm((f) => ({ ...f, ...m }))} convenios={Array.isArray(convenios) ? convenios : []} />
        </Conferida>
        {nivel3.length >= 2 && (
          <CampoSelecao
            rotulo="Vai ser atendido por"
            value={profissional ?? ''}
            onChange={(e) => setEscolhido(e.target.value)}
            opcoes={nivel3.map((p) => ({ valor: p.id, texto: p.nome_exibicao }))}
          />
        )}
        {(conferencia.motivo ?? cadastrar.erro) && <Aviso tipo="erro">{conferencia.motivo ?? cadastrar.erro}</Aviso>}
      </form>
    </Dialogo>
  )
}
