// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest'
import { ESTILO_DA_FALHA, detalheDoErro, escolherJanela, mostrarFalha } from './entrada'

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

// An error as the engine under test made it, with the stack replaced by another engine's form.
function erroComPilha(erro: Error, pilha: string | undefined) {
  Object.defineProperty(erro, 'stack', { value: pilha })
  return erro
}

describe('detalheDoErro', () => {
  const tipo = () => new TypeError('x é nulo')
  it.each([
    [
      'a stack that begins with the error (V8)',
      erroComPilha(tipo(), 'TypeError: x é nulo\n    at f (a.js:1:2)'),
      'TypeError: x é nulo\n    at f (a.js:1:2)',
    ],
    [
      'a stack of call frames only (WebKit)',
      erroComPilha(tipo(), 'f@app://localhost/a.js:1:2\n@'),
      'TypeError: x é nulo\nf@app://localhost/a.js:1:2\n@',
    ],
    ['a stack of one empty frame', erroComPilha(new RangeError('fora'), '@'), 'RangeError: fora\n@'],
    ['an error without a message', erroComPilha(new Error(''), 'g@a.js:3:4'), 'Error\ng@a.js:3:4'],
    ['an error without a stack', erroComPilha(new Error('sem pilha'), undefined), 'a mensagem do evento'],
    ['a value that is not an error', 'Algo no estado', 'a mensagem do evento'],
  ])('%s', (_nome, erro, esperado) => {
    expect(detalheDoErro(erro, 'a mensagem do evento')).toBe(esperado)
  })
})

describe('mostrarFalha', () => {
  afterEach(() => document.body.replaceChildren())

  it('fills an empty root with the failure display, and leaves a rendered one alone', () => {
    document.body.innerHTML = '<div id="raiz"></div>'
    mostrarFalha('TypeError: x é nulo\nf@a.js:1:2')
    const bloco = document.querySelector('#raiz > pre')!
    expect(bloco.getAttribute('style')).toBe(ESTILO_DA_FALHA)
    expect(bloco.textContent).toBe('Algo deu errado ao abrir esta janela.\n\nTypeError: x é nulo\nf@a.js:1:2')
    mostrarFalha('outra')
    expect(document.getElementById('raiz')!.children).toHaveLength(1)
    expect(bloco.textContent).not.toContain('outra')
  })
})
