import { useState } from 'react'
import { chamarApi, ErroApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import {
  Aviso,
  Botao,
  BuscaPaciente,
  CampoData,
  CampoHora,
  CampoInteiro,
  CampoSelecao,
  CampoTexto,
  Conferida,
  dataDe,
  Dialogo,
  hojeNoFuso,
  horaDe,
  type PacienteEncontrado,
  type Profissional,
  usarConferencia,
  usarFormulario,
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

const DURACAO_SEM_PADRAO = 50

// The form's fields; the new patient's own are read only while `cadastrando` shows their box.
interface CamposConsulta {
  profissional_id: string
  paciente: PacienteEncontrado | null
  cadastrando: boolean
  nome: string
  telefone: string
  nascimento: string
  data: string
  hora: string
  modalidade: string
  duracao: number | null
}

// A refusal that may be overruled, with the fields it refused: insisting sends those, not what
// was typed after them.
interface Recusa {
  mensagem: string
  enviado: CamposConsulta
}

type Resultado = { marcada: CamposConsulta } | { recusa: Recusa }

const camposIniciais = ({ inicial, profissionais }: Pick<PropsDialogoNovaConsulta, 'inicial' | 'profissionais'>): CamposConsulta => ({
  profissional_id: profissionais.find((p) => p.id === inicial.profissional_id)?.id ?? profissionais[0]?.id ?? '',
  paciente: null,
  cadastrando: false,
  nome: '',
  telefone: '',
  nascimento: '',
  data: inicial.inicio ? dataDe(inicial.inicio) : hojeNoFuso(),
  hora: inicial.inicio ? horaDe(inicial.inicio) : '',
  modalidade: 'presencial',
  duracao: null,
})

// Marks a consultation, creating its patient first when the patient is new. A refusal for the
// working hours or a block may be overruled; a patient created stays chosen, so trying again
// never creates it twice. What is typed while "Marcar" is out was not sent: once the consultation
// is marked, the dialog closes only when nothing else was typed; otherwise it stays with what
// was typed since (the rest back at its start) and says the consultation was marked. The patient
// takes no typing meanwhile: the one being created cannot change any more here.
export function DialogoNovaConsulta({ inicial, profissionais, aoFechar, aoSalvar }: PropsDialogoNovaConsulta) {
  const conferencia = usarConferencia()
  const form = usarFormulario(() => camposIniciais({ inicial, profissionais }), conferencia)
  const { campos, mudar } = form
  const [falta, setFalta] = useState<string>()
  const [erroNovo, setErroNovo] = useState<{ nome?: string; telefone?: string }>({})
  const [recusa, setRecusa] = useState<Recusa>()
  const [marcada, setMarcada] = useState(false)
  const profissional = profissionais.find((p) => p.id === campos.profissional_id)

  const marcar = usarAcao(async (enviado: CamposConsulta, forcar: boolean): Promise<Resultado> => {
    let { paciente } = enviado
    if (!paciente && enviado.cadastrando) {
      const corpo = {
        nome: enviado.nome.trim(),
        telefone: enviado.telefone.trim(),
        data_nascimento: enviado.nascimento || null,
        profissional_id: enviado.profissional_id,
      }
      const criado = await chamarApi<{ id: string }>('/pacientes', { metodo: 'POST', corpo })
      paciente = { id: criado.id, nome: corpo.nome, telefone: corpo.telefone, data_nascimento: corpo.data_nascimento }
      mudar({ paciente, cadastrando: false })
    }
    const feito = { ...enviado, paciente, cadastrando: enviado.paciente ? enviado.cadastrando : false }
    try {
      await chamarApi('/consultas', {
        metodo: 'POST',
        corpo: {
          profissional_id: enviado.profissional_id,
          paciente_id: paciente!.id,
          inicio: `${enviado.data}T${enviado.hora}`,
          ...(enviado.duracao !== null ? { duracao_min: enviado.duracao } : {}),
          modalidade: enviado.modalidade,
          forcar,
        },
      })
    } catch (falha) {
      if (falha instanceof ErroApi && CODIGOS_DE_INSISTIR.includes(falha.codigo)) return { recusa: { mensagem: falha.message, enviado: feito } }
      throw falha
    }
    aoSalvar()
    return { marcada: feito }
  })

  const mandar = async (enviado: CamposConsulta, forcar: boolean) => {
    setMarcada(false)
    const resultado = await marcar.executar(enviado, forcar)
    if (!resultado) return
    if ('recusa' in resultado) return setRecusa(resultado.recusa)
    setRecusa(undefined)
    if (form.enviados(resultado.marcada, camposIniciais({ inicial, profissionais })) === null) aoFechar()
    else setMarcada(true)
  }

  const enviar = () => {
    // A field whose text cannot be read (the duration among them) is named by the check's sentence.
    if (conferencia.conferir()) return setFalta(undefined)
    if (!campos.data || !campos.hora) return setFalta('Escolha o horário.')
    if (!campos.paciente && !campos.cadastrando) return setFalta('Escolha o paciente.')
    if (!campos.paciente && campos.cadastrando) {
      const erros = {
        nome: campos.nome.trim() ? undefined : 'Escreva o nome do paciente.',
        telefone: campos.telefone.trim() ? undefined : 'Escreva o telefone.',
      }
      setErroNovo(erros)
      if (erros.nome || erros.telefone) return setFalta(undefined)
    }
    setFalta(undefined)
    void mandar(campos, false)
  }

  const rodape = recusa ? (
    <>
      <Botao variante="secundario" onClick={() => setRecusa(undefined)}>
        Voltar
      </Botao>
      <Botao ocupado={marcar.ocupado} onClick={() => void mandar(recusa.enviado, true)}>
        Marcar mesmo assim
      </Botao>
    </>
  ) : (
    <>
      <Botao variante="secundario" onClick={aoFechar}>
        Cancelar
      </Botao>
      <Botao ocupado={marcar.ocupado} onClick={enviar}>
        Marcar
      </Botao>
    </>
  )

  return (
    <Dialogo aberto aoFechar={aoFechar} titulo="Nova consulta" rodape={rodape} largo>
      {recusa ? (
        <div className="flex flex-col gap-3">
          <Aviso tipo="atencao">{recusa.mensagem}</Aviso>
          {marcar.erro && <Aviso tipo="erro">{marcar.erro}</Aviso>}
        </div>
      ) : (
        <Conferida de={conferencia}>
          <div className="flex flex-col gap-4">
            {marcada && <Aviso tipo="sucesso">Consulta marcada. O que você mudou enquanto ela era marcada não foi enviado.</Aviso>}
            {profissionais.length >= 2 && (
              <CampoSelecao
                rotulo="Profissional"
                value={campos.profissional_id}
                onChange={(e) => mudar({ profissional_id: e.target.value })}
                opcoes={profissionais.map((p) => ({ valor: p.id, texto: p.nome_exibicao }))}
              />
            )}
            <fieldset disabled={marcar.ocupado}>
              {campos.cadastrando && !campos.paciente ? (
                <div className="flex flex-col gap-3 rounded-lg border border-tinta-200 bg-tinta-50 p-3">
                  <CampoTexto rotulo="Nome do paciente" required value={campos.nome} erro={erroNovo.nome} onChange={(e) => mudar({ nome: e.target.value })} />
                  <CampoTexto
                    rotulo="Telefone (WhatsApp)"
                    type="tel"
                    required
                    placeholder="(85) 99999-0000"
                    value={campos.telefone}
                    erro={erroNovo.telefone}
                    onChange={(e) => mudar({ telefone: e.target.value })}
                  />
                  <CampoData
                    rotulo="Data de nascimento"
                    ajuda="Para menores de idade, complete o responsável depois, na ficha."
                    valor={campos.nascimento}
                    aoMudar={(nascimento) => mudar({ nascimento })}
                  />
                  <button type="button" className="self-start text-sm text-marca-700 underline" onClick={() => mudar({ cadastrando: false })}>
                    Buscar paciente já cadastrado
                  </button>
                </div>
              ) : (
                <div className="flex flex-col gap-1">
                  <BuscaPaciente valor={campos.paciente} aoEscolher={(paciente) => mudar({ paciente })} />
                  {!campos.paciente && (
                    <button
                      type="button"
                      className="self-start text-sm text-marca-700 underline"
                      onClick={() => {
                        setErroNovo({})
                        mudar({ cadastrando: true, nome: '', telefone: '', nascimento: '' })
                      }}
                    >
                      + Cadastrar paciente novo
                    </button>
                  )}
                </div>
              )}
            </fieldset>
            <div className="grid grid-cols-2 gap-3">
              <CampoData rotulo="Data" required valor={campos.data} aoMudar={(data) => mudar({ data })} />
              <CampoHora rotulo="Hora" required valor={campos.hora} aoMudar={(hora) => mudar({ hora })} />
            </div>
            <HorariosLivres
              profissional={campos.profissional_id}
              data={campos.data}
              hora={campos.hora}
              comModalidade
              aoEscolher={(h) => mudar({ hora: horaDe(h.inicio), modalidade: h.modalidade })}
            />
            <div className="grid grid-cols-2 gap-3">
              <CampoSelecao
                rotulo="Modalidade"
                value={campos.modalidade}
                onChange={(e) => mudar({ modalidade: e.target.value })}
                opcoes={[
                  { valor: 'presencial', texto: 'Presencial' },
                  { valor: 'online', texto: 'On-line' },
                ]}
              />
              <CampoInteiro
                rotulo="Duração (min)"
                faixa={[10, 240]}
                placeholder={String(profissional?.duracao_padrao_min || DURACAO_SEM_PADRAO)}
                valor={campos.duracao}
                aoMudar={(duracao) => mudar({ duracao })}
              />
            </div>
            {(conferencia.motivo ?? falta) && <Aviso tipo="erro">{conferencia.motivo ?? falta}</Aviso>}
            {marcar.erro && <Aviso tipo="erro">{marcar.erro}</Aviso>}
          </div>
        </Conferida>
      )}
    </Dialogo>
  )
}
