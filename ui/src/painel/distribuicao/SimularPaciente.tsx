import { useState, type FormEvent } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso, Secao } from '../kit/blocos'
import { Botao } from '../kit/Botao'
import { CampoSelecao } from '../kit/campos'
import { CampoInteiro } from '../kit/CampoInteiro'
import { Conferida, usarConferencia } from '../kit/conferencia'
import { detalheSimulado, rotulosTurno, type ConvenioDistribuicao, type Simulado } from './distribuicao'

type Pedido = { idade: number | null; modalidade: string; convenio: string; turno: string }

const mesmoPedido = (a: Pedido, b: Pedido) => (Object.keys(a) as (keyof Pedido)[]).every((chave) => a[chave] === b[chave])

export function SimularPaciente({ convenios }: { convenios: ConvenioDistribuicao[] }) {
  const [f, setF] = useState<Pedido>({ idade: null, modalidade: '', convenio: '', turno: '' })
  // The answer and the inputs it answers: it shows only under those inputs.
  const [resultado, setResultado] = useState<{ pedido: Pedido; lista: Simulado[] } | null>(null)
  const mudar = (parte: Partial<Pedido>) => setF({ ...f, ...parte })
  const conferencia = usarConferencia()
  const simular = usarAcao(async (pedido: Pedido) => {
    // The previous answer was for other inputs: it must not stay under these if this one fails.
    setResultado(null)
    const { idade, modalidade, convenio, turno } = pedido
    const lista = await chamarApi<Simulado[]>('/distribuicao/simular', {
      metodo: 'POST',
      corpo: { idade, modalidade: modalidade || null, convenio_id: convenio || null, turno: turno || null },
    })
    setResultado({ pedido, lista: Array.isArray(lista) ? lista : [] })
  })
  const enviar = (evento: FormEvent) => {
    evento.preventDefault()
    if (!conferencia.conferir()) void simular.executar(f)
  }
  const lista = resultado && mesmoPedido(resultado.pedido, f) ? resultado.lista : null

  return (
    <Secao titulo="Simular um paciente novo">
      <form onSubmit={enviar} className="flex flex-wrap items-end gap-3">
        <Conferida de={conferencia}>
          <CampoInteiro rotulo="Idade" soAlgarismos className="w-24" valor={f.idade} aoMudar={(idade) => mudar({ idade })} />
        </Conferida>
        <CampoSelecao
          rotulo="Modalidade"
          value={f.modalidade}
          onChange={(e) => mudar({ modalidade: e.target.value })}
          opcoes={[
            { valor: '', texto: 'Tanto faz' },
            { valor: 'presencial', texto: 'Presencial' },
            { valor: 'online', texto: 'On-line' },
          ]}
        />
        <CampoSelecao
          rotulo="Convênio"
          value={f.convenio}
          onChange={(e) => mudar({ convenio: e.target.value })}
          opcoes={[{ valor: '', texto: 'Particular' }, ...convenios.map((c) => ({ valor: c.id, texto: c.nome }))]}
        />
        <CampoSelecao
          rotulo="Turno"
          value={f.turno}
          onChange={(e) => mudar({ turno: e.target.value })}
          opcoes={[{ valor: '', texto: 'Tanto faz' }, ...Object.entries(rotulosTurno).map(([valor, texto]) => ({ valor, texto }))]}
        />
        <Botao type="submit" variante="secundario" ocupado={simular.ocupado}>
          Ver quem recebe
        </Botao>
      </form>
      {(conferencia.motivo ?? simular.erro) && (
        <Aviso tipo="erro" className="mt-3">
          {conferencia.motivo ?? simular.erro}
        </Aviso>
      )}
      {lista !== null &&
        (lista.length === 0 ? (
          <p className="mt-3 text-sm text-tinta-600">
            Ninguém atende esse pedido agora. O assistente oferece a lista de espera ou anota o pedido para você encaminhar.
          </p>
        ) : (
          <ol aria-label="Ordem de quem recebe" className="mt-3 flex list-none flex-col gap-1 text-sm">
            {lista.map((s) => (
              <li key={`${s.ordem}-${s.profissional_id}`}>
                {s.ordem}. <strong>{s.nome}</strong>
                {detalheSimulado(s)}
              </li>
            ))}
          </ol>
        ))}
    </Secao>
  )
}
