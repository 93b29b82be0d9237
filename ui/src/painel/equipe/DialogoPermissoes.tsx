import { useId } from 'react'
import { rota } from '../api/caminhos'
import { chamarApi } from '../api/api'
import { usarAcao, type Dados } from '../api/ganchos'
import { Aviso, Botao, BotoesDoDialogo, CampoSelecao, Carregando, Dialogo, ErroCarregar, type Profissional, usarFormulario } from '../kit'
import { niveisEspecificos, nivelDaClinica, nivelMostrado, permissoesParaSalvar } from './permissoes'
import { niveisAgenda, type Permissao, type Pessoa } from './tipos'

interface PropsDialogoPermissoes {
  // The person whose permissions are shown; the dialog is open while there is one.
  pessoa: Pessoa | null
  profissionais: Dados<Profissional[]>
  aoFechar: () => void
  // The platform took this list for the person: the screen updates and reloads its list, even
  // when the dialog was closed before the answer.
  aoSalvar: (id: string, permissoes: Permissao[]) => void
}

export function DialogoPermissoes({ pessoa, profissionais, aoFechar, aoSalvar }: PropsDialogoPermissoes) {
  return (
    <Dialogo aberto={pessoa !== null} largo aoFechar={aoFechar} titulo={pessoa && `O que ${pessoa.nome} pode ver`}>
      {pessoa && <Permissoes key={pessoa.id} pessoa={pessoa} profissionais={profissionais} aoFechar={aoFechar} aoSalvar={aoSalvar} />}
    </Dialogo>
  )
}

// One opening's form. Until the professionals are known nothing can be saved: the list sent
// replaces the stored one whole. Their failed load shows here, with a way to ask again. Once
// saved it closes, unless a level was changed while the save was out: then it stays open with it,
// unsaved, and the next save sends it.
function Permissoes({ pessoa, profissionais, aoFechar, aoSalvar }: Omit<PropsDialogoPermissoes, 'pessoa'> & { pessoa: Pessoa }) {
  const id = useId()
  const { campos, mudar, enviados } = usarFormulario(() => ({
    geral: nivelDaClinica(pessoa.permissoes),
    especificos: niveisEspecificos(pessoa.permissoes),
  }))
  const { geral, especificos } = campos
  const lista = profissionais.dados
  const outros = (lista ?? []).filter((p) => p.id !== pessoa.profissional?.id)

  const salvar = usarAcao(async (enviado: typeof campos, ids: string[]) => {
    const permissoes = permissoesParaSalvar(enviado.geral, enviado.especificos, ids)
    await chamarApi(rota`/equipe/${pessoa.id}/permissoes`, { metodo: 'PUT', corpo: { permissoes } })
    aoSalvar(pessoa.id, permissoes)
    return true
  })

  const enviar = async () => {
    const enviado = campos
    if ((await salvar.executar(enviado, outros.map((p) => p.id))) && enviados(enviado) === null) aoFechar()
  }

  return (
    <form
      onSubmit={(e) => {
        e.preventDefault()
        void enviar()
      }}
      className="flex flex-col gap-4"
    >
      {pessoa.profissional && (
        <Aviso>{pessoa.nome} sempre vê e edita a própria agenda. Aqui você escolhe o acesso às agendas dos outros.</Aviso>
      )}
      <CampoSelecao
        rotulo="Todas as agendas da clínica"
        value={String(geral)}
        onChange={(e) => mudar({ geral: Number(e.target.value) })}
        opcoes={niveisAgenda}
      />
      {!lista && (profissionais.erro ? <ErroCarregar erro={profissionais.erro} tentar={() => void profissionais.recarregar()} /> : <Carregando />)}
      {outros.length > 0 && (
        <div className="flex flex-col gap-2">
          <p className="text-sm font-medium text-tinta-700">Mais acesso em agendas específicas</p>
          <ul className="divide-y divide-tinta-100 rounded-lg border border-tinta-200">
            {outros.map((p) => (
              <li key={p.id} className="flex flex-wrap items-center justify-between gap-2 px-3 py-2 text-sm">
                <span id={`${id}-${p.id}`}>{p.nome_exibicao}</span>
                <select
                  aria-labelledby={`${id}-${p.id}`}
                  className="campo h-8 w-auto text-xs"
                  value={String(nivelMostrado(geral, especificos, p.id))}
                  onChange={(e) => mudar({ especificos: { ...especificos, [p.id]: Number(e.target.value) } })}
                >
                  {niveisAgenda
                    .filter((n) => Number(n.valor) >= geral)
                    .map((n) => (
                      <option key={n.valor} value={n.valor}>
                        {n.texto}
                      </option>
                    ))}
                </select>
              </li>
            ))}
          </ul>
        </div>
      )}
      {salvar.erro && <Aviso tipo="erro">{salvar.erro}</Aviso>}
      <BotoesDoDialogo>
        <Botao variante="secundario" onClick={aoFechar}>
          Cancelar
        </Botao>
        <Botao type="submit" ocupado={salvar.ocupado} disabled={!lista}>
          Salvar
        </Botao>
      </BotoesDoDialogo>
    </form>
  )
}
