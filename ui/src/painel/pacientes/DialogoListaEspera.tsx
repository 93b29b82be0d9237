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
  const [profissional, setProfissional] = useState('')
  const [preferencia, setPreferencia] = useState('')
  const [pronto, setPronto] = useState(false)
  const adicionar = usarAcao(async () => {
    await chamarApi('/lista-espera', {
      metodo: 'POST',
      corpo: { paciente_id: paciente, profissional_id: profissional || null, preferencia: preferencia.trim() || null },
    })
    setPronto(true)
  })
  const fechar = () => {
    setPreferencia('')
    setPronto(false)
    adicionar.limparErro()
    aoFechar()
  }
  const ativos = vinculos.filter((v) => v.status === 'ativo')

  return (
    <Dialogo
      aberto={aberto}
      aoFechar={fechar}
      titulo="Lista de espera"
      rodape={
        pronto ? (
          <Botao onClick={fechar}>Fechar</Botao>
        ) : (
          <Botao ocupado={adicionar.ocupado} onClick={() => void adicionar.executar()}>
            Adicionar
          </Botao>
        )
      }
    >
      {pronto ? (
        <Aviso tipo="sucesso">Paciente na lista de espera. Aparece em Pedidos e alertas.</Aviso>
      ) : (
        <div className="grid gap-3">
          <CampoSelecao
            rotulo="Com quem"
            value={profissional}
            onChange={(e) => setProfissional(e.target.value)}
            opcoes={[{ valor: '', texto: 'Qualquer profissional' }, ...ativos.map((v) => ({ valor: v.profissional_id, texto: v.profissional }))]}
          />
          <CampoTexto
            rotulo="Preferência de horário"
            maxLength={120}
            placeholder="Ex.: terças à tarde"
            ajuda="Só horário e dia. Não escreva motivo da consulta."
            value={preferencia}
            onChange={(e) => setPreferencia(e.target.value)}
          />
          {adicionar.erro && <Aviso tipo="erro">{adicionar.erro}</Aviso>}
        </div>
      )}
    </Dialogo>
  )
}
