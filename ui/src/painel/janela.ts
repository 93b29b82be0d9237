// Changes to the window's own address. The panel window lives at index.html?painel=1: a screen
// that drops a member of the query must keep the rest, or a reload would open the main window.

export function tirarDaConsultaDaJanela(chave: string): void {
  const endereco = new URL(window.location.href)
  if (!endereco.searchParams.has(chave)) return
  endereco.searchParams.delete(chave)
  window.history.replaceState(window.history.state, '', endereco.pathname + endereco.search + endereco.hash)
}
