import { useState } from 'react'
import { rota } from '../api/caminhos'
import { chamarApi } from '../api/api'
import { usarEdicao } from '../api/edicao'
import { usarAcao, usarDados } from '../api/ganchos'
import { Aviso, Botao, CabecalhoTela, Carregando, ErroCarregar, usarProfissionais } from '../kit'
import { usarSessao } from '../sessao'
import { DialogoLink, type LinkGerado } from './CaixaLink'
import { CartaoPessoa } from './CartaoPessoa'
import { lerConvite, lerLinkDeSenha, SEM_LINK_DA_SENHA, SEM_LINK_DO_CONVITE } from './linksDaEquipe'
import { DialogoEditarPessoa } from './DialogoEditarPessoa'
import { DialogoNovaPessoa } from './DialogoNovaPessoa'
import { DialogoPermissoes } from './DialogoPermissoes'
import type { Pessoa, RespostaEquipe } from './tipos'

export function TelaEquipe() {
  const { eu } = usarSessao()
  const { dados: carregados, erro, recarregar } = usarDados<RespostaEquipe>('/equipe')
  // A person's saved fields and permissions stand in the list until a reload succeeds, and the next
  // edit or permissions dialog starts there.
  const { base: dados, salvou } = usarEdicao(carregados)
  const profissionais = usarProfissionais()
  const [novaAberta, setNovaAberta] = useState(false)
  const [editando, setEditando] = useState<Pessoa | null>(null)
  const [vendoPermissoes, setVendoPermissoes] = useState<Pessoa | null>(null)
  // The link lives only while its dialog is open.
  const [link, setLink] = useState<LinkGerado | null>(null)

  // The invitation is made once the platform answers, whatever its answer holds: the list shows
  // it ("convite enviado") even when there is no link to show.
  const convite = usarAcao(async (p: Pessoa) => {
    const resposta = await chamarApi<unknown>(rota`/equipe/${p.id}/convite`, { metodo: 'POST' })
    await recarregar()
    const lido = lerConvite(p.nome, resposta)
    if (!lido) throw SEM_LINK_DO_CONVITE
    setLink(lido)
  })
  const senha = usarAcao(async (p: Pessoa) => {
    const resposta = await chamarApi<unknown>(rota`/equipe/${p.id}/senha`, { metodo: 'POST' })
    const lido = lerLinkDeSenha(p.nome, resposta)
    if (!lido) throw SEM_LINK_DA_SENHA
    setLink(lido)
  })

  // A dialog's save stands in the list and reloads it; the dialog closes itself, and only while it
  // is still open.
  const salvouPessoa = (id: string, enviado: Partial<Pessoa>) => {
    salvou((d) => ({ ...d, pessoas: d.pessoas.map((p) => (p.id === id ? { ...p, ...enviado } : p)) }))
    void recarregar()
  }

  return (
    <>
      <CabecalhoTela
        titulo="Equipe"
        descricao="Quem acessa o painel e o que cada pessoa pode ver. Cada pessoa entra com o próprio e-mail e senha."
        acoes={<Botao onClick={() => setNovaAberta(true)}>Adicionar pessoa</Botao>}
      />
      {(convite.erro || senha.erro) && (
        <Aviso tipo="erro" className="mb-4">
          {convite.erro ?? senha.erro}
        </Aviso>
      )}
      {!dados ? (
        erro ? (
          <ErroCarregar erro={erro} tentar={() => void recarregar()} />
        ) : (
          <Carregando />
        )
      ) : (
        <div className="grid gap-4 md:grid-cols-2">
          {erro && <ErroCarregar erro={erro} tentar={() => void recarregar()} className="md:col-span-2" />}
          {dados.pessoas.map((p) => (
            <CartaoPessoa
              key={p.id}
              pessoa={p}
              euMesmo={p.id === eu.acesso.usuario_id}
              acoes={{
                gerarConvite: (pessoa) => void convite.executar(pessoa),
                gerarSenha: (pessoa) => void senha.executar(pessoa),
                permissoes: setVendoPermissoes,
                editar: setEditando,
                convitesOcupados: convite.ocupado,
                senhasOcupadas: senha.ocupado,
              }}
            />
          ))}
        </div>
      )}
      <DialogoNovaPessoa
        aberto={novaAberta}
        aoFechar={() => setNovaAberta(false)}
        semLogin={dados?.profissionais_sem_login ?? []}
        aoCriar={recarregar}
        aoConvite={setLink}
      />
      <DialogoEditarPessoa pessoa={editando} aoFechar={() => setEditando(null)} aoSalvar={salvouPessoa} />
      <DialogoPermissoes
        pessoa={vendoPermissoes}
        profissionais={profissionais}
        aoFechar={() => setVendoPermissoes(null)}
        aoSalvar={(id, permissoes) => salvouPessoa(id, { permissoes })}
      />
      <DialogoLink link={link} aoFechar={() => setLink(null)} />
    </>
  )
}
