// Placeholder until the PDF viewer lands; it is loaded lazily as a module of its own.
export interface PropsPdf {
  caminho: string
  aoSepararJanela?: () => void
}

export default function Pdf({ caminho }: PropsPdf) {
  return <div>{caminho}</div>
}
