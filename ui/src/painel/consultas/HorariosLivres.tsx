import { usarDados } from '../api/ganchos'
import { comConsulta } from '../api/caminhos'
import { horaDe } from '../kit'

export interface HorarioLivre {
  inicio: string
  modalidade: string
}

export const MAXIMO_DE_HORARIOS = 16

export interface PropsHorariosLivres {
  profissional: string | null | undefined
  data: string
  // The time now chosen in the form, whose chip is highlighted.
  hora: string
  aoEscolher: (horario: HorarioLivre) => void
  // Whether a chip says " · on-line" for an online time.
  comModalidade?: boolean
}

// The professional's first free times of the day as chips that fill the form in. Each day (and
// professional) gets a list of its own, so while another day loads, or when its load fails, no
// chip of the day before is left to click.
export function HorariosLivres({ profissional, data, ...resto }: PropsHorariosLivres) {
  const caminho = profissional && data ? comConsulta('/horarios-livres', { profissional, de: data, ate: data }) : null
  return caminho ? <ChipsDoDia key={caminho} caminho={caminho} {...resto} /> : null
}

function ChipsDoDia({ caminho, hora, aoEscolher, comModalidade = false }: Omit<PropsHorariosLivres, 'profissional' | 'data'> & { caminho: string }) {
  const { dados } = usarDados<HorarioLivre[]>(caminho)
  const livres = Array.isArray(dados) ? dados.slice(0, MAXIMO_DE_HORARIOS) : []
  if (livres.length === 0) return null
  return (
    <div>
      <p className="mb-1.5 text-sm text-tinta-700">Horários livres nesse dia:</p>
      <div className="flex flex-wrap gap-1.5">
        {livres.map((h) => {
          const escolhido = horaDe(h.inicio) === hora
          return (
            <button
              key={`${h.inicio}${h.modalidade}`}
              type="button"
              aria-pressed={escolhido}
              onClick={() => aoEscolher(h)}
              className={`rounded-full border px-2.5 py-1 text-xs ${escolhido ? 'border-marca-600 bg-marca-600 text-white' : 'border-tinta-300 bg-white text-tinta-700 hover:bg-tinta-50'}`}
            >
              {horaDe(h.inicio)}
              {comModalidade && h.modalidade === 'online' && ' · on-line'}
            </button>
          )
        })}
      </div>
    </div>
  )
}
