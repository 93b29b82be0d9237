// The patient's record being edited in "Cadastro". A save answered while the form is still open
// ends the editing only when nothing on screen was typed after the record left (a date still being
// typed included); otherwise the form stays with what is unsaved, and the next save sends it.

import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, Conferida, usarConferencia, usarFormulario, type TextosGuardados } from '../kit'
import { corpoDoFormulario, FormPaciente, type FormularioPaciente } from './FormPaciente'
import type { Convenio, FichaPaciente } from './tipos'

export interface PropsEdicaoCadastro {
  id: string
  // The record as the screen shows it now: the phones the platform stores are sent back from it.
  ficha: FichaPaciente
  inicio: FormularioPaciente
  // Texts the form opens with in fields that cannot read them yet.
  textos?: TextosGuardados
  convenios: Convenio[]
  // Puts what the platform took into the newest record the screen holds, shown until a newer load
  // arrives; then the screen reloads.
  salvou: (aplicar: (ficha: FichaPaciente) => FichaPaciente) => void
  recarregar: () => Promise<void>
  aoFechar: () => void
}

export function EdicaoCadastro({ id, ficha, inicio, textos, convenios, salvou, recarregar, aoFechar }: PropsEdicaoCadastro) {
  const conferencia = usarConferencia({ textos })
  const form = usarFormulario(inicio, conferencia)
  const salvar = usarAcao(async (enviado: FormularioPaciente, base: FichaPaciente) => {
    const corpo = corpoDoFormulario(enviado, base.paciente)
    await chamarApi(rota`/pacientes/${id}`, { metodo: 'PATCH', corpo })
    salvou((agora) => {
      const antes = agora.paciente
      const convenio =
        corpo.convenio_id === (antes.convenio_id ?? '') ? antes.convenio : (convenios.find((c) => c.id === corpo.convenio_id)?.nome ?? null)
      return { ...agora, paciente: { ...antes, ...corpo, convenio } }
    })
    await recarregar()
    return true
  })
  const enviar = async () => {
    const enviado = form.campos
    if ((await salvar.executar(enviado, ficha)) && form.enviados(enviado) === null) aoFechar()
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
        <FormPaciente form={form.campos} aoMudar={form.mudar} convenios={convenios} />
      </Conferida>
      {(conferencia.motivo ?? salvar.erro) && <Aviso tipo="erro">{conferencia.motivo ?? salvar.erro}</Aviso>}
      <div className="flex justify-end gap-2">
        <Botao variante="secundario" onClick={aoFechar}>
          Cancelar
        </Botao>
        <Botao type="submit" ocupado={salvar.ocupado}>
          Salvar
        </Botao>
      </div>
    </form>
  )
}
