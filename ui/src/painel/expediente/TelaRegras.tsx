// How the messaging assistant treats rescheduling, online sessions and new patients, for one
// professional. Only who edits that professional's agenda may change them; others see them.

import { useState } from 'react'
import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { usarEdicao } from '../api/edicao'
import { usarAcao, usarDados } from '../api/ganchos'
import {
  Aviso,
  Botao,
  CabecalhoTela,
  Carregando,
  CampoInteiro,
  CampoSelecao,
  CampoTexto,
  CampoValor,
  Conferida,
  ErroCarregar,
  Interruptor,
  Secao,
  SeletorProfissional,
  rotulosLinkOnline,
  rotulosPoliticaRemarcacao,
  usarConferencia,
  usarProfissionais,
  type Profissional,
} from '../kit'
import { usarSessao } from '../sessao'

interface Regras {
  politica_remarcacao: string
  remarcacao_antecedencia_h: number | null
  remarcacao_limite_mes: number | null
  modo_link_online: string
  link_online_fixo: string | null
  aceita_novos_pacientes: boolean
  atende_menores: boolean
  mostrar_registro_conselho: boolean
  valor_padrao_sessao: number | null
  [outro: string]: unknown
}

type ComConselho = Profissional & { conselho?: string | null }

const opcoesDe = (rotulos: Record<string, string>) => Object.entries(rotulos).map(([valor, texto]) => ({ valor, texto }))

function EditorRegras({ profissional }: { profissional: ComConselho }) {
  const caminho = rota`/profissionais/${profissional.id}/regras`
  const { dados, erro, recarregar } = usarDados<Regras>(caminho)
  const conferencia = usarConferencia()
  const { atual: regras, mudou, salvo: salvas, editar, salvou } = usarEdicao(dados, conferencia.digitando)
  const salvar = usarAcao(async (enviadas: Regras) => {
    await chamarApi(caminho, { metodo: 'PUT', corpo: enviadas })
    salvou(() => enviadas)
    await recarregar()
  })

  if (!regras) return erro ? <ErroCarregar erro={erro} tentar={() => void recarregar()} /> : <Carregando />

  const pode = profissional.nivel === 3
  const mudar = (parte: Partial<Regras>) => editar((antes) => ({ ...antes, ...parte }))

  return (
    <form
      className="flex flex-col gap-4"
      onSubmit={(e) => {
        e.preventDefault()
        const motivo = conferencia.conferir()
        if (!motivo && mudou) void salvar.executar(regras)
      }}
    >
      {/* A reload that failed after a save: the form keeps the saved rules meanwhile. */}
      {erro && <ErroCarregar erro={erro} tentar={() => void recarregar()} />}
      {!pode && (
        <Aviso tipo="atencao">
          Você pode ver estas regras, mas só quem edita a agenda de {profissional.nome_exibicao} pode mudar.
        </Aviso>
      )}
      <Conferida de={conferencia}>
        <fieldset disabled={!pode} className="flex flex-col gap-4">
          <Secao titulo="Remarcação pelo WhatsApp">
            <div className="flex flex-col gap-3">
              <CampoSelecao
                rotulo="Quando o paciente pede para remarcar"
                value={regras.politica_remarcacao}
                onChange={(e) => mudar({ politica_remarcacao: e.target.value })}
                opcoes={opcoesDe(rotulosPoliticaRemarcacao)}
              />
              {regras.politica_remarcacao === 'livre' && (
                <div className="grid gap-3 sm:grid-cols-2">
                  <CampoInteiro
                    rotulo="Antecedência mínima (horas)"
                    faixa={[0, 336]}
                    required
                    valor={regras.remarcacao_antecedencia_h}
                    aoMudar={(v) => mudar({ remarcacao_antecedencia_h: v })}
                  />
                  <CampoInteiro
                    rotulo="Máximo de remarcações por mês"
                    faixa={[0, 10]}
                    required
                    valor={regras.remarcacao_limite_mes}
                    aoMudar={(v) => mudar({ remarcacao_limite_mes: v })}
                  />
                </div>
              )}
              <p className="text-sm text-tinta-500">Dá para abrir exceção para um paciente na ficha dele.</p>
            </div>
          </Secao>
          <Secao titulo="Sessões on-line">
            <div className="flex flex-col gap-3">
              <CampoSelecao
                rotulo="Link da sessão"
                value={regras.modo_link_online}
                onChange={(e) => mudar({ modo_link_online: e.target.value })}
                opcoes={opcoesDe(rotulosLinkOnline)}
              />
              {regras.modo_link_online === 'link_fixo' && (
                <CampoTexto
                  rotulo="Link fixo"
                  type="url"
                  placeholder="https://meet.google.com/abc-defg-hij"
                  value={regras.link_online_fixo ?? ''}
                  onChange={(e) => mudar({ link_online_fixo: e.target.value.trim() === '' ? null : e.target.value })}
                />
              )}
            </div>
          </Secao>
          <Secao titulo="Novos pacientes">
            <div className="flex flex-col gap-4">
              <Interruptor
                rotulo="Aceitar novos pacientes pelo WhatsApp"
                descricao="Desligado: o assistente diz que a agenda está fechada e oferece a lista de espera."
                ligado={!!regras.aceita_novos_pacientes}
                desativado={!pode}
                aoMudar={(v) => mudar({ aceita_novos_pacientes: v })}
              />
              <Interruptor
                rotulo="Atende menores de idade"
                descricao="Menores só marcam com o responsável legal."
                ligado={!!regras.atende_menores}
                desativado={!pode}
                aoMudar={(v) => mudar({ atende_menores: v })}
              />
              <Interruptor
                rotulo={`Mostrar ${profissional.conselho || 'registro no conselho'} aos pacientes`}
                ligado={!!regras.mostrar_registro_conselho}
                desativado={!pode}
                aoMudar={(v) => mudar({ mostrar_registro_conselho: v })}
              />
              <div className="max-w-xs">
                <CampoValor
                  rotulo="Valor padrão da sessão (R$)"
                  ajuda="O assistente só informa valor se você preencher."
                  valor={regras.valor_padrao_sessao}
                  aoMudar={(v) => mudar({ valor_padrao_sessao: v })}
                />
              </div>
            </div>
          </Secao>
        </fieldset>
      </Conferida>
      {(conferencia.motivo ?? salvar.erro) && <Aviso tipo="erro">{conferencia.motivo ?? salvar.erro}</Aviso>}
      {salvas && <Aviso tipo="sucesso">Regras salvas.</Aviso>}
      <div className="flex justify-end">
        <Botao type="submit" disabled={!pode || !mudou} ocupado={salvar.ocupado}>
          Salvar regras
        </Botao>
      </div>
    </form>
  )
}

export function TelaRegras() {
  const { eu } = usarSessao()
  const [escolhido, setEscolhido] = useState<string | null>(eu.acesso.profissional_id)
  const { dados: profissionais } = usarProfissionais()
  const profissional = (profissionais ?? []).find((p) => p.id === escolhido) as ComConselho | undefined

  return (
    <>
      <CabecalhoTela titulo="Regras de atendimento" descricao="Como o assistente do WhatsApp trata remarcações, links e novos pacientes." />
      <div className="flex flex-col gap-4">
        <div className="max-w-xs">
          <SeletorProfissional valor={escolhido} aoMudar={setEscolhido} nivelMinimo={2} />
        </div>
        {profissional && <EditorRegras key={profissional.id} profissional={profissional} />}
      </div>
    </>
  )
}
