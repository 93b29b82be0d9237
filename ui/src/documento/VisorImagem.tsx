// An image file of the vault in a tab of its own, fitted to the area or at its real size.

import { useEffect, useState } from 'react'
import { comandos, textoDoErro } from '../ponte'
import { urlDaImagem } from './imagens'

export default function VisorImagem({ caminho }: { caminho: string }) {
  const [url, setUrl] = useState<string>()
  const [erro, setErro] = useState<string>()
  const [caber, setCaber] = useState(true)

  useEffect(() => {
    let valido = true
    setUrl(undefined)
    setErro(undefined)
    urlDaImagem(caminho).then(
      (endereco) => valido && setUrl(endereco),
      (falha: unknown) => valido && setErro(textoDoErro(falha)),
    )
    return () => {
      valido = false
    }
  }, [caminho])

  return (
    <div className="flex h-full flex-col">
      <div className="flex items-center gap-2 border-b border-tinta-200 bg-white px-3 py-1.5">
        <span className="min-w-0 flex-1 truncate text-sm text-tinta-600">{caminho.slice(caminho.lastIndexOf('/') + 1)}</span>
        <button type="button" className="btn btn-fantasma h-8" onClick={() => setCaber(!caber)}>
          {caber ? 'Tamanho real' : 'Caber na tela'}
        </button>
        <button type="button" className="btn btn-fantasma h-8" onClick={() => comandos.mostrarNaPasta(caminho).catch(() => {})}>
          Mostrar na pasta
        </button>
      </div>
      <div className="min-h-0 flex-1 overflow-auto bg-tinta-100 p-4">
        {erro && <p className="text-sm text-red-700">{erro}</p>}
        {url && (
          <img
            src={url}
            alt=""
            className={caber ? 'mx-auto block max-h-full max-w-full object-contain' : 'mx-auto block max-w-none'}
          />
        )}
      </div>
    </div>
  )
}
