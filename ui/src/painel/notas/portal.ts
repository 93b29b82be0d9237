// The national NFS-e portal's public consultation page of one note. The access key goes in as a
// query value, encoded, so that whatever the platform sends cannot add to or change the query.
const PORTAL = 'https://www.nfse.gov.br'

export function enderecoNoPortal(chave: string): string {
  return `${PORTAL}/ConsultaPublica/?tpc=1&chave=${encodeURIComponent(chave)}`
}
