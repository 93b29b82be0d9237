// "Dados cadastrais": the platform's administrative record of the linked patient, editable and
// sent back with "Salvar no painel". Nothing of the vault goes with it.
import { useState } from 'react'
import { usarAcoes } from '../comum/acoes'
import { dataBr } from '../comum/nomes'
import { comandos, textoDoErro } from '../ponte'
import AvisoDaFicha from './AvisoDaFicha'
import { camposDaFicha, dadosParaSalvar, valoresDaFicha } from './ficha'
import type { FichaPaciente } from './tipos'

interface Props {
  idPainel: string | null
  ficha: FichaPaciente | undefined
  erro: string | undefined
  aoSalvar: (ficha: FichaPaciente) => void
}

const grupos = [...new Set(camposDaFicha.map((c) => c.grupo))]

export default function DadosCadastrais({ idPainel, ficha, erro, aoSalvar }: Props) {
  const { conectado, mudou } = usarAcoes()
  // The form is filled from the record in the render that first shows it, whether the record was
  // there when the tab opened or arrived while it said "Carregando…": an empty form never shows
  // for a frame, where a reader or a key would meet it.
  const [valores, setValores] = useState<Record<string, string>>(() =>
    ficha ? valoresDaFicha(ficha.paciente ?? {}) : {},
  )
  const [fichaDoForm, setFichaDoForm] = useState(ficha)
  if (ficha !== fichaDoForm) {
    setFichaDoForm(ficha)
    if (ficha) setValores(valoresDaFicha(ficha.paciente ?? {}))
  }
  const [estado, setEstado] = useState<'salvando' | 'salvo'>()
  const [falha, setFalha] = useState<string>()

  if (!conectado || !idPainel || !ficha) return <AvisoDaFicha idPainel={idPainel} erro={erro} />

  const salvar = async () => {
    setEstado('salvando')
    setFalha(undefined)
    try {
      await comandos.salvarFichaPaciente(idPainel, dadosParaSalvar(valores))
      aoSalvar((await comandos.fichaPaciente(idPainel)) as FichaPaciente)
    } catch (f) {
      setFalha(textoDoErro(f))
      setEstado(undefined)
      return
    }
    setEstado('salvo')
    await mudou()
  }

  const convenio = ficha.paciente?.convenio
  const vinculos = ficha.vinculos ?? []
  return (
    <form
      className="space-y-4 text-sm"
      onSubmit={(e) => {
        e.preventDefault()
        void salvar()
      }}
    >
      <p className="text-xs text-tinta-500">
        Estes são os dados administrativos guardados no painel (os mesmos que entram no cabeçalho dos documentos). Ao
        salvar aqui, o painel é atualizado. Nada do cofre vai junto.
      </p>
      {grupos.map((grupo) => (
        <fieldset key={grupo} className="rounded-xl border border-tinta-200 bg-white p-4">
          <legend className="px-1 text-xs font-medium text-tinta-700">{grupo}</legend>
          <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
            {camposDaFicha
              .filter((c) => c.grupo === grupo)
              .map((c) => (
                <label key={c.chave} className="block">
                  <span className="mb-1 block text-xs text-tinta-600">{c.rotulo}</span>
                  <input
                    className="campo"
                    name={c.chave}
                    type={c.tipo ?? 'text'}
                    value={valores[c.chave] ?? ''}
                    onChange={(e) => {
                      setValores((v) => ({ ...v, [c.chave]: e.target.value }))
                      setEstado(undefined)
                    }}
                  />
                </label>
              ))}
          </div>
          {grupo === 'Convênio' && (
            <p className="mt-2 text-xs text-tinta-600">
              Convênio: {convenio === null || convenio === undefined ? 'particular' : String(convenio)}. Para trocar o
              convênio, use a ficha no painel.
            </p>
          )}
        </fieldset>
      ))}
      {vinculos.length > 0 && (
        <div className="rounded-xl bg-white p-4">
          <h3 className="text-xs font-medium text-tinta-700">Acompanhamento no painel</h3>
          <ul className="mt-2 space-y-1 text-xs text-tinta-700">
            {vinculos.map((v, i) => (
              <li key={i}>
                {v.profissional}: {v.status === 'ativo' ? 'ativo' : 'encerrado'}
                {v.data_inicio ? ' desde ' + dataBr(v.data_inicio) : ''}
                {v.data_fim ? ', até ' + dataBr(v.data_fim) : ''}
              </li>
            ))}
          </ul>
        </div>
      )}
      <div className="flex items-center gap-3">
        <button type="submit" className="btn btn-primario" disabled={estado === 'salvando'}>
          {estado === 'salvando' ? 'Salvando…' : 'Salvar no painel'}
        </button>
        {estado === 'salvo' && <span className="text-marca-700">Salvo.</span>}
        {falha !== undefined && <span className="text-red-700">{falha}</span>}
      </div>
    </form>
  )
}
