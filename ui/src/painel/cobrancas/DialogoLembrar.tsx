import { rota } from '../api/caminhos'
import { chamarApi } from '../api/api'
import { usarAcao, usarDados } from '../api/ganchos'
import { Aviso, Botao, BotoesDoDialogo, Carregando, Dialogo } from '../kit'
import { rotulosDestinatario } from './textos'
import type { Cobranca, PreviaLembrete } from './tipos'

interface PropsDialogoLembrar {
  cobranca: Cobranca | null
  aoFechar: () => void
  // A reminder was queued: the owner reloads what it shows, even when the dialog was closed meanwhile.
  aoMudar: () => void
  // The same, answered to the dialog still open for that charge.
  aoPorNaFila: () => void
}

// The reminder as the patient will read it, and the button that queues it.
export function DialogoLembrar({ cobranca, aoFechar, aoMudar, aoPorNaFila }: PropsDialogoLembrar) {
  return (
    <Dialogo aberto={cobranca !== null} aoFechar={aoFechar} titulo="Lembrar agora" largo>
      {cobranca && <Previa key={cobranca.id} cobranca={cobranca} aoFechar={aoFechar} aoMudar={aoMudar} aoPorNaFila={aoPorNaFila} />}
    </Dialogo>
  )
}

function Previa({ cobranca, aoFechar, aoMudar, aoPorNaFila }: Omit<PropsDialogoLembrar, 'cobranca'> & { cobranca: Cobranca }) {
  const caminho = rota`/cobrancas/${cobranca.id}/lembrete`
  const { dados: previa, erro, carregando } = usarDados<PreviaLembrete>(caminho)
  const fila = usarAcao(async () => {
    const resposta = await chamarApi(caminho, { metodo: 'POST' })
    aoMudar()
    return resposta
  })

  return (
    <div className="flex flex-col gap-3 text-sm">
      {carregando && <Carregando />}
      {erro && <Aviso tipo="erro">{erro.message}</Aviso>}
      {previa && !carregando && (
        <>
          {previa.destino !== 'ninguem' && (
            <p>
              Vai para <strong>{previa.nome}</strong> ({rotulosDestinatario[previa.destino] ?? previa.destino}), no WhatsApp{' '}
              {previa.telefone}.
            </p>
          )}
          {!previa.pode && previa.motivo && <Aviso tipo="atencao">{previa.motivo}</Aviso>}
          {previa.texto && <pre className="rounded-lg bg-tinta-50 p-3 font-sans whitespace-pre-wrap">{previa.texto}</pre>}
          {previa.texto && previa.pix && (
            <>
              <p>Logo em seguida, só o código, para copiar com um toque:</p>
              <pre className="rounded-lg bg-tinta-50 p-3 font-mono text-xs break-all whitespace-pre-wrap">{previa.pix}</pre>
            </>
          )}
        </>
      )}
      <p className="text-xs text-tinta-500">
        A mensagem soma tudo o que está em aberto deste paciente. No máximo 3 lembretes por cobrança, com pelo menos 20 horas
        entre um e outro. Para mudar quem recebe, abra a ficha do paciente.
      </p>
      {fila.erro && <Aviso tipo="erro">{fila.erro}</Aviso>}
      <BotoesDoDialogo>
        <Botao variante="secundario" onClick={aoFechar}>
          Cancelar
        </Botao>
        <Botao
          ocupado={fila.ocupado}
          disabled={!previa || carregando || !previa.pode}
          onClick={async () => {
            if ((await fila.executar()) !== undefined) aoPorNaFila()
          }}
        >
          Pôr na fila
        </Botao>
      </BotoesDoDialogo>
    </div>
  )
}
