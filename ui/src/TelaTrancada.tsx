import { useRef, useState, type FormEvent } from 'react'
import { comandos, textoDoErro } from './ponte'
import { SENHA_MINIMA } from './senha'

interface Props {
  aoAbrir: () => Promise<void>
}

// The lock screen: opens the vault with its password or, after "Esqueci a senha", with the
// recovery code and a new password. Texts go to the core exactly as typed.
export default function TelaTrancada({ aoAbrir }: Props) {
  const [senha, setSenha] = useState('')
  const [recuperando, setRecuperando] = useState(false)
  const [codigo, setCodigo] = useState('')
  const [nova, setNova] = useState('')
  const [repetida, setRepetida] = useState('')
  const [erro, setErro] = useState<string>()
  const [ocupado, setOcupado] = useState(false)
  const campoSenha = useRef<HTMLInputElement>(null)

  async function enviar(evento: FormEvent) {
    evento.preventDefault()
    if (ocupado) return
    setErro(undefined)
    if (recuperando && nova !== repetida) {
      setErro('As duas senhas novas não são iguais.')
      return
    }
    setOcupado(true)
    try {
      if (recuperando) await comandos.abrirComCodigo(codigo, nova)
      else await comandos.abrirCofre(senha)
      setSenha('')
      await aoAbrir()
    } catch (falha) {
      setErro(textoDoErro(falha))
      // A refused password is retyped at once: its field takes the focus with the text selected
      // (no field when the user went to recovery mode meanwhile).
      campoSenha.current?.focus()
      campoSenha.current?.select()
    } finally {
      setOcupado(false)
    }
  }

  function trocarModo() {
    setRecuperando(!recuperando)
    setErro(undefined)
  }

  return (
    <form className="mx-auto flex max-w-md flex-col gap-3 px-6 py-16" onSubmit={enviar}>
      <h1 className="text-xl font-semibold">🔒 Ruzud trancado</h1>
      {recuperando ? (
        <>
          <p className="text-tinta-700">
            Digite o código de recuperação (aquele de 24 letras e números que você guardou ao criar a senha) e escolha
            uma senha nova.
          </p>
          <input
            key="codigo"
            type="text"
            className="campo font-mono uppercase"
            placeholder="XXXX-XXXX-XXXX-XXXX-XXXX-XXXX"
            autoComplete="off"
            spellCheck={false}
            autoFocus
            value={codigo}
            onChange={(e) => setCodigo(e.target.value)}
          />
          <input
            type="password"
            className="campo"
            placeholder={`Senha nova (mínimo ${SENHA_MINIMA} caracteres)`}
            autoComplete="new-password"
            value={nova}
            onChange={(e) => setNova(e.target.value)}
          />
          <input
            type="password"
            className="campo"
            placeholder="Repita a senha nova"
            autoComplete="new-password"
            value={repetida}
            onChange={(e) => setRepetida(e.target.value)}
          />
        </>
      ) : (
        <>
          <p className="text-tinta-700">Digite a senha do cofre para ver os documentos.</p>
          <input
            key="senha"
            ref={campoSenha}
            type="password"
            className="campo"
            placeholder="Senha do cofre"
            autoComplete="current-password"
            autoFocus
            value={senha}
            onChange={(e) => setSenha(e.target.value)}
          />
        </>
      )}
      {erro !== undefined && <p className="text-sm text-red-700">{erro}</p>}
      <div className="flex items-center gap-3">
        <button type="submit" className="btn btn-primario" disabled={ocupado}>
          {ocupado ? 'Abrindo…' : 'Abrir o cofre'}
        </button>
        <button type="button" className="text-sm text-tinta-600 underline" onClick={trocarModo}>
          {recuperando ? 'Lembrei a senha' : 'Esqueci a senha'}
        </button>
      </div>
    </form>
  )
}
