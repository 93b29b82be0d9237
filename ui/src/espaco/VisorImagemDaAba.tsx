// An image of the vault in a tab: shown whole, centred, on the tab's background.
import { usarUrlDaImagem } from './imagemDoCofre'
import { ultimoSegmento } from './titulos'

export default function VisorImagemDaAba({ caminho }: { caminho: string }) {
  const url = usarUrlDaImagem(caminho)
  return (
    <div className="flex h-full items-center justify-center overflow-auto bg-tinta-100 p-4">
      {url && <img src={url} alt={ultimoSegmento(caminho)} className="max-h-full max-w-full shadow" />}
    </div>
  )
}
