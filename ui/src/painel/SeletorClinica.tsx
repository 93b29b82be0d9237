import { useId } from 'react'
import { chamarApi } from './api/api'
import { usarAcao } from './api/ganchos'
import { usarSessao } from './sessao'

// The clinic in effect; with more than one, a choice that switches and reloads the window (its
// address, ?painel=1 included, stays as it is).
export function SeletorClinica() {
  const { eu } = usarSessao()
  const id = useId()
  const troca = usarAcao(async (clinica_id: string) => {
    await chamarApi('/eu/clinica', { metodo: 'POST', corpo: { clinica_id } })
    window.location.reload()
  })

  // A record whose list of clinics is not a list offers no other clinic.
  const acessos = Array.isArray(eu.acessos) ? eu.acessos : []

  if (acessos.length < 2) return <p className="truncate text-xs text-tinta-500">{eu.acesso.clinica_nome}</p>
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className="text-xs text-tinta-500">
        Clínica
      </label>
      <select
        id={id}
        className="campo h-8 text-xs"
        value={eu.acesso.clinica_id}
        disabled={troca.ocupado}
        onChange={(e) => void troca.executar(e.target.value)}
      >
        {acessos.map((a) => (
          <option key={a.clinica_id} value={a.clinica_id}>
            {a.clinica_nome}
          </option>
        ))}
      </select>
      {troca.erro && (
        <p role="alert" className="text-xs text-red-700">
          {troca.erro}
        </p>
      )}
    </div>
  )
}
