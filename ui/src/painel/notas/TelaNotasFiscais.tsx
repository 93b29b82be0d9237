// The invoices screen: notes to issue, notes issued, and the company data that goes into them.
// The three tabs stay mounted while the screen lives, so each keeps its state (the issue run's
// messages, the form being edited) when the user looks at another.

import { useState, type ReactNode } from 'react'
import { usarDados } from '../api/ganchos'
import { Abas, Aviso, CabecalhoTela, Carregando, ErroCarregar, EstadoVazio } from '../kit'
import { DadosEmpresaNota } from './DadosEmpresaNota'
import { NotasAEmitir } from './NotasAEmitir'
import { NotasEmitidas } from './NotasEmitidas'
import type { DadosNfse } from './tipos'

type Aba = 'emitir' | 'emitidas' | 'empresa'

const DESCRICAO =
  'NFS-e Nacional de quem atende como pessoa jurídica. A nota é assinada e enviada pelo app Ruzud, com o certificado digital que fica no seu computador.'

export function TelaNotasFiscais() {
  const { dados, erro, recarregar } = usarDados<DadosNfse>('/nfse')
  const [escolhida, setEscolhida] = useState<Aba>()

  let conteudo: ReactNode
  if (erro) conteudo = <ErroCarregar erro={erro} tentar={() => void recarregar()} />
  else if (!dados) conteudo = <Carregando />
  else {
    const config = dados.config ?? null
    const ligada = config?.ativo === true
    const aba = escolhida ?? (config ? 'emitir' : 'empresa')
    const pendentes = dados.pendentes?.length ?? 0
    const desligada = (
      <EstadoVazio titulo="Preencha os dados da empresa e ligue a emissão.">
        CNPJ, município e o código do serviço (04.16.01 para psicologia) vão em todas as notas.
      </EstadoVazio>
    )
    conteudo = (
      <>
        {ligada && config.ambiente === 2 && (
          <Aviso tipo="atencao" className="mb-4">
            Modo de teste (produção restrita): as notas emitidas aqui não valem. Quando tudo estiver certo, troque para produção em
            "Dados da empresa".
          </Aviso>
        )}
        <Abas
          className="mb-4"
          valor={aba}
          aoMudar={setEscolhida}
          opcoes={[
            { valor: 'emitir', texto: pendentes > 0 ? `A emitir (${pendentes})` : 'A emitir' },
            { valor: 'emitidas', texto: 'Emitidas' },
            { valor: 'empresa', texto: 'Dados da empresa' },
          ]}
        />
        <div hidden={aba !== 'emitir'}>{ligada ? <NotasAEmitir dados={dados} recarregar={recarregar} /> : desligada}</div>
        <div hidden={aba !== 'emitidas'}>{ligada ? <NotasEmitidas dados={dados} recarregar={recarregar} /> : desligada}</div>
        <div hidden={aba !== 'empresa'}>
          <DadosEmpresaNota config={config} aoSalvar={recarregar} />
        </div>
      </>
    )
  }

  return (
    <div>
      <CabecalhoTela titulo="Notas fiscais" descricao={DESCRICAO} />
      {conteudo}
    </div>
  )
}
