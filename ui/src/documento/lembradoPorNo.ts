import type { Node as NoDoDocumento } from '@tiptap/pm/model'

// What `calcular` says of an editor node, kept for as long as the node lives. Nodes never change
// once made, and a change of the document makes new nodes only for the blocks it touched, so a
// keystroke computes again for one block, not for every one.
export function lembradoPorNo<T>(calcular: (no: NoDoDocumento) => T): (no: NoDoDocumento) => T {
  const lembrados = new WeakMap<NoDoDocumento, T>()
  return (no) => {
    let valor = lembrados.get(no)
    if (valor === undefined) {
      valor = calcular(no)
      lembrados.set(no, valor)
    }
    return valor
  }
}
