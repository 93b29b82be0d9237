import type { FormEvent } from 'react'
import { rota } from '../api/caminhos'
import { chamarApi } from '../api/api'
import { usarEdicao } from '../api/edicao'
import { usarAcao, usarDados } from '../api/ganchos'
import { Aviso, Botao, CampoInteiro, CampoSelecao, CampoTexto, CampoValor, Carregando, Conferida, ErroCarregar, EstadoVazio, Interruptor, Secao, usarConferencia } from '../kit'
import { lerDocumento } from './leitores'

type TipoForma = 'pix' | 'dados_bancarios' | 'link'

interface Forma {
  id?: string
  tipo: TipoForma
  chave_pix: string | null
  favorecido: string | null
  cidade: string | null
  banco: string | null
  agencia: string | null
  conta: string | null
  link_pagamento: string | null
}

interface Politica {
  ligado: boolean
  modo: 'por_sessao' | 'mensal'
  valor_mensal: number | null
  dias_vencimento: number
  regua_dias: number[]
  cobra_falta: boolean
  mostrar_valor: boolean
}

interface Configuracao {
  configurado: boolean
  politica: Politica
  profissional: { nome_exibicao: string; valor_padrao_sessao: number | null; documento_fiscal: string | null }
  formas: Forma[]
}

type CampoForma = Exclude<keyof Forma, 'id' | 'tipo'>

const FORMAS: Record<TipoForma, { titulo: string; campos: { campo: CampoForma; rotulo: string; ajuda?: string; url?: boolean }[] }> = {
  pix: {
    titulo: 'Pix',
    campos: [
      { campo: 'chave_pix', rotulo: 'Chave Pix' },
      { campo: 'favorecido', rotulo: 'Nome de quem recebe', ajuda: 'Vai dentro do código copia e cola.' },
      { campo: 'cidade', rotulo: 'Cidade' },
    ],
  },
  dados_bancarios: {
    titulo: 'Transferência',
    campos: [
      { campo: 'banco', rotulo: 'Banco' },
      { campo: 'agencia', rotulo: 'Agência' },
      { campo: 'conta', rotulo: 'Conta' },
      { campo: 'favorecido', rotulo: 'Nome de quem recebe' },
    ],
  },
  link: {
    titulo: 'Link de pagamento',
    campos: [
      { campo: 'link_pagamento', rotulo: 'Link (https://...)', ajuda: 'Link do Mercado Pago, Asaas, PagSeguro ou do seu banco.', url: true },
    ],
  },
}

const MAXIMO_DE_FORMAS = 5

export const REGUAS = [
  { valor: '0', texto: 'Só no dia do vencimento' },
  { valor: '0,3', texto: 'No vencimento e 3 dias depois' },
  { valor: '0,3,7', texto: 'No vencimento, 3 e 7 dias depois' },
  { valor: '', texto: 'Nenhum automático (só quando eu pedir)' },
]

// The schedule row a stored list of days shows as; "0,3" when no row matches.
export function reguaMostrada(dias: number[]): string {
  const texto = dias.join(',')
  return REGUAS.some((r) => r.valor === texto) ? texto : '0,3'
}

export const reguaDe = (valor: string) => (valor === '' ? [] : valor.split(',').map(Number))

const novaForma = (tipo: TipoForma): Forma => ({
  tipo,
  chave_pix: null,
  favorecido: null,
  cidade: null,
  banco: null,
  agencia: null,
  conta: null,
  link_pagamento: null,
})

