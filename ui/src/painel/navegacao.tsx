// In-window navigation: the panel never navigates its web view; a path is only state.

import { createContext, useContext, useEffect, type AnchorHTMLAttributes, type ReactNode } from 'react'

export interface OpcoesIr {
  // Accepted for the screens' sake; the window keeps no history either way.
  substituir?: boolean
}

export interface ValorNavegacao {
  caminho: string
  ir: (caminho: string, opcoes?: OpcoesIr) => void
  Link: typeof Link
}

const ContextoNavegacao = createContext<ValorNavegacao | null>(null)

export function usarNavegacao(): ValorNavegacao {
  const valor = useContext(ContextoNavegacao)
  if (valor === null) throw new Error('ProvedorNavegacao ausente')
  return valor
}

// An anchor that changes the window's path instead of its page.
export function Link({ href, onClick, ...resto }: AnchorHTMLAttributes<HTMLAnchorElement> & { href: string }) {
  const { ir } = usarNavegacao()
  return (
    <a
      href={href}
      onClick={(evento) => {
        onClick?.(evento)
        if (evento.defaultPrevented) return
        evento.preventDefault()
        ir(href)
      }}
      {...resto}
    />
  )
}

export function ProvedorNavegacao({ caminho, ir, children }: { caminho: string; ir: ValorNavegacao['ir']; children: ReactNode }) {
  // Any in-window link of any screen, a "new tab" one included, stays in the window.
  useEffect(() => {
    const aoClicar = (evento: MouseEvent) => {
      if (evento.defaultPrevented || !(evento.target instanceof Element)) return
      const ancora = evento.target.closest('a')
      const href = ancora?.getAttribute('href')
      if (!href?.startsWith('/')) return
      evento.preventDefault()
      ir(href)
    }
    document.addEventListener('click', aoClicar)
    return () => document.removeEventListener('click', aoClicar)
  }, [ir])
  const semConsulta = caminho.split('?')[0]
  return <ContextoNavegacao.Provider value={{ caminho: semConsulta, ir, Link }}>{children}</ContextoNavegacao.Provider>
}
