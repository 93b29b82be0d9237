import NomeDoProduto from './NomeDoProduto'

// A document window's root. The editor and the PDF viewer come later.
export default function JanelaDocumento(_props: { caminho: string }) {
  return <NomeDoProduto />
}
