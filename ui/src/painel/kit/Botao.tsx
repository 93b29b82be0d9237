import type { ButtonHTMLAttributes } from 'react'

export function Girando({ className = '' }: { className?: string }) {
  return (
    <span
      aria-hidden="true"
      className={`inline-block size-4 animate-spin rounded-full border-2 border-current border-r-transparent ${className}`}
    />
  )
}

const VARIANTES = {
  primario: 'btn-primario',
  secundario: 'btn-secundario',
  perigo: 'border-none bg-red-600 text-white hover:bg-red-700',
  fantasma: 'btn-fantasma',
}

export interface PropsBotao extends ButtonHTMLAttributes<HTMLButtonElement> {
  variante?: keyof typeof VARIANTES
  ocupado?: boolean
  pequeno?: boolean
}

export function Botao({ variante = 'primario', ocupado = false, pequeno = false, type = 'button', className = '', disabled, children, ...resto }: PropsBotao) {
  return (
    <button
      type={type}
      disabled={ocupado || disabled}
      aria-busy={ocupado || undefined}
      className={`btn ${VARIANTES[variante]} ${pequeno ? 'h-8 px-2.5 text-xs' : ''} ${className}`}
      {...resto}
    >
      {ocupado && <Girando />}
      {children}
    </button>
  )
}
