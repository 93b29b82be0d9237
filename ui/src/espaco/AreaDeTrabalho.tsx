// The workspace: the patient list with the search on the left, the tab area on the right. It owns
// the list, the unfolded folders' documents, the search, every action on patients and documents
// that starts from the list, the dialogs, and the context through which the pages inside the tabs
// open items and report changes.
import type { DockviewApi } from 'dockview'
import { Suspense, lazy, useCallback, useEffect, useMemo, useRef, useState } from 'react'
import { AcoesDoCofre, type AcoesDoCofreValor, type ItemDoCofre, type OpcoesDeAbertura } from '../comum/acoes'
import { lerNomeDocumento, nomeSemSufixo } from '../comum/nomes'
import { segurarAteAbrir } from '../comum/paginaPresa'
import { encerrarCongelamento } from '../documento/congelar'
import { descarregar } from '../documento/descarregar'
import { liberarImagens } from '../documento/imagens'
import { comandos, textoDoErro } from '../ponte'
import type { PacienteCofre } from '../tipos'
import { abrirItemNaArea, abrirPacienteNaArea, idDaPaginaDoPaciente } from './abrir'
import { DocumentoSalvo } from './documentoSalvo'
import { usarBuscaDeDocumentos } from './busca'
import DialogoConfirmacao, { type Confirmacao } from './DialogoConfirmacao'
import DialogoEscolherPaciente from './DialogoEscolherPaciente'
import DialogoNovoDocumento from './DialogoNovoDocumento'
import ListaPacientes from './ListaPacientes'
import type { DocumentoCriado, EntradaDocumento, Modelo } from './tipos'
import { pastaDoCaminho, ultimoSegmento } from './titulos'

// The tab area (dockview, and through it the editor) loads after the patient list is on screen.
const AreaDeAbas = lazy(() => import('./AreaDeAbas'))

interface Props {
  conectado: boolean
  setErro: (texto?: string) => void
}

export interface Renomeando {
  caminho: string
  titulo: string
}

const esperar = (ms: number) => new Promise((r) => setTimeout(r, ms))

