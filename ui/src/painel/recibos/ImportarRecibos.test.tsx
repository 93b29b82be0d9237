// @vitest-environment jsdom
import { cleanup, fireEvent, render } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { adiado } from '../../teste/nucleoFalso'
import { botao, campo, chegar, instalarPlataforma } from '../../teste/plataformaNaTela'
import { ImportarRecibos } from './ImportarRecibos'

afterEach(cleanup)

const RESULTADO = { lidas: 1, casadas: [{ cobranca_id: 'c1', paciente: 'Alice', data: '2026-03-02', valor: 150, numero: 'R-1', ja_tinha: false }], sem_par: [], aplicado: false }

describe('ImportarRecibos', () => {
  it('takes one file at a time, and stores the numbers of the file whose result is shown', async () => {
    const lido = adiado<unknown>()
    const plataforma = instalarPlataforma({ 'POST /cobrancas/recibos/importar': (corpo: unknown) => ((corpo as { aplicar?: boolean }).aplicar ? { ...RESULTADO, aplicado: true } : lido.promessa) })
    const aoGuardar = vi.fn()
    render(<ImportarRecibos profissional="p1" aoGuardar={aoGuardar} />)
    const escolha = campo<HTMLInputElement>('Relação dos recibos emitidos')
    // The test environment's files cannot be read as text: a stand-in that can.
    const arquivo = { name: 'recibos.csv', text: async () => 'recibo;1' } as unknown as File
    fireEvent.change(escolha, { target: { files: [arquivo] } })
    await chegar()
    expect(escolha.disabled).toBe(true)
    lido.resolver(RESULTADO)
    await chegar()
    expect(escolha.disabled).toBe(false)
    fireEvent.click(botao('Guardar 1 recibo'))
    await chegar()
    expect(plataforma.escritas().map((p) => p.corpo)).toEqual([
      { profissional: 'p1', conteudo: 'recibo;1' },
      { profissional: 'p1', conteudo: 'recibo;1', aplicar: true },
    ])
    expect(aoGuardar).toHaveBeenCalledOnce()
  })
})
