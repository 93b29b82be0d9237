// Titles of the tab area's tabs.
import { lerNomeDocumento, nomeSemSufixo } from '../comum/nomes'

const DATA_NO_INICIO = /^(\d{4})-(\d{2})-(\d{2})/

// A document's tab title: its title, the day and month of its session when it lies in a session
// folder, and the patient's name without the month suffix.
export function tituloDaAba(caminho: string, paciente: string): string {
  const partes = caminho.split('/')
  let titulo = lerNomeDocumento(partes[partes.length - 1]).titulo
  if (partes.length >= 5 && partes[2] === 'Sessões') {
    const data = DATA_NO_INICIO.exec(partes[3])
    if (data) titulo += ` ${data[3]}/${data[2]}`
  }
  return `${titulo} · ${nomeSemSufixo(paciente)}`
}

export function tituloDoItem(caminho: string, nome: string, paciente: string): string {
  if (caminho.startsWith('Modelos/')) return 'Modelo: ' + lerNomeDocumento(nome).titulo
  return tituloDaAba(caminho, paciente)
}

// The last "/" segment of a path.
export const ultimoSegmento = (caminho: string) => caminho.slice(caminho.lastIndexOf('/') + 1)

// The patient folder of a vault path: its first two segments.
export const pastaDoCaminho = (caminho: string) => caminho.split('/').slice(0, 2).join('/')