export default function AreaDeTrabalho({ conectado, setErro }: Props) {
  const [pastas, setPastas] = useState<PacienteCofre[]>([])
  const [busca, setBusca] = useState('')
  const [inativosAbertos, setInativosAbertos] = useState(false)
  const [abertas, setAbertas] = useState<Set<string>>(() => new Set())
  const [docs, setDocs] = useState<Record<string, EntradaDocumento[]>>({})
  const [listaVisivel, setListaVisivel] = useState(true)
  const [abaAtiva, setAbaAtiva] = useState<string>()
  const [pastaNovoDoc, setPastaNovoDoc] = useState<string>()
  const [novoPaciente, setNovoPaciente] = useState(false)
  const [paraLigar, setParaLigar] = useState<PacienteCofre>()
  const [renomeando, setRenomeando] = useState<Renomeando>()
  const [confirmacao, setConfirmacao] = useState<Confirmacao>()
  const [versao, setVersao] = useState(0)
  const guardaDoRenome = useRef<string>(undefined)
  const [api, setApi] = useState<DockviewApi>()
  // The tab area loads after the list is on screen: a patient or a document opened from the list
  // before then opens once the area is ready, not never.
  const [areaPronta] = useState(() => {
    let resolve = (_pronta: DockviewApi) => {}
    const promise = new Promise<DockviewApi>((r) => (resolve = r))
    return { promise, resolve }
  })
  const prepararArea = useCallback(
    (pronta: DockviewApi) => {
      setApi(pronta)
      areaPronta.resolve(pronta)
    },
    [areaPronta],
  )
  const pastasAtuais = useRef(pastas)
  pastasAtuais.current = pastas

  // The holds of the openings under way (`segurarAteAbrir`), each also let go with the workspace:
  // one whose answer or tab area never comes (the vault locked meanwhile) must not hold the next
  // workspace's editors.
  const aberturas = useRef(new Set<() => void>())
  useEffect(() => {
    const emCurso = aberturas.current
    return () => {
      for (const soltar of emCurso) soltar()
      emCurso.clear()
    }
  }, [])
  const segurarEnquantoAbre = useCallback(() => {
    const soltarAPagina = segurarAteAbrir()
    const soltar = () => {
      aberturas.current.delete(soltar)
      soltarAPagina()
    }
    aberturas.current.add(soltar)
    return soltar
  }, [])

  const achados = usarBuscaDeDocumentos(busca, versao, setErro)

  // Reads the patient list; a failure is thrown to the caller.
  const lerPacientes = useCallback(async () => {
    const lista = (await comandos.pacientesCofre()) as PacienteCofre[]
    setPastas(lista)
    pastasAtuais.current = lista
    return lista
  }, [])
  const lerDocumentos = useCallback(async (pasta: string) => {
    const lista = (await comandos.documentos(pasta)) as EntradaDocumento[]
    setDocs((atuais) => ({ ...atuais, [pasta]: lista }))
  }, [])
  const avisarFalha = useCallback((falha: unknown) => setErro(textoDoErro(falha)), [setErro])
  const carregarDocumentos = useCallback(
    (pasta: string) => lerDocumentos(pasta).catch(avisarFalha),
    [lerDocumentos, avisarFalha],
  )

  useEffect(() => {
    lerPacientes().catch(avisarFalha)
  }, [lerPacientes, avisarFalha])

  // The workspace goes when the vault locks or its password changes: the images it read go with it.
  useEffect(() => liberarImagens, [])
  // Its editors, frozen while the vault folder was switched, go with it; the next one's are free.
  useEffect(() => encerrarCongelamento, [])

  const mudou = useCallback(
    async (pasta?: string) => {
      await lerPacientes().catch(avisarFalha)
      if (pasta) await carregarDocumentos(pasta)
      setVersao((v) => v + 1)
    },
    [lerPacientes, carregarDocumentos, avisarFalha],
  )

  const abrirItem = useCallback(
    async (pasta: string, item: ItemDoCofre, opcoes?: OpcoesDeAbertura) =>
      abrirItemNaArea(api ?? (await areaPronta.promise), () => pastasAtuais.current, pasta, item, opcoes),
    [api, areaPronta],
  )
  const abrirPaciente = useCallback(
    (p: PacienteCofre) => {
      if (api) abrirPacienteNaArea(api, p)
      else void areaPronta.promise.then((pronta) => abrirPacienteNaArea(pronta, p))
    },
    [api, areaPronta],
  )

  // Closes a document's tab after its editor has saved what it still holds, so that no closing
  // save reaches the core after the document was deleted, renamed or moved. Answers whether a
  // tab was open.
  const fecharAbaDoDocumento = useCallback(
    async (caminho: string) => {
      if (!api?.getPanel(caminho)) return false
      await descarregar(caminho)
      api.getPanel(caminho)?.api.close()
      return true
    },
    [api],
  )

  const desdobrar = useCallback(
    (pasta: string) => {
      setAbertas((atuais) => new Set(atuais).add(pasta))
      void carregarDocumentos(pasta)
    },
    [carregarDocumentos],
  )
  const alternarPasta = (pasta: string) => {
    if (abertas.has(pasta)) {
      setAbertas((atuais) => {
        const novas = new Set(atuais)
        novas.delete(pasta)
        return novas
      })
    } else desdobrar(pasta)
  }

  // C. Close or reactivate a patient.
  const alternarAtivo = useCallback(
    (p: PacienteCofre) => {
      const encerrar = !p.encerrado
      setConfirmacao({
        titulo: encerrar ? 'Inativar paciente?' : 'Reativar paciente?',
        texto: encerrar
          ? 'O paciente vai para a seção Inativos, no fim da lista, com o nome em cinza. Nada é apagado: os documentos continuam guardados (no mínimo 5 anos) e dá para reativar quando quiser.'
          : 'O paciente volta para a lista principal.',
        botao: encerrar ? 'Inativar' : 'Reativar',
        leve: true,
        acao: async () => {
          const idPagina = idDaPaginaDoPaciente(p.caminho)
          const paginaAberta = !!api?.getPanel(idPagina)
          for (const painel of [...(api?.panels ?? [])]) {
            if (painel.id.startsWith(p.caminho + '/')) await fecharAbaDoDocumento(painel.id)
          }
          api?.getPanel(idPagina)?.api.close()
          const novo = (await comandos.encerrarPaciente(p.caminho, encerrar)) as string
          const lista = await lerPacientes()
          setVersao((v) => v + 1)
          const novoPaciente = lista.find((c) => c.caminho === novo)
          if (paginaAberta && novoPaciente) abrirPacienteNaArea(api, novoPaciente)
          if (abertas.has(p.caminho)) {
            setAbertas((atuais) => {
              const novas = new Set(atuais)
              novas.delete(p.caminho)
              return novas.add(novo)
            })
            await lerDocumentos(novo)
          }
        },
      })
    },
    [api, abertas, fecharAbaDoDocumento, lerPacientes, lerDocumentos],
  )

  const acoes: AcoesDoCofreValor = useMemo(
    () => ({
      conectado,
      pastas,
      versao,
      abrirItem,
      novoDocumento: setPastaNovoDoc,
      mudou,
      alternarAtivo,
      ligar: setParaLigar,
      setErro,
    }),
    [conectado, pastas, versao, abrirItem, mudou, alternarAtivo, setErro],
  )

  // A. New patient. The page stays held from the choice until the patient's page is in front
  // (or the creation failed), so that nothing typed meanwhile lands in the document it covers.
  const criarPaciente = async (nome: string, id: string | null) => {
    const soltar = segurarEnquantoAbre()
    try {
      let caminho: string
      try {
        caminho = (await comandos.criarPaciente(nome, id)) as string
      } catch (falha) {
        avisarFalha(falha)
        return
      }
      setNovoPaciente(false)
      const lista = await lerPacientes()
      setAbertas((atuais) => new Set(atuais).add(caminho))
      await lerDocumentos(caminho)
      const criado = lista.find((p) => p.caminho === caminho)
      if (criado) abrirPacienteNaArea(api ?? (await areaPronta.promise), criado)
    } catch (falha) {
      avisarFalha(falha)
    } finally {
      soltar()
    }
  }

  // B. Link a folder, or unlink it.
  const ligarPasta = async (pasta: string, id: string | null) => {
    try {
      await comandos.ligarPaciente(pasta, id)
    } catch (falha) {
      avisarFalha(falha)
      if (id !== null) return
    }
    setParaLigar(undefined)
    await mudou()
  }

  // D. New document, blank or from a template. As for a new patient, the page stays held from the
  // choice until the new document's text is shown, with the caret where the user writes next, or
  // the creation failed.
  const criarDocumento = async (pasta: string, modelo: Modelo | null) => {
    const soltar = segurarEnquantoAbre()
    setPastaNovoDoc(undefined)
    let entregue = false // the hold goes with the opening, which ends it
    try {
      let criado: DocumentoCriado
      if (modelo) criado = (await comandos.novoDeModelo(pasta, modelo.id)) as DocumentoCriado
      else criado = { caminho: (await comandos.novoDocumento(pasta, 'Anotações')) as string, aviso: null }
      await mudou(pasta)
      setAbertas((atuais) => new Set(atuais).add(pasta))
      entregue = true
      await abrirItem(
        pasta,
        { caminho: criado.caminho, nome: ultimoSegmento(criado.caminho), tipo: 'md' },
        { aviso: criado.aviso ?? undefined, escrever: true, aoAbrir: soltar },
      )
    } catch (falha) {
      avisarFalha(falha)
    } finally {
      if (!entregue) soltar()
    }
  }
  // A template to write in: a new one, a copy of the maker's, or one of the user's own.
  const editarModelo = (caminho: string) => {
    const soltar = segurarEnquantoAbre()
    setPastaNovoDoc(undefined)
    void abrirItem('', { caminho, nome: ultimoSegmento(caminho), tipo: 'md' }, { escrever: true, aoAbrir: soltar })
  }

  // E. Rename a document.
  const confirmarRenomear = async (doc: EntradaDocumento, texto: string) => {
    setRenomeando(undefined)
    if (guardaDoRenome.current === doc.caminho) return
    guardaDoRenome.current = doc.caminho
    setTimeout(() => {
      if (guardaDoRenome.current === doc.caminho) guardaDoRenome.current = undefined
    }, 1500)
    if (!texto.trim() || texto.trim() === lerNomeDocumento(doc.nome).titulo) return
    const pasta = pastaDoCaminho(doc.caminho)
    try {
      const tinhaAba = await fecharAbaDoDocumento(doc.caminho)
      if (tinhaAba) await esperar(400)
      const novo = (await comandos.renomearDocumento(doc.caminho, texto)) as string
      await mudou(pasta)
      if (tinhaAba) await abrirItem(pasta, { caminho: novo, nome: ultimoSegmento(novo), tipo: doc.tipo })
    } catch (falha) {
      avisarFalha(falha)
    }
  }

  // F. Delete a document.
  const apagarDocumento = (doc: EntradaDocumento) => {
    const pasta = pastaDoCaminho(doc.caminho)
    setConfirmacao({
      titulo: 'Apagar documento?',
      texto: `"${lerNomeDocumento(doc.nome).titulo}" vai para a Lixeira do computador, junto com as versões anteriores. Dá para recuperar de lá enquanto a Lixeira não for esvaziada.`,
      botao: 'Apagar',
      acao: async () => {
        await fecharAbaDoDocumento(doc.caminho)
        await comandos.apagarDocumento(doc.caminho)
        await mudou(pasta)
      },
    })
  }

  // G. Delete an empty patient folder.
  const apagarPasta = (p: PacienteCofre) => {
    setConfirmacao({
      titulo: 'Apagar pasta?',
      texto: `A pasta de "${nomeSemSufixo(p.nome)}" está vazia e vai para a Lixeira do computador. O cadastro no painel não muda.`,
      botao: 'Apagar pasta',
      acao: async () => {
        api?.getPanel(idDaPaginaDoPaciente(p.caminho))?.api.close()
        await comandos.apagarPasta(p.caminho)
        setAbertas((atuais) => {
          const novas = new Set(atuais)
          novas.delete(p.caminho)
          return novas
        })
        await mudou()
      },
    })
  }

  const documentoSalvo = useCallback((caminho: string) => void carregarDocumentos(pastaDoCaminho(caminho)), [carregarDocumentos])

  const idsLigados = (exceto?: string) =>
    new Set(pastas.filter((p) => p.paciente_id !== null && p.caminho !== exceto).map((p) => p.paciente_id as string))

  return (
    <AcoesDoCofre.Provider value={acoes}>
      <DocumentoSalvo.Provider value={documentoSalvo}>
        <div className="flex h-full">
          {listaVisivel ? (
            <ListaPacientes
              pastas={pastas}
              busca={busca}
              setBusca={setBusca}
              achados={achados}
              abertas={abertas}
              docs={docs}
              abaAtiva={abaAtiva}
              inativosAbertos={inativosAbertos}
              alternarInativos={() => setInativosAbertos((a) => !a)}
              esconder={() => setListaVisivel(false)}
              novoPaciente={() => setNovoPaciente(true)}
              alternarPasta={alternarPasta}
              abrirPagina={(p) => {
                abrirPaciente(p)
                if (!abertas.has(p.caminho)) desdobrar(p.caminho)
              }}
              novoDocumento={setPastaNovoDoc}
              apagarPasta={apagarPasta}
              abrirItem={abrirItem}
              renomeando={renomeando}
              setRenomeando={setRenomeando}
              confirmarRenomear={confirmarRenomear}
              apagarDocumento={apagarDocumento}
            />
          ) : (
            <div className="flex w-8 shrink-0 justify-center border-r border-tinta-200 bg-white pt-2">
              <button
                type="button"
                className="btn btn-fantasma h-8 px-2"
                title="Mostrar a lista de pacientes"
                onClick={() => setListaVisivel(true)}
              >
                »
              </button>
            </div>
          )}
          <Suspense fallback={<div className="h-full min-w-0 flex-1" />}>
            <AreaDeAbas aoPronto={prepararArea} aoMudarAtiva={setAbaAtiva} />
          </Suspense>
        </div>
        {pastaNovoDoc !== undefined && (
          <DialogoNovoDocumento
            fechar={() => setPastaNovoDoc(undefined)}
            escolher={(modelo) => void criarDocumento(pastaNovoDoc, modelo)}
            editar={editarModelo}
            setErro={setErro}
          />
        )}
        {novoPaciente && (
          <DialogoEscolherPaciente
            titulo="Novo paciente no cofre"
            conectado={conectado}
            jaNoCofre={idsLigados()}
            fechar={() => setNovoPaciente(false)}
            escolher={criarPaciente}
            semPainel
          />
        )}
        {paraLigar && (
          <DialogoEscolherPaciente
            titulo={`Ligar "${nomeSemSufixo(paraLigar.nome)}" a um paciente do painel`}
            conectado={conectado}
            jaNoCofre={idsLigados(paraLigar.caminho)}
            fechar={() => setParaLigar(undefined)}
            escolher={(_nome, id) => ligarPasta(paraLigar.caminho, id)}
            buscaInicial={nomeSemSufixo(paraLigar.nome)}
            desligar={paraLigar.paciente_id !== null ? () => ligarPasta(paraLigar.caminho, null) : undefined}
          />
        )}
        {confirmacao && (
          <DialogoConfirmacao {...confirmacao} fechar={() => setConfirmacao(undefined)} setErro={setErro} />
        )}
      </DocumentoSalvo.Provider>
    </AcoesDoCofre.Provider>
  )
}
