// What in the output of a program under test is a fault whatever the test asked of it.

// The lines that show a fault: a critical or an error of the toolkit, GLib or WebKit (GLib's log
// writes "CRITICAL **" or "ERROR **" after the domain, or alone), and a crash as
// vigiar_programa.sh says it.
export function falhasNaSaida(saida) {
  return saida.split('\n').filter((linha) => /(?:CRITICAL|ERROR) \*\*|^vigiar_programa: /.test(linha))
}
