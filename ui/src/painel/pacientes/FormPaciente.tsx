import { useId, useState } from 'react'
import { CampoData, CampoSelecao, CampoTexto, formatarTelefone, idade, telefoneDoCampo } from '../kit'
import type { Convenio, Paciente } from './tipos'

export const CHAVES_DO_FORMULARIO = [
  'nome',
  'telefone',
  'data_nascimento',
  'cpf',
  'responsavel_nome',
  'responsavel_telefone',
  'responsavel_cpf',
  'uf_pais',
  'como_chamar',
  'financeiro_nome',
  'financeiro_telefone',
  'financeiro_cpf',
  'convenio_id',
  'carteirinha',
] as const

export type ChaveDoFormulario = (typeof CHAVES_DO_FORMULARIO)[number]
export type FormularioPaciente = Record<ChaveDoFormulario, string>

export function formularioVazio(): FormularioPaciente {
  return Object.fromEntries(CHAVES_DO_FORMULARIO.map((c) => [c, ''])) as FormularioPaciente
}

const TELEFONES: ChaveDoFormulario[] = ['telefone', 'responsavel_telefone', 'financeiro_telefone']

export function formularioDe(paciente: Partial<Paciente>): FormularioPaciente {
  const form = formularioVazio()
  for (const chave of CHAVES_DO_FORMULARIO) {
    const valor = paciente[chave]
    const texto = valor === null || valor === undefined ? '' : String(valor)
    form[chave] = TELEFONES.includes(chave) ? formatarTelefone(texto) : texto
  }
  return form
}

// The form as sent: texts unchanged, except that a phone field still showing the stored phone
// sends it back as stored.
export function corpoDoFormulario(form: FormularioPaciente, paciente: Partial<Paciente>): FormularioPaciente {
  const corpo = { ...form }
  for (const chave of TELEFONES) {
    const guardado = paciente[chave]
    corpo[chave] = telefoneDoCampo(form[chave], typeof guardado === 'string' ? guardado : null)
  }
  return corpo
}

export const ehMenor = (nascimento: string) => {
  const anos = idade(nascimento || undefined)
  return anos !== undefined && anos < 18
}

export interface PropsFormPaciente {
  form: FormularioPaciente
  aoMudar: (mudanca: Partial<FormularioPaciente>) => void
  // The clinic's health plans; without any, the plan fields are not shown.
  convenios?: Convenio[]
}

export function FormPaciente({ form, aoMudar, convenios = [] }: PropsFormPaciente) {
  const id = useId()
  const menor = ehMenor(form.data_nascimento)
  // Open when someone else pays already; afterwards the user opens and closes it.
  const [pagadorAberto] = useState(form.financeiro_nome !== '')
  const campo = (chave: ChaveDoFormulario) => ({
    value: form[chave],
    onChange: (e: { target: { value: string } }) => aoMudar({ [chave]: e.target.value }),
  })
  return (
    <div className="grid gap-3">
      <CampoTexto rotulo="Nome completo" required autoComplete="off" {...campo('nome')} />
      <CampoTexto
        rotulo="Como prefere ser chamado"
        ajuda="Opcional. É o nome usado nas mensagens (nome social, apelido)."
        {...campo('como_chamar')}
      />
      <div className="grid gap-3 sm:grid-cols-2">
        <CampoTexto rotulo="WhatsApp" required type="tel" inputMode="tel" placeholder="(85) 99999-0000" {...campo('telefone')} />
        <CampoData rotulo="Data de nascimento" valor={form.data_nascimento} aoMudar={(data_nascimento) => aoMudar({ data_nascimento })} />
        <CampoTexto rotulo="CPF" ajuda="Opcional. Usado no comprovante e no recibo do Receita Saúde." inputMode="numeric" {...campo('cpf')} />
        <CampoTexto rotulo="Estado ou país" ajuda="Para atendimento on-line fora do Ceará, por exemplo." {...campo('uf_pais')} />
      </div>

      {(menor || form.responsavel_nome !== '') && (
        <fieldset className="grid gap-3 rounded-lg border border-tinta-200 p-3">
          <legend className="px-1 text-sm font-semibold text-tinta-800">
            Responsável legal{menor && ' (obrigatório para menor)'}
          </legend>
          <CampoTexto rotulo="Nome do responsável" required={menor} {...campo('responsavel_nome')} />
          <div className="grid gap-3 sm:grid-cols-2">
            <CampoTexto rotulo="WhatsApp do responsável" required={menor} type="tel" inputMode="tel" {...campo('responsavel_telefone')} />
            <CampoTexto rotulo="CPF do responsável" inputMode="numeric" {...campo('responsavel_cpf')} />
          </div>
        </fieldset>
      )}

      <details open={pagadorAberto} className="rounded-lg border border-tinta-200 p-3">
        <summary className="cursor-pointer text-sm font-semibold text-tinta-800">
          Quem paga, se não for o paciente nem o responsável legal
        </summary>
        <div className="mt-3 grid gap-3">
          <p className="text-sm text-tinta-500">
            Por exemplo, um familiar ou a empresa. Os lembretes de pagamento vão para essa pessoa, e o nome dela sai no comprovante.
          </p>
          <CampoTexto rotulo="Nome" id={`${id}-fin-nome`} {...campo('financeiro_nome')} />
          <div className="grid gap-3 sm:grid-cols-2">
            <CampoTexto rotulo="WhatsApp" id={`${id}-fin-tel`} type="tel" inputMode="tel" {...campo('financeiro_telefone')} />
            <CampoTexto rotulo="CPF" id={`${id}-fin-cpf`} ajuda="Opcional, para o comprovante." inputMode="numeric" {...campo('financeiro_cpf')} />
          </div>
        </div>
      </details>

      {convenios.length > 0 && (
        <div className="grid gap-3 sm:grid-cols-2">
          <CampoSelecao
            rotulo="Convênio"
            opcoes={[{ valor: '', texto: 'Particular' }, ...convenios.map((c) => ({ valor: c.id, texto: c.nome }))]}
            {...campo('convenio_id')}
          />
          {form.convenio_id !== '' && <CampoTexto rotulo="Número da carteirinha" {...campo('carteirinha')} />}
        </div>
      )}
    </div>
  )
}
