import { Extension } from '@tiptap/core'

// Placeholder until the letterhead lands.
export const folha = Extension.create({ name: 'folha' })
