// Stands in for a screen that is not in the app yet.

import { CabecalhoTela, EstadoVazio } from './kit'

export function TelaPorVir({ titulo }: { titulo?: string }) {
  return (
    <>
      {titulo && <CabecalhoTela titulo={titulo} />}
      <EstadoVazio titulo="Ainda não disponível." />
    </>
  )
}
