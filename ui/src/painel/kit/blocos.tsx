import type { ReactNode } from 'react'
import type { ErroApi } from '../api/api'
import { Botao, Girando } from './Botao'
import type { CorEtiqueta } from './rotulos'

export function Secao({ titulo, acoes, className = '', children }: { titulo?: ReactNode; acoes?: ReactNode; className?: string; children?: ReactNode }) {
  return (
    <section className={`rounded-xl border border-tinta-200 bg-white p-4 shadow-sm ${className}`}>
      {(titulo || acoes) && (
        <div className="mb-3 flex items-center justify-between gap-3">
          {titulo && <h2 className="text-base font-semibold text-tinta-900">{titulo}</h2>}
          {acoes && <div className="ml-auto flex items-center gap-2">{acoes}</div>}
        </div>
      )}
      {children}
    </section>
  )
}

export function CabecalhoTela({ titulo, descricao, acoes, className = '' }: { titulo: ReactNode; descricao?: ReactNode; acoes?: ReactNode; className?: string }) {
  return (
    <header className={`mb-5 flex flex-wrap items-start justify-between gap-3 ${className}`}>
      <div>
        <h1 className="text-xl font-semibold text-tinta-900">{titulo}</h1>
        {descricao && <p className="mt-1 text-sm text-tinta-500">{descricao}</p>}
      </div>
      {acoes && <div className="flex items-center gap-2">{acoes}</div>}
    </header>
  )
}

const CORES_DO_AVISO = {
  info: 'border-sky-200 bg-sky-50 text-sky-900',
  sucesso: 'border-green-200 bg-green-50 text-green-900',
  atencao: 'border-amber-200 bg-amber-50 text-amber-900',
  erro: 'border-red-200 bg-red-50 text-red-800',
}

export function Aviso({ tipo = 'info', className = '', children }: { tipo?: keyof typeof CORES_DO_AVISO; className?: string; children?: ReactNode }) {
  return (
    <div role={tipo === 'erro' ? 'alert' : 'status'} className={`rounded-lg border px-3 py-2 text-sm break-words ${CORES_DO_AVISO[tipo]} ${className}`}>
      {children}
    </div>
  )
}

const CORES_DA_ETIQUETA: Record<CorEtiqueta, string> = {
  cinza: 'bg-tinta-100 text-tinta-700',
  verde: 'bg-green-100 text-green-800',
  amarelo: 'bg-amber-100 text-amber-900',
  vermelho: 'bg-red-100 text-red-800',
  azul: 'bg-sky-100 text-sky-800',
  roxo: 'bg-violet-100 text-violet-800',
}

export function Etiqueta({ cor = 'cinza', className = '', children }: { cor?: CorEtiqueta; className?: string; children?: ReactNode }) {
  return <span className={`inline-flex items-center rounded-full px-2 py-0.5 text-xs font-medium ${CORES_DA_ETIQUETA[cor]} ${className}`}>{children}</span>
}

export function Carregando({ texto = 'Carregando...', className = '' }: { texto?: string; className?: string }) {
  return (
    <div role="status" className={`flex items-center gap-2 py-6 text-sm text-tinta-500 ${className}`}>
      <Girando />
      {texto}
    </div>
  )
}

export function EstadoVazio({ titulo, className = '', children }: { titulo: ReactNode; className?: string; children?: ReactNode }) {
  return (
    <div className={`rounded-xl border border-dashed border-tinta-300 px-4 py-8 text-center ${className}`}>
      <p className="font-medium text-tinta-700">{titulo}</p>
      {children && <div className="mt-1 text-sm text-tinta-500">{children}</div>}
    </div>
  )
}

export function ErroCarregar({ erro, tentar, className = '' }: { erro: ErroApi | undefined; tentar?: () => void; className?: string }) {
  return (
    <Aviso tipo="erro" className={`flex items-center justify-between gap-3 ${className}`}>
      <span>{erro?.message ?? 'Algo deu errado.'}</span>
      {tentar && (
        <Botao variante="secundario" pequeno onClick={tentar}>
          Tentar de novo
        </Botao>
      )}
    </Aviso>
  )
}

export function Tabela({ cabecalho, className = '', children }: { cabecalho: ReactNode[]; className?: string; children?: ReactNode }) {
  return (
    <div className={`overflow-x-auto rounded-xl border border-tinta-200 bg-white ${className}`}>
      <table className="w-full min-w-[32rem] text-left text-sm">
        <thead className="bg-tinta-50 text-xs tracking-wide text-tinta-500 uppercase">
          <tr>
            {cabecalho.map((titulo, i) => (
              <th key={i} scope="col" className="px-3 py-2 font-medium">
                {titulo}
              </th>
            ))}
          </tr>
        </thead>
        <tbody className="divide-y divide-tinta-100">{children}</tbody>
      </table>
    </div>
  )
}

export function Abas<V extends string>({ valor, aoMudar, opcoes, className = '' }: { valor: V; aoMudar: (v: V) => void; opcoes: { valor: V; texto: string }[]; className?: string }) {
  return (
    <div role="tablist" className={`inline-flex rounded-lg bg-tinta-100 p-0.5 ${className}`}>
      {opcoes.map((o) => (
        <button
          key={o.valor}
          type="button"
          role="tab"
          aria-selected={o.valor === valor}
          onClick={() => aoMudar(o.valor)}
          className={`rounded-md px-3 py-1 text-sm ${o.valor === valor ? 'bg-white font-medium text-tinta-900 shadow-sm' : 'text-tinta-600'}`}
        >
          {o.texto}
        </button>
      ))}
    </div>
  )
}

// The brand mark: a rounded square with two eyes and a smile, and the name unless compact.
export function Logotipo({ compacta = false, className = '' }: { compacta?: boolean; className?: string }) {
  return (
    <span className={`inline-flex items-center gap-2 ${className}`}>
      <svg viewBox="0 0 32 32" className="size-8 shrink-0" aria-hidden="true">
        <rect width="32" height="32" rx="8" className="fill-marca-700" />
        <circle cx="11.5" cy="13" r="2.2" fill="white" />
        <circle cx="20.5" cy="13" r="2.2" fill="white" />
        <path d="M10.5 19.5q5.5 5 11 0" stroke="white" strokeWidth="2.2" strokeLinecap="round" fill="none" />
      </svg>
      {!compacta && <span className="text-lg font-semibold text-tinta-900">Quintara</span>}
    </span>
  )
}
