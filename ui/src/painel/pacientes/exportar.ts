// The export of a patient's data: the platform's JSON, indented, downloaded by the web view.

import { chamarApi } from '../api/api'
import { rota } from '../api/caminhos'
import { hojeNoFuso } from '../kit'

export const nomeDaExportacao = (hoje = hojeNoFuso()) => `dados-paciente-${hoje}.json`

export async function exportarPaciente(id: string): Promise<void> {
  const dados = await chamarApi(rota`/pacientes/${id}/exportar`)
  const arquivo = new Blob([JSON.stringify(dados, null, 2)], { type: 'application/json' })
  const endereco = URL.createObjectURL(arquivo)
  const ancora = document.createElement('a')
  ancora.href = endereco
  ancora.download = nomeDaExportacao()
  document.body.append(ancora)
  ancora.click()
  ancora.remove()
  // The download has its own copy once it started; the page's is let go a moment later.
  setTimeout(() => URL.revokeObjectURL(endereco), 60_000)
}
