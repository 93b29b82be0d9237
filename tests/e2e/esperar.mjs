// Waiting for a condition in the end-to-end tests: by time, not by attempts, so that a wait whose
// attempts are slow (each a driver call, or a spawn of the X tools, on a loaded machine) still
// fails with its own message well inside its entry's time limit.

// How long a wait goes on by default: far more than any step takes on a loaded machine, well
// under an entry's limit.
export const PRAZO_DA_ESPERA_MS = 120_000

const ESGOTADO = Symbol('esgotado')

// Asks `condicao` (which may answer a promise) every 100 ms until it answers a true value, which is
// returned, and gives up after `prazoMs` with "gave up waiting for <descricao>". An attempt still
// unanswered when the time is up counts as failed, and so does one answered only after it (a
// condition that blocks cannot be cut short). A condition that throws ends the wait with its error.
export async function esperar(condicao, descricao, prazoMs = PRAZO_DA_ESPERA_MS) {
  const fim = Date.now() + prazoMs
  let relogio
  const esgotado = new Promise((r) => {
    relogio = setTimeout(() => r(ESGOTADO), prazoMs)
  })
  try {
    for (;;) {
      const valor = await Promise.race([Promise.resolve().then(condicao), esgotado])
      if (valor === ESGOTADO || Date.now() >= fim) break
      if (valor) return valor
      if (await Promise.race([new Promise((r) => setTimeout(r, 100)), esgotado]) === ESGOTADO) break
    }
  } finally {
    clearTimeout(relogio)
  }
  throw new Error(`gave up waiting for ${descricao} (${prazoMs} ms)`)
}
