import { useState } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, BotoesDoDialogo, CampoSelecao, Dialogo, hojeNoFuso } from '../kit'
import { mesAntes, nomeDoMes, textoMensalidadesGeradas } from './textos'
import type { Oferecido } from './tipos'

// The six closed months on offer: last month first, each next one a month earlier.
export const mesesFechados = (hoje = hojeNoFuso()) => Array.from({ length: 6 }, (_, i) => mesAntes(hoje, i + 1))

interface Props {
  aberto: boolean
  oferecidos: Oferecido[]
  aoFechar: () => void
  // Fees were generated: the owner reloads what it shows, even when the dialog was closed meanwhile.
  aoMudar: () => void
  // The same, answered to the dialog still open, with the sentence to show.
  aoGerar: (texto: string) => void
}

export function DialogoMensalidades({ aberto, ...props }: Props) {
  return (
    <Dialogo aberto={aberto} aoFechar={props.aoFechar} titulo="Gerar mensalidades">
      {aberto && <Formulario {...props} />}
    </Dialogo>
  )
}

function Formulario({ oferecidos, aoFechar, aoMudar, aoGerar }: Omit<Props, 'aberto'>) {
  const meses = mesesFechados()
  const [profissional, setProfissional] = useState(oferecidos[0]?.id ?? '')
  const [mes, setMes] = useState(meses[0])
  const gerar = usarAcao(async () => {
    const resposta = await chamarApi<{ criadas: number }>('/cobrancas/mensalidades', { metodo: 'POST', corpo: { profissional_id: profissional, mes } })
    aoMudar()
    return resposta
  })

  return (
    <div className="flex flex-col gap-3 text-sm">
      <p>Para quem paga por mês. Só gera para quem foi atendido no mês escolhido, e só de mês que já terminou.</p>
      {/* Nothing changes while "Gerar" is out: the answer closes what was sent. */}
      <fieldset disabled={gerar.ocupado} className="flex flex-col gap-3">
        {oferecidos.length > 1 && (
          <CampoSelecao
            rotulo="Profissional"
            value={profissional}
            onChange={(e) => setProfissional(e.target.value)}
            opcoes={oferecidos.map((p) => ({ valor: p.id, texto: p.nome_exibicao }))}
          />
        )}
        <CampoSelecao rotulo="Mês" value={mes} onChange={(e) => setMes(e.target.value)} opcoes={meses.map((m) => ({ valor: m, texto: nomeDoMes(m) }))} />
      </fieldset>
      {gerar.erro && <Aviso tipo="erro">{gerar.erro}</Aviso>}
      <BotoesDoDialogo>
        <Botao variante="secundario" onClick={aoFechar}>
          Cancelar
        </Botao>
        <Botao
          ocupado={gerar.ocupado}
          disabled={!profissional}
          onClick={async () => {
            const resposta = await gerar.executar()
            if (resposta) aoGerar(textoMensalidadesGeradas(Number(resposta.criadas) || 0))
          }}
        >
          Gerar
        </Botao>
      </BotoesDoDialogo>
    </div>
  )
}
