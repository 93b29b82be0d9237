// One kind of automatic message of a professional, as the platform keeps it.
export interface ConfiguracaoMensagem {
  tipo: string
  titulo: string
  ligado: boolean
  usa_antecedencia: boolean
  antecedencia_h: number | null
  modelo_texto: string
  // Above 0 once a text was proposed or changed.
  modelo_versao: number
  aprovado_em: string | null
}
