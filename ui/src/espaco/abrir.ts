// Opening items and patient pages in the tab area.
import type { DockviewApi } from 'dockview'
import type { ItemDoCofre, OpcoesDeAbertura } from '../comum/acoes'
import { nomeSemSufixo } from '../comum/nomes'
import { comandos } from '../ponte'
import type { PacienteCofre } from '../tipos'
import { tituloDoItem, ultimoSegmento } from './titulos'

export const idDaPaginaDoPaciente = (pasta: string) => 'paciente:' + pasta

export function tipoDaAba(tipo: string): 'md' | 'pdf' | 'imagem' {
  return tipo === 'pdf' ? 'pdf' : tipo === 'imagem' ? 'imagem' : 'md'
}

// Opens an item in a tab, or brings its document window to the front when one is open. `pastas`
// is read after the window check, so the title uses the list as it is then. The opening's end
// (`aoAbrir`) goes to the new tab's editor, or is called here when no editor opens.
export async function abrirItemNaArea(
  api: DockviewApi | undefined,
  pastas: () => PacienteCofre[],
  pasta: string,
  item: ItemDoCofre,
  opcoes: OpcoesDeAbertura = {},
): Promise<void> {
  let entregue = false
  try {
    entregue = await abrirNaArea(api, pastas, pasta, item, opcoes)
  } finally {
    if (!entregue) opcoes.aoAbrir?.()
  }
}

// Whether a tab with an editor was added, which takes `aoAbrir` along.
async function abrirNaArea(
  api: DockviewApi | undefined,
  pastas: () => PacienteCofre[],
  pasta: string,
  item: ItemDoCofre,
  opcoes: OpcoesDeAbertura,
): Promise<boolean> {
  if (!api) return false
  const tipo = tipoDaAba(item.tipo)
  if (tipo !== 'imagem') {
    const aberta = await comandos.janelaAberta(item.caminho).catch(() => false)
    if (aberta) {
      comandos.abrirJanela(item.caminho).catch(() => {})
      return false
    }
  }
  const existente = api.getPanel(item.caminho)
  if (existente) {
    if (!opcoes.aoLado) {
      existente.api.setActive()
      return false
    }
    existente.api.close()
  }
  const aoAbrir = tipo === 'md' ? opcoes.aoAbrir : undefined
  const referencia = api.activePanel
  const paciente = pastas().find((p) => p.caminho === pasta)?.nome ?? ultimoSegmento(pasta)
  api.addPanel({
    id: item.caminho,
    component: 'documento',
    title: tituloDoItem(item.caminho, item.nome, paciente),
    params: { caminho: item.caminho, tipo, aviso: opcoes.aviso, escreverAoAbrir: opcoes.escrever, aoAbrir },
    position: referencia ? { referencePanel: referencia, direction: opcoes.aoLado ? 'right' : 'within' } : undefined,
  })
  return aoAbrir !== undefined
}

export function abrirPacienteNaArea(api: DockviewApi | undefined, paciente: PacienteCofre): void {
  if (!api) return
  const id = idDaPaginaDoPaciente(paciente.caminho)
  const existente = api.getPanel(id)
  if (existente) {
    existente.api.setActive()
    return
  }
  const referencia = api.activePanel
  api.addPanel({
    id,
    component: 'paciente',
    title: '👤 ' + nomeSemSufixo(paciente.nome),
    params: { pasta: paciente.caminho },
    position: referencia ? { referencePanel: referencia, direction: 'within' } : undefined,
  })
}
