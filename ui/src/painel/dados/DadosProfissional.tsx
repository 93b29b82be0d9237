import { rota } from '../api/caminhos'
import { CampoSelecao, type Profissional } from '../kit'
import { CampoDoRegistro } from './CampoDoRegistro'
import { camposDoProfissionalAntesDoConselho, camposDoProfissionalDepoisDoConselho, opcoesDeConselho } from './campos'
import { FormularioDoRegistro } from './FormularioDoRegistro'
import { usarRegistroEditavel } from './usarRegistroEditavel'

export function DadosProfissional({ profissional }: { profissional: Profissional }) {
  const registro = usarRegistroEditavel(rota`/profissionais/${profissional.id}/dados`)
  const { atual, mudar } = registro
  return (
    <FormularioDoRegistro
      titulo={`Profissional: ${profissional.nome_exibicao}`}
      registro={registro}
      avisoSemPermissao="Você pode ver, mas só o próprio profissional ou o responsável muda estes dados."
      textoSalvo="Dados salvos. Os próximos documentos já saem com eles."
      textoBotao="Salvar profissional"
    >
      {atual && (
        <>
          {camposDoProfissionalAntesDoConselho.map((d) => (
            <CampoDoRegistro key={d.campo} registro={atual} mudar={mudar} definicao={d} />
          ))}
          <CampoSelecao
            rotulo="Conselho"
            value={typeof atual.conselho === 'string' ? atual.conselho : ''}
            onChange={(e) => mudar({ conselho: e.target.value || null })}
            opcoes={opcoesDeConselho}
          />
          {camposDoProfissionalDepoisDoConselho.map((d) => (
            <CampoDoRegistro key={d.campo} registro={atual} mudar={mudar} definicao={d} />
          ))}
        </>
      )}
    </FormularioDoRegistro>
  )
}
