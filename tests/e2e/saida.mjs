// What in the output of a program under test is a fault whatever the test asked of it.

// Criticals the toolkit prints on its own, whatever the program does, each with what brings it.
const DO_TOOLKIT = [
  // A file dialog of GTK 3 opens its location field at a typed "/", and on the ABNT2 layout hands
  // that key's events on to the field before the field is realized (the same "/" on the US layout
  // prints nothing).
  /Gtk-CRITICAL \*\*: [0-9:.]+: gtk_widget_event: assertion 'WIDGET_REALIZED_FOR_EVENT \(widget, event\)' failed$/,
  // A file dialog of GTK 3 with a path typed into it on a busy machine asks, now and then, a list
  // that is not there for its first row, some forty times within a second (the program has no
  // list of the toolkit's of its own).
  /Gtk-CRITICAL \*\*: [0-9:.]+: gtk_tree_model_get_iter_first: assertion 'GTK_IS_TREE_MODEL \(tree_model\)' failed$/,
]

// The lines that show a fault: a critical or an error of the toolkit, GLib or WebKit (GLib's log
// writes "CRITICAL **" or "ERROR **" after the domain, or alone), but for those of DO_TOOLKIT, and a
// crash as vigiar_programa.sh says it.
export function falhasNaSaida(saida) {
  return saida
    .split('\n')
    .filter((linha) => /(?:CRITICAL|ERROR) \*\*|^vigiar_programa: /.test(linha))
    .filter((linha) => !DO_TOOLKIT.some((conhecida) => conhecida.test(linha)))
}
