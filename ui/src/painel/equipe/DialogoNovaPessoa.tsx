import { useId, useState } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, CampoSelecao, CampoTexto, Dialogo, esvaziarSeEnviado } from '../kit'
import type { Papel } from '../sessao'
import { opcoesDeConselho } from '../dados/campos'
import type { RespostaEquipe } from './tipos'

const papeis = [
  { valor: 'profissional', texto: 'Profissional (atende pacientes)' },
  { valor: 'recepcao', texto: 'Recepção / secretaria' },
  { valor: 'responsavel', texto: 'Responsável (administra a clínica)' },
]

const ouNulo = (texto: string) => (texto.trim() === '' ? null : texto)

export interface Convite {
  link: string
  expira_em: string
}

// The person's fields outlive the dialog's openings; a person created empties those that belong
// to that person and keeps the choices likely to repeat (role, council, specialty). A field typed
// again while the request was out keeps what it holds: that was not sent.
export function DialogoNovaPessoa({
  aberto,
  aoFechar,
  semLogin,
  aoCriar,
}: {
  aberto: boolean
  aoFechar: () => void
  semLogin: RespostaEquipe['profissionais_sem_login']
  aoCriar: (nome: string, convite: Convite) => void
}) {
  const formulario = useId()
  const [nome, setNome] = useState('')
  const [email, setEmail] = useState('')
  const [telefone, setTelefone] = useState('')
  const [papel, setPapel] = useState<Papel>('profissional')
  const [existente, setExistente] = useState('')
  const [exibicao, setExibicao] = useState('')
  const [especialidade, setEspecialidade] = useState('Psicologia')
  const [conselho, setConselho] = useState('CRP')
  const [registro, setRegistro] = useState('')

  const criar = usarAcao(async () => {
    const profissional = papel === 'profissional'
    const novo = profissional && !existente
    const convite = await chamarApi<Convite>('/equipe', {
      metodo: 'POST',
      corpo: {
        nome,
        email,
        telefone: ouNulo(telefone),
        papel,
        profissional_existente_id: profissional && existente ? existente : null,
        profissional_novo: novo
          ? { nome_exibicao: ouNulo(exibicao) ?? nome, conselho: ouNulo(conselho), registro_conselho: ouNulo(registro), especialidade: ouNulo(especialidade) }
          : null,
      },
    })
    aoCriar(nome, convite)
    const enviados: [typeof setNome, string][] = [
      [setNome, nome],
      [setEmail, email],
      [setTelefone, telefone],
      [setExistente, existente],
      [setExibicao, exibicao],
      [setRegistro, registro],
    ]
    for (const [mudar, enviado] of enviados) esvaziarSeEnviado(mudar, enviado, '')
  })

  return (
    <Dialogo
      aberto={aberto}
      aoFechar={aoFechar}
      largo
      titulo="Adicionar pessoa"
      rodape={
        <>
          <Botao variante="secundario" onClick={aoFechar}>
            Cancelar
          </Botao>
          <Botao type="submit" form={formulario} ocupado={criar.ocupado}>
            Criar e gerar convite
          </Botao>
        </>
      }
    >
      <form
        id={formulario}
        onSubmit={(e) => {
          e.preventDefault()
          void criar.executar()
        }}
        className="flex flex-col gap-4"
      >
        <div className="grid gap-4 sm:grid-cols-2">
          <CampoTexto rotulo="Nome" required value={nome} onChange={(e) => setNome(e.target.value)} />
          <CampoTexto rotulo="E-mail (usado para entrar)" type="email" required value={email} onChange={(e) => setEmail(e.target.value)} />
          <CampoTexto rotulo="WhatsApp" type="tel" inputMode="tel" value={telefone} onChange={(e) => setTelefone(e.target.value)} />
          <CampoSelecao rotulo="Papel" value={papel} onChange={(e) => setPapel(e.target.value as Papel)} opcoes={papeis} />
        </div>
        {papel === 'profissional' && (
          <fieldset className="flex flex-col gap-4 rounded-lg border border-tinta-200 p-3">
            <legend className="px-1 text-sm font-medium text-tinta-700">Como aparece para os pacientes</legend>
            {semLogin.length > 0 && (
              <CampoSelecao
                rotulo="Já cadastrado na agenda?"
                value={existente}
                onChange={(e) => setExistente(e.target.value)}
                opcoes={[{ valor: '', texto: 'Não, cadastrar agora' }, ...semLogin.map((p) => ({ valor: p.id, texto: p.nome_exibicao }))]}
              />
            )}
            {!existente && (
              <div className="grid gap-4 sm:grid-cols-2">
                <CampoTexto
                  rotulo="Nome de exibição"
                  placeholder={nome || 'Ex.: Dra. Marina'}
                  value={exibicao}
                  onChange={(e) => setExibicao(e.target.value)}
                />
                <CampoTexto rotulo="Especialidade" value={especialidade} onChange={(e) => setEspecialidade(e.target.value)} />
                <CampoSelecao rotulo="Conselho" value={conselho} onChange={(e) => setConselho(e.target.value)} opcoes={opcoesDeConselho} />
                <CampoTexto rotulo="Número do registro" placeholder="Ex.: 11/12345" value={registro} onChange={(e) => setRegistro(e.target.value)} />
              </div>
            )}
          </fieldset>
        )}
        {papel === 'recepcao' && <Aviso>Depois de criar, use "O que pode ver" para escolher as agendas que a recepção acessa.</Aviso>}
        {papel === 'responsavel' && (
          <Aviso tipo="atencao">O responsável vê e altera tudo da clínica e precisa ativar a verificação em duas etapas.</Aviso>
        )}
        {criar.erro && <Aviso tipo="erro">{criar.erro}</Aviso>}
      </form>
    </Dialogo>
  )
}
