import type { ReactNode } from 'react'
import { Aviso, Botao, Carregando, ErroCarregar, Secao } from '../kit'
import type { usarRegistroEditavel } from './usarRegistroEditavel'

// The frame both records share: loading and failure, the fields (disabled for whoever may not
// edit), the save's outcome and its button.
export function FormularioDoRegistro({
  titulo,
  registro,
  avisoSemPermissao,
  textoSalvo,
  textoBotao,
  children,
}: {
  titulo: ReactNode
  registro: ReturnType<typeof usarRegistroEditavel>
  avisoSemPermissao: string
  textoSalvo: string
  textoBotao: string
  children: ReactNode
}) {
  const { atual, erro, recarregar, salvar, salvo, mudou } = registro
  if (!atual) {
    return (
      <Secao titulo={titulo}>{erro ? <ErroCarregar erro={erro} tentar={() => void recarregar()} /> : <Carregando />}</Secao>
    )
  }
  const podeEditar = atual.pode_editar === true
  return (
    <Secao titulo={titulo}>
      {/* A reload that failed after a save: the form keeps the saved values meanwhile. */}
      {erro && <ErroCarregar erro={erro} tentar={() => void recarregar()} className="mb-4" />}
      <form
        onSubmit={(e) => {
          e.preventDefault()
          void salvar.executar()
        }}
        className="flex flex-col gap-4"
      >
        <fieldset disabled={!podeEditar || salvar.ocupado} className="grid gap-4 sm:grid-cols-2">
          {children}
        </fieldset>
        {!podeEditar && <Aviso>{avisoSemPermissao}</Aviso>}
        {salvar.erro && <Aviso tipo="erro">{salvar.erro}</Aviso>}
        {podeEditar && (
          <div className="flex flex-wrap items-center justify-end gap-3">
            {salvo && <p className="text-sm text-green-700">{textoSalvo}</p>}
            <Botao type="submit" disabled={!mudou} ocupado={salvar.ocupado}>
              {textoBotao}
            </Botao>
          </div>
        )}
      </form>
    </Secao>
  )
}
