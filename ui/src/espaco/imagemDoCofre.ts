// The object address of a vault image, read through `ler_imagem`, for as long as the component
// that asked shows it.
import { useEffect, useState } from 'react'
import { comandos } from '../ponte'

export function usarUrlDaImagem(caminho: string): string | undefined {
  const [url, setUrl] = useState<string>()
  useEffect(() => {
    let vivo = true
    let criado: string | undefined
    setUrl(undefined)
    comandos.lerImagem(caminho).then(
      (bytes) => {
        if (!vivo) return
        criado = URL.createObjectURL(new Blob([bytes]))
        setUrl(criado)
      },
      () => {},
    )
    return () => {
      vivo = false
      if (criado) URL.revokeObjectURL(criado)
    }
  }, [caminho])
  return url
}
