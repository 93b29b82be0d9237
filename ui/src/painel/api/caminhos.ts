// The one way to put data into an API path: every value that comes from data (an id, a key, a
// phone number, a search text) is encoded here, so that no value can add a segment, a query
// member or a fragment of its own.

// A path with each interpolated value encoded as one segment (or one query value):
//   rota`/pacientes/${id}/consultas`
export function rota(partes: TemplateStringsArray, ...valores: (string | number)[]): string {
  let caminho = partes[0]
  valores.forEach((valor, i) => {
    caminho += encodeURIComponent(String(valor)) + partes[i + 1]
  })
  return caminho
}

// The path followed by a form-encoded query of the given members, in their order; members whose
// value is null or undefined are left out, and no "?" is added when none is left.
export function comConsulta(
  caminho: string,
  membros: Record<string, string | number | boolean | null | undefined>,
): string {
  const consulta = new URLSearchParams()
  for (const [nome, valor] of Object.entries(membros)) {
    if (valor !== null && valor !== undefined) consulta.append(nome, String(valor))
  }
  const texto = consulta.toString()
  return texto ? `${caminho}?${texto}` : caminho
}
