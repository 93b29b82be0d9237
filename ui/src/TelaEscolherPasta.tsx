import { comandos, textoDoErro } from './ponte'

interface Props {
  aoEscolher: () => Promise<void>
  setErro: (texto?: string) => void
}

// The first run: the vault folder is chosen in the system's folder picker.
export default function TelaEscolherPasta({ aoEscolher, setErro }: Props) {
  async function escolher() {
    try {
      const pasta = await comandos.escolherPasta()
      if (pasta === null) return
      await aoEscolher()
    } catch (falha) {
      setErro(textoDoErro(falha))
    }
  }

  return (
    <div className="mx-auto flex max-w-xl flex-col gap-4 px-6 py-16">
      <h1 className="text-2xl font-semibold">Onde guardar os seus documentos?</h1>
      <p className="text-tinta-700">
        O cofre é uma pasta comum do seu computador. Os documentos ficam nela, em arquivos que abrem em qualquer
        editor. O servidor da Quintara <b>nunca recebe nem lê</b> nada dessa pasta.
      </p>
      <p className="text-sm text-tinta-600">
        Dica de backup: escolha uma pasta dentro do OneDrive, Google Drive ou Dropbox. A guarda por 5 anos é sua
        responsabilidade (Resolução CFP 06/2019).
      </p>
      <button type="button" className="btn btn-primario" onClick={escolher}>
        Escolher a pasta do cofre
      </button>
    </div>
  )
}
