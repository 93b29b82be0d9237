// The company data that goes into every note. The screen checks nothing beyond the fields' input
// limits: the platform validates what it is sent.

import { useState, type ChangeEvent } from 'react'
import { chamarApi } from '../api/api'
import { usarCamposAcompanhados } from '../api/camposAcompanhados'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, CampoData, CampoSelecao, CampoTexto, CampoTextoLongo, Conferida, Secao, formatarCnpj, hojeNoFuso, usarConferencia } from '../kit'
import type { ConfigNfse } from './tipos'

const REGIMES = [
  { valor: '3', texto: 'Simples Nacional (ME/EPP)' },
  { valor: '2', texto: 'MEI' },
  { valor: '1', texto: 'Fora do Simples (lucro presumido/real)' },
]

const AMBIENTES = [
  { valor: '2', texto: 'Teste (produção restrita, nota sem valor)' },
  { valor: '1', texto: 'Produção (nota de verdade)' },
]

const EMISSAO = [
  { valor: '1', texto: 'Ligada' },
  { valor: '0', texto: 'Desligada' },
]

const PAGINA_DOS_MUNICIPIOS = 'https://www.ibge.gov.br/explica/codigos-dos-municipios.php'

export interface FormularioEmpresa {
  cnpj: string
  razao_social: string
  municipio_ibge: string
  inscricao_municipal: string
  op_simples: string
  cod_trib_nacional: string
  cod_trib_municipal: string
  cod_nbs: string
  descricao: string
  desde: string
  serie: string
  proximo_ndps: string
  ambiente: string
  ativo: string
  aliquota_simples: string
}

const texto = (valor: unknown, padrao: string) => (valor === null || valor === undefined ? padrao : String(valor))

export function formularioDe(config: ConfigNfse | null | undefined): FormularioEmpresa {
  const c = config ?? {}
  return {
    cnpj: c.cnpj ? formatarCnpj(c.cnpj) : '',
    razao_social: texto(c.razao_social, ''),
    municipio_ibge: texto(c.municipio_ibge, ''),
    inscricao_municipal: texto(c.inscricao_municipal, ''),
    op_simples: texto(c.op_simples, '3'),
    cod_trib_nacional: texto(c.cod_trib_nacional, '041601'),
    cod_trib_municipal: texto(c.cod_trib_municipal, ''),
    cod_nbs: texto(c.cod_nbs, ''),
    descricao: texto(c.descricao, 'Serviços de psicologia prestados nos dias {datas}.'),
    desde: texto(c.desde, hojeNoFuso()),
    serie: texto(c.serie, '1'),
    proximo_ndps: texto(c.proximo_ndps, '1'),
    ambiente: texto(c.ambiente, '2'),
    ativo: c.ativo === undefined || c.ativo === null ? '1' : c.ativo ? '1' : '0',
    aliquota_simples: texto(c.aliquota_simples, '').replace('.', ','),
  }
}

// The body of PUT /nfse/config: keys in this order, the regime and environment as numbers, issuing
// as a flag, the rate with a decimal point, everything else as typed.
export function corpoDaConfig(f: FormularioEmpresa) {
  return {
    ativo: f.ativo === '1',
    ambiente: Number(f.ambiente),
    cnpj: f.cnpj,
    razao_social: f.razao_social,
    inscricao_municipal: f.inscricao_municipal,
    municipio_ibge: f.municipio_ibge,
    op_simples: Number(f.op_simples),
    cod_trib_nacional: f.cod_trib_nacional,
    cod_trib_municipal: f.cod_trib_municipal,
    cod_nbs: f.cod_nbs,
    aliquota_simples: f.aliquota_simples.replace(',', '.'),
    descricao: f.descricao,
    serie: f.serie,
    proximo_ndps: f.proximo_ndps,
    desde: f.desde,
  }
}

