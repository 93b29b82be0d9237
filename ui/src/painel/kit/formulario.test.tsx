// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, renderHook, screen } from '@testing-library/react'
import { useState } from 'react'
import { afterEach, describe, expect, it } from 'vitest'
import { Conferida, usarConferencia, type TextosGuardados } from './conferencia'
import { CampoData } from './EntradaData'
import { CampoValor } from './EntradaValor'
import { usarFormulario, usarFormularioGuardado, type Formulario } from './formulario'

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

interface Despesa {
  data: string
  valor: number | null
}
const proxima = (): Despesa => ({ data: '2026-12-01', valor: null })

describe('usarFormulario: a text a typed field cannot read yet is typing too', () => {
  // A create form with a date and an amount, as a screen builds it; `textos` opens it with texts
  // kept elsewhere, and `aberto` takes its fields away and back while the form itself lives on.
  function montar(opcoes: { textos?: TextosGuardados; guardado?: boolean } = {}) {
    let form: Formulario<Despesa> | null = null
    let textos: () => TextosGuardados = () => ({})
    let abrir: (sim: boolean) => void = () => {}
    function Campos({ f }: { f: Formulario<Despesa> }) {
      return (
        <>
          <CampoData rotulo="Data" valor={f.campos.data} aoMudar={(data) => f.mudar({ data })} />
          <CampoValor rotulo="Valor" valor={f.campos.valor} aoMudar={(valor) => f.mudar({ valor })} />
        </>
      )
    }
    function Solto() {
      const conferencia = usarConferencia({ textos: opcoes.textos })
      form = usarFormulario(proxima, conferencia)
      textos = conferencia.textos
      return (
        <Conferida de={conferencia}>
          <Campos f={form} />
        </Conferida>
      )
    }
    function Guardado() {
      const guardado = usarFormularioGuardado(proxima)
      const [aberto, setAberto] = useState(true)
      form = guardado
      abrir = setAberto
      return aberto ? (
        <Conferida de={guardado.conferencia}>
          <Campos f={guardado} />
        </Conferida>
      ) : null
    }
    render(opcoes.guardado ? <Guardado /> : <Solto />)
    return {
      escrever: (rotulo: string, texto: string) => fireEvent.change(screen.getByLabelText(rotulo), { target: { value: texto } }),
      texto: (rotulo: string) => (screen.getByLabelText(rotulo) as HTMLInputElement).value,
      campos: () => form!.campos,
      // The platform took `enviados`: the fields still holding them start the next expense.
      respondido: (enviados: Despesa) => {
        let resposta: Partial<Despesa> | null = null
        act(() => void (resposta = form!.enviados(enviados, proxima())))
        return resposta
      },
      textos: () => textos(),
      abrir: (sim: boolean) => act(() => abrir(sim)),
    }
  }

  it('an answer leaves a half-typed date and amount on screen, over the values they were typed over, and the form open', () => {
    const tela = montar()
    tela.escrever('Data', '15/12/2026')
    tela.escrever('Valor', '150,00')
    const enviados = tela.campos()
    tela.escrever('Data', '15/1')
    tela.escrever('Valor', '12,')

    expect(tela.respondido(enviados)).toEqual({})
    expect([tela.texto('Data'), tela.texto('Valor')]).toEqual(['15/1', '12,'])
    // Nothing reads yet: what stays in effect is what was in effect, not the next expense's start.
    expect(tela.campos()).toEqual({ data: '2026-12-15', valor: 150 })
    expect(tela.textos()).toEqual({ Data: { texto: '15/1', sobre: '2026-12-15' }, Valor: { texto: '12,', sobre: 150 } })
  })

  it('only the field being typed in stays: a field still holding what was sent starts the next entry', () => {
    const tela = montar()
    tela.escrever('Data', '15/12/2026')
    tela.escrever('Valor', '150,00')
    const enviados = tela.campos()
    tela.escrever('Valor', '12,')

    expect(tela.respondido(enviados)).toEqual({})
    expect([tela.texto('Data'), tela.texto('Valor')]).toEqual(['01/12/2026', '12,'])
    tela.escrever('Valor', '12,5')
    expect(tela.campos()).toEqual({ data: '2026-12-01', valor: 12.5 })
  })

  it.each([
    ['over the value it was typed over, shows that text', { Data: { texto: '15/1', sobre: '2026-12-01' } }, '15/1'],
    ['over a value changed since, is dropped', { Data: { texto: '15/1', sobre: '2026-12-15' } }, '01/12/2026'],
  ])('a form opened with a kept text, %s', (_caso, textos, esperado) => {
    const tela = montar({ textos })
    expect(tela.texto('Data')).toBe(esperado)
    expect(tela.campos().data).toBe('2026-12-01')
  })

  it('a form kept above fields that go away and come back keeps their half-typed text', () => {
    const tela = montar({ guardado: true })
    tela.escrever('Valor', '150,00')
    const enviados = tela.campos()
    tela.escrever('Valor', '12,')
    tela.escrever('Data', '15/1')
    expect(tela.respondido(enviados)).toEqual({})
    tela.abrir(false)
    tela.abrir(true)

    expect([tela.texto('Data'), tela.texto('Valor')]).toEqual(['15/1', '12,'])
    // Completed, it is the value the form holds.
    tela.escrever('Data', '15/12/2026')
    expect(tela.campos()).toEqual({ data: '2026-12-15', valor: 150 })
  })
})
