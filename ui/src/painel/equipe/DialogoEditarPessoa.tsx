import { useId, useState } from 'react'
import { rota } from '../api/caminhos'
import { chamarApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, CampoSelecao, CampoTexto, Dialogo, formatarTelefone, rotulosPapel, telefoneDoCampo } from '../kit'
import type { Papel } from '../sessao'
import type { Pessoa } from './tipos'

const papeis = Object.entries(rotulosPapel).map(([valor, texto]) => ({ valor, texto }))
const acessos = [
  { valor: '1', texto: 'Ativo' },
  { valor: '0', texto: 'Sem acesso (sai na hora de todos os aparelhos)' },
]

// Built for one person while it is open (the owner renders it only then).
// `aoSalvar` receives the fields as the platform took them, even when the dialog was closed
// before the answer; the dialog closes itself only while it is still open.
export function DialogoEditarPessoa({
  pessoa,
  aoFechar,
  aoSalvar,
}: {
  pessoa: Pessoa
  aoFechar: () => void
  aoSalvar: (enviado: Pick<Pessoa, 'papel' | 'ativo' | 'telefone'>) => void
}) {
  const formulario = useId()
  const [papel, setPapel] = useState<Papel>(pessoa.papel)
  const [telefone, setTelefone] = useState(formatarTelefone(pessoa.telefone))
  const [ativo, setAtivo] = useState(pessoa.ativo)

  const salvar = usarAcao(async () => {
    const corpo = { papel, ativo, telefone: telefone.trim() === '' ? null : telefoneDoCampo(telefone, pessoa.telefone) }
    await chamarApi(rota`/equipe/${pessoa.id}`, { metodo: 'PATCH', corpo })
    aoSalvar(corpo)
    return true
  })

  return (
    <Dialogo
      aberto
      aoFechar={aoFechar}
      titulo={pessoa.nome}
      rodape={
        <>
          <Botao variante="secundario" onClick={aoFechar}>
            Cancelar
          </Botao>
          <Botao type="submit" form={formulario} ocupado={salvar.ocupado}>
            Salvar
          </Botao>
        </>
      }
    >
      <form
        id={formulario}
        onSubmit={async (e) => {
          e.preventDefault()
          if (await salvar.executar()) aoFechar()
        }}
        className="flex flex-col gap-4"
      >
        <CampoSelecao rotulo="Papel" value={papel} onChange={(e) => setPapel(e.target.value as Papel)} opcoes={papeis} />
        <CampoTexto rotulo="WhatsApp" type="tel" inputMode="tel" value={telefone} onChange={(e) => setTelefone(e.target.value)} />
        <CampoSelecao rotulo="Acesso" value={ativo ? '1' : '0'} onChange={(e) => setAtivo(e.target.value === '1')} opcoes={acessos} />
        {salvar.erro && <Aviso tipo="erro">{salvar.erro}</Aviso>}
      </form>
    </Dialogo>
  )
}
