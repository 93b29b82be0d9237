import { useState } from 'react'
import { comConsulta } from '../api/caminhos'
import { usarDados } from '../api/ganchos'
import {
  Botao,
  CabecalhoTela,
  CampoSelecao,
  CampoTexto,
  Carregando,
  ErroCarregar,
  EstadoVazio,
  Etiqueta,
  Tabela,
  dataHoraLonga,
  formatarTelefone,
  idade,
  usarProfissionais,
} from '../kit'
import { usarNavegacao } from '../navegacao'
import { DialogoNovoPaciente } from './DialogoNovoPaciente'
import type { ItemPaciente } from './tipos'

export const DESCRICAO_PACIENTES = 'Só dados administrativos: nome, contato e combinados de agenda. Nada clínico fica aqui.'

export function profissionaisDoItem(item: ItemPaciente): string {
  const ativos = (item.vinculos ?? []).filter((v) => v.status === 'ativo').map((v) => v.profissional)
  return ativos.length ? ativos.join(', ') : 'nenhum'
}

export function TelaPacientes({ abrirNovo = false }: { abrirNovo?: boolean }) {
  const { ir, Link } = usarNavegacao()
  const [busca, setBusca] = useState('')
  const [profissional, setProfissional] = useState('')
  const [novoAberto, setNovoAberto] = useState(abrirNovo)
  const { dados: profissionais } = usarProfissionais()
  const filtraveis = (profissionais ?? []).filter((p) => p.nivel >= 2)

  const termo = busca.trim()
  const caminho = comConsulta('/pacientes', {
    busca: termo.length >= 2 ? termo : null,
    profissional: profissional || null,
  })
  const { dados, erro, carregando, recarregar } = usarDados<ItemPaciente[]>(caminho)
  const lista = Array.isArray(dados) ? dados : []

  const abrir = (id: string) => ir(`/pacientes/${id}`)

  return (
    <div>
      <CabecalhoTela
        titulo="Pacientes"
        descricao={DESCRICAO_PACIENTES}
        acoes={<Botao onClick={() => setNovoAberto(true)}>Novo paciente</Botao>}
      />
      <div className="mb-4 grid gap-3 sm:grid-cols-[1fr_16rem]">
        <CampoTexto rotulo="Buscar" type="search" placeholder="Nome ou telefone" value={busca} onChange={(e) => setBusca(e.target.value)} />
        {filtraveis.length >= 2 && (
          <CampoSelecao
            rotulo="Profissional"
            value={profissional}
            onChange={(e) => setProfissional(e.target.value)}
            opcoes={[{ valor: '', texto: 'Todos' }, ...filtraveis.map((p) => ({ valor: p.id, texto: p.nome_exibicao }))]}
          />
        )}
      </div>

      {erro ? (
        <ErroCarregar erro={erro} tentar={() => void recarregar()} />
      ) : dados === undefined && carregando ? (
        <Carregando />
      ) : lista.length === 0 ? (
        <EstadoVazio titulo="Nenhum paciente encontrado." />
      ) : (
        <Tabela cabecalho={['Nome', 'Telefone', 'Profissionais', 'Próxima consulta']}>
          {lista.map((p) => {
            const anos = idade(p.data_nascimento)
            return (
              <tr key={p.id} onClick={() => abrir(p.id)} className="cursor-pointer hover:bg-tinta-50">
                <td className="px-3 py-2">
                  <Link href={`/pacientes/${p.id}`} onClick={(e) => e.stopPropagation()} className="font-medium text-marca-700 hover:underline">
                    {p.nome}
                  </Link>
                  {anos !== undefined && anos < 18 && (
                    <Etiqueta cor="roxo" className="ml-2">
                      menor
                    </Etiqueta>
                  )}
                </td>
                <td className="px-3 py-2 whitespace-nowrap">{formatarTelefone(p.telefone)}</td>
                <td className="px-3 py-2">{profissionaisDoItem(p)}</td>
                <td className="px-3 py-2">{p.proxima ? dataHoraLonga(p.proxima) : '—'}</td>
              </tr>
            )
          })}
        </Tabela>
      )}

      <DialogoNovoPaciente aberto={novoAberto} aoFechar={() => setNovoAberto(false)} aoCriar={abrir} aoMudar={() => void recarregar()} />
    </div>
  )
}
