import { useState, type FormEvent } from 'react'
import CaixaModal from './CaixaModal'
import { comandos, textoDoErro } from './ponte'
import { SENHA_MINIMA } from './senha'
import { salvarPendentes } from './trancar'

export type ModoSenha = 'proteger' | 'trocar' | 'remover'

interface Props {
  modo: ModoSenha
  fechar: () => void
  aoMudar: () => Promise<void>
}

const TITULOS: Record<ModoSenha, string> = {
  proteger: 'Proteger o cofre com senha',
  trocar: 'Trocar a senha do cofre',
  remover: 'Tirar a senha do cofre',
}

const ACOES: Record<ModoSenha, string> = {
  proteger: 'Proteger',
  trocar: 'Trocar senha',
  remover: 'Tirar a senha',
}

// Protects the vault with a password, changes it or takes it away. After protecting it shows the
// recovery code once, and does not close until the user ticks that it was kept; the code lives
// only in this dialog's state and goes with it.
export default function DialogoSenha({ modo, fechar, aoMudar }: Props) {
  const [atual, setAtual] = useState('')
  const [nova, setNova] = useState('')
  const [repetida, setRepetida] = useState('')
  const [entendi, setEntendi] = useState(false)
  const [codigo, setCodigo] = useState<string>()
  const [guardei, setGuardei] = useState(false)
  const [erro, setErro] = useState<string>()
  const [ocupado, setOcupado] = useState(false)

  const bloqueado = ocupado || (modo === 'proteger' && !entendi)

  async function enviar(evento: FormEvent) {
    evento.preventDefault()
    if (bloqueado) return
    setErro(undefined)
    if (modo !== 'remover') {
      if (nova.length < SENHA_MINIMA) {
        setErro(`A senha precisa ter pelo menos ${SENHA_MINIMA} caracteres.`)
        return
      }
      if (nova !== repetida) {
        setErro('As duas senhas não são iguais.')
        return
      }
    }
    setOcupado(true)
    try {
      // Protecting and removing the password rename the patient folders: the tabs write what was
      // typed first, while their paths still hold.
      if (modo !== 'trocar') await salvarPendentes()
      if (modo === 'proteger') {
        setCodigo((await comandos.protegerComSenha(nova)) as string)
      } else {
        if (modo === 'trocar') await comandos.trocarSenha(atual, nova)
        else await comandos.removerSenha(atual)
        await aoMudar()
        fechar()
      }
    } catch (falha) {
      setErro(textoDoErro(falha))
    } finally {
      setOcupado(false)
    }
  }

  // The vault is already protected when the code shows; a reload that fails here is reported in
  // the dialog, which stays so that the code is not lost from view before it was kept.
  async function pronto() {
    setErro(undefined)
    try {
      await aoMudar()
      fechar()
    } catch (falha) {
      setErro(textoDoErro(falha))
    }
  }

  if (codigo !== undefined) {
    return (
      <CaixaModal titulo="Guarde o código de recuperação">
        <div className="flex flex-col gap-3">
          <p>
            O cofre agora tem senha. Se você esquecer a senha, <b>só este código abre o cofre</b>. A Quintara não tem
            cópia e não consegue recuperar.
          </p>
          <div className="rounded-lg bg-tinta-100 px-3 py-4 text-center font-mono text-xl tracking-widest select-all">
            {codigo}
          </div>
          <p>
            Anote no papel e guarde longe do computador, ou salve no seu gerenciador de senhas. Ele não aparece de novo.
          </p>
          <label className="flex items-center gap-2">
            <input type="checkbox" checked={guardei} onChange={(e) => setGuardei(e.target.checked)} />
            Guardei o código em lugar seguro.
          </label>
          {erro !== undefined && <p className="text-red-700">{erro}</p>}
          <div className="flex justify-end">
            <button type="button" className="btn btn-primario" disabled={!guardei} onClick={pronto}>
              Pronto
            </button>
          </div>
        </div>
      </CaixaModal>
    )
  }

  return (
    <CaixaModal titulo={TITULOS[modo]} fechar={ocupado ? undefined : fechar}>
      <form className="flex flex-col gap-3" onSubmit={enviar}>
        {modo === 'proteger' && (
          <>
            <p>
              Com senha, os documentos (.md e .pdf), o histórico e o nome dos pacientes ficam cifrados no disco. Quem
              copiar a pasta não consegue ler nada sem a senha.
            </p>
            <ul className="list-disc space-y-1 pl-5">
              <li>
                Os documentos <b>deixam de abrir em outros programas</b> (Bloco de Notas, Word, leitor de PDF). Só o
                Ruzud abre.
              </li>
              <li>
                As pastas passam a se chamar "Paciente 0001", "Paciente 0002"… O nome aparece só dentro do app.
              </li>
              <li>
                O backup na nuvem continua funcionando, já cifrado. Versões antigas que a nuvem ou a lixeira guardaram de
                antes continuam sem senha.
              </li>
              <li>O cofre tranca sozinho depois de 10 minutos sem uso e quando você fecha o app.</li>
              <li>Você pode tirar a senha depois, aqui mesmo.</li>
            </ul>
            <label className="flex items-start gap-2">
              <input
                type="checkbox"
                className="mt-0.5"
                checked={entendi}
                onChange={(e) => setEntendi(e.target.checked)}
              />
              <span>
                Entendi. Se eu perder a senha <i>e</i> o código de recuperação, os documentos não podem ser recuperados.
              </span>
            </label>
          </>
        )}
        {modo !== 'proteger' && (
          <input
            type="password"
            className="campo"
            placeholder="Senha atual"
            autoComplete="current-password"
            autoFocus
            value={atual}
            onChange={(e) => setAtual(e.target.value)}
          />
        )}
        {modo === 'remover' && (
          <p>
            Os arquivos voltam ao formato comum e as pastas voltam a ter o nome do paciente. Pode levar alguns segundos.
          </p>
        )}
        {modo !== 'remover' && (
          <>
            <input
              type="password"
              className="campo"
              placeholder={
                modo === 'proteger'
                  ? `Senha (mínimo ${SENHA_MINIMA} caracteres)`
                  : `Senha nova (mínimo ${SENHA_MINIMA} caracteres)`
              }
              autoComplete="new-password"
              autoFocus={modo === 'proteger'}
              value={nova}
              onChange={(e) => setNova(e.target.value)}
            />
            <input
              type="password"
              className="campo"
              placeholder="Repita a senha"
              autoComplete="new-password"
              value={repetida}
              onChange={(e) => setRepetida(e.target.value)}
            />
          </>
        )}
        {erro !== undefined && <p className="text-red-700">{erro}</p>}
        <div className="flex justify-end gap-2">
          <button type="button" className="btn btn-secundario" disabled={ocupado} onClick={fechar}>
            Cancelar
          </button>
          <button
            type="submit"
            className={modo === 'remover' ? 'btn btn-secundario' : 'btn btn-primario'}
            disabled={bloqueado}
          >
            {ocupado ? 'Aguarde…' : ACOES[modo]}
          </button>
        </div>
      </form>
    </CaixaModal>
  )
}
