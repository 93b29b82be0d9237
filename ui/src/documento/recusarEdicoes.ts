// Refuses every change of the text while `recusar` says so, whatever makes it: typing, pasting,
// the formatting buttons, an image whose upload ends, the fill-in bar.
import { Extension } from '@tiptap/core'
import { Plugin } from '@tiptap/pm/state'

export function recusarEdicoes(recusar: () => boolean) {
  return Extension.create({
    name: 'recusarEdicoes',
    addProseMirrorPlugins: () => [new Plugin({ filterTransaction: (tr) => !tr.docChanged || !recusar() })],
  })
}
