import { formatarDinheiro } from '../kit'

// A total of the charge lists: its label and amount, the amount amber when it asks for attention.
export function CartaoTotal({ rotulo, valor, destaque = false }: { rotulo: string; valor: number | null | undefined; destaque?: boolean }) {
  return (
    <div className="rounded-xl border border-tinta-200 bg-white px-4 py-3 shadow-sm">
      <p className="text-xs text-tinta-500">{rotulo}</p>
      <p className={`text-lg font-semibold ${destaque ? 'text-amber-600' : 'text-tinta-900'}`}>{formatarDinheiro(valor)}</p>
    </div>
  )
}
