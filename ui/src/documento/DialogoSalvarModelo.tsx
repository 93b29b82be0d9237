// Placeholder until the save-as-template dialog lands.
export interface PropsDialogoSalvarModelo {
  tituloInicial: string
  texto: () => string
  fechar: () => void
}

export default function DialogoSalvarModelo(_props: PropsDialogoSalvarModelo) {
  return null
}
