import { useState } from 'react'
import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarAcao } from '../api/ganchos'
import { Aviso } from '../kit/blocos'
import { Botao } from '../kit/Botao'
import { CampoTexto, Interruptor } from '../kit/campos'
import { Dialogo } from '../kit/Dialogo'
import { usarFormulario } from '../kit/formulario'
import { numeroOuNulo, soDigitos, type ConvenioDistribuicao, type Filtros, type ProfissionalDistribuicao } from './distribuicao'

const texto = (n: number | null | undefined) => (n === null || n === undefined ? '' : String(n))

export interface PropsDialogoFiltrosProfissional {
  // The professional whose filters are open, or null while the dialog is closed.
  profissional: ProfissionalDistribuicao | null
  convenios: ConvenioDistribuicao[]
  aoFechar: () => void
  // Receives the professional's filters as the platform took them, even when the dialog was closed
  // before the answer; the dialog closes itself only while it is still open.
  aoSalvar: (id: string, filtros: Filtros) => Promise<void>
}

// One professional's intake filters.
export function DialogoFiltrosProfissional({ profissional, convenios, aoFechar, aoSalvar }: PropsDialogoFiltrosProfissional) {
  return (
    <Dialogo aberto={profissional !== null} aoFechar={aoFechar} titulo={profissional ? `Pacientes novos: ${profissional.nome}` : ''}>
      {profissional && <Filtros key={profissional.id} profissional={profissional} convenios={convenios} aoFechar={aoFechar} aoSalvar={aoSalvar} />}
    </Dialogo>
  )
}

// The filters of one opening, for one professional: closing or opening another drops them.
function Filtros({ profissional, convenios, aoFechar, aoSalvar }: PropsDialogoFiltrosProfissional & { profissional: ProfissionalDistribuicao }) {
  const form = usarFormulario(() => ({
    aceita: profissional.aceita_novos_pacientes,
    limite: texto(profissional.limite_novos_mes),
    menores: profissional.atende_menores,
    minima: texto(profissional.idade_minima),
    maxima: texto(profissional.idade_maxima),
    particular: profissional.atende_particular,
    aceitos: profissional.convenios_aceitos ?? [],
  }))
  const { campos: f, mudar } = form
  // A plan id the screen does not know (shown as "?" in the list) gets its own box, so that it
  // can be dropped: a platform that refuses unknown ids would refuse every later save.
  const [desconhecidos] = useState(() => f.aceitos.filter((id) => !convenios.some((c) => c.id === id)))
  const caixas = [...convenios.map((c) => ({ id: c.id, nome: c.nome })), ...desconhecidos.map((id) => ({ id, nome: '?' }))]
  const salvar = usarAcao(async (enviados: typeof f) => {
    const filtros: Filtros = {
      aceita_novos_pacientes: enviados.aceita,
      atende_menores: enviados.menores,
      limite_novos_mes: numeroOuNulo(enviados.limite),
      idade_minima: numeroOuNulo(enviados.minima),
      idade_maxima: numeroOuNulo(enviados.maxima),
      atende_particular: enviados.particular,
      convenios_aceitos: enviados.aceitos,
    }
    await chamarApi(rota`/distribuicao/profissionais/${profissional.id}`, { metodo: 'PUT', corpo: filtros })
    await aoSalvar(profissional.id, filtros)
    return true
  })
  // A save answered while something was changed after it left keeps the dialog open with that
  // change, unsaved: the next "Salvar" sends it.
  const enviar = async () => {
    const enviados = f
    if ((await salvar.executar(enviados)) && form.enviados(enviados) === null) aoFechar()
  }

  return (
    <div className="flex flex-col gap-4">
      <Interruptor
        ligado={f.aceita}
        aoMudar={(v) => mudar({ aceita: v })}
        rotulo="Recebe pacientes novos"
        descricao="Desligado, o assistente não oferece este profissional a quem é novo. Os pacientes atuais continuam normalmente."
      />
      <CampoTexto
        rotulo="Limite de pacientes novos por mês"
        inputMode="numeric"
        ajuda="Vazio = sem limite."
        value={f.limite}
        onChange={(e) => mudar({ limite: soDigitos(e.target.value) })}
      />
      <Interruptor ligado={f.menores} aoMudar={(v) => mudar({ menores: v })} rotulo="Atende menores de 18 anos" />
      <div className="grid grid-cols-2 gap-3">
        <CampoTexto rotulo="Idade mínima" inputMode="numeric" ajuda="Vazio = sem mínimo." value={f.minima} onChange={(e) => mudar({ minima: soDigitos(e.target.value) })} />
        <CampoTexto rotulo="Idade máxima" inputMode="numeric" ajuda="Vazio = sem máximo." value={f.maxima} onChange={(e) => mudar({ maxima: soDigitos(e.target.value) })} />
      </div>
      <Interruptor ligado={f.particular} aoMudar={(v) => mudar({ particular: v })} rotulo="Atende particular" />
      <fieldset>
        <legend className="text-sm font-medium text-tinta-700">Convênios que atende</legend>
        {convenios.length === 0 && <p className="mt-1 text-sm text-tinta-500">Nenhum convênio cadastrado (Financeiro → Repasse e convênios).</p>}
        {caixas.length > 0 && (
          <div className="mt-1 flex flex-col gap-1">
            {caixas.map((c) => (
              <label key={c.id} className="inline-flex items-center gap-2 text-sm">
                <input
                  type="checkbox"
                  checked={f.aceitos.includes(c.id)}
                  onChange={(e) => mudar({ aceitos: e.target.checked ? [...f.aceitos, c.id] : f.aceitos.filter((id) => id !== c.id) })}
                />
                {c.nome}
              </label>
            ))}
          </div>
        )}
      </fieldset>
      {salvar.erro && <Aviso tipo="erro">{salvar.erro}</Aviso>}
      <div className="flex justify-end gap-2 border-t border-tinta-100 pt-3">
        <Botao variante="secundario" onClick={aoFechar}>
          Cancelar
        </Botao>
        <Botao ocupado={salvar.ocupado} onClick={() => void enviar()}>
          Salvar
        </Botao>
      </div>
    </div>
  )
}
