import { useState } from 'react'
import { Botao, Dialogo } from '../kit'

// A link for one person, shown once: the screen keeps it nowhere once the dialog closes.
export function CaixaLink({ link, validade }: { link: string; validade: string }) {
  const [copiado, setCopiado] = useState(false)
  return (
    <div className="flex flex-col gap-3 text-sm">
      <p className="text-tinta-600">
        Mande este link para a pessoa pelo WhatsApp ou e-mail. Ele não fica salvo em lugar nenhum: se perder, gere outro.
      </p>
      <div className="flex gap-2">
        <input readOnly aria-label="Link" value={link} onFocus={(e) => e.target.select()} className="campo min-w-0 flex-1 font-mono text-xs" />
        <Botao
          variante="secundario"
          onClick={() => void navigator.clipboard.writeText(link).then(() => setCopiado(true), () => undefined)}
        >
          {copiado ? 'Copiado' : 'Copiar'}
        </Botao>
      </div>
      <p className="text-xs text-tinta-500">{validade}</p>
    </div>
  )
}

export interface LinkGerado {
  titulo: string
  link: string
  validade: string
}

export function DialogoLink({ link, aoFechar }: { link: LinkGerado | null; aoFechar: () => void }) {
  return (
    <Dialogo
      aberto={link !== null}
      aoFechar={aoFechar}
      titulo={link?.titulo}
      rodape={<Botao onClick={aoFechar}>Pronto</Botao>}
    >
      {/* A link arriving while another is shown starts uncopied. */}
      {link && <CaixaLink key={link.link} link={link.link} validade={link.validade} />}
    </Dialogo>
  )
}

export const VALIDADE_DA_SENHA = 'Vale por 24 horas e só pode ser usado uma vez.'
