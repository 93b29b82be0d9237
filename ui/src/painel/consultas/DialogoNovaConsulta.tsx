import { useId, useState } from 'react'
import { chamarApi, ErroApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import {
  Aviso,
  Botao,
  BuscaPaciente,
  CampoData,
  CampoHora,
  CampoSelecao,
  CampoTexto,
  Conferida,
  dataDe,
  Dialogo,
  hojeNoFuso,
  horaDe,
  type PacienteEncontrado,
  type Profissional,
  usarCampoConferido,
  usarConferencia,
} from '../kit'
import { HorariosLivres } from './HorariosLivres'
import { CODIGOS_DE_INSISTIR } from './tipos'

export interface PropsDialogoNovaConsulta {
  inicial: { profissional_id?: string; inicio?: string }
  // Those for whom the access may mark consultations (level 3).
  profissionais: Profissional[]
  aoFechar: () => void
  // The consultation was marked: the owner reloads what it shows (the dialog closes itself).
  aoSalvar: () => void
}

const DURACAO_MINIMA = 10
const DURACAO_MAXIMA = 240
const DURACAO_SEM_PADRAO = 50

// The duration typed, as minutes: null when left empty, undefined when it is not a whole number
// between 10 and 240.
export function lerDuracao(texto: string): number | null | undefined {
  const limpo = texto.trim()
  if (limpo === '') return null
  if (!/^\d+$/.test(limpo)) return undefined
  const minutos = Number(limpo)
  return minutos >= DURACAO_MINIMA && minutos <= DURACAO_MAXIMA ? minutos : undefined
}

// "Duração (min)" reads the text typed: a number field holds nothing for "90 min" or "1h30", and
// the platform's default would be booked in place of what was asked. Text that is not a duration
// keeps the form from sending, which names this field.
function CampoDuracao({ texto, aoMudar, padrao }: { texto: string; aoMudar: (texto: string) => void; padrao: number }) {
  const id = useId()
  const invalida = lerDuracao(texto) === undefined
  usarCampoConferido(
    invalida ? { nome: 'Duração (min)', texto, motivo: `não é um número inteiro de ${DURACAO_MINIMA} a ${DURACAO_MAXIMA}.` } : null,
    (focar) => {
      if (focar) document.getElementById(id)?.focus()
    },
  )
  return (
    <CampoTexto
      id={id}
      rotulo="Duração (min)"
      inputMode="numeric"
      autoComplete="off"
      placeholder={String(padrao)}
      value={texto}
      erro={invalida ? `De ${DURACAO_MINIMA} a ${DURACAO_MAXIMA} minutos.` : undefined}
      onChange={(e) => aoMudar(e.target.value)}
    />
  )
}

interface NovoPaciente {
  nome: string
  telefone: string
  nascimento: string
}

type Resultado = 'marcada' | { insistir: string }

// Marks a consultation, creating its patient first when the patient is new. A refusal for the
// working hours or a block may be overruled; a patient created stays chosen, so trying again
// never creates it twice.
export function DialogoNovaConsulta({ inicial, profissionais, aoFechar, aoSalvar }: PropsDialogoNovaConsulta) {
  const [profissionalId, setProfissionalId] = useState(
    profissionais.find((p) => p.id === inicial.profissional_id)?.id ?? profissionais[0]?.id ?? '',
  )
  const [paciente, setPaciente] = useState<PacienteEncontrado | null>(null)
  const [novo, setNovo] = useState<NovoPaciente | null>(null)
  const [data, setData] = useState(inicial.inicio ? dataDe(inicial.inicio) : hojeNoFuso())
  const [hora, setHora] = useState(inicial.inicio ? horaDe(inicial.inicio) : '')
  const [modalidade, setModalidade] = useState('presencial')
  const [duracao, setDuracao] = useState('')
  const [falta, setFalta] = useState<string>()
  const [erroNovo, setErroNovo] = useState<{ nome?: string; telefone?: string }>({})
  const [aviso, setAviso] = useState<string>()
  const profissional = profissionais.find((p) => p.id === profissionalId)
  const duracaoLida = lerDuracao(duracao)
  const conferencia = usarConferencia()

  const marcar = usarAcao(async (forcar: boolean): Promise<Resultado> => {
    let escolhido = paciente
    if (!escolhido && novo) {
      const corpo = {
        nome: novo.nome.trim(),
        telefone: novo.telefone.trim(),
        data_nascimento: novo.nascimento || null,
        profissional_id: profissionalId,
      }
      const criado = await chamarApi<{ id: string }>('/pacientes', { metodo: 'POST', corpo })
      escolhido = { id: criado.id, nome: corpo.nome, telefone: corpo.telefone, data_nascimento: corpo.data_nascimento }
      setPaciente(escolhido)
      setNovo(null)
    }
    try {
      await chamarApi('/consultas', {
        metodo: 'POST',
        corpo: {
          profissional_id: profissionalId,
          paciente_id: escolhido!.id,
          inicio: `${data}T${hora}`,
          ...(duracaoLida ? { duracao_min: duracaoLida } : {}),
          modalidade,
          forcar,
        },
      })
    } catch (falha) {
      if (falha instanceof ErroApi && CODIGOS_DE_INSISTIR.includes(falha.codigo)) return { insistir: falha.message }
      throw falha
    }
    aoSalvar()
    return 'marcada'
  })

  const enviar = async (forcar: boolean) => {
    // A field whose text cannot be read (the duration among them) is named by the check's sentence.
    if (conferencia.conferir()) return setFalta(undefined)
    if (!data || !hora) return setFalta('Escolha o horário.')
    if (!paciente && !novo) return setFalta('Escolha o paciente.')
    if (!paciente && novo) {
      const erros = {
        nome: novo.nome.trim() ? undefined : 'Escreva o nome do paciente.',
        telefone: novo.telefone.trim() ? undefined : 'Escreva o telefone.',
      }
      setErroNovo(erros)
      if (erros.nome || erros.telefone) return setFalta(undefined)
    }
    setFalta(undefined)
    const resultado = await marcar.executar(forcar)
    if (resultado === 'marcada') aoFechar()
    else if (resultado) setAviso(resultado.insistir)
  }

  const rodape = aviso ? (
    <>
      <Botao variante="secundario" onClick={() => setAviso(undefined)}>
        Voltar
      </Botao>
      <Botao ocupado={marcar.ocupado} onClick={() => void enviar(true)}>
        Marcar mesmo assim
      </Botao>
    </>
  ) : (
    <>
      <Botao variante="secundario" onClick={aoFechar}>
        Cancelar
      </Botao>
      <Botao ocupado={marcar.ocupado} onClick={() => void enviar(false)}>
        Marcar
      </Botao>
    </>
  )

  return (
    <Dialogo aberto aoFechar={aoFechar} titulo="Nova consulta" rodape={rodape} largo>
      {aviso ? (
        <div className="flex flex-col gap-3">
          <Aviso tipo="atencao">{aviso}</Aviso>
          {marcar.erro && <Aviso tipo="erro">{marcar.erro}</Aviso>}
        </div>
      ) : (
        <Conferida de={conferencia}>
          <div className="flex flex-col gap-4">
            {profissionais.length >= 2 && (
              <CampoSelecao
                rotulo="Profissional"
                value={profissionalId}
                onChange={(e) => setProfissionalId(e.target.value)}
                opcoes={profissionais.map((p) => ({ valor: p.id, texto: p.nome_exibicao }))}
              />
            )}
            {novo && !paciente ? (
              <div className="flex flex-col gap-3 rounded-lg border border-tinta-200 bg-tinta-50 p-3">
                <CampoTexto rotulo="Nome do paciente" required value={novo.nome} erro={erroNovo.nome} onChange={(e) => setNovo({ ...novo, nome: e.target.value })} />
                <CampoTexto
                  rotulo="Telefone (WhatsApp)"
                  type="tel"
                  required
                  placeholder="(85) 99999-0000"
                  value={novo.telefone}
                  erro={erroNovo.telefone}
                  onChange={(e) => setNovo({ ...novo, telefone: e.target.value })}
                />
                <CampoData
                  rotulo="Data de nascimento"
                  ajuda="Para menores de idade, complete o responsável depois, na ficha."
                  valor={novo.nascimento}
                  aoMudar={(nascimento) => setNovo({ ...novo, nascimento })}
                />
                <button type="button" className="self-start text-sm text-marca-700 underline" onClick={() => setNovo(null)}>
                  Buscar paciente já cadastrado
                </button>
              </div>
            ) : (
              <div className="flex flex-col gap-1">
                <BuscaPaciente valor={paciente} aoEscolher={setPaciente} />
                {!paciente && (
                  <button
                    type="button"
                    className="self-start text-sm text-marca-700 underline"
                    onClick={() => {
                      setErroNovo({})
                      setNovo({ nome: '', telefone: '', nascimento: '' })
                    }}
                  >
                    + Cadastrar paciente novo
                  </button>
                )}
              </div>
            )}
            <div className="grid grid-cols-2 gap-3">
              <CampoData rotulo="Data" required valor={data} aoMudar={setData} />
              <CampoHora rotulo="Hora" required valor={hora} aoMudar={setHora} />
            </div>
            <HorariosLivres
              profissional={profissionalId}
              data={data}
              hora={hora}
              comModalidade
              aoEscolher={(h) => {
                setHora(horaDe(h.inicio))
                setModalidade(h.modalidade)
              }}
            />
            <div className="grid grid-cols-2 gap-3">
              <CampoSelecao
                rotulo="Modalidade"
                value={modalidade}
                onChange={(e) => setModalidade(e.target.value)}
                opcoes={[
                  { valor: 'presencial', texto: 'Presencial' },
                  { valor: 'online', texto: 'On-line' },
                ]}
              />
              <CampoDuracao texto={duracao} aoMudar={setDuracao} padrao={profissional?.duracao_padrao_min || DURACAO_SEM_PADRAO} />
            </div>
            {(conferencia.motivo ?? falta) && <Aviso tipo="erro">{conferencia.motivo ?? falta}</Aviso>}
            {marcar.erro && <Aviso tipo="erro">{marcar.erro}</Aviso>}
          </div>
        </Conferida>
      )}
    </Dialogo>
  )
}
