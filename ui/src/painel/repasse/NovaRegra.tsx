import type { FormEvent } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso } from '../kit/blocos'
import { Botao } from '../kit/Botao'
import { CampoSelecao } from '../kit/campos'
import { Conferida } from '../kit/conferencia'
import { hojeNoFuso } from '../kit/datas'
import { CampoData } from '../kit/EntradaData'
import { CampoValor } from '../kit/EntradaValor'
import { usarFormularioGuardado, type FormularioGuardado } from '../kit/formulario'
import type { Profissional } from '../kit/SeletorProfissional'
import { ALUGUEL, tiposDeRegra, type ConvenioCadastrado } from './regras'

export interface CamposRegra {
  // "" while none is chosen: the first professional is meant.
  profissional: string
  tipo: string
  valor: number | null
  convenio: string
  inicio: string
}

const inicial = (): CamposRegra => ({ profissional: '', tipo: 'percentual', valor: null, convenio: '', inicio: `${hojeNoFuso().slice(0, 8)}01` })

// The fields of "Nova regra", kept by the tab: it shows only "Carregando" while it reloads after a
// change, and what was typed while a rule was being saved must outlive that.
export const usarFormRegra = () => usarFormularioGuardado(inicial)

interface PropsNovaRegra {
  profissionais: Profissional[]
  convenios: ConvenioCadastrado[]
  recarregar: () => Promise<void>
  formulario: FormularioGuardado<CamposRegra>
}

export function NovaRegra({ profissionais, convenios, recarregar, formulario }: PropsNovaRegra) {
  const { campos: form, mudar } = formulario
  const profissional = form.profissional || profissionais[0]?.id || ''
  const tipo = tiposDeRegra.find((t) => t.valor === form.tipo) ?? tiposDeRegra[0]
  const porConvenio = form.tipo !== ALUGUEL && convenios.length > 0
  const { conferencia } = formulario
  // Only the fields still holding what was sent go back to their start: what was typed meanwhile
  // stays for the next rule.
  const salvar = usarAcao(async (enviado: CamposRegra, corpo: object) => {
    await chamarApi('/financeiro/regras', { metodo: 'POST', corpo })
    formulario.enviados(enviado, inicial())
    await recarregar()
  })

  const enviar = (evento: FormEvent) => {
    evento.preventDefault()
    const motivo = conferencia.conferir()
    if (motivo) return
    const corpo = {
      profissional_id: profissional,
      convenio_id: porConvenio && form.convenio ? form.convenio : null,
      tipo: form.tipo,
      valor: form.valor,
      vigencia_inicio: form.inicio,
    }
    void salvar.executar(form, corpo)
  }

  return (
    <form onSubmit={enviar} className="mt-4 flex flex-col gap-3 border-t border-tinta-100 pt-4">
      <h3 className="text-sm font-semibold text-tinta-800">Nova regra (substitui a anterior do mesmo profissional a partir da data escolhida)</h3>
      <Conferida de={conferencia}>
        <div className="grid gap-3 sm:grid-cols-2">
          <CampoSelecao
            rotulo="Profissional"
            value={profissional}
            onChange={(e) => mudar({ profissional: e.target.value })}
            opcoes={profissionais.map((p) => ({ valor: p.id, texto: p.nome_exibicao }))}
          />
          <CampoSelecao
            rotulo="Como divide"
            value={form.tipo}
            onChange={(e) => mudar({ tipo: e.target.value })}
            opcoes={tiposDeRegra.map((t) => ({ valor: t.valor, texto: t.texto }))}
          />
          <CampoValor rotulo={tipo.rotulo} required valor={form.valor} aoMudar={(valor) => mudar({ valor })} />
          {porConvenio && (
            <CampoSelecao
              rotulo="Vale para"
              value={form.convenio}
              onChange={(e) => mudar({ convenio: e.target.value })}
              opcoes={[{ valor: '', texto: 'Todos os atendimentos' }, ...convenios.map((c) => ({ valor: c.id, texto: `Só ${c.nome}` }))]}
            />
          )}
          <CampoData rotulo="A partir de" valor={form.inicio} aoMudar={(v) => mudar({ inicio: v })} />
        </div>
      </Conferida>
      {(conferencia.motivo ?? salvar.erro) && <Aviso tipo="erro">{conferencia.motivo ?? salvar.erro}</Aviso>}
      <div>
        <Botao type="submit" ocupado={salvar.ocupado} disabled={form.valor === null || !profissional}>
          Salvar regra
        </Botao>
      </div>
    </form>
  )
}
