import { useId, type InputHTMLAttributes, type ReactNode, type SelectHTMLAttributes, type TextareaHTMLAttributes } from 'react'

export type ErroDeCampo = string | string[] | null | undefined

export const primeiroErro = (erro: ErroDeCampo) => (Array.isArray(erro) ? erro[0] : erro) || undefined

export interface PropsMoldura {
  id: string
  rotulo?: ReactNode
  ajuda?: ReactNode
  erro?: ErroDeCampo
  className?: string
  children: ReactNode
}

// A label bound to its control, with a help line or, instead of it, the error.
export function MolduraCampo({ id, rotulo, ajuda, erro, className = '', children }: PropsMoldura) {
  const texto = primeiroErro(erro)
  return (
    <div className={`flex flex-col gap-1 ${className}`}>
      {rotulo && (
        <label htmlFor={id} className="text-sm font-medium text-tinta-700">
          {rotulo}
        </label>
      )}
      {children}
      {texto ? (
        <p id={`${id}-erro`} role="alert" className="text-xs break-words text-red-700">
          {texto}
        </p>
      ) : (
        ajuda && <p className="text-xs text-tinta-500">{ajuda}</p>
      )}
    </div>
  )
}

interface PropsDeCampo {
  rotulo?: ReactNode
  ajuda?: ReactNode
  erro?: ErroDeCampo
}

function marcasDeErro(id: string, erro: ErroDeCampo) {
  const com = primeiroErro(erro) !== undefined
  return {
    'aria-invalid': com || undefined,
    'aria-describedby': com ? `${id}-erro` : undefined,
    borda: com ? 'border-red-500' : '',
  }
}

export function CampoTexto({ rotulo, ajuda, erro, className = '', id, ...resto }: PropsDeCampo & InputHTMLAttributes<HTMLInputElement>) {
  const proprio = useId()
  const chave = id ?? proprio
  const { borda, ...marcas } = marcasDeErro(chave, erro)
  return (
    <MolduraCampo id={chave} rotulo={rotulo} ajuda={ajuda} erro={erro}>
      <input id={chave} className={`campo ${borda} ${className}`} {...marcas} {...resto} />
    </MolduraCampo>
  )
}

export function CampoTextoLongo({ rotulo, ajuda, erro, className = '', id, ...resto }: PropsDeCampo & TextareaHTMLAttributes<HTMLTextAreaElement>) {
  const proprio = useId()
  const chave = id ?? proprio
  const { borda, ...marcas } = marcasDeErro(chave, erro)
  return (
    <MolduraCampo id={chave} rotulo={rotulo} ajuda={ajuda} erro={erro}>
      <textarea id={chave} className={`campo h-auto min-h-20 py-2 ${borda} ${className}`} {...marcas} {...resto} />
    </MolduraCampo>
  )
}

export interface Opcao {
  valor: string
  texto: string
}

export function CampoSelecao({ rotulo, ajuda, erro, opcoes, className = '', id, ...resto }: PropsDeCampo & { opcoes: Opcao[] } & SelectHTMLAttributes<HTMLSelectElement>) {
  const proprio = useId()
  const chave = id ?? proprio
  const { borda, ...marcas } = marcasDeErro(chave, erro)
  return (
    <MolduraCampo id={chave} rotulo={rotulo} ajuda={ajuda} erro={erro}>
      <select id={chave} className={`campo ${borda} ${className}`} {...marcas} {...resto}>
        {opcoes.map((o) => (
          <option key={o.valor} value={o.valor}>
            {o.texto}
          </option>
        ))}
      </select>
    </MolduraCampo>
  )
}

export interface PropsInterruptor {
  ligado: boolean
  aoMudar: (ligado: boolean) => void
  rotulo?: ReactNode
  descricao?: ReactNode
  desativado?: boolean
  className?: string
}

export function Interruptor({ ligado, aoMudar, rotulo, descricao, desativado, className = '' }: PropsInterruptor) {
  const id = useId()
  return (
    <div className={`flex items-start gap-3 ${className}`}>
      <button
        type="button"
        role="switch"
        aria-checked={ligado}
        aria-labelledby={rotulo ? `${id}-rotulo` : undefined}
        disabled={desativado}
        onClick={() => aoMudar(!ligado)}
        className={`relative mt-0.5 h-5 w-9 shrink-0 rounded-full transition-colors disabled:opacity-50 ${ligado ? 'bg-marca-600' : 'bg-tinta-300'}`}
      >
        <span className={`absolute top-0.5 left-0.5 size-4 rounded-full bg-white shadow transition-transform ${ligado ? 'translate-x-4' : ''}`} />
      </button>
      {(rotulo || descricao) && (
        <div className="text-sm">
          {rotulo && <p id={`${id}-rotulo`} className="font-medium text-tinta-800">{rotulo}</p>}
          {descricao && <p className="text-tinta-500">{descricao}</p>}
        </div>
      )}
    </div>
  )
}
