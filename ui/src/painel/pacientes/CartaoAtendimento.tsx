import { useState } from 'react'
import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, Conferida, Etiqueta, usarConferencia, usarFormulario } from '../kit'
import { FormAtendimento } from './FormAtendimento'
import { resumoAtendimento, termosDe } from './termos'
import type { Termos, Vinculo } from './tipos'

export interface PropsCartaoAtendimento {
  paciente: string
  vinculo: Vinculo
  // The terms the platform took: the screen shows them and reloads.
  aoSalvar: (termos: Termos) => void
}

// PUT of the terms of one link; answers the fixed sessions that did not fit.
export async function salvarTermos(paciente: string, profissional: string, termos: Termos): Promise<string[]> {
  const resposta = await chamarApi<{ conflitos?: unknown }>(rota`/pacientes/${paciente}/vinculos/${profissional}`, {
    metodo: 'PUT',
    corpo: termos,
  })
  return Array.isArray(resposta.conflitos) ? resposta.conflitos.map(String) : []
}

export function CartaoAtendimento({ paciente, vinculo, aoSalvar }: PropsCartaoAtendimento) {
  const [editando, setEditando] = useState(false)
  const [conflitos, setConflitos] = useState<string[]>([])
  const ativo = vinculo.status === 'ativo'
  // What follows a save wherever the card is: its conflicts and the patient's reload.
  const salvar = async (termos: Termos) => {
    setConflitos(await salvarTermos(paciente, vinculo.profissional_id, termos))
    aoSalvar(termos)
  }

  return (
    <article className="rounded-lg border border-tinta-200 p-3">
      <div className="flex flex-wrap items-center gap-2">
        <h3 className="font-medium text-tinta-900">{vinculo.profissional}</h3>
        <Etiqueta cor={ativo ? 'verde' : 'cinza'}>{ativo ? 'em atendimento' : 'encerrado'}</Etiqueta>
        {vinculo.pode_editar && !editando && (
          <Botao variante="secundario" pequeno className="ml-auto" onClick={() => setEditando(true)}>
            Editar
          </Botao>
        )}
      </div>
      {editando ? (
        <EdicaoTermos inicio={termosDe(vinculo)} salvar={salvar} aoFechar={() => setEditando(false)} />
      ) : (
        <p className="mt-1 text-sm text-tinta-600">{resumoAtendimento(vinculo)}</p>
      )}
      {conflitos.length > 0 && (
        <Aviso tipo="atencao" className="mt-2">
          Sessão fixa não coube na agenda porque o horário já estava ocupado: {conflitos.join(', ')}. Ficou em Pedidos e alertas para resolver.
        </Aviso>
      )}
    </article>
  )
}

// One editing of the terms: a save answered while it is open ends it only when nothing was
// changed after the terms left; otherwise the form stays with what is unsaved.
function EdicaoTermos({ inicio, salvar: operacao, aoFechar }: { inicio: Termos; salvar: (termos: Termos) => Promise<void>; aoFechar: () => void }) {
  const conferencia = usarConferencia()
  const form = usarFormulario(inicio, conferencia)
  const salvar = usarAcao(async (termos: Termos) => {
    await operacao(termos)
    return true
  })
  const enviar = async () => {
    const enviados = form.campos
    if ((await salvar.executar(enviados)) && form.enviados(enviados) === null) aoFechar()
  }

  return (
    <form
      className="mt-3 grid gap-3"
      onSubmit={(e) => {
        e.preventDefault()
        const motivo = conferencia.conferir()
        if (!motivo) void enviar()
      }}
    >
      <Conferida de={conferencia}>
        <FormAtendimento termos={form.campos} aoMudar={form.mudar} />
      </Conferida>
      {(conferencia.motivo ?? salvar.erro) && <Aviso tipo="erro">{conferencia.motivo ?? salvar.erro}</Aviso>}
      <div className="flex justify-end gap-2">
        <Botao variante="secundario" onClick={aoFechar}>
          Cancelar
        </Botao>
        <Botao type="submit" ocupado={salvar.ocupado}>
          Salvar
        </Botao>
      </div>
    </form>
  )
}
