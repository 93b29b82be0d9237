import { mudancasDaEntrada, textoDoValor, type EntradaAuditoria } from './mudancas'

export function MudancasRegistro({ entrada }: { entrada: EntradaAuditoria }) {
  const mudancas = mudancasDaEntrada(entrada)
  if (mudancas.length === 0) return null
  return (
    <ul className="mt-1 flex flex-col gap-0.5 text-xs text-tinta-600">
      {mudancas.map((m) => (
        <li key={m.campo} className="break-all">
          <span className="font-semibold text-tinta-800">{m.campo}</span>: {textoDoValor(m.antes)} → {textoDoValor(m.depois)}
        </li>
      ))}
    </ul>
  )
}
