import { Botao, Etiqueta, formatarTelefone, rotulosPapel, Secao } from '../kit'
import { coresPapel, type Pessoa } from './tipos'

export interface AcoesDaPessoa {
  gerarConvite: (p: Pessoa) => void
  gerarSenha: (p: Pessoa) => void
  permissoes: (p: Pessoa) => void
  editar: (p: Pessoa) => void
  // Shared by every card: one link at a time.
  convitesOcupados: boolean
  senhasOcupadas: boolean
}

function situacao(p: Pessoa) {
  if (!p.ativo) return <Etiqueta cor="vermelho">sem acesso</Etiqueta>
  if (p.tem_login) return null
  return <Etiqueta cor="amarelo">{p.convite_pendente ? 'convite enviado' : 'ainda sem acesso'}</Etiqueta>
}

function atendeComo({ profissional }: Pessoa) {
  if (!profissional) return null
  const registro = profissional.registro_conselho ? ` · ${profissional.conselho ?? ''} ${profissional.registro_conselho}` : ''
  return `Atende como ${profissional.nome_exibicao}${registro}`
}

export function CartaoPessoa({ pessoa, euMesmo, acoes }: { pessoa: Pessoa; euMesmo: boolean; acoes: AcoesDaPessoa }) {
  const contato = pessoa.email + (pessoa.telefone ? ` · ${formatarTelefone(pessoa.telefone)}` : '')
  const comoProfissional = atendeComo(pessoa)
  return (
    <Secao className={pessoa.ativo ? '' : 'opacity-60'}>
      <div className="flex flex-col gap-2 text-sm">
        <div className="flex flex-wrap items-center gap-2">
          <span className="font-semibold text-tinta-900">{pessoa.nome}</span>
          <Etiqueta cor={coresPapel[pessoa.papel] ?? 'cinza'}>{rotulosPapel[pessoa.papel] ?? pessoa.papel}</Etiqueta>
          {situacao(pessoa)}
        </div>
        <p className="break-all text-tinta-600">{contato}</p>
        {comoProfissional && <p className="text-tinta-600">{comoProfissional}</p>}
        <div className="mt-1 flex flex-wrap gap-2">
          {pessoa.ativo && !pessoa.tem_login && (
            <Botao variante="secundario" pequeno ocupado={acoes.convitesOcupados} onClick={() => acoes.gerarConvite(pessoa)}>
              {pessoa.convite_pendente ? 'Gerar novo convite' : 'Gerar convite'}
            </Botao>
          )}
          {pessoa.ativo && pessoa.tem_login && !euMesmo && (
            <Botao variante="secundario" pequeno ocupado={acoes.senhasOcupadas} onClick={() => acoes.gerarSenha(pessoa)}>
              Link de nova senha
            </Botao>
          )}
          {pessoa.papel !== 'responsavel' && (
            <Botao variante="secundario" pequeno onClick={() => acoes.permissoes(pessoa)}>
              O que pode ver
            </Botao>
          )}
          <Botao variante="fantasma" pequeno onClick={() => acoes.editar(pessoa)}>
            Editar
          </Botao>
        </div>
      </div>
    </Secao>
  )
}
