import { useState } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, BotoesDoDialogo, CampoSelecao, CampoTexto, Dialogo, usarFormulario } from '../kit'
import type { Papel } from '../sessao'
import { opcoesDeConselho } from '../dados/campos'
import type { LinkGerado } from './CaixaLink'
import { lerConvite, SEM_LINK_DO_CONVITE } from './linksDaEquipe'
import type { RespostaEquipe } from './tipos'

const papeis = [
  { valor: 'profissional', texto: 'Profissional (atende pacientes)' },
  { valor: 'recepcao', texto: 'Recepção / secretaria' },
  { valor: 'responsavel', texto: 'Responsável (administra a clínica)' },
]

const ouNulo = (texto: string) => (texto.trim() === '' ? null : texto)

interface CamposPessoa {
  nome: string
  email: string
  telefone: string
  papel: Papel
  existente: string
  exibicao: string
  especialidade: string
  conselho: string
  registro: string
}

// The choices likely to repeat from one person to the next.
type Escolhas = Pick<CamposPessoa, 'papel' | 'conselho' | 'especialidade'>

// What belongs to the person just created and starts empty for the next one.
const DA_PESSOA = { nome: '', email: '', telefone: '', existente: '', exibicao: '', registro: '' }

function corpoDaPessoa(c: CamposPessoa) {
  const profissional = c.papel === 'profissional'
  const novo = profissional && !c.existente
  return {
    nome: c.nome,
    email: c.email,
    telefone: ouNulo(c.telefone),
    papel: c.papel,
    profissional_existente_id: profissional && c.existente ? c.existente : null,
    profissional_novo: novo
      ? { nome_exibicao: ouNulo(c.exibicao) ?? c.nome, conselho: ouNulo(c.conselho), registro_conselho: ouNulo(c.registro), especialidade: ouNulo(c.especialidade) }
      : null,
  }
}

interface PropsDialogoNovaPessoa {
  aberto: boolean
  aoFechar: () => void
  semLogin: RespostaEquipe['profissionais_sem_login']
  // A person was created: the screen reloads its list, wherever the user is by then.
  aoCriar: () => Promise<void>
  // The invitation to show, only while the opening that created the person is still open.
  aoConvite: (link: LinkGerado) => void
}

// Each opening is a new form, dropped on closing; the role, council and specialty of the last
// person created start the next one.
export function DialogoNovaPessoa({ aberto, aoFechar, semLogin, aoCriar, aoConvite }: PropsDialogoNovaPessoa) {
  const [escolhas, setEscolhas] = useState<Escolhas>({ papel: 'profissional', conselho: 'CRP', especialidade: 'Psicologia' })
  return (
    <Dialogo aberto={aberto} aoFechar={aoFechar} largo titulo="Adicionar pessoa">
      <FormularioNovaPessoa
        inicio={{ ...DA_PESSOA, ...escolhas }}
        semLogin={semLogin}
        aoFechar={aoFechar}
        aoCriar={async ({ papel, conselho, especialidade }) => {
          setEscolhas({ papel, conselho, especialidade })
          await aoCriar()
        }}
        aoConvite={aoConvite}
      />
    </Dialogo>
  )
}

// Once the platform took a person, the fields still holding what was sent start the next person;
// what was typed meanwhile stays, unsent, and the dialog stays open with it under the invitation.
function FormularioNovaPessoa({
  inicio,
  semLogin,
  aoFechar,
  aoCriar,
  aoConvite,
}: Omit<PropsDialogoNovaPessoa, 'aberto' | 'aoCriar'> & { inicio: CamposPessoa; aoCriar: (enviados: CamposPessoa) => Promise<void> }) {
  const { campos, mudar, enviados } = usarFormulario(inicio)
  // The person was created, but the answer held no invitation to show.
  const [semLink, setSemLink] = useState(false)

  const criar = usarAcao(async (enviado: CamposPessoa) => {
    const resposta = await chamarApi<unknown>('/equipe', { metodo: 'POST', corpo: corpoDaPessoa(enviado) })
    await aoCriar(enviado)
    return { resposta }
  })

  const enviar = async () => {
    setSemLink(false)
    const enviado = campos
    const feito = await criar.executar(enviado)
    if (!feito) return
    const digitados = enviados(enviado, DA_PESSOA)
    const convite = lerConvite(enviado.nome, feito.resposta)
    if (!convite) {
      setSemLink(true)
      return
    }
    aoConvite(convite)
    if (digitados === null) aoFechar()
  }

  const { nome, email, telefone, papel, existente, exibicao, especialidade, conselho, registro } = campos
  return (
    <form
      onSubmit={(e) => {
        e.preventDefault()
        void enviar()
      }}
      className="flex flex-col gap-4"
    >
      <div className="grid gap-4 sm:grid-cols-2">
        <CampoTexto rotulo="Nome" required value={nome} onChange={(e) => mudar({ nome: e.target.value })} />
        <CampoTexto rotulo="E-mail (usado para entrar)" type="email" required value={email} onChange={(e) => mudar({ email: e.target.value })} />
        <CampoTexto rotulo="WhatsApp" type="tel" inputMode="tel" value={telefone} onChange={(e) => mudar({ telefone: e.target.value })} />
        <CampoSelecao rotulo="Papel" value={papel} onChange={(e) => mudar({ papel: e.target.value as Papel })} opcoes={papeis} />
      </div>
      {papel === 'profissional' && (
        <fieldset className="flex flex-col gap-4 rounded-lg border border-tinta-200 p-3">
          <legend className="px-1 text-sm font-medium text-tinta-700">Como aparece para os pacientes</legend>
          {semLogin.length > 0 && (
            <CampoSelecao
              rotulo="Já cadastrado na agenda?"
              value={existente}
              onChange={(e) => mudar({ existente: e.target.value })}
              opcoes={[{ valor: '', texto: 'Não, cadastrar agora' }, ...semLogin.map((p) => ({ valor: p.id, texto: p.nome_exibicao }))]}
            />
          )}
          {!existente && (
            <div className="grid gap-4 sm:grid-cols-2">
              <CampoTexto
                rotulo="Nome de exibição"
                placeholder={nome || 'Ex.: Dra. Marina'}
                value={exibicao}
                onChange={(e) => mudar({ exibicao: e.target.value })}
              />
              <CampoTexto rotulo="Especialidade" value={especialidade} onChange={(e) => mudar({ especialidade: e.target.value })} />
              <CampoSelecao rotulo="Conselho" value={conselho} onChange={(e) => mudar({ conselho: e.target.value })} opcoes={opcoesDeConselho} />
              <CampoTexto rotulo="Número do registro" placeholder="Ex.: 11/12345" value={registro} onChange={(e) => mudar({ registro: e.target.value })} />
            </div>
          )}
        </fieldset>
      )}
      {papel === 'recepcao' && <Aviso>Depois de criar, use "O que pode ver" para escolher as agendas que a recepção acessa.</Aviso>}
      {papel === 'responsavel' && (
        <Aviso tipo="atencao">O responsável vê e altera tudo da clínica e precisa ativar a verificação em duas etapas.</Aviso>
      )}
      {criar.erro && <Aviso tipo="erro">{criar.erro}</Aviso>}
      {semLink && <Aviso tipo="erro">Pessoa adicionada. {SEM_LINK_DO_CONVITE}</Aviso>}
      <BotoesDoDialogo>
        <Botao variante="secundario" onClick={aoFechar}>
          Cancelar
        </Botao>
        <Botao type="submit" ocupado={criar.ocupado}>
          Criar e gerar convite
        </Botao>
      </BotoesDoDialogo>
    </form>
  )
}
