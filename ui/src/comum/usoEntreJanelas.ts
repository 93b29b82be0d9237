// Input in a document window counts as use of the program: the main window, which alone locks
// the vault when it goes unused, hears of it through a channel shared by the windows of the
// application (same origin).

import { useEffect, useState } from 'react'
import { SINAIS_DE_USO } from './ocioso'

const CANAL = 'cofre-uso'
// A window says it is in use at most this often; far below the idle time, so no use is missed.
const INTERVALO_MS = 5_000

// In a document window: tells the other windows, now and then, that this one is in use.
export function usarAvisoDeUso(): void {
  useEffect(() => {
    const canal = new BroadcastChannel(CANAL)
    let ultimo = 0
    const usou = () => {
      const agora = Date.now()
      if (agora - ultimo < INTERVALO_MS) return
      ultimo = agora
      canal.postMessage('uso')
    }
    for (const sinal of SINAIS_DE_USO) window.addEventListener(sinal, usou, { capture: true, passive: true })
    return () => {
      for (const sinal of SINAIS_DE_USO) window.removeEventListener(sinal, usou, { capture: true })
      canal.close()
    }
  }, [])
}

// In the main window: true while neither this window nor any document window has had input for
// `minutos`.
export function usarSemUsoNasJanelas(minutos: number): boolean {
  const [parado, setParado] = useState(false)
  useEffect(() => {
    const espera = minutos * 60_000
    let relogio = setTimeout(() => setParado(true), espera)
    const usou = () => {
      setParado(false)
      clearTimeout(relogio)
      relogio = setTimeout(() => setParado(true), espera)
    }
    const canal = new BroadcastChannel(CANAL)
    canal.onmessage = usou
    for (const sinal of SINAIS_DE_USO) window.addEventListener(sinal, usou, { capture: true, passive: true })
    return () => {
      clearTimeout(relogio)
      canal.close()
      for (const sinal of SINAIS_DE_USO) window.removeEventListener(sinal, usou, { capture: true })
    }
  }, [minutos])
  return parado
}
