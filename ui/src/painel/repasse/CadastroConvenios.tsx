import type { FormEvent } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso, Secao } from '../kit/blocos'
import { Botao } from '../kit/Botao'
import { CampoTexto } from '../kit/campos'
import { Conferida } from '../kit/conferencia'
import { CampoValor } from '../kit/EntradaValor'
import { formatarDinheiro } from '../kit/formatos'
import { usarFormularioGuardado, type FormularioGuardado } from '../kit/formulario'
import type { ConvenioCadastrado } from './regras'

export interface CamposConvenio {
  nome: string
  valor: number | null
}

const convenioVazio = (): CamposConvenio => ({ nome: '', valor: null })

// The fields of "Novo convênio", kept by the tab: it shows only "Carregando" while it reloads after
// a change, and what was typed while a plan was being added must outlive that.
export const usarFormConvenio = () => usarFormularioGuardado(convenioVazio)

export function CadastroConvenios({
  convenios,
  recarregar,
  formulario: form,
}: {
  convenios: ConvenioCadastrado[]
  recarregar: () => Promise<void>
  formulario: FormularioGuardado<CamposConvenio>
}) {
  const { nome, valor } = form.campos
  const { conferencia } = form
  // Only the fields still holding what was sent empty: what was typed meanwhile is the next plan's.
  const adicionar = usarAcao(async (enviado: CamposConvenio) => {
    await chamarApi('/financeiro/convenios', { metodo: 'POST', corpo: { nome: enviado.nome, valor_pago_sessao: enviado.valor } })
    form.enviados(enviado, convenioVazio())
    await recarregar()
  })
  const enviar = (evento: FormEvent) => {
    evento.preventDefault()
    const motivo = conferencia.conferir()
    if (!motivo) void adicionar.executar(form.campos)
  }

  return (
    <Secao titulo="Convênios">
      {convenios.length === 0 ? (
        <p className="text-sm text-tinta-600">Nenhum convênio cadastrado: todos os atendimentos contam como particulares.</p>
      ) : (
        <ul className="divide-y divide-tinta-100 text-sm">
          {convenios.map((c) => (
            <li key={c.id} className="py-2">
              <strong>{c.nome}</strong> ·{' '}
              {c.valor_pago_sessao === null ? 'valor por sessão não informado' : `paga ${formatarDinheiro(c.valor_pago_sessao)} por sessão`}
            </li>
          ))}
        </ul>
      )}
      <form onSubmit={enviar} className="mt-4 flex flex-wrap items-end gap-3">
        <CampoTexto rotulo="Novo convênio" required value={nome} onChange={(e) => form.mudar({ nome: e.target.value })} />
        <Conferida de={conferencia}>
          <CampoValor rotulo="Paga por sessão (R$)" valor={valor} aoMudar={(v) => form.mudar({ valor: v })} />
        </Conferida>
        <Botao type="submit" variante="secundario" ocupado={adicionar.ocupado} disabled={nome.trim().length < 2}>
          Adicionar
        </Botao>
      </form>
      {(conferencia.motivo ?? adicionar.erro) && (
        <Aviso tipo="erro" className="mt-2">
          {conferencia.motivo ?? adicionar.erro}
        </Aviso>
      )}
      <p className="mt-3 text-xs text-tinta-500">O convênio de cada paciente é escolhido na ficha dele. Atendimento por convênio não gera lembrete de pagamento.</p>
    </Secao>
  )
}