export function DadosEmpresaNota({ config, aoSalvar }: { config?: ConfigNfse | null; aoSalvar: () => void | Promise<void> }) {
  const conferencia = usarConferencia()
  // The tabs stay mounted, so the form outlives many reloads (an issue advances the DPS number):
  // each reload replaces what the user has not changed.
  const { campos: form, mudar: mudarCampos, enviados } = usarCamposAcompanhados(formularioDe(config), conferencia.digitando)
  const [salvo, setSalvo] = useState(false)
  // The screen reloads after a save wherever the user is by then (a failed reload elsewhere on the
  // screen may have taken this form away).
  const salvar = usarAcao(async (enviado: FormularioEmpresa) => {
    await chamarApi('/nfse/config', { metodo: 'PUT', corpo: corpoDaConfig(enviado) })
    const nadaNovo = enviados(enviado)
    await aoSalvar()
    return nadaNovo
  })

  // Every text field and the selects "Regime" and "Ambiente" hide "Salvo." again.
  const mudar = (chave: keyof FormularioEmpresa, escondeSalvo = true) => (evento: ChangeEvent<HTMLInputElement | HTMLTextAreaElement | HTMLSelectElement>) => {
    mudarCampos({ [chave]: evento.target.value })
    if (escondeSalvo) setSalvo(false)
  }

  const aoClicarSalvar = async () => {
    setSalvo(false)
    const motivo = conferencia.conferir()
    // "Salvo." only while nothing typed during the save is on screen unsent.
    if (motivo || !(await salvar.executar(form))) return
    setSalvo(true)
  }

  return (
    <Secao titulo="Dados da empresa para a nota">
      <div className="grid gap-4 sm:grid-cols-2">
        <CampoTexto rotulo="CNPJ" inputMode="numeric" maxLength={18} value={form.cnpj} onChange={mudar('cnpj')} />
        <CampoTexto rotulo="Razão social" maxLength={150} value={form.razao_social} onChange={mudar('razao_social')} />
        <CampoTexto
          rotulo="Código IBGE do município"
          inputMode="numeric"
          maxLength={7}
          value={form.municipio_ibge}
          onChange={mudar('municipio_ibge')}
          ajuda={
            <>
              7 dígitos. Fortaleza = 2304400, Recife = 2611606. Busque em{' '}
              <a href={PAGINA_DOS_MUNICIPIOS} target="_blank" rel="noopener noreferrer" className="underline">
                {PAGINA_DOS_MUNICIPIOS}
              </a>
            </>
          }
        />
        <CampoTexto
          rotulo="Inscrição municipal (se a prefeitura pedir)"
          maxLength={15}
          value={form.inscricao_municipal}
          onChange={mudar('inscricao_municipal')}
        />
        <CampoSelecao rotulo="Regime" opcoes={REGIMES} value={form.op_simples} onChange={mudar('op_simples')} />
        <CampoTexto
          rotulo="Código de tributação nacional"
          maxLength={8}
          ajuda="04.16.01 = Psicologia; 04.15.01 = Psicanálise."
          value={form.cod_trib_nacional}
          onChange={mudar('cod_trib_nacional')}
        />
        <CampoTexto
          rotulo="Código de tributação municipal (opcional)"
          maxLength={3}
          value={form.cod_trib_municipal}
          onChange={mudar('cod_trib_municipal')}
        />
        <CampoTexto rotulo="Código NBS (opcional)" maxLength={12} ajuda="Pergunte ao seu contador." value={form.cod_nbs} onChange={mudar('cod_nbs')} />
        <div className="sm:col-span-2">
          <CampoTextoLongo
            rotulo="Descrição do serviço"
            maxLength={500}
            ajuda="{datas} vira os dias dos atendimentos. Evite qualquer informação clínica: quem pagou recebe a nota."
            value={form.descricao}
            onChange={mudar('descricao')}
          />
        </div>
        <Conferida de={conferencia}>
          <CampoData
            rotulo="Entram na lista pagamentos a partir de"
            valor={form.desde}
            aoMudar={(desde) => mudarCampos({ desde })}
          />
        </Conferida>
        <div className="grid grid-cols-2 gap-4">
          <CampoTexto rotulo="Série da DPS" maxLength={5} ajuda="Uma só para este app." value={form.serie} onChange={mudar('serie')} />
          <CampoTexto rotulo="Próximo número" inputMode="numeric" value={form.proximo_ndps} onChange={mudar('proximo_ndps')} />
        </div>
        <CampoSelecao rotulo="Ambiente" opcoes={AMBIENTES} value={form.ambiente} onChange={mudar('ambiente')} />
        <CampoSelecao rotulo="Emissão" opcoes={EMISSAO} value={form.ativo} onChange={mudar('ativo', false)} />
      </div>
      <div className="mt-4 flex flex-col gap-3">
        {form.ambiente === '1' && form.ativo === '1' && (
          <Aviso>
            Em produção, os pagamentos deste profissional saem da lista de recibos do Receita Saúde: quem emite nota como empresa
            não usa o recibo de pessoa física.
          </Aviso>
        )}
        {salvo && <Aviso tipo="sucesso">Salvo.</Aviso>}
        {(conferencia.motivo ?? salvar.erro) && <Aviso tipo="erro">{conferencia.motivo ?? salvar.erro}</Aviso>}
        <div>
          <Botao ocupado={salvar.ocupado} onClick={() => void aoClicarSalvar()}>
            Salvar
          </Botao>
        </div>
      </div>
    </Secao>
  )
}