export function ComoCobrar({ profissional }: { profissional: string }) {
  const caminho = rota`/profissionais/${profissional}/cobranca`
  const { dados, erro, recarregar } = usarDados<Configuracao>(caminho)
  const conferencia = usarConferencia()
  // Every edit works on a copy of what was loaded (or saved), and clears the saved mark.
  const { atual, mudou, salvo, editar, descartar, salvou } = usarEdicao(dados, conferencia.digitando)
  const salvar = usarAcao(async (c: Configuracao) => {
    await chamarApi(caminho, {
      metodo: 'PUT',
      corpo: {
        politica: c.politica,
        valor_padrao_sessao: c.profissional.valor_padrao_sessao,
        documento_fiscal: c.profissional.documento_fiscal,
        formas: c.formas,
      },
    })
    salvou(() => c)
    await recarregar()
  })

  if (!atual && erro) return <ErroCarregar erro={erro} tentar={() => void recarregar()} />
  if (!atual) return <Carregando />
  const { politica } = atual

  const politicaCom = (mudanca: Partial<Politica>) => editar((c) => ({ ...c, politica: { ...c.politica, ...mudanca } }))
  const formaCom = (i: number, mudanca: Partial<Forma>) =>
    editar((c) => ({ ...c, formas: c.formas.map((f, j) => (j === i ? { ...f, ...mudanca } : f)) }))

  const enviar = async (evento: FormEvent, configuracao: Configuracao) => {
    evento.preventDefault()
    if (!conferencia.conferir()) await salvar.executar(configuracao)
  }

  const mensal = politica.modo === 'mensal'
  return (
    <form onSubmit={(e) => void enviar(e, atual)} className="flex flex-col gap-4">
      {/* A reload that failed after a save: the form keeps the saved values meanwhile. */}
      {erro && <ErroCarregar erro={erro} tentar={() => void recarregar()} />}
      {!atual.configurado && (
        <Aviso tipo="atencao">
          A cobrança ainda não está ligada para {atual.profissional.nome_exibicao}. Confira as opções abaixo e salve: a partir daí,
          cada sessão marcada como realizada na agenda vira uma cobrança aqui.
        </Aviso>
      )}
      <Secao titulo="Como cobrar">
        <div className="flex flex-col gap-4">
          <Interruptor
            ligado={politica.ligado}
            aoMudar={(ligado) => politicaCom({ ligado })}
            rotulo="Mandar lembretes de pagamento automáticos"
            descricao="Desligado, as cobranças continuam aparecendo aqui e você pode lembrar quando quiser."
          />
          <CampoSelecao
            rotulo="Forma de cobrar"
            value={politica.modo}
            onChange={(e) => politicaCom({ modo: e.target.value as Politica['modo'] })}
            opcoes={[
              { valor: 'por_sessao', texto: 'Por sessão realizada' },
              { valor: 'mensal', texto: 'Mensalidade (mês fechado)' },
            ]}
          />
          <div className="grid gap-4 sm:grid-cols-2">
            <Conferida de={conferencia}>
              {mensal ? (
                <CampoValor
                  key="mensal"
                  rotulo="Mensalidade (R$)"
                  required
                  valor={politica.valor_mensal}
                  aoMudar={(valor_mensal) => politicaCom({ valor_mensal })}
                />
              ) : (
                <CampoValor
                  key="sessao"
                  rotulo="Valor da sessão (R$)"
                  ajuda="Vale quando o paciente não tem valor próprio."
                  valor={atual.profissional.valor_padrao_sessao}
                  aoMudar={(valor) => editar((c) => ({ ...c, profissional: { ...c.profissional, valor_padrao_sessao: valor } }))}
                />
              )}
              {/* Emptied, or holding no number at all, the due days hold 0. */}
              <CampoInteiro
                rotulo="Vence quantos dias depois"
                faixa={[0, 30]}
                semAlgarismo={0}
                ajuda={mensal ? 'Contando do 1º dia do mês seguinte.' : 'Contando do dia da sessão. 0 = no mesmo dia.'}
                valor={politica.dias_vencimento}
                aoMudar={(dias) => politicaCom({ dias_vencimento: dias ?? 0 })}
              />
            </Conferida>
          </div>
          <CampoSelecao
            rotulo="Quando lembrar"
            ajuda="Para em 3 lembretes por cobrança, e para na hora em que você marca como pago."
            value={reguaMostrada(politica.regua_dias)}
            onChange={(e) => politicaCom({ regua_dias: reguaDe(e.target.value) })}
            opcoes={REGUAS}
          />
          <Interruptor
            ligado={politica.cobra_falta}
            aoMudar={(cobra_falta) => politicaCom({ cobra_falta })}
            rotulo="Cobrar falta sem aviso"
            descricao="Quando você marca falta na agenda, ela também gera cobrança."
          />
          <Interruptor
            ligado={politica.mostrar_valor}
            aoMudar={(mostrar_valor) => politicaCom({ mostrar_valor })}
            rotulo="Mostrar o valor na mensagem"
            descricao="Desligado, a mensagem só diz que há um pagamento em aberto, e o Pix copia e cola vai sem valor."
          />
        </div>
      </Secao>

      <Secao
        titulo="Onde o paciente paga"
        acoes={
          atual.formas.length < MAXIMO_DE_FORMAS && (
            <select
              aria-label="Adicionar forma de pagamento"
              className="campo h-8 text-sm"
              value=""
              onChange={(e) => {
                const tipo = e.target.value as TipoForma
                if (tipo) editar((c) => ({ ...c, formas: [...c.formas, novaForma(tipo)] }))
              }}
            >
              <option value="">+ Adicionar</option>
              <option value="pix">Pix</option>
              <option value="dados_bancarios">Transferência</option>
              <option value="link">Link de pagamento</option>
            </select>
          )
        }
      >
        <div className="flex flex-col gap-3">
          <p className="text-xs text-tinta-500">
            Sempre a conta do próprio profissional (ou da clínica). A mensagem é discreta: não cita o profissional nem a
            especialidade, só o valor em aberto, as datas dos atendimentos e a chave Pix. O código copia e cola vai logo em
            seguida, numa mensagem separada, para copiar com um toque. O nome de quem recebe aparece no app do banco na hora de
            pagar.
          </p>
          {atual.formas.length === 0 ? (
            <EstadoVazio titulo="Nenhuma forma cadastrada. Sem ela, o lembrete não diz onde pagar." />
          ) : (
            atual.formas.map((forma, i) => (
              <fieldset key={forma.id ?? `nova-${i}`} aria-label={FORMAS[forma.tipo]?.titulo ?? forma.tipo} className="rounded-lg border border-tinta-200 p-3">
                <div className="mb-2 flex items-center justify-between">
                  <p className="text-sm font-medium">{FORMAS[forma.tipo]?.titulo ?? forma.tipo}</p>
                  <Botao variante="fantasma" pequeno onClick={() => editar((c) => ({ ...c, formas: c.formas.filter((_, j) => j !== i) }))}>
                    Remover
                  </Botao>
                </div>
                <div className="grid gap-3 sm:grid-cols-2">
                  {(FORMAS[forma.tipo]?.campos ?? []).map((campo) => (
                    <CampoTexto
                      key={campo.campo}
                      rotulo={campo.rotulo}
                      ajuda={campo.ajuda}
                      type={campo.url ? 'url' : 'text'}
                      required
                      value={forma[campo.campo] ?? ''}
                      onChange={(e) => formaCom(i, { [campo.campo]: e.target.value })}
                    />
                  ))}
                </div>
              </fieldset>
            ))
          )}
        </div>
      </Secao>

      <Secao titulo="Comprovante">
        <div className="flex flex-col gap-3">
          <CampoTexto
            rotulo="CPF ou CNPJ de quem recebe"
            inputMode="numeric"
            ajuda="Sai no comprovante de pagamento."
            value={atual.profissional.documento_fiscal ?? ''}
            onChange={(e) => {
              const documento = lerDocumento(e.target.value)
              editar((c) => ({ ...c, profissional: { ...c.profissional, documento_fiscal: documento } }))
            }}
          />
          <p className="text-xs text-tinta-500">
            O comprovante da Quintara não substitui o recibo do Receita Saúde (profissional pessoa física) nem a nota fiscal (pessoa
            jurídica), que são os aceitos no Imposto de Renda.
          </p>
        </div>
      </Secao>

      <div className="flex flex-col gap-3">
        {(conferencia.motivo ?? salvar.erro) && <Aviso tipo="erro">{conferencia.motivo ?? salvar.erro}</Aviso>}
        {salvo && <Aviso tipo="sucesso">Configuração salva.</Aviso>}
        <div className="flex justify-end gap-2">
          {mudou && (
            <Botao variante="secundario" onClick={descartar}>
              Descartar mudanças
            </Botao>
          )}
          <Botao type="submit" ocupado={salvar.ocupado} disabled={!mudou && atual.configurado}>
            Salvar
          </Botao>
        </div>
      </div>
    </form>
  )
}
