import { useState } from 'react'
import { SeletorProfissional } from '../kit'
import { ComoCobrar } from './ComoCobrar'
import { ContaMercadoPago } from './ContaMercadoPago'

// The charge settings of one professional at a time.
export function ConfigurarCobranca() {
  const [profissional, setProfissional] = useState<string>()
  return (
    <div className="flex flex-col gap-4">
      <SeletorProfissional valor={profissional} aoMudar={setProfissional} />
      {profissional && (
        <>
          <ContaMercadoPago key={`conta-${profissional}`} profissional={profissional} />
          <ComoCobrar key={`como-${profissional}`} profissional={profissional} />
        </>
      )}
    </div>
  )
}
