import { useState } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, CampoSelecao, CampoTexto, Dialogo } from '../kit'
import type { Vinculo } from './tipos'

export interface PropsDialogoListaEspera {
  aberto: boolean
  aoFechar: () => void
  paciente: string
  vinculos: Vinculo[]
}

export function DialogoListaEspera({ aberto, aoFechar, paciente, vinculos }: PropsDialogoListaEspera) {
  return (
    <Dialogo aberto={aberto} aoFechar={aoFechar} titulo="Lista de espera">
      <Formulario key={paciente} aoFechar={aoFechar} paciente={paciente} vinculos={vinculos} />
    </Dialogo>
  )
}

const inicio = () => ({ profissional: '', preferencia: '' })
const SUCESSO = 'Paciente na lista de espera. Aparece em Pedidos e alertas.'

// One opening of the dialog: what it holds, and the answer to what it sent, end when it closes.
// Nothing here takes typing while "Adicionar" is out, so the entry the platform took is all the form
// held: its answer leaves only the success, and a correction goes into a new opening.
function Formulario({ aoFechar, paciente, vinculos }: Omit<PropsDialogoListaEspera, 'aberto'>) {
  const [campos, setCampos] = useState(inicio)
  const [adicionado, setAdicionado] = useState(false)
  const adicionar = usarAcao(async ({ profissional, preferencia }: ReturnType<typeof inicio>) => {
    await chamarApi('/lista-espera', {
      metodo: 'POST',
      corpo: { paciente_id: paciente, profissional_id: profissional || null, preferencia: preferencia.trim() || null },
    })
    return true
  })
  const enviar = async () => {
    if (await adicionar.executar(campos)) setAdicionado(true)
  }
  const ativos = vinculos.filter((v) => v.status === 'ativo')

  if (adicionado) {
    return (
      <div className="grid gap-3">
        <Aviso tipo="sucesso">{SUCESSO}</Aviso>
        <div className="flex justify-end border-t border-tinta-100 pt-3">
          <Botao onClick={aoFechar}>Fechar</Botao>
        </div>
      </div>
    )
  }
  return (
    <div className="grid gap-3">
      <fieldset disabled={adicionar.ocupado} className="grid gap-3">
        <CampoSelecao
          rotulo="Com quem"
          value={campos.profissional}
          onChange={(e) => setCampos({ ...campos, profissional: e.target.value })}
          opcoes={[{ valor: '', texto: 'Qualquer profissional' }, ...ativos.map((v) => ({ valor: v.profissional_id, texto: v.profissional }))]}
        />
        <CampoTexto
          rotulo="Preferência de horário"
          maxLength={120}
          placeholder="Ex.: terças à tarde"
          ajuda="Só horário e dia. Não escreva motivo da consulta."
          value={campos.preferencia}
          onChange={(e) => setCampos({ ...campos, preferencia: e.target.value })}
        />
      </fieldset>
      {adicionar.erro && <Aviso tipo="erro">{adicionar.erro}</Aviso>}
      <div className="flex justify-end border-t border-tinta-100 pt-3">
        <Botao ocupado={adicionar.ocupado} onClick={() => void enviar()}>
          Adicionar
        </Botao>
      </div>
    </div>
  )
}
