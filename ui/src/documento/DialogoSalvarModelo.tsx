import { useRef, useState, type FormEvent } from 'react'
import { createPortal } from 'react-dom'
import { usarFocoPreso } from '../comum/focoPreso'
import { comandos, textoDoErro } from '../ponte'

export interface PropsDialogoSalvarModelo {
  tituloInicial: string
  texto: () => string
  fechar: () => void
}

export const CAMPO_EM_BRANCO = '{{dado a preencher}}'

// Every highlighted run of the Markdown ("==" + text without "=" or a line break + "==") becomes
// a blank field of the template: the filled values and the markers left alike.
export function textoDoModelo(markdown: string): string {
  return markdown.replace(/==[^=\r\n]+==/g, CAMPO_EM_BRANCO)
}

// The saved template's name: the last segment of its path, less ".md".
export function nomeDoModelo(caminho: string): string {
  return caminho.slice(caminho.lastIndexOf('/') + 1).replace(/\.md$/, '')
}

// Turns the document into one of the user's own templates, under "Modelos/Meus modelos".
export default function DialogoSalvarModelo({ tituloInicial, texto, fechar }: PropsDialogoSalvarModelo) {
  const [nome, setNome] = useState(tituloInicial)
  const [salvo, setSalvo] = useState<string | null>(null)
  const [erro, setErro] = useState<string | null>(null)
  // A second Enter while the core is still answering must not make a second template.
  const salvando = useRef(false)
  const caixa = useRef<HTMLFormElement>(null)
  const pressionadoNoVeu = useRef(false)
  usarFocoPreso(caixa)
  const podeSalvar = nome.trim() !== ''

  async function salvar(evento: FormEvent) {
    evento.preventDefault()
    if (!podeSalvar || salvando.current) return
    salvando.current = true
    try {
      const caminho = await comandos.novoModelo(nome.trim(), textoDoModelo(texto()))
      setSalvo(nomeDoModelo(String(caminho)))
    } catch (falha) {
      setErro(textoDoErro(falha))
    } finally {
      salvando.current = false
    }
  }

  // Over the whole window, also from an editor in a tab (see `Moldura`).
  return createPortal(
    <div
      className="fixed inset-0 z-50 bg-tinta-900/30"
      onMouseDown={(evento) => {
        pressionadoNoVeu.current = evento.target === evento.currentTarget
      }}
      onClick={(evento) => {
        // Only a click made on the veil: selecting the name and letting go outside the form is not one.
        if (pressionadoNoVeu.current && evento.target === evento.currentTarget) fechar()
      }}
    >
      <form
        ref={caixa}
        role="dialog"
        aria-modal="true"
        aria-label="Salvar como modelo"
        tabIndex={-1}
        onSubmit={salvar}
        className="mx-auto mt-24 w-[28rem] space-y-3 rounded-xl bg-white p-5 text-sm shadow-xl outline-none"
      >
        <h2 className="text-base font-semibold">Salvar como modelo</h2>
        {salvo === null ? (
          <>
            <input
              className="campo"
              autoFocus
              aria-label="Nome do modelo"
              value={nome}
              onChange={(evento) => setNome(evento.target.value)}
            />
            <p className="text-xs text-tinta-600">
              Os trechos destacados em amarelo viram campos em branco. Confira se sobrou algum dado do paciente no
              texto: modelos ficam fora da pasta dos pacientes e sem a senha do cofre.
            </p>
            {erro && <p className="text-xs text-red-700">{erro}</p>}
            <div className="flex justify-end gap-2">
              <button type="button" className="btn btn-secundario" onClick={fechar}>
                Cancelar
              </button>
              <button type="submit" className="btn btn-primario" disabled={!podeSalvar}>
                Salvar modelo
              </button>
            </div>
          </>
        ) : (
          <>
            <p className="text-tinta-700">
              Pronto. O modelo <strong>{salvo}</strong> aparece em "Meus modelos" ao criar um documento.
            </p>
            <div className="flex justify-end">
              <button type="button" className="btn btn-primario" autoFocus onClick={fechar}>
                Fechar
              </button>
            </div>
          </>
        )}
      </form>
    </div>,
    document.body,
  )
}
