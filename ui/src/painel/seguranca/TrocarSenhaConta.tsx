// A new password; the other devices are signed out by the platform.

import { useState } from 'react'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, CampoTexto } from '../kit'
import { trocarSenha } from './autenticacao'

// What is wrong with the new password before anything is sent, or null.
export function problemaDaNovaSenha(nova: string, repetida: string): string | null {
  if (nova.length < 10) return 'A nova senha precisa ter pelo menos 10 caracteres.'
  if (nova !== repetida) return 'As duas senhas novas estão diferentes.'
  return null
}

export function TrocarSenhaConta() {
  const [atual, setAtual] = useState('')
  const [nova, setNova] = useState('')
  const [repetida, setRepetida] = useState('')
  const [erro, setErro] = useState<string | null>(null)
  const [trocada, setTrocada] = useState(false)
  const trocar = usarAcao(async () => {
    setErro(null)
    setTrocada(false)
    const problema = problemaDaNovaSenha(nova, repetida)
    if (problema) {
      setErro(problema)
      return
    }
    const { erro: falha } = await trocarSenha(atual, nova)
    if (falha !== undefined) {
      setErro(falha)
      return
    }
    setAtual('')
    setNova('')
    setRepetida('')
    setTrocada(true)
  })

  return (
    <form
      className="flex max-w-md flex-col gap-3"
      onSubmit={(e) => {
        e.preventDefault()
        void trocar.executar()
      }}
    >
      {/* No typing while the change is out: its success empties the three fields. */}
      <fieldset disabled={trocar.ocupado} className="flex flex-col gap-3">
        <CampoTexto rotulo="Senha atual" type="password" autoComplete="current-password" required value={atual} onChange={(e) => setAtual(e.target.value)} />
        <CampoTexto rotulo="Nova senha" type="password" autoComplete="new-password" required value={nova} onChange={(e) => setNova(e.target.value)} />
        <CampoTexto rotulo="Repita a nova senha" type="password" autoComplete="new-password" required value={repetida} onChange={(e) => setRepetida(e.target.value)} />
      </fieldset>
      {(erro ?? trocar.erro) && <Aviso tipo="erro">{erro ?? trocar.erro}</Aviso>}
      {trocada && <Aviso tipo="sucesso">Senha trocada. Os outros aparelhos foram desconectados.</Aviso>}
      <div>
        <Botao type="submit" variante="secundario" ocupado={trocar.ocupado}>
          Trocar senha
        </Botao>
      </div>
    </form>
  )
}
