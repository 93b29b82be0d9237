// The signed-in user's two-factor verification, recovery codes, password and devices.

import { useState } from 'react'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, CabecalhoTela, Etiqueta, Secao } from '../kit'
import { usarNavegacao } from '../navegacao'
import { usarSessao } from '../sessao'
import { AtivarDoisFatores } from './AtivarDoisFatores'
import { sairDeTodos } from './autenticacao'
import { GerarCodigosRecuperacao } from './GerarCodigosRecuperacao'
import { TrocarSenhaConta } from './TrocarSenhaConta'

function AparelhosConectados() {
  const { ir } = usarNavegacao()
  const [erro, setErro] = useState<string | null>(null)
  // Signing out here only after the platform has ended every session: a refusal would otherwise
  // leave the other devices signed in while this one says they were not.
  const sair = usarAcao(async () => {
    setErro(null)
    const { erro: falha } = await sairDeTodos()
    if (falha !== undefined) setErro(falha)
    else ir('/entrar')
  })

  return (
    <div className="flex flex-col gap-3">
      <p className="text-sm text-tinta-700">Perdeu um aparelho ou entrou num computador que não é seu? Desconecte tudo e entre de novo.</p>
      {(erro ?? sair.erro) && <Aviso tipo="erro">{erro ?? sair.erro}</Aviso>}
      <div>
        <Botao variante="perigo" ocupado={sair.ocupado} onClick={() => void sair.executar()}>
          Sair de todos os aparelhos
        </Botao>
      </div>
    </div>
  )
}

export function TelaSeguranca() {
  const { eu, recarregar } = usarSessao()
  const { ir } = usarNavegacao()
  const ativada = !!eu.login.doisFatores

  return (
    <>
      <CabecalhoTela titulo="Segurança" descricao={`${eu.login.nome} · ${eu.login.email}`} />
      <div className="flex flex-col gap-4">
        {eu.exige2fa && (
          <Aviso tipo="atencao">
            Como responsável pela clínica, você precisa ativar a verificação em duas etapas antes de usar o painel.
          </Aviso>
        )}
        <Secao
          titulo="Verificação em duas etapas"
          acoes={<Etiqueta cor={ativada ? 'verde' : 'amarelo'}>{ativada ? 'Ativada' : 'Desativada'}</Etiqueta>}
        >
          {ativada ? (
            <div className="flex flex-col gap-3">
              <p className="text-sm text-tinta-700">Ao entrar, o painel pede o código do aplicativo autenticador.</p>
              <GerarCodigosRecuperacao />
            </div>
          ) : (
            <AtivarDoisFatores
              aoConcluir={async () => {
                await recarregar()
                ir('/agenda')
              }}
            />
          )}
        </Secao>
        <Secao titulo="Senha">
          <TrocarSenhaConta />
        </Secao>
        <Secao titulo="Aparelhos conectados">
          <AparelhosConectados />
        </Secao>
      </div>
    </>
  )
}
