import { useEffect, useState } from 'react'
import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarAcao } from '../api/ganchos'
import { Botao } from '../kit/Botao'
import { CampoSelecao } from '../kit/campos'
import { dataHoraLonga } from '../kit/datas'
import { Link } from '../navegacao'
import { fatosDoPedido, type ConvenioDistribuicao, type ProfissionalDistribuicao, type Simulado, type Triagem } from './distribuicao'

export function ItemTriagem({
  triagem,
  profissionais,
  convenios,
  recarregar,
}: {
  triagem: Triagem
  profissionais: ProfissionalDistribuicao[]
  convenios: ConvenioDistribuicao[]
  recarregar: () => Promise<void>
}) {
  // Only a professional the select lists can be chosen: one the patient asked for, or the rule
  // suggests, who is not among them is not preselected, and "Encaminhar" waits for a real choice.
  const listado = (id: string | null | undefined) => !!id && profissionais.some((p) => p.id === id)
  const [escolha, setEscolha] = useState(listado(triagem.profissional_pedido) ? (triagem.profissional_pedido as string) : '')
  const [sugestao, setSugestao] = useState<string | null>(null)
  const escolhido = listado(escolha)
  const convenioId = convenios.find((c) => c.nome === triagem.convenio)?.id ?? null

  // What the rule in force would offer this patient; only a hint, so a failure is ignored.
  useEffect(() => {
    const controle = new AbortController()
    chamarApi<Simulado[]>('/distribuicao/simular', {
      metodo: 'POST',
      corpo: { idade: triagem.idade ?? null, modalidade: triagem.modalidade ?? null, convenio_id: convenioId, turno: triagem.turno ?? null },
      sinal: controle.signal,
    })
      .then((lista) => {
        const primeiro = Array.isArray(lista) ? lista[0] : undefined
        if (controle.signal.aborted || !primeiro) return
        setSugestao(primeiro.nome)
        if (listado(String(primeiro.profissional_id))) setEscolha((atual) => atual || String(primeiro.profissional_id))
      })
      .catch(() => {})
    return () => controle.abort()
  }, [triagem.id, triagem.idade, triagem.modalidade, triagem.turno, convenioId])

  const responder = usarAcao(async (corpo: object) => {
    await chamarApi(rota`/distribuicao/triagens/${triagem.id}`, { metodo: 'POST', corpo })
    await recarregar()
  })

  let pedido = `pedido em ${dataHoraLonga(triagem.criado_em)}`
  if (triagem.profissional_pedido_nome) pedido += ` · pediu ${triagem.profissional_pedido_nome}`
  if (sugestao) pedido += ` · pela regra: ${sugestao}`

  return (
    <li className="flex flex-wrap items-end justify-between gap-3 py-3">
      <div className="text-sm">
        <Link href={rota`/pacientes/${triagem.paciente_id}`} className="font-medium text-marca-700 hover:underline">
          {triagem.paciente}
        </Link>
        <p className="text-tinta-700">{fatosDoPedido(triagem)}</p>
        <p className="text-xs text-tinta-500">{pedido}</p>
        {responder.erro && <p role="alert" className="text-xs text-red-700">{responder.erro}</p>}
      </div>
      <div className="flex items-end gap-2">
        <CampoSelecao
          rotulo="Encaminhar para"
          value={escolha}
          onChange={(e) => setEscolha(e.target.value)}
          opcoes={[{ valor: '', texto: 'Escolha…' }, ...profissionais.map((p) => ({ valor: p.id, texto: p.nome }))]}
        />
        <Botao pequeno disabled={!escolhido || responder.ocupado} onClick={() => void responder.executar({ acao: 'encaminhar', profissional_id: escolha })}>
          Encaminhar
        </Botao>
        <Botao variante="secundario" pequeno disabled={responder.ocupado} onClick={() => void responder.executar({ acao: 'cancelar' })}>
          Descartar
        </Botao>
      </div>
    </li>
  )
}
