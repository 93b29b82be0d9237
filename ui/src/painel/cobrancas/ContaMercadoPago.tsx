import { useState } from 'react'
import { rota } from '../api/caminhos'
import { chamarApi } from '../api/api'
import { usarAcao, usarDados } from '../api/ganchos'
import { Aviso, Botao, Etiqueta, Secao, formatarData } from '../kit'
import { enderecoDeAutorizacao, sairParaAutorizacao } from './autorizacao'

interface Contas {
  disponivel: boolean
  contas: { profissional_id: string; teste: boolean; conectado_em: string; ultimo_erro: string | null }[]
}

export function ContaMercadoPago({ profissional }: { profissional: string }) {
  const { dados, recarregar } = usarDados<Contas>('/mercado-pago/contas')
  const [perguntar, setPerguntar] = useState(false)
  // The window leaves only for the professional still shown: an answer reaching a card since
  // dropped (another professional chosen) would connect the account to the one not in view.
  const conectar = usarAcao(async () => {
    const { url } = await chamarApi<{ url?: unknown }>('/mercado-pago/conectar', { metodo: 'POST', corpo: { profissional } })
    return enderecoDeAutorizacao(url)
  })
  const desconectar = usarAcao(async () => {
    await chamarApi(rota`/mercado-pago/contas/${profissional}`, { metodo: 'DELETE' })
    setPerguntar(false)
    await recarregar()
  })

  if (!dados) return null
  const conta = dados.contas.find((c) => c.profissional_id === profissional)
  const erro = conectar.erro ?? desconectar.erro

  return (
    <Secao titulo="Pix com baixa automática (Mercado Pago)">
      <div className="flex flex-col gap-3 text-sm">
        {!dados.disponivel ? (
          <p>Em breve: a conexão com o Mercado Pago ainda está sendo configurada.</p>
        ) : conta ? (
          <>
            <p>
              <Etiqueta cor="verde">Conectado</Etiqueta> {conta.teste && <Etiqueta cor="amarelo">conta de teste</Etiqueta>} desde{' '}
              {formatarData(conta.conectado_em.slice(0, 10))}. O Pix do lembrete é criado na sua conta do Mercado Pago e, quando o
              paciente paga, a cobrança vira paga sozinha, com comprovante.
            </p>
            {conta.ultimo_erro && <Aviso tipo="atencao">Último problema: {conta.ultimo_erro}</Aviso>}
            {perguntar ? (
              <div className="flex flex-wrap items-center gap-2">
                <p>Desconectar? Os próximos lembretes voltam a usar a sua chave Pix, sem baixa automática.</p>
                <Botao variante="perigo" pequeno ocupado={desconectar.ocupado} onClick={() => void desconectar.executar()}>
                  Desconectar
                </Botao>
                <Botao variante="secundario" pequeno onClick={() => setPerguntar(false)}>
                  Voltar
                </Botao>
              </div>
            ) : (
              <div>
                <Botao variante="secundario" pequeno onClick={() => setPerguntar(true)}>
                  Desconectar
                </Botao>
              </div>
            )}
          </>
        ) : (
          <>
            <p>
              Conecte a sua conta do Mercado Pago para o Pix do lembrete dar baixa sozinho: o paciente paga, o dinheiro cai na sua
              conta e a cobrança vira paga, sem você clicar em nada. A Quintara não recebe o dinheiro nem cobra taxa; a tarifa do Pix
              é a do Mercado Pago na sua conta.
            </p>
            <p className="text-xs text-tinta-500">
              Precisa ter uma chave Pix cadastrada no Mercado Pago. Você entra no site do Mercado Pago e autoriza; a Quintara nunca vê
              a sua senha.
            </p>
            <div>
              <Botao
                ocupado={conectar.ocupado}
                onClick={async () => {
                  const endereco = await conectar.executar()
                  if (endereco) sairParaAutorizacao(endereco)
                }}
              >
                Conectar Mercado Pago
              </Botao>
            </div>
          </>
        )}
        {erro && <Aviso tipo="erro">{erro}</Aviso>}
      </div>
    </Secao>
  )
}
