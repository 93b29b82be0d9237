import { useState } from 'react'
import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, Conferida, Etiqueta, esvaziarSeEnviado, usarConferencia } from '../kit'
import { FormAtendimento } from './FormAtendimento'
import { resumoAtendimento, termosDe } from './termos'
import type { Termos, Vinculo } from './tipos'

export interface PropsCartaoAtendimento {
  paciente: string
  vinculo: Vinculo
  aoSalvar: () => void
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
  const [termos, setTermos] = useState<Termos | null>(null)
  const [conflitos, setConflitos] = useState<string[]>([])
  const salvar = usarAcao(async (t: Termos) => {
    const achados = await salvarTermos(paciente, vinculo.profissional_id, t)
    setConflitos(achados)
    // Terms changed while these were being sent stay open, not yet saved.
    esvaziarSeEnviado(setTermos, t, null)
    aoSalvar()
  })
  const ativo = vinculo.status === 'ativo'
  const conferencia = usarConferencia()

  return (
    <article className="rounded-lg border border-tinta-200 p-3">
      <div className="flex flex-wrap items-center gap-2">
        <h3 className="font-medium text-tinta-900">{vinculo.profissional}</h3>
        <Etiqueta cor={ativo ? 'verde' : 'cinza'}>{ativo ? 'em atendimento' : 'encerrado'}</Etiqueta>
        {vinculo.pode_editar && termos === null && (
          <Botao variante="secundario" pequeno className="ml-auto" onClick={() => (salvar.limparErro(), conferencia.limpar(), setTermos(termosDe(vinculo)))}>
            Editar
          </Botao>
        )}
      </div>
      {termos === null ? (
        <p className="mt-1 text-sm text-tinta-600">{resumoAtendimento(vinculo)}</p>
      ) : (
        <form
          className="mt-3 grid gap-3"
          onSubmit={(e) => {
            e.preventDefault()
            const motivo = conferencia.conferir()
            if (!motivo) void salvar.executar(termos)
          }}
        >
          <Conferida de={conferencia}>
            <FormAtendimento termos={termos} aoMudar={(m) => setTermos((t) => (t ? { ...t, ...m } : t))} />
          </Conferida>
          {(conferencia.motivo ?? salvar.erro) && <Aviso tipo="erro">{conferencia.motivo ?? salvar.erro}</Aviso>}
          <div className="flex justify-end gap-2">
            <Botao variante="secundario" onClick={() => setTermos(null)}>
              Cancelar
            </Botao>
            <Botao type="submit" ocupado={salvar.ocupado}>
              Salvar
            </Botao>
          </div>
        </form>
      )}
      {conflitos.length > 0 && (
        <Aviso tipo="atencao" className="mt-2">
          Sessão fixa não coube na agenda porque o horário já estava ocupado: {conflitos.join(', ')}. Ficou em Pedidos e alertas para resolver.
        </Aviso>
      )}
    </article>
  )
}
