import { useEffect, useState, type ReactNode } from 'react'
import { rota } from '../api/caminhos'
import { usarEdicao } from '../api/edicao'
import { usarAcao, usarDados } from '../api/ganchos'
import { DialogoLinkPaciente } from '../consultas/DialogoLinkPaciente'
import {
  Aviso,
  Botao,
  CabecalhoTela,
  Carregando,
  ErroCarregar,
  Etiqueta,
  Secao,
  Tabela,
  coresStatusConsulta,
  dataHoraLonga,
  formatarData,
  formatarTelefone,
  idade,
  rotulosModalidade,
  rotulosStatusConsulta,
  usarProfissionais,
} from '../kit'
import { usarNavegacao } from '../navegacao'
import { CartaoAtendimento } from './CartaoAtendimento'
import { DialogoAdicionarProfissional } from './DialogoAdicionarProfissional'
import { DialogoListaEspera } from './DialogoListaEspera'
import { EdicaoCadastro } from './EdicaoCadastro'
import { exportarPaciente } from './exportar'
import { formularioDe } from './FormPaciente'
import { esquecerRascunho, rascunhoDe } from './rascunho'
import { mascararCpf, textoIdade } from './textos'
import type { Convenio, FichaPaciente, Paciente, Termos } from './tipos'

export const EXPLICACAO_FICHA =
  'O paciente (ou o responsável, se for menor) preenche nome, nascimento, CPF, estado, responsável e quem paga. Nada do atendimento. ' +
  'O link vale 7 dias e uma vez só, e quem abrir não vê o que já está cadastrado: campo em branco mantém o que existe. ' +
  'Você manda pelo seu WhatsApp; nada sai sozinho.'

const juntar = (...partes: (string | null | undefined)[]) => partes.filter(Boolean).join(' · ')

// The read-only lines of the record; an empty value shows "—", and a line that exists only when
// set is left out otherwise.
export function linhasDoCadastro(p: Paciente): [string, string][] {
  const linhas: [string, string | null | undefined][] = [
    ['Nascimento', formatarData(p.data_nascimento)],
    ['CPF', mascararCpf(p.cpf)],
    ['Estado ou país', p.uf_pais],
    ['Aviso de privacidade', p.aviso_privacidade_em ? `recebido em ${formatarData(p.aviso_privacidade_em)}` : 'ainda não recebeu'],
  ]
  if (p.ficha_preenchida_em) linhas.push(['Ficha', `preenchida pelo paciente em ${formatarData(p.ficha_preenchida_em)}`])
  if (p.como_chamar) linhas.push(['Prefere ser chamado de', p.como_chamar])
  if (p.responsavel_nome) linhas.push(['Responsável', juntar(p.responsavel_nome, formatarTelefone(p.responsavel_telefone))])
  if (p.financeiro_nome) linhas.push(['Quem paga', juntar(p.financeiro_nome, formatarTelefone(p.financeiro_telefone))])
  linhas.push(['Convênio', p.convenio ? p.convenio + (p.carteirinha ? ` · carteirinha ${p.carteirinha}` : '') : ''])
  return linhas.map(([rotulo, valor]) => [rotulo, valor || '—'])
}

export function descricaoDoPaciente(p: Paciente): string {
  let texto = formatarTelefone(p.telefone)
  const anos = idade(p.data_nascimento)
  if (anos !== undefined) texto += ` · ${textoIdade(anos)}`
  if (p.nao_receber_mensagens) texto += ' · pediu para não receber mensagens automáticas'
  return texto
}

function Linha({ rotulo, children }: { rotulo: string; children: ReactNode }) {
  return (
    <div className="grid gap-0.5 sm:grid-cols-[12rem_1fr] sm:gap-3">
      <dt className="text-sm text-tinta-500">{rotulo}</dt>
      <dd className="text-sm text-tinta-900">{children}</dd>
    </div>
  )
}

