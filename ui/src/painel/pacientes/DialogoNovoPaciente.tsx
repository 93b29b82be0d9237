import { useState } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao, usarDados } from '../api/ganchos'
import { Aviso, Botao, BotoesDoDialogo, CampoSelecao, Conferida, Dialogo, usarConferencia, usarFormulario, usarProfissionais } from '../kit'
import { usarSessao } from '../sessao'
import { FormPaciente, formularioVazio, type FormularioPaciente } from './FormPaciente'
import { guardarRascunho } from './rascunho'
import type { Convenio } from './tipos'

export interface PropsDialogoNovoPaciente {
  aberto: boolean
  aoFechar: () => void
  // The patient created, answered to the dialog still open where it was asked: the owner opens it.
  aoCriar: (id: string) => void
  // A patient was created: the owner reloads what it shows, even when the dialog was closed before
  // the answer.
  aoMudar: () => void
}

export function DialogoNovoPaciente({ aberto, aoFechar, aoCriar, aoMudar }: PropsDialogoNovoPaciente) {
  return (
    <Dialogo aberto={aberto} aoFechar={aoFechar} titulo="Novo paciente" largo>
      <Formulario aoFechar={aoFechar} aoCriar={aoCriar} aoMudar={aoMudar} />
    </Dialogo>
  )
}

// One opening of the dialog: its fields and its request end when it closes.
function Formulario({ aoFechar, aoCriar, aoMudar }: Omit<PropsDialogoNovoPaciente, 'aberto'>) {
  const conferencia = usarConferencia()
  const form = usarFormulario(formularioVazio, conferencia)
  const [escolhido, setEscolhido] = useState('')
  const { eu } = usarSessao()
  const { dados: profissionais } = usarProfissionais()
  const { dados: convenios } = usarDados<Convenio[]>('/financeiro/convenios')
  const nivel3 = (profissionais ?? []).filter((p) => p.nivel >= 3)

  // The one chosen, else the user's own, else the first the user may book for, else nobody.
  const profissional = escolhido || eu.acesso.profissional_id || nivel3[0]?.id || null

  const cadastrar = usarAcao(async (enviado: FormularioPaciente, profissional_id: string | null) => {
    const resposta = await chamarApi<{ id?: unknown } | null>('/pacientes', { metodo: 'POST', corpo: { ...enviado, profissional_id } })
    aoMudar()
    return typeof resposta?.id === 'string' && resposta.id !== '' ? resposta.id : null
  })
  // Created, but the answer names no patient to open: said in words, so that nobody sends the same
  // patient again.
  const [semFicha, setSemFicha] = useState(false)
  const enviar = async () => {
    const enviado = form.campos
    setSemFicha(false)
    const id = await cadastrar.executar(enviado, profissional)
    if (id === undefined) return
    // What was typed while the patient was being created opens with the patient, still to be saved,
    // a date still being typed as its text.
    const textos = conferencia.textos()
    const digitados = form.enviados(enviado, formularioVazio())
    if (id === null) {
      setSemFicha(true)
      return
    }
    if (digitados) guardarRascunho(id, { campos: digitados, textos })
    aoCriar(id)
  }

  return (
    <form
      className="grid gap-3"
      onSubmit={(e) => {
        e.preventDefault()
        const motivo = conferencia.conferir()
        if (!motivo) void enviar()
      }}
    >
      <Conferida de={conferencia}>
        <FormPaciente form={form.campos} aoMudar={form.mudar} convenios={Array.isArray(convenios) ? convenios : []} />
      </Conferida>
      {nivel3.length >= 2 && (
        // The patient is linked to whom "Cadastrar" named: no other choice while it is out.
        <CampoSelecao
          rotulo="Vai ser atendido por"
          value={profissional ?? ''}
          disabled={cadastrar.ocupado}
          onChange={(e) => setEscolhido(e.target.value)}
          opcoes={nivel3.map((p) => ({ valor: p.id, texto: p.nome_exibicao }))}
        />
      )}
      {semFicha && (
        <Aviso tipo="atencao">Paciente cadastrado, mas a plataforma não disse qual é a ficha nova. Procure o paciente na lista.</Aviso>
      )}
      {(conferencia.motivo ?? cadastrar.erro) && <Aviso tipo="erro">{conferencia.motivo ?? cadastrar.erro}</Aviso>}
      <BotoesDoDialogo>
        <Botao variante="secundario" onClick={aoFechar}>
          Cancelar
        </Botao>
        <Botao type="submit" ocupado={cadastrar.ocupado}>
          Cadastrar
        </Botao>
      </BotoesDoDialogo>
    </form>
  )
}
