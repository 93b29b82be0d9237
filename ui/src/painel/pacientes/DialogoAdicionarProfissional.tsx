import { useId, useRef, useState } from 'react'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, CampoSelecao, Conferida, Dialogo, usarConferencia, type Opcao } from '../kit'
import { salvarTermos } from './CartaoAtendimento'
import { FormAtendimento } from './FormAtendimento'
import { termosNovos } from './termos'
import type { Termos } from './tipos'

export interface PropsDialogoAdicionarProfissional {
  aberto: boolean
  aoFechar: () => void
  paciente: string
  // The professionals the patient may still be linked to.
  profissionais: Opcao[]
  aoSalvar: () => void
}

export function DialogoAdicionarProfissional({ aberto, aoFechar, paciente, profissionais, aoSalvar }: PropsDialogoAdicionarProfissional) {
  const idForm = useId()
  const [escolhido, setEscolhido] = useState('')
  const [termos, setTermos] = useState<Termos>(termosNovos)
  // The professional a save linked while the terms on screen were changed: they stay open for that
  // link, which the professionals still free no longer include.
  const [ligado, setLigado] = useState<Opcao | null>(null)
  const conferencia = usarConferencia()
  const opcoes = ligado && !profissionais.some((p) => p.valor === ligado.valor) ? [ligado, ...profissionais] : profissionais
  const profissional = opcoes.some((p) => p.valor === escolhido) ? escolhido : (opcoes[0]?.valor ?? '')
  const naTela = useRef({ profissional, termos })
  naTela.current = { profissional, termos }

  const fechar = () => {
    setLigado(null)
    aoFechar()
  }

  const salvar = usarAcao(async (enviado: { profissional: string; termos: Termos }) => {
    await salvarTermos(paciente, enviado.profissional, enviado.termos)
    aoSalvar()
    const agora = naTela.current
    if (agora.profissional === enviado.profissional && agora.termos === enviado.termos) {
      setTermos(termosNovos())
      setEscolhido('')
      fechar()
      return
    }
    // Changed while the request was out: the dialog stays with what it shows, not yet saved.
    setEscolhido(agora.profissional)
    setLigado(agora.profissional === enviado.profissional ? (opcoes.find((p) => p.valor === enviado.profissional) ?? null) : null)
  })

  return (
    <Dialogo
      aberto={aberto}
      aoFechar={fechar}
      titulo="Adicionar profissional"
      largo
      rodape={
        <>
          <Botao variante="secundario" onClick={fechar}>
            Cancelar
          </Botao>
          <Botao type="submit" form={idForm} ocupado={salvar.ocupado} disabled={!profissional}>
            Salvar
          </Botao>
        </>
      }
    >
      <form
        id={idForm}
        className="grid gap-3"
        onSubmit={(e) => {
          e.preventDefault()
          const motivo = conferencia.conferir()
          if (profissional && !motivo) void salvar.executar({ profissional, termos })
        }}
      >
        <CampoSelecao rotulo="Profissional" value={profissional} onChange={(e) => setEscolhido(e.target.value)} opcoes={opcoes} />
        <Conferida de={conferencia}>
          <FormAtendimento termos={termos} aoMudar={(m) => setTermos((t) => ({ ...t, ...m }))} />
        </Conferida>
        {(conferencia.motivo ?? salvar.erro) && <Aviso tipo="erro">{conferencia.motivo ?? salvar.erro}</Aviso>}
      </form>
    </Dialogo>
  )
}
