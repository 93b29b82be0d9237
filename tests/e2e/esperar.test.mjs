// How a wait of the end-to-end tests ends. A wait by attempts would go on for hundreds of slow
// attempts; the hang guard of each case is far beyond what these waits may take.

import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { describe, it } from 'node:test'
import { esperar } from './esperar.mjs'

const GUARDA = { timeout: 60_000 }
const depois = (ms, valor) => new Promise((r) => setTimeout(() => r(valor), ms))

describe('esperar', () => {
  it('gives up with its message within its budget while an attempt of 2.5 s is still unanswered', GUARDA, async () => {
    let respondidas = 0
    const tentativa = depois(2500, false).then((valor) => {
      respondidas++
      return valor
    })
    const falha = await esperar(() => tentativa, 'the slow thing', 300).then(
      () => assert.fail('the wait held'),
      (erro) => erro,
    )
    assert.equal(falha.message, 'gave up waiting for the slow thing (300 ms)')
    assert.equal(respondidas, 0, 'the wait gave up before its first attempt answered')
    await tentativa
  })

  it('an attempt that fails only after the wait has given up is no unhandled rejection', GUARDA, async () => {
    const tentativa = depois(2000).then(() => Promise.reject(new Error('too late')))
    await assert.rejects(esperar(() => tentativa, 'the failing thing', 300), { message: 'gave up waiting for the failing thing (300 ms)' })
    await assert.rejects(tentativa, { message: 'too late' })
  })

  it('an attempt that blocks for 2 s, past its budget, is the last one', GUARDA, async () => {
    const tentativas = []
    for (const resposta of [false, 'late']) {
      let feitas = 0
      const bloqueia = () => {
        feitas++
        execFileSync('sleep', ['2'])
        return resposta
      }
      await assert.rejects(esperar(bloqueia, 'the blocking thing', 500), { message: 'gave up waiting for the blocking thing (500 ms)' })
      tentativas.push(feitas)
    }
    assert.deepEqual(tentativas, [1, 1])
  })

  it('answers the first true value; an error of the condition ends the wait with that error', GUARDA, async () => {
    let vezes = 0
    assert.equal(await esperar(async () => ++vezes === 3 && 'pronto', 'the third attempt'), 'pronto')
    assert.equal(vezes, 3)
    await assert.rejects(
      esperar(() => {
        throw new Error('two buttons')
      }, 'a button'),
      { message: 'two buttons' },
    )
  })
})
