// Turning on two-factor verification: the password first, then the key as a QR code with the
// recovery codes, then one code from the authenticator.

import QRCode from 'qrcode'
import { useState } from 'react'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, CampoTexto } from '../kit'
import { ativarDoisFatores, chaveDoUri, confirmarCodigo } from './autenticacao'
import { CodigosRecuperacao } from './CodigosRecuperacao'

interface Chave {
  uri: string
  segredo: string
  imagem: string
  codigos: string[]
}

export const semEspacos = (codigo: string) => codigo.replace(/\s+/g, '')

export function AtivarDoisFatores({ aoConcluir }: { aoConcluir: () => void }) {
  const [senha, setSenha] = useState('')
  const [codigo, setCodigo] = useState('')
  const [chave, setChave] = useState<Chave | null>(null)
  const [erro, setErro] = useState<string | null>(null)

  const continuar = usarAcao(async () => {
    setErro(null)
    const { dados, erro: falha } = await ativarDoisFatores(senha)
    if (falha !== undefined || dados.method !== 'totp' || !dados.totpURI) {
      setErro(falha ?? 'Algo deu errado.')
      return
    }
    const imagem = await QRCode.toDataURL(dados.totpURI, { type: 'image/png', margin: 1, width: 200 })
    setChave({ uri: dados.totpURI, segredo: chaveDoUri(dados.totpURI), imagem, codigos: dados.backupCodes ?? [] })
  })

  const ativar = usarAcao(async () => {
    setErro(null)
    const { erro: falha } = await confirmarCodigo(semEspacos(codigo))
    if (falha !== undefined) setErro(falha)
    else aoConcluir()
  })

  const falhou = erro ?? continuar.erro ?? ativar.erro

  if (!chave) {
    return (
      <form
        className="flex max-w-md flex-col gap-3"
        onSubmit={(e) => {
          e.preventDefault()
          void continuar.executar()
        }}
      >
        <p className="text-sm text-tinta-700">
          Você vai precisar de um aplicativo autenticador no celular (Google Authenticator, Microsoft Authenticator ou similar). Para
          começar, confirme sua senha.
        </p>
        {/* No typing while a step is out: its success moves the form on. */}
        <fieldset disabled={continuar.ocupado}>
          <CampoTexto rotulo="Sua senha" type="password" autoComplete="current-password" required value={senha} onChange={(e) => setSenha(e.target.value)} />
        </fieldset>
        {falhou && <Aviso tipo="erro">{falhou}</Aviso>}
        <div>
          <Botao type="submit" ocupado={continuar.ocupado}>
            Continuar
          </Botao>
        </div>
      </form>
    )
  }

  return (
    <form
      className="flex flex-col gap-4"
      onSubmit={(e) => {
        e.preventDefault()
        void ativar.executar()
      }}
    >
      <div className="flex flex-col gap-2">
        <p className="text-sm font-medium text-tinta-800">1. Abra o aplicativo autenticador e leia este código:</p>
        <img src={chave.imagem} width={200} height={200} alt="QR code para o aplicativo autenticador" className="rounded border border-tinta-200" />
        <p className="text-sm text-tinta-700">
          Não consegue ler? Digite esta chave: <code className="font-mono break-all text-tinta-900">{chave.segredo}</code>
        </p>
      </div>
      <CodigosRecuperacao codigos={chave.codigos} />
      <div className="flex max-w-md flex-col gap-3">
        <p className="text-sm font-medium text-tinta-800">2. Digite o código de 6 números que o aplicativo mostra:</p>
        <fieldset disabled={ativar.ocupado}>
          <CampoTexto rotulo="Código" inputMode="numeric" autoComplete="one-time-code" required value={codigo} onChange={(e) => setCodigo(e.target.value)} />
        </fieldset>
        {falhou && <Aviso tipo="erro">{falhou}</Aviso>}
        <div>
          <Botao type="submit" ocupado={ativar.ocupado}>
            Ativar verificação em duas etapas
          </Botao>
        </div>
      </div>
    </form>
  )
}
