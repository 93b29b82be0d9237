// The five kinds of vault item the core names, in the order the timeline's filter shows them,
// with their labels and badge colours.

export type TipoDeItem = 'evolucao' | 'anotacao' | 'documento' | 'pdf' | 'imagem'

export const tiposDeItem: readonly { tipo: TipoDeItem; nome: string; classe: string }[] = [
  { tipo: 'evolucao', nome: 'Evolução', classe: 'bg-marca-100 text-marca-800 ring-marca-200' },
  { tipo: 'anotacao', nome: 'Anotação', classe: 'bg-amber-100 text-amber-900 ring-amber-200' },
  { tipo: 'documento', nome: 'Documento', classe: 'bg-sky-100 text-sky-900 ring-sky-200' },
  { tipo: 'pdf', nome: 'PDF', classe: 'bg-rose-100 text-rose-900 ring-rose-200' },
  { tipo: 'imagem', nome: 'Imagem', classe: 'bg-violet-100 text-violet-900 ring-violet-200' },
]

// A kind the core never gives shows as a plain grey badge with the kind's own word.
export function Selo({ tipo }: { tipo: TipoDeItem }) {
  const item = tiposDeItem.find((t) => t.tipo === tipo)
  const classe = item?.classe ?? 'bg-tinta-100 text-tinta-700 ring-tinta-200'
  return (
    <span
      className={
        'inline-flex shrink-0 items-center rounded-full px-1.5 py-px text-[10px] font-medium ring-1 ' + classe
      }
    >
      {item?.nome ?? tipo}
    </span>
  )
}
