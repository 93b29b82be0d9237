import { useState } from 'react'
import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarAcao } from '../api/ganchos'
import { Aviso } from '../kit/blocos'
import { Botao } from '../kit/Botao'
import { Interruptor } from '../kit/campos'
import { CampoInteiro } from '../kit/CampoInteiro'
import { Conferida, usarConferencia } from '../kit/conferencia'
import { BotoesDoDialogo, Dialogo } from '../kit/Dialogo'
import { usarFormulario } from '../kit/formulario'
import type { ConvenioDistribuicao, Filtros, ProfissionalDistribuicao } from './distribuicao'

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
  const conferencia = usarConferencia()
  const form = usarFormulario(
    () => ({
      aceita: profissional.aceita_novos_pacientes,
      limite: profissional.limite_novos_mes ?? null,
      menores: profissional.atende_menores,
      minima: profissional.idade_minima ?? null,
      maxima: profissional.idade_maxima ?? null,
      particular: profissional.atende_particular,
      aceitos: profissional.convenios_aceitos ?? [],
    }),
    conferencia,
  )
  const { campos: f, mudar } = form
  // A plan id the screen does not know (shown as "?" in the list) gets its own box, so that it
  // can be dropped: a platform that refuses unknown ids would refuse every later save.
  const [desconhecidos] = useState(() => f.aceitos.filter((id) => !convenios.some((c) => c.id === id)))
  const caixas = [...convenios.map((c) => ({ id: c.id, nome: c.nome })), ...desconhecidos.map((id) => ({ id, nome: '?' }))]
  const salvar = usarAcao(async (enviados: typeof f) => {
    const filtros: Filtros = {
      aceita_novos_pacientes: enviados.aceita,
      atende_menores: enviados.menores,
      limite_novos_mes: enviados.limite,
      idade_minima: enviados.minima,
      idade_maxima: enviados.maxima,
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
    if (conferencia.conferir()) return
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
      <Conferida de={conferencia}>
        <CampoInteiro rotulo="Limite de pacientes novos por mês" soAlgarismos ajuda="Vazio = sem limite." valor={f.limite} aoMudar={(limite) => mudar({ limite })} />
        <Interruptor ligado={f.menores} aoMudar={(v) => mudar({ menores: v })} rotulo="Atende menores de 18 anos" />
        <div className="grid grid-cols-2 gap-3">
          <CampoInteiro rotulo="Idade mínima" soAlgarismos ajuda="Vazio = sem mínimo." valor={f.minima} aoMudar={(minima) => mudar({ minima })} />
          <CampoInteiro rotulo="Idade máxima" soAlgarismos ajuda="Vazio = sem máximo." valor={f.maxima} aoMudar={(maxima) => mudar({ maxima })} />
        </div>
      </Conferida>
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
      {(conferencia.motivo ?? salvar.erro) && <Aviso tipo="erro">{conferencia.motivo ?? salvar.erro}</Aviso>}
      <BotoesDoDialogo>
        <Botao variante="secundario" onClick={aoFechar}>
          Cancelar
        </Botao>
        <Botao ocupado={salvar.ocupado} onClick={() => void enviar()}>
          Salvar
        </Botao>
      </BotoesDoDialogo>
    </div>
  )
}
