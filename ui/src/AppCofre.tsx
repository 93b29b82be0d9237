import NomeDoProduto from './NomeDoProduto'

// The main window's root. Its screens (first run, lock screen, workspace) come later.
export default function AppCofre() {
  return <NomeDoProduto />
}
