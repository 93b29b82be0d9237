// Which root a window renders, decided once from the query of its address. The query is read with
// form-urlencoded decoding, the same form in which the core writes the window addresses.

export type TipoDeJanela =
  | { tipo: 'painel' }
  | { tipo: 'documento'; caminho: string }
  | { tipo: 'principal' }

export function escolherJanela(consulta: string): TipoDeJanela {
  const valores = new URLSearchParams(consulta)
  if (valores.get('painel') === '1') return { tipo: 'painel' }
  const doc = valores.get('doc')
  if (doc) return { tipo: 'documento', caminho: doc }
  return { tipo: 'principal' }
}

export const ESTILO_DA_FALHA = 'padding:24px;white-space:pre-wrap;color:#991b1b;font:13px ui-monospace,monospace'

// The last-resort display of a failure in a window that has rendered nothing yet.
export function mostrarFalha(detalhe: string): void {
  const raiz = document.getElementById('raiz')
  if (!raiz || raiz.firstElementChild) return
  raiz.replaceChildren()
  const bloco = document.createElement('pre')
  bloco.setAttribute('style', ESTILO_DA_FALHA)
  bloco.textContent = 'Algo deu errado ao abrir esta janela.\n\n' + detalhe
  raiz.appendChild(bloco)
}

// The detail of an error event or a rejection: the error's stack when it has one, else the other
// value given. Some engines (WebKit) leave the "Name: message" line out of the stack, which then
// holds only call frames: the error's own text goes first so the message is never lost.
export function detalheDoErro(erro: unknown, alternativa: unknown): string {
  if (!(erro instanceof Error) || !erro.stack) return String(alternativa)
  const texto = String(erro)
  return erro.stack.startsWith(texto) ? erro.stack : texto + '\n' + erro.stack
}
