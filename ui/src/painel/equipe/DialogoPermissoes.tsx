import { useId, useState } from 'react'
import { rota } from '../api/caminhos'
import { chamarApi } from '../api/api'
import { usarAcao, type Dados } from '../api/ganchos'
import { Aviso, Botao, CampoSelecao, Carregando, Dialogo, ErroCarregar, type Profissional } from '../kit'
import { niveisEspecificos, nivelDaClinica, nivelMostrado, permissoesParaSalvar } from './permissoes'
import { niveisAgenda, type Permissao, type Pessoa } from './tipos'

// Built for one person while it is open (the owner renders it only then). Until the professionals
// are known nothing can be saved: the list sent replaces the stored one whole. Their failed load
// shows here, with a way to ask again. `aoSalvar` follows every save, even one answered after the
// dialog was closed; the dialog closes itself only while it is still open.
export function DialogoPermissoes({
  pessoa,
  profissionais,
  aoFechar,
  aoSalvar,
}: {
  pessoa: Pessoa
  profissionais: Dados<Profissional[]>
  aoFechar: () => void
  // Told the list the platform took.
  aoSalvar: (permissoes: Permissao[]) => void
}) {
  const formulario = useId()
  const [geral, setGeral] = useState(() => nivelDaClinica(pessoa.permissoes))
  const [especificos, setEspecificos] = useState(() => niveisEspecificos(pessoa.permissoes))
  const lista = profissionais.dados
  const outros = (lista ?? []).filter((p) => p.id !== pessoa.profissional?.id)

  const salvar = usarAcao(async () => {
    const permissoes = permissoesParaSalvar(geral, especificos, outros.map((p) => p.id))
    await chamarApi(rota`/equipe/${pessoa.id}/permissoes`, { metodo: 'PUT', corpo: { permissoes } })
    aoSalvar(permissoes)
    return true
  })

  return (
    <Dialogo
      aberto
      largo
      aoFechar={aoFechar}
      titulo={`O que ${pessoa.nome} pode ver`}
      rodape={
        <>
          <Botao variante="secundario" onClick={aoFechar}>
            Cancelar
          </Botao>
          <Botao type="submit" form={formulario} ocupado={salvar.ocupado} disabled={!lista}>
            Salvar
          </Botao>
        </>
      }
    >
      <form
        id={formulario}
        onSubmit={async (e) => {
          e.preventDefault()
          if (await salvar.executar()) aoFechar()
        }}
        className="flex flex-col gap-4"
      >
        {pessoa.profissional && (
          <Aviso>{pessoa.nome} sempre vê e edita a própria agenda. Aqui você escolhe o acesso às agendas dos outros.</Aviso>
        )}
        <CampoSelecao
          rotulo="Todas as agendas da clínica"
          value={String(geral)}
          onChange={(e) => setGeral(Number(e.target.value))}
          opcoes={niveisAgenda}
        />
        {!lista && (profissionais.erro ? <ErroCarregar erro={profissionais.erro} tentar={() => void profissionais.recarregar()} /> : <Carregando />)}
        {outros.length > 0 && (
          <div className="flex flex-col gap-2">
            <p className="text-sm font-medium text-tinta-700">Mais acesso em agendas específicas</p>
            <ul className="divide-y divide-tinta-100 rounded-lg border border-tinta-200">
              {outros.map((p) => (
                <li key={p.id} className="flex flex-wrap items-center justify-between gap-2 px-3 py-2 text-sm">
                  <span id={`${formulario}-${p.id}`}>{p.nome_exibicao}</span>
                  <select
                    aria-labelledby={`${formulario}-${p.id}`}
                    className="campo h-8 w-auto text-xs"
                    value={String(nivelMostrado(geral, especificos, p.id))}
                    onChange={(e) => setEspecificos({ ...especificos, [p.id]: Number(e.target.value) })}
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
      </form>
    </Dialogo>
  )
}
