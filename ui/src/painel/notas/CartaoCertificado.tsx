// The company's A1 certificate kept on this computer: shown, chosen (password first, then the file
// in the system's dialog) and forgotten through the core. Neither the file nor its password ever
// goes to the platform.

import { useEffect, useState } from 'react'
import { adaptadorNfse } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, CampoTexto, Dialogo, Etiqueta, formatarCnpj, formatarData, hojeNoFuso, mesmoDocumento } from '../kit'
import type { ResumoCertificado } from './tipos'

export function CartaoCertificado({ cnpjEmpresa }: { cnpjEmpresa?: string | null }) {
  const nfse = adaptadorNfse()
  // undefined while the core has not answered; null when no certificate is stored.
  const [resumo, setResumo] = useState<ResumoCertificado | null>()
  const [escolhendo, setEscolhendo] = useState(false)
  const esquecer = usarAcao(async () => nfse!.esquecerCertificado())

  useEffect(() => {
    if (!nfse) return
    let vivo = true
    nfse.certificado().then(
      (valor) => vivo && setResumo((valor as ResumoCertificado | null) ?? null),
      () => vivo && setResumo(null),
    )
    return () => {
      vivo = false
    }
  }, [nfse])

  if (!nfse) return null

  const aoEsquecer = async () => {
    const resposta = await esquecer.executar()
    if (resposta !== undefined) setResumo(null)
  }

  const outroCnpj = resumo?.cnpj && cnpjEmpresa && !mesmoDocumento(resumo.cnpj, cnpjEmpresa)

  return (
    <div className="mb-4 flex flex-col gap-2">
      <div className="flex flex-wrap items-center justify-between gap-3 rounded-xl border border-tinta-200 bg-white p-4 shadow-sm">
        <div className="min-w-0 text-sm">
          <p className="font-medium text-tinta-900">Certificado digital A1</p>
          {resumo === undefined ? (
            <p className="text-tinta-500">Procurando...</p>
          ) : resumo ? (
            <p className="text-tinta-700">
              {resumo.titular}
              {resumo.cnpj && ` · ${formatarCnpj(resumo.cnpj)}`}
              {` · válido até ${formatarData(resumo.validade)}`}
              {resumo.validade < hojeNoFuso() && (
                <Etiqueta cor="vermelho" className="ml-2">
                  vencido
                </Etiqueta>
              )}
            </p>
          ) : (
            <p className="text-tinta-500">
              Nenhum certificado escolhido. Ele fica só neste computador; a senha vai para o cofre de senhas do sistema.
            </p>
          )}
        </div>
        <div className="flex items-center gap-2">
          <Botao variante="secundario" pequeno onClick={() => setEscolhendo(true)}>
            {resumo ? 'Trocar certificado' : 'Escolher certificado (.pfx)'}
          </Botao>
          {resumo && (
            <Botao variante="secundario" pequeno ocupado={esquecer.ocupado} onClick={() => void aoEsquecer()}>
              Esquecer
            </Botao>
          )}
        </div>
      </div>
      {esquecer.erro && <Aviso tipo="erro">{esquecer.erro}</Aviso>}
      {outroCnpj && (
        <Aviso tipo="erro">
          Esse certificado é de outro CNPJ ({formatarCnpj(resumo.cnpj)}). A nota precisa ser assinada pela empresa{' '}
          {formatarCnpj(cnpjEmpresa)}.
        </Aviso>
      )}
      <DialogoEscolherCertificado
        aberto={escolhendo}
        aoFechar={() => setEscolhendo(false)}
        aoEscolher={setResumo}
        escolher={nfse.escolherCertificado}
      />
    </div>
  )
}

interface PropsDialogoEscolherCertificado {
  aberto: boolean
  aoFechar: () => void
  // A certificate was chosen: the card shows it, even when the dialog was closed before the answer.
  aoEscolher: (resumo: ResumoCertificado) => void
  escolher: (senha: string) => Promise<unknown>
}

function DialogoEscolherCertificado({ aberto, aoFechar, aoEscolher, escolher }: PropsDialogoEscolherCertificado) {
  return (
    <Dialogo aberto={aberto} aoFechar={aoFechar} titulo="Certificado digital A1">
      <EscolhaCertificado aoFechar={aoFechar} aoEscolher={aoEscolher} escolher={escolher} />
    </Dialogo>
  )
}

// One opening's password, dropped when the dialog closes. It takes no typing while the core waits
// on the file dialog: the password sent is the one the answer is about.
function EscolhaCertificado({ aoFechar, aoEscolher, escolher }: Omit<PropsDialogoEscolherCertificado, 'aberto'>) {
  const [senha, setSenha] = useState('')
  // The core answers once the file dialog closes: a summary, or null when the user cancelled it.
  const acao = usarAcao(async (enviada: string) => {
    const resposta = await escolher(enviada)
    if (resposta) aoEscolher(resposta as ResumoCertificado)
    return resposta ?? null
  })

  const escolherArquivo = async () => {
    if ((await acao.executar(senha)) !== undefined) aoFechar()
  }

  return (
    <div className="flex flex-col gap-3">
      <p className="text-sm text-tinta-700">
        Digite a senha do certificado e, em seguida, escolha o arquivo (.pfx ou .p12). O arquivo é copiado para a pasta do app neste
        computador e a senha fica no cofre de senhas do sistema. Nada disso vai para a internet, só a assinatura de cada nota.
      </p>
      <fieldset disabled={acao.ocupado}>
        <CampoTexto
          rotulo="Senha do certificado"
          type="password"
          autoComplete="off"
          value={senha}
          onChange={(evento) => setSenha(evento.target.value)}
        />
      </fieldset>
      {acao.erro && <Aviso tipo="erro">{acao.erro}</Aviso>}
      <div className="flex justify-end border-t border-tinta-100 pt-3">
        <Botao ocupado={acao.ocupado} disabled={senha === ''} onClick={() => void escolherArquivo()}>
          Escolher o arquivo .pfx
        </Botao>
      </div>
    </div>
  )
}
