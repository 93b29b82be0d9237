// The PDF viewer's zoom: the fixed steps and the fit to the page area's width.

export const PASSOS_DO_ZOOM = [0.5, 0.75, 1, 1.25, 1.5, 2, 3]

// CSS pixels per PDF unit at zoom 1.
export const ESCALA_DO_ZOOM = 1.333

const entre = (valor: number, minimo: number, maximo: number) => Math.min(maximo, Math.max(minimo, valor))

// The zoom that fits page 1 in the area, 16 pixels each side; 1 while either width is unknown.
export function zoomDaLargura(larguraDaArea: number, larguraDaPagina: number): number {
  if (larguraDaArea === 0 || larguraDaPagina === 0) return 1
  return entre((larguraDaArea - 32) / larguraDaPagina, 0.3, 3)
}

// One step down (-1) or up (+1) from the step at or just above the zoom in effect.
export function proximoPasso(zoom: number, direcao: -1 | 1): number {
  let i = PASSOS_DO_ZOOM.findIndex((passo) => passo >= zoom - 0.01)
  if (i === -1) i = PASSOS_DO_ZOOM.length - 1
  return PASSOS_DO_ZOOM[entre(i + direcao, 0, PASSOS_DO_ZOOM.length - 1)]
}