export function TelaPaciente({ id }: { id: string }) {
  const { Link } = usarNavegacao()
  const { dados: carregados, erro, recarregar } = usarDados<FichaPaciente>(rota`/pacientes/${id}`)
  // After a save the record shows what was sent until a reload succeeds, and "Editar" starts there.
  const { base: dados, salvou } = usarEdicao(carregados)
  const { dados: profissionais } = usarProfissionais()
  const { dados: convenios } = usarDados<Convenio[]>('/financeiro/convenios')
  const listaDeConvenios = Array.isArray(convenios) ? convenios : []
  // A patient just created opens with what was typed after "Cadastrar" in its "Cadastro", unsaved.
  const [rascunho, setRascunho] = useState(() => rascunhoDe(id))
  useEffect(() => esquecerRascunho(id), [id])
  const [editando, setEditando] = useState(rascunho !== undefined)
  const [fichaAberta, setFichaAberta] = useState(false)
  const [adicionarAberto, setAdicionarAberto] = useState(false)
  const [esperaAberta, setEsperaAberta] = useState(false)
  const exportar = usarAcao(() => exportarPaciente(id))
  // A card's saved terms stand in the record until a reload succeeds, and its next "Editar" starts there.
  const termosSalvos = (profissional: string, termos: Termos) => {
    salvou((f) => ({
      ...f,
      vinculos: Array.isArray(f.vinculos) ? f.vinculos.map((v) => (v.profissional_id === profissional ? { ...v, ...termos } : v)) : f.vinculos,
    }))
    void recarregar()
  }
  const fecharEdicao = () => {
    setEditando(false)
    setRascunho(undefined)
  }

  if (!dados) return erro ? <ErroCarregar erro={erro} tentar={() => void recarregar()} /> : <Carregando />
  const ficha = dados
  const { paciente } = dados
  const vinculos = Array.isArray(dados.vinculos) ? dados.vinculos : []
  const consultas = Array.isArray(dados.consultas) ? dados.consultas : []
  const ligados = new Set(vinculos.map((v) => v.profissional_id))
  const livres = (profissionais ?? []).filter((p) => p.nivel >= 3 && !ligados.has(p.id))

  return (
    <div className="grid gap-4">
      <div>
        <Link href="/pacientes" className="text-sm text-marca-700 hover:underline">
          ← Pacientes
        </Link>
        <CabecalhoTela
          className="mt-2 mb-0"
          titulo={paciente.nome}
          descricao={descricaoDoPaciente(paciente)}
          acoes={
            <>
              <Botao variante="secundario" onClick={() => setEsperaAberta(true)}>
                Pôr na lista de espera
              </Botao>
              <Botao variante="secundario" ocupado={exportar.ocupado} onClick={() => void exportar.executar()}>
                Exportar dados (LGPD)
              </Botao>
            </>
          }
        />
        {erro && <ErroCarregar erro={erro} tentar={() => void recarregar()} className="mt-3" />}
        {exportar.erro && (
          <Aviso tipo="erro" className="mt-3">
            {exportar.erro}
          </Aviso>
        )}
      </div>

      <Secao
        titulo="Cadastro"
        acoes={
          <>
            <Botao variante="secundario" pequeno onClick={() => setFichaAberta(true)}>
              Mandar ficha
            </Botao>
            {!editando && (
              <Botao variante="secundario" pequeno onClick={() => setEditando(true)}>
                Editar
              </Botao>
            )}
          </>
        }
      >
        {editando ? (
          <EdicaoCadastro
            id={id}
            ficha={ficha}
            inicio={{ ...formularioDe(paciente), ...rascunho?.campos }}
            textos={rascunho?.textos}
            convenios={listaDeConvenios}
            salvou={salvou}
            recarregar={recarregar}
            aoFechar={fecharEdicao}
          />
        ) : (
          <dl className="grid gap-2">
            {linhasDoCadastro(paciente).map(([rotulo, valor]) => (
              <Linha key={rotulo} rotulo={rotulo}>
                {valor}
              </Linha>
            ))}
          </dl>
        )}
      </Secao>

      <Secao
        titulo="Atendimento por profissional"
        acoes={
          livres.length > 0 && (
            <Botao variante="secundario" pequeno onClick={() => setAdicionarAberto(true)}>
              Adicionar profissional
            </Botao>
          )
        }
      >
        {vinculos.length === 0 ? (
          <p className="text-sm text-tinta-500">Ainda não está ligado a nenhum profissional.</p>
        ) : (
          <div className="grid gap-3">
            {vinculos.map((v) => (
              <CartaoAtendimento key={v.id} paciente={id} vinculo={v} aoSalvar={(termos) => termosSalvos(v.profissional_id, termos)} />
            ))}
          </div>
        )}
      </Secao>

      <Secao titulo="Consultas">
        {consultas.length === 0 ? (
          <p className="text-sm text-tinta-500">Nenhuma consulta ainda.</p>
        ) : (
          <Tabela cabecalho={['Quando', 'Profissional', 'Tipo', 'Situação']}>
            {consultas.map((c) => (
              <tr key={c.id}>
                <td className="px-3 py-2">{dataHoraLonga(c.inicio)}</td>
                <td className="px-3 py-2">{c.profissional}</td>
                <td className="px-3 py-2">{rotulosModalidade[c.modalidade] ?? c.modalidade}</td>
                <td className="px-3 py-2">
                  <Etiqueta cor={coresStatusConsulta[c.status]}>{rotulosStatusConsulta[c.status] ?? c.status}</Etiqueta>
                </td>
              </tr>
            ))}
          </Tabela>
        )}
      </Secao>

      <DialogoLinkPaciente
        aberto={fichaAberta}
        aoFechar={() => {
          setFichaAberta(false)
          void recarregar()
        }}
        titulo={`Ficha de cadastro de ${paciente.nome}`}
        caminho={rota`/pacientes/${id}/link-ficha`}
        explicacao={EXPLICACAO_FICHA}
      />
      <DialogoAdicionarProfissional
        aberto={adicionarAberto}
        aoFechar={() => setAdicionarAberto(false)}
        paciente={id}
        profissionais={livres.map((p) => ({ valor: p.id, texto: p.nome_exibicao }))}
        aoSalvar={() => void recarregar()}
      />
      <DialogoListaEspera aberto={esperaAberta} aoFechar={() => setEsperaAberta(false)} paciente={id} vinculos={vinculos} />
    </div>
  )
}
