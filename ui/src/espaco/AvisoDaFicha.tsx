// What the registration tabs show while the platform's record is not there.
import { usarAcoes } from '../comum/acoes'

export default function AvisoDaFicha({ idPainel, erro }: { idPainel: string | null; erro: string | undefined }) {
  const { conectado } = usarAcoes()
  let texto: string
  if (!conectado) texto = 'Entre com a conta do painel (no alto da tela) para ver e editar os dados deste paciente.'
  else if (!idPainel) texto = 'Esta pasta não está ligada a um paciente do painel. Use "Ligar ao painel" no alto da página.'
  else if (erro !== undefined) texto = erro
  else texto = 'Carregando…'
  return <div className="rounded-xl bg-white p-4 text-sm text-tinta-700">{texto}</div>
}
