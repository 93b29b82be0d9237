// How the end-to-end tests see a fault in the program's output: the toolkit's criticals as GLib
// prints them, and a crash, which only vigiar_programa.sh (the program's parent under the driver)
// can see and say.

import assert from 'node:assert/strict'
import { spawnSync } from 'node:child_process'
import path from 'node:path'
import { describe, it } from 'node:test'
import { falhasNaSaida } from './saida.mjs'

const VIGIA = path.join(import.meta.dirname, 'vigiar_programa.sh')

describe('falhasNaSaida', () => {
  it("picks GLib's criticals and errors, with a domain or without, and the watcher's word; nothing else, nor the toolkit's own criticals of its file dialog", () => {
    const falhas = [
      "(cofre-quintara:17747): Gtk-CRITICAL **: 19:11:19.365: gtk_widget_destroy: assertion 'GTK_IS_WIDGET (widget)' failed",
      "** (cofre-quintara:31265): CRITICAL **: 19:06:46.685: WebKitWebView is-controlled-by-automation can't be set when related-view is set too, passed is-controlled-by-automation value is ignored.",
      "(cofre-quintara:1234): GLib-GObject-CRITICAL **: 10:00:00.000: g_object_unref: assertion 'G_IS_OBJECT (object)' failed",
      '(cofre-quintara:1234): GLib-ERROR **: 10:00:00.000: out of memory',
      'vigiar_programa: the program crashed: signal 11',
    ]
    const outras = [
      '(cofre-quintara:1234): Gtk-WARNING **: 10:00:00.000: cannot open display: :99',
      "(cofre-quintara:6517): Gtk-CRITICAL **: 19:38:12.884: gtk_widget_event: assertion 'WIDGET_REALIZED_FOR_EVENT (widget, event)' failed",
      "(cofre-quintara:20708): Gtk-CRITICAL **: 19:45:57.545: gtk_tree_model_get_iter_first: assertion 'GTK_IS_TREE_MODEL (tree_model)' failed",
      'SpiRegistry daemon is running with well-known name - org.a11y.atspi.Registry',
      'the word CRITICAL in a sentence of the program',
      '',
    ]
    assert.deepEqual(falhasNaSaida([outras[0], ...falhas, ...outras.slice(1)].join('\n')), falhas)
  })
})

describe('vigiar_programa.sh', () => {
  // The program's end, made by `sh -c` (its arguments passed on): its status passed on, and a line
  // of the watcher's only for a crash. The shell adds its own words, which are not looked for.
  const CASOS = [
    { fim: 'kill -SEGV $$', estado: 139, linha: 'vigiar_programa: the program crashed: signal 11' },
    { fim: 'kill -ABRT $$', estado: 134, linha: 'vigiar_programa: the program crashed: signal 6' },
    { fim: 'kill -BUS $$', estado: 135, linha: 'vigiar_programa: the program crashed: signal 7' },
    { fim: 'kill -TERM $$', estado: 143, linha: null },
    { fim: 'kill -KILL $$', estado: 137, linha: null },
    { fim: 'exit 0', estado: 0, linha: null },
    { fim: 'exit 101', estado: 101, linha: null },
  ]
  for (const { fim, estado, linha } of CASOS) {
    it(`${fim}: status ${estado}, ${linha ? 'said' : 'nothing said'}`, () => {
      const resultado = spawnSync(VIGIA, ['sh', '-c', `echo "$1" >&2; ${fim}`, 'sh', 'argumento passado'], { encoding: 'utf8' })
      assert.equal(resultado.status, estado)
      assert.equal(resultado.stderr.split('\n')[0], 'argumento passado')
      assert.deepEqual(falhasNaSaida(resultado.stderr), linha ? [linha] : [])
    })
  }
})
