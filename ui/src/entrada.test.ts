import { describe, expect, it } from 'vitest'
import { escolherJanela } from './entrada'

describe('escolherJanela', () => {
  it.each([
    ['', { tipo: 'principal' }],
    ['?painel=1', { tipo: 'painel' }],
    ['?painel=1&doc=a.md', { tipo: 'painel' }],
    ['?doc=a.md&painel=1', { tipo: 'painel' }],
    ['?painel=true', { tipo: 'principal' }],
    ['?painel=true&doc=a.md', { tipo: 'documento', caminho: 'a.md' }],
    ['?doc=', { tipo: 'principal' }],
    ['?doc=Pacientes%2FAna+Maria%2FLaudo+%2B1.PDF', { tipo: 'documento', caminho: 'Pacientes/Ana Maria/Laudo +1.PDF' }],
    ['?doc=A%C3%A7%C3%A3o.md', { tipo: 'documento', caminho: 'Ação.md' }],
  ])('%j', (consulta, esperado) => {
    expect(escolherJanela(consulta)).toEqual(esperado)
  })
})
