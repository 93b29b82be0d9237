import { useEffect, useId, useState } from 'react'
import { chamarApi } from '../api/api'
import { comConsulta } from '../api/caminhos'
import { formatarTelefone } from './formatos'

export interface PacienteEncontrado {
  id: string
  nome: string
  telefone?: string | null
  [outro: string]: unknown
}

export interface PropsBuscaPaciente {
  valor: PacienteEncontrado | null | undefined
  aoEscolher: (paciente: PacienteEncontrado | null) => void
  rotulo?: string
  profissional?: string | null
}

const ESPERA_MS = 250

// Finds a patient by name or phone as the user types: one search 250 ms after the last change.
export function BuscaPaciente({ valor, aoEscolher, rotulo = 'Paciente', profissional }: PropsBuscaPaciente) {
  const id = useId()
  const [texto, setTexto] = useState('')
  const [sugestoes, setSugestoes] = useState<PacienteEncontrado[]>([])
  const [aberta, setAberta] = useState(false)
  const pronto = texto.trim().length >= 2

  useEffect(() => {
    if (!pronto) return
    const controle = new AbortController()
    const relogio = setTimeout(() => {
      chamarApi<PacienteEncontrado[]>(comConsulta('/pacientes', { busca: texto, profissional }), { sinal: controle.signal }).then(
        (lista) => {
          if (controle.signal.aborted) return
          setSugestoes(Array.isArray(lista) ? lista : [])
          setAberta(true)
        },
        () => {
          // A failed search leaves the previous suggestions.
        },
      )
    }, ESPERA_MS)
    return () => {
      clearTimeout(relogio)
      controle.abort()
    }
  }, [texto, profissional, pronto])

  if (valor) {
    return (
      <div className="flex flex-col gap-1">
        <span className="text-sm font-medium text-tinta-700">{rotulo}</span>
        <div className="flex items-center gap-2 text-sm">
          <strong className="font-semibold text-tinta-900">{valor.nome}</strong>
          {valor.telefone && <span className="text-tinta-500">{formatarTelefone(valor.telefone)}</span>}
          <button type="button" className="text-marca-700 underline" onClick={() => aoEscolher(null)}>
            trocar
          </button>
        </div>
      </div>
    )
  }

  const mostrar = aberta && pronto
  return (
    <div className="relative flex flex-col gap-1">
      <label htmlFor={id} className="text-sm font-medium text-tinta-700">
        {rotulo}
      </label>
      <input
        id={id}
        role="combobox"
        aria-expanded={mostrar}
        aria-controls={`${id}-lista`}
        autoComplete="off"
        className="campo"
        placeholder="Digite o nome ou o telefone"
        value={texto}
        onChange={(e) => setTexto(e.target.value)}
        onFocus={() => sugestoes.length > 0 && setAberta(true)}
      />
      {mostrar && (
        <div id={`${id}-lista`} role="listbox" className="absolute top-full z-20 mt-1 max-h-64 w-full overflow-y-auto rounded-lg border border-tinta-200 bg-white py-1 shadow-lg">
          {sugestoes.length === 0 ? (
            <p className="px-3 py-2 text-sm text-tinta-500">Ninguém encontrado.</p>
          ) : (
            sugestoes.map((p) => (
              <button
                key={p.id}
                type="button"
                role="option"
                aria-selected={false}
                className="flex w-full items-center justify-between gap-3 px-3 py-2 text-left text-sm hover:bg-tinta-50"
                onClick={() => {
                  aoEscolher(p)
                  setTexto('')
                  setAberta(false)
                }}
              >
                <span className="text-tinta-900">{p.nome}</span>
                <span className="text-tinta-500">{formatarTelefone(p.telefone)}</span>
              </button>
            ))
          )}
        </div>
      )}
    </div>
  )
}
