// The spreadsheet library comes from the app's own bundle, fetched the first time a grid is shown.

type Tipos = typeof import('jspreadsheet-ce')
export type Jspreadsheet = Tipos
export type Planilha = import('jspreadsheet-ce').WorksheetInstance
export type Coluna = import('jspreadsheet-ce').Column
export type OpcoesPlanilha = import('jspreadsheet-ce').SpreadsheetOptions
export type OpcoesFolha = import('jspreadsheet-ce').WorksheetOptions
export type ElementoPlanilha = import('jspreadsheet-ce').JspreadsheetInstanceElement

let carregando: Promise<Jspreadsheet> | undefined

export function carregarBiblioteca(): Promise<Jspreadsheet> {
  carregando ??= (async () => {
    const [modulo] = await Promise.all([
      import('jspreadsheet-ce') as Promise<unknown>,
      import('jspreadsheet-ce/dist/jspreadsheet.css'),
      import('jsuites/dist/jsuites.css'),
    ])
    // The package is a UMD script: the bundle hands it over as the module's default.
    const m = modulo as { default?: Jspreadsheet } & Jspreadsheet
    return m.default ?? m
  })()
  // A failed fetch may be tried again the next time a grid is shown.
  carregando.catch(() => (carregando = undefined))
  return carregando
}
