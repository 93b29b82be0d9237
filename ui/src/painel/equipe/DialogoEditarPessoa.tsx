import { rota } from '../api/caminhos'
import { chamarApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, BotoesDoDialogo, CampoSelecao, CampoTexto, Dialogo, formatarTelefone, rotulosPapel, telefoneDoCampo, usarFormulario } from '../kit'
import type { Papel } from '../sessao'
import type { Pessoa } from './tipos'

const papeis = Object.entries(rotulosPapel).map(([valor, texto]) => ({ valor, texto }))
const acessos = [
  { valor: '1', texto: 'Ativo' },
  { valor: '0', texto: 'Sem acesso (sai na hora de todos os aparelhos)' },
]

export type EdicaoPessoa = Pick<Pessoa, 'papel' | 'ativo' | 'telefone'>

interface PropsDialogoEditarPessoa {
  // The person edited; the dialog is open while there is one.
  pessoa: Pessoa | null
  aoFechar: () => void
  // The platform took these fields for the person: the screen updates and reloads its list, even
  // when the dialog was closed before the answer.
  aoSalvar: (id: string, enviado: EdicaoPessoa) => void
}

export function DialogoEditarPessoa({ pessoa, aoFechar, aoSalvar }: PropsDialogoEditarPessoa) {
  return (
    <Dialogo aberto={pessoa !== null} aoFechar={aoFechar} titulo={pessoa?.nome}>
      {pessoa && <Edicao key={pessoa.id} pessoa={pessoa} aoFechar={aoFechar} aoSalvar={aoSalvar} />}
    </Dialogo>
  )
}

// One opening's form. It closes once saved, unless something was typed while the save was out:
// then it stays open with it, unsaved, and the next save sends it.
function Edicao({ pessoa, aoFechar, aoSalvar }: Omit<PropsDialogoEditarPessoa, 'pessoa'> & { pessoa: Pessoa }) {
  const { campos, mudar, enviados } = usarFormulario(() => ({
    papel: pessoa.papel,
    telefone: formatarTelefone(pessoa.telefone),
    ativo: pessoa.ativo,
  }))

  const salvar = usarAcao(async (enviado: typeof campos) => {
    const corpo: EdicaoPessoa = {
      papel: enviado.papel,
      ativo: enviado.ativo,
      telefone: enviado.telefone.trim() === '' ? null : telefoneDoCampo(enviado.telefone, pessoa.telefone),
    }
    await chamarApi(rota`/equipe/${pessoa.id}`, { metodo: 'PATCH', corpo })
    aoSalvar(pessoa.id, corpo)
    return true
  })

  const enviar = async () => {
    const enviado = campos
    if ((await salvar.executar(enviado)) && enviados(enviado) === null) aoFechar()
  }

  return (
    <form
      onSubmit={(e) => {
        e.preventDefault()
        void enviar()
      }}
      className="flex flex-col gap-4"
    >
      <CampoSelecao rotulo="Papel" value={campos.papel} onChange={(e) => mudar({ papel: e.target.value as Papel })} opcoes={papeis} />
      <CampoTexto rotulo="WhatsApp" type="tel" inputMode="tel" value={campos.telefone} onChange={(e) => mudar({ telefone: e.target.value })} />
      <CampoSelecao rotulo="Acesso" value={campos.ativo ? '1' : '0'} onChange={(e) => mudar({ ativo: e.target.value === '1' })} opcoes={acessos} />
      {salvar.erro && <Aviso tipo="erro">{salvar.erro}</Aviso>}
      <BotoesDoDialogo>
        <Botao variante="secundario" onClick={aoFechar}>
          Cancelar
        </Botao>
        <Botao type="submit" ocupado={salvar.ocupado}>
          Salvar
        </Botao>
      </BotoesDoDialogo>
    </form>
  )
}
