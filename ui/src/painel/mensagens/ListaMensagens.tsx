import { rota } from '../api/caminhos'
import { usarDados } from '../api/ganchos'
import { Aviso, Carregando, ErroCarregar, type Profissional } from '../kit'
import { CartaoMensagem } from './CartaoMensagem'
import { variaveisDaMensagem } from './previaMensagem'
import type { ConfiguracaoMensagem } from './tipos'

export function ListaMensagens({ profissional, proprio }: { profissional: Profissional; proprio: boolean }) {
  const { dados, erro, recarregar } = usarDados<ConfiguracaoMensagem[]>(rota`/profissionais/${profissional.id}/mensagens`)
  if (!dados) return erro ? <ErroCarregar erro={erro} tentar={() => void recarregar()} /> : <Carregando />
  return (
    <div className="flex flex-col gap-4">
      {/* A reload that failed (after a save, say): the cards stay, with what is typed in them. */}
      {erro && <ErroCarregar erro={erro} tentar={() => void recarregar()} />}
      {!proprio && (
        <Aviso tipo="atencao">
          Só {profissional.nome_exibicao} pode aprovar textos e ligar envios. Você pode sugerir mudanças no texto; elas ficam
          esperando a aprovação.
        </Aviso>
      )}
      {dados.map((entrada) => (
        <CartaoMensagem key={entrada.tipo} entrada={entrada} profissional={profissional} proprio={proprio} recarregar={recarregar} />
      ))}
      <p className="text-xs text-tinta-500">
        Variáveis: {variaveisDaMensagem.map(([v]) => v).join(', ')}. As mensagens nunca falam do motivo da consulta.
      </p>
    </div>
  )
}
