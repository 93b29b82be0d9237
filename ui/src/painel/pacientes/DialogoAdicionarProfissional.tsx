import { useState } from 'react'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, BotoesDoDialogo, CampoSelecao, Conferida, Dialogo, type Opcao, usarConferencia, usarFormulario } from '../kit'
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
  return (
    <Dialogo aberto={aberto} aoFechar={aoFechar} titulo="Adicionar profissional" largo>
      <Formulario key={paciente} aoFechar={aoFechar} paciente={paciente} profissionais={profissionais} aoSalvar={aoSalvar} />
    </Dialogo>
  )
}

interface Campos {
  profissional: string
  termos: Termos
}

// One opening of the dialog: its fields and its request end when it closes.
function Formulario({ aoFechar, paciente, profissionais, aoSalvar }: Omit<PropsDialogoAdicionarProfissional, 'aberto'>) {
  const conferencia = usarConferencia()
  const form = usarFormulario<Campos>(() => ({ profissional: profissionais[0]?.valor ?? '', termos: termosNovos() }), conferencia)
  // The professional a save linked while the terms on screen were changed: they stay open for that
  // link, which the professionals still free no longer include.
  const [ligado, setLigado] = useState<Opcao | null>(null)
  const opcoes = ligado && !profissionais.some((p) => p.valor === ligado.valor) ? [ligado, ...profissionais] : profissionais
  const profissional = opcoes.some((p) => p.valor === form.campos.profissional) ? form.campos.profissional : (opcoes[0]?.valor ?? '')

  const salvar = usarAcao(async ({ profissional, termos }: Campos) => {
    await salvarTermos(paciente, profissional, termos)
    aoSalvar()
    return true
  })
  const enviar = async () => {
    // The professional shown is the one sent, also when the list moved under an untouched choice.
    if (profissional !== form.campos.profissional) form.mudar({ profissional })
    const enviados = { ...form.campos, profissional }
    if (!(await salvar.executar(enviados))) return
    // Changed while the request was out: the dialog stays with what is unsaved; another
    // professional chosen meanwhile starts with new terms.
    const digitados = form.enviados(enviados, { termos: termosNovos() })
    if (digitados === null) aoFechar()
    else if (!('profissional' in digitados)) setLigado(opcoes.find((p) => p.valor === profissional) ?? null)
  }

  return (
    <form
      className="grid gap-3"
      onSubmit={(e) => {
        e.preventDefault()
        const motivo = conferencia.conferir()
        if (profissional && !motivo) void enviar()
      }}
    >
      <CampoSelecao rotulo="Profissional" value={profissional} onChange={(e) => form.mudar({ profissional: e.target.value })} opcoes={opcoes} />
      <Conferida de={conferencia}>
        <FormAtendimento termos={form.campos.termos} aoMudar={(m) => form.mudar({ termos: { ...form.campos.termos, ...m } })} />
      </Conferida>
      {(conferencia.motivo ?? salvar.erro) && <Aviso tipo="erro">{conferencia.motivo ?? salvar.erro}</Aviso>}
      <BotoesDoDialogo>
        <Botao variante="secundario" onClick={aoFechar}>
          Cancelar
        </Botao>
        <Botao type="submit" ocupado={salvar.ocupado} disabled={!profissional}>
          Salvar
        </Botao>
      </BotoesDoDialogo>
    </form>
  )
}
