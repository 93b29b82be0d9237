import { CampoTexto } from '../kit'
import type { CampoDeTexto } from './campos'
import type { Registro } from './usarRegistroEditavel'

const comoTexto = (valor: unknown) => (valor === null || valor === undefined ? '' : String(valor))

// A text field bound to one field of the record: it shows what is stored and stores what is
// typed, the empty text included.
export function CampoDoRegistro({
  registro,
  mudar,
  definicao: { campo, rotulo, limite, ajuda, placeholder, tipo },
  className,
}: {
  registro: Registro
  mudar: (campos: Registro) => void
  definicao: CampoDeTexto
  className?: string
}) {
  return (
    <div className={className}>
      <CampoTexto
        rotulo={rotulo}
        ajuda={ajuda}
        placeholder={placeholder}
        type={tipo ?? 'text'}
        maxLength={limite}
        value={comoTexto(registro[campo])}
        onChange={(e) => mudar({ [campo]: e.target.value })}
      />
    </div>
  )
}
