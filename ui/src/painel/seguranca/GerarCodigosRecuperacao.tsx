// New recovery codes, which invalidate the old ones.

import { useState } from 'react'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, CampoTexto } from '../kit'
import { gerarCodigos } from './autenticacao'
import { CodigosRecuperacao } from './CodigosRecuperacao'

export function GerarCodigosRecuperacao() {
  const [senha, setSenha] = useState('')
  const [codigos, setCodigos] = useState<string[] | null>(null)
  const [erro, setErro] = useState<string | null>(null)
  const gerar = usarAcao(async () => {
    setErro(null)
    const { dados, erro: falha } = await gerarCodigos(senha)
    if (falha !== undefined || !Array.isArray(dados.backupCodes)) {
      setErro(falha ?? 'Algo deu errado.')
      return
    }
    setCodigos(dados.backupCodes)
    setSenha('')
  })

  if (codigos) return <CodigosRecuperacao codigos={codigos} />

  return (
    <form
      className="flex max-w-md flex-col gap-3"
      onSubmit={(e) => {
        e.preventDefault()
        void gerar.executar()
      }}
    >
      <p className="text-sm text-tinta-700">Gerar novos códigos invalida os antigos.</p>
      {/* No typing while the request is out: its success replaces the form with the codes. */}
      <fieldset disabled={gerar.ocupado}>
        <CampoTexto rotulo="Sua senha" type="password" autoComplete="current-password" required value={senha} onChange={(e) => setSenha(e.target.value)} />
      </fieldset>
      {(erro ?? gerar.erro) && <Aviso tipo="erro">{erro ?? gerar.erro}</Aviso>}
      <div>
        <Botao type="submit" variante="secundario" ocupado={gerar.ocupado}>
          Gerar novos códigos
        </Botao>
      </div>
    </form>
  )
}
