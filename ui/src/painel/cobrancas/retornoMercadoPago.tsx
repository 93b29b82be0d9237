// The payment provider's return to the charges screen: the key `mp` of the window address.

import { Aviso } from '../kit'
import { tirarDaConsultaDaJanela } from '../janela'

const AVISOS: Record<string, { tipo: 'sucesso' | 'atencao' | 'erro'; texto: string }> = {
  ok: { tipo: 'sucesso', texto: 'Conta do Mercado Pago conectada. Os próximos Pix já saem com baixa automática.' },
  cancelado: { tipo: 'atencao', texto: 'A conexão com o Mercado Pago foi cancelada. Nada mudou.' },
  vencido: { tipo: 'erro', texto: 'O pedido de conexão venceu (15 minutos). Tente de novo.' },
  erro: { tipo: 'erro', texto: 'Não deu para conectar a conta do Mercado Pago. Tente de novo em alguns minutos.' },
}

// The value of `mp`, taken out of the address (the rest of the query stays, or a reload would
// not open the panel again); null when there is none.
export function lerRetornoMercadoPago(): string | null {
  const valor = new URLSearchParams(window.location.search).get('mp')
  if (valor === null) return null
  tirarDaConsultaDaJanela('mp')
  return valor
}

// The notice of a known return value; nothing for any other.
export function AvisoRetornoMercadoPago({ valor }: { valor: string }) {
  const aviso = AVISOS[valor]
  return aviso ? (
    <Aviso tipo={aviso.tipo} className="mb-4">
      {aviso.texto}
    </Aviso>
  ) : null
}
