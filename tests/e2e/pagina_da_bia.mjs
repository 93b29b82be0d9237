// A vault of one patient, Bia, with her letter and a template of the user's own, opened on her page
// with the documents shown, and the platform signed in, sending one template of its own and Bia's
// header. The suites that make new documents from there start from it.

import fs from 'node:fs'
import path from 'node:path'
import { BUILD, achar, esquecerSessoes, guardarSessao, iniciarApp, iniciarPlataforma, removerPasta } from './apoio.mjs'

export const BIA = 'Pacientes/Bia Lima (2024-05)'
export const BIA_ID = '5d4c3b2a-1908-4e7f-8d6c-5b4a39281706'
export const CARTA = `${BIA}/Carta.md`
export const MEU = 'Modelos/Meus modelos/Recibo.md'

// `modelo` is the platform's template; `preparar(cofre)` adds what a suite needs to the vault
// before the program starts. `encerrar` ends the program and the platform and removes the folder.
export async function abrirNaBia({ prefixo, token, modelo, preparar = () => {} }) {
  const raiz = fs.mkdtempSync(path.join(BUILD, prefixo))
  const cofre = path.join(raiz, 'Cofre')
  fs.mkdirSync(path.join(cofre, BIA), { recursive: true })
  fs.mkdirSync(path.join(cofre, path.dirname(MEU)), { recursive: true })
  fs.writeFileSync(path.join(cofre, BIA, '.cofre.json'), JSON.stringify({ paciente_id: BIA_ID, criado_em: '2024-05-02T10:00:00-03:00' }))
  fs.writeFileSync(path.join(cofre, CARTA), '# Carta de hoje\n\nTexto da carta.\n')
  fs.writeFileSync(path.join(cofre, MEU), '# Recibo\n\nRecebi de {{paciente.nome}}.\n')
  preparar(cofre)
  let plataforma
  let app
  const encerrar = async () => {
    await app?.encerrar()
    plataforma?.parar()
    esquecerSessoes()
    removerPasta(raiz)
  }
  try {
    plataforma = await iniciarPlataforma()
    await plataforma.controlar('sessao', { token })
    await plataforma.controlar('modelos', { versao: '1', modelos: [modelo] })
    await plataforma.controlar('cabecalhos', { [BIA_ID]: { 'paciente.nome': 'Bia Lima' } })
    await plataforma.controlar('pacientes', [])
    guardarSessao(plataforma.origem, token)
    app = await iniciarApp({ config: { pasta_cofre: cofre, servidor: plataforma.origem } })
    await achar(app.driver, 'Helena Prado Vasconcelos · Clínica Exemplo de Psicologia', 'span')
    await (await achar(app.driver, 'Bia Lima', 'span')).click()
    await app.driver.executeScript(`document.querySelector('[aria-label="Mostrar documentos"]')?.click()`)
  } catch (falha) {
    await encerrar()
    throw falha
  }
  return { app, plataforma, raiz, cofre, encerrar }
}
