import { CampoSelecao } from '../kit'
import { CampoDoRegistro } from './CampoDoRegistro'
import { camposDaClinicaDepoisDoTipo, tiposDeClinica } from './campos'
import { FormularioDoRegistro } from './FormularioDoRegistro'
import { usarRegistroEditavel } from './usarRegistroEditavel'

export function DadosClinica() {
  const registro = usarRegistroEditavel('/clinica')
  const { atual, mudar } = registro
  return (
    <FormularioDoRegistro
      titulo="Clínica ou consultório"
      registro={registro}
      avisoSemPermissao="Só o responsável da clínica muda estes dados."
      textoSalvo="Dados da clínica salvos."
      textoBotao="Salvar clínica"
    >
      {atual && (
        <>
          <CampoDoRegistro className="sm:col-span-2" registro={atual} mudar={mudar} definicao={{ campo: 'nome', rotulo: 'Nome', limite: 120 }} />
          <CampoSelecao rotulo="Tipo" value={String(atual.tipo ?? '')} onChange={(e) => mudar({ tipo: e.target.value })} opcoes={tiposDeClinica} />
          <CampoDoRegistro
            registro={atual}
            mudar={mudar}
            definicao={{ campo: 'cnpj_cpf', rotulo: atual.tipo === 'pj_cnpj' ? 'CNPJ' : 'CPF', limite: 20 }}
          />
          {camposDaClinicaDepoisDoTipo.map((d) => (
            <CampoDoRegistro key={d.campo} className={d.campo === 'endereco' ? 'sm:col-span-2' : ''} registro={atual} mudar={mudar} definicao={d} />
          ))}
        </>
      )}
    </FormularioDoRegistro>
  )
}
