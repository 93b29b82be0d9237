import { usarDados } from '../api/ganchos'
import { Carregando, ErroCarregar, Secao } from '../kit/blocos'
import type { FormularioGuardado } from '../kit/formulario'
import { usarProfissionais, type Profissional } from '../kit/SeletorProfissional'
import { CadastroConvenios, usarFormConvenio } from './CadastroConvenios'
import { ItemRegra } from './ItemRegra'
import { NovaRegra, usarFormRegra, type CamposRegra } from './NovaRegra'
import type { RespostaRegras } from './regras'

// The finance tab of the split rules (how much of each attendance stays with the clinic) and of
// the clinic's health plans.
export function RepasseEConvenios() {
  const regras = usarDados<RespostaRegras>('/financeiro/regras')
  const profissionais = usarProfissionais()
  // The forms' fields live here, above the "Carregando" that replaces the tab on every reload.
  const formRegra = usarFormRegra()
  const formConvenio = usarFormConvenio()
  const tentar = () => {
    void regras.recarregar()
    void profissionais.recarregar()
  }

  const erro = regras.erro ?? profissionais.erro
  if (erro && !regras.carregando && !profissionais.carregando) return <ErroCarregar erro={erro} tentar={tentar} />
  if (regras.carregando || !regras.dados) return <Carregando />

  const { dados } = regras
  return (
    <div className="flex flex-col gap-4">
      <RegrasRepasse dados={dados} profissionais={profissionais.dados ?? []} recarregar={regras.recarregar} formRegra={formRegra} />
      {dados.pode_editar && <CadastroConvenios convenios={dados.convenios ?? []} recarregar={regras.recarregar} formulario={formConvenio} />}
    </div>
  )
}

interface PropsRegrasRepasse {
  dados: RespostaRegras
  profissionais: Profissional[]
  recarregar: () => Promise<void>
  formRegra: FormularioGuardado<CamposRegra>
}

function RegrasRepasse({ dados, profissionais, recarregar, formRegra }: PropsRegrasRepasse) {
  const lista = dados.regras ?? []
  return (
    <Secao titulo="Regras de repasse">
      {lista.length === 0 ? (
        <p className="text-sm text-tinta-600">Nenhuma regra: tudo o que cada profissional atende fica com ele.</p>
      ) : (
        <ul className="divide-y divide-tinta-100">
          {lista.map((r) => (
            <ItemRegra key={r.id} regra={r} podeEditar={dados.pode_editar} recarregar={recarregar} />
          ))}
        </ul>
      )}
      {dados.pode_editar && <NovaRegra profissionais={profissionais} convenios={dados.convenios ?? []} recarregar={recarregar} formulario={formRegra} />}
    </Secao>
  )
}
