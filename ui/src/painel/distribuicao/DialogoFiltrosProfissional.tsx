import { useState } from 'react'
import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarAcao } from '../api/ganchos'
import { Aviso } from '../kit/blocos'
import { Botao } from '../kit/Botao'
import { CampoTexto, Interruptor } from '../kit/campos'
import { Dialogo } from '../kit/Dialogo'
import { numeroOuNulo, soDigitos, type ConvenioDistribuicao, type Filtros, type ProfissionalDistribuicao } from './distribuicao'

const texto = (n: number | null | undefined) => (n === null || n === undefined ? '' : String(n))

// One professional's intake filters; the dialog exists only while it is open.
export function DialogoFiltrosProfissional({
  profissional,
  convenios,
  aoFechar,
  aoSalvar,
}: {
  profissional: ProfissionalDistribuicao
  convenios: ConvenioDistribuicao[]
  aoFechar: () => void
  // Receives the filters as the platform took them, even when the dialog was closed before the
  // answer; the dialog closes itself only while it is still open.
  aoSalvar: (filtros: Filtros) => Promise<void>
}) {
  const [f, setF] = useState(() => ({
    aceita: profissional.aceita_novos_pacientes,
    limite: texto(profissional.limite_novos_mes),
    menores: profissional.atende_menores,
    minima: texto(profissional.idade_minima),
    maxima: texto(profissional.idade_maxima),
    particular: profissional.atende_particular,
    aceitos: profissional.convenios_aceitos ?? [],
  }))
  const mudar = (parte: Partial<typeof f>) => setF({ ...f, ...parte })
  // A plan id the screen does not know (shown as "?" in the list) gets its own box, so that it
  // can be dropped: a platform that refuses unknown ids would refuse every later save.
  const [desconhecidos] = useState(() => f.aceitos.filter((id) => !convenios.some((c) => c.id === id)))
  const caixas = [...convenios.map((c) => ({ id: c.id, nome: c.nome })), ...desconhecidos.map((id) => ({ id, nome: '?' }))]
  const salvar = usarAcao(async () => {
    const filtros: Filtros = {
      aceita_novos_pacientes: f.aceita,
      atende_menores: f.menores,
      limite_novos_mes: numeroOuNulo(f.limite),
      idade_minima: numeroOuNulo(f.minima),
      idade_maxima: numeroOuNulo(f.maxima),
      atende_particular: f.particular,
      convenios_aceitos: f.aceitos,
    }
    await chamarApi(rota`/distribuicao/profissionais/${profissional.id}`, { metodo: 'PUT', corpo: filtros })
    await aoSalvar(filtros)
    return true
  })
  const salvarEFechar = async () => {
    if (await salvar.executar()) aoFechar()
  }

  return (
    <Dialogo
      aberto
      aoFechar={aoFechar}
      titulo={`Pacientes novos: ${profissional.nome}`}
      rodape={
        <>
          <Botao variante="secundario" onClick={aoFechar}>
            Cancelar
          </Botao>
          <Botao ocupado={salvar.ocupado} onClick={() => void salvarEFechar()}>
            Salvar
          </Botao>
        </>
      }
    >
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
          {convenios.length === 0 && (
            <p className="mt-1 text-sm text-tinta-500">Nenhum convênio cadastrado (Financeiro → Repasse e convênios).</p>
          )}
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
      </div>
    </Dialogo>
  )
}
