import { useId, useRef, useState, type InputHTMLAttributes, type ReactNode } from 'react'
import { MolduraCampo, primeiroErro, type ErroDeCampo } from './campos'
import { textoDoRotulo } from './conferencia'
import { lerData, mascararData, mostrarData } from './formatos'
import { usarTextoLido } from './textoLido'

type Resto = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'>

export interface PropsEntradaData extends Resto {
  valor: string
  aoMudar: (valor: string) => void
  // How a message names the field (its label's text by default).
  nome?: string
}

const DATA_ILEGIVEL = 'não é uma data válida (dd/mm/aaaa).'

// Whether this web view has its own picker for a date input that a page may open.
function temCalendario(): boolean {
  if (typeof document === 'undefined' || !('showPicker' in HTMLInputElement.prototype)) return false
  const prova = document.createElement('input')
  prova.type = 'date'
  return prova.type === 'date'
}

// A date typed as DD/MM/YYYY, reported as YYYY-MM-DD (or "" when emptied). While the text is not
// a whole real date nothing is reported, so the last valid value stays in effect; the form around
// it is told, so that it sends nothing meanwhile.
export function EntradaData({ valor, aoMudar, nome, className = '', onBlur, ...resto }: PropsEntradaData) {
  const oculto = useRef<HTMLInputElement>(null)
  const [calendario] = useState(temCalendario)
  const { campo, texto, invalido, digitado, saiu } = usarTextoLido(valor, aoMudar, nome ?? resto['aria-label'] ?? 'Data', {
    mascarar: mascararData,
    mostrar: mostrarData,
    motivo: (t) => (t !== '' && lerData(t) === null ? DATA_ILEGIVEL : null),
    ler: (t) => (t === '' ? '' : lerData(t)!),
  })

  return (
    <div className="relative">
      <input
        {...resto}
        ref={campo}
        type="text"
        inputMode="numeric"
        autoComplete="off"
        placeholder="dd/mm/aaaa"
        value={texto}
        aria-invalid={invalido || resto['aria-invalid'] || undefined}
        onChange={(e) => digitado(e.target.value)}
        onBlur={(e) => {
          saiu()
          onBlur?.(e)
        }}
        className={`campo ${calendario ? 'pr-9' : ''} ${invalido ? 'border-red-500' : ''} ${className}`}
      />
      {calendario && (
        <>
          <input
            ref={oculto}
            type="date"
            tabIndex={-1}
            aria-hidden="true"
            value={valor}
            onChange={(e) => e.target.value && digitado(mostrarData(e.target.value))}
            className="pointer-events-none absolute right-0 bottom-0 h-px w-px opacity-0"
          />
          <button
            type="button"
            tabIndex={-1}
            aria-label="Abrir calendário"
            title="Abrir calendário"
            disabled={resto.disabled}
            onClick={() => oculto.current?.showPicker()}
            className="absolute inset-y-0 right-0 flex w-9 items-center justify-center text-tinta-500 hover:text-tinta-800"
          >
            <svg viewBox="0 0 20 20" className="size-4" aria-hidden="true">
              <rect x="3" y="4.5" width="14" height="12" rx="2" fill="none" stroke="currentColor" strokeWidth="1.5" />
              <path d="M3 8.5h14M7 2.5v4M13 2.5v4" stroke="currentColor" strokeWidth="1.5" />
            </svg>
          </button>
        </>
      )}
    </div>
  )
}

export function CampoData({ rotulo, ajuda, erro, id, nome, ...resto }: PropsEntradaData & { rotulo?: ReactNode; ajuda?: ReactNode; erro?: ErroDeCampo }) {
  const proprio = useId()
  const chave = id ?? proprio
  return (
    <MolduraCampo id={chave} rotulo={rotulo} ajuda={ajuda} erro={erro}>
      <EntradaData id={chave} nome={nome ?? textoDoRotulo(rotulo)} aria-invalid={primeiroErro(erro) !== undefined || undefined} {...resto} />
    </MolduraCampo>
  )
}
