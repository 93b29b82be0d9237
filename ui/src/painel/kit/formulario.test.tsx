// @vitest-environment jsdom
import { act, cleanup, renderHook } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { usarFormulario } from './formulario'

afterEach(cleanup)

interface Pessoa {
  nome: string
  cpf: string
  papel: string
}
const vazio = (): Pessoa => ({ nome: '', cpf: '', papel: 'profissional' })

describe('usarFormulario', () => {
  // Each row: what was sent, what the user typed while it was out, what the form holds after the
  // platform took it, and what the form answers as typed since.
  it.each([
    {
      caso: 'nothing typed meanwhile: the sent fields start the next entry, the unnamed one stays',
      digitado: {},
      fica: { nome: '', cpf: '', papel: 'recepcao' },
      digitados: null,
    },
    {
      caso: 'a field typed meanwhile keeps the user value; only the others start again',
      digitado: { cpf: '529.982.247-25' },
      fica: { nome: '', cpf: '529.982.247-25', papel: 'recepcao' },
      digitados: { cpf: '529.982.247-25' },
    },
    {
      caso: 'a field the next entry would keep, changed meanwhile, is unsent too',
      digitado: { papel: 'responsavel' },
      fica: { nome: '', cpf: '', papel: 'responsavel' },
      digitados: { papel: 'responsavel' },
    },
    {
      caso: 'a field typed and typed back to what was sent counts as sent',
      digitado: { nome: 'Ana' },
      fica: { nome: '', cpf: '', papel: 'recepcao' },
      digitados: null,
    },
  ])('$caso', ({ digitado, fica, digitados }) => {
    const { result } = renderHook(() => usarFormulario(vazio))
    act(() => result.current.mudar({ nome: 'Ana', cpf: '', papel: 'recepcao' }))
    const enviados = result.current.campos
    act(() => result.current.mudar(digitado))
    let resposta: Partial<Pessoa> | null = {}
    act(() => {
      resposta = result.current.enviados(enviados, { nome: '', cpf: '' })
    })
    expect(result.current.campos).toEqual(fica)
    expect(resposta).toEqual(digitados)
  })

  it('an answer arriving right after a keystroke, before any render, still sees that keystroke', () => {
    const { result } = renderHook(() => usarFormulario(vazio))
    act(() => result.current.mudar({ nome: 'Ana' }))
    const enviados = result.current.campos
    let resposta: Partial<Pessoa> | null = null
    act(() => {
      result.current.mudar({ cpf: '1' })
      result.current.mudar({ cpf: '12' })
      resposta = result.current.enviados(enviados, vazio())
    })
    expect(resposta).toEqual({ cpf: '12' })
    expect(result.current.campos).toEqual({ nome: '', cpf: '12', papel: 'profissional' })
  })

  it('without a next entry, an edit form keeps every field and tells whether something is left unsent', () => {
    const { result } = renderHook(() => usarFormulario({ nome: 'Ana', cpf: '', papel: 'profissional' }))
    act(() => result.current.mudar({ nome: 'Ana Lima' }))
    const enviados = result.current.campos
    act(() => result.current.mudar({ cpf: '529' }))
    let resposta: Partial<Pessoa> | null = null
    act(() => {
      resposta = result.current.enviados(enviados)
    })
    expect(result.current.campos).toEqual({ nome: 'Ana Lima', cpf: '529', papel: 'profissional' })
    expect(resposta).toEqual({ cpf: '529' })
  })
})
