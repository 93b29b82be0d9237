import { useEffect, useRef, useState } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso, formatarDinheiro } from '../kit'
import { carregarBiblioteca, type Coluna, type ElementoPlanilha, type Jspreadsheet, type OpcoesFolha, type OpcoesPlanilha, type Planilha } from './biblioteca'
import { mostrarCalendarioInteiro } from './calendario'
import {
  COL_ID,
  COL_VALOR,
  COLUNAS_COM_REGRA,
  COLUNAS_DO_SERVIDOR,
  envioDaMudanca,
  linhaParaCelulas,
  motivoBloqueio,
  podeMudar,
  textosPagamento,
  totaisDasLinhas,
  valorDoEditor,
  type ValorCelula,
} from './planilha'
import './planilha.css'
import { contagem } from './textos'
import type { LinhaAtendimento } from './tipos'

const DICIONARIO: Record<string, string> = {
  'No records found': 'Nenhum atendimento',
  'Showing page {0} of {1} entries': 'Página {0} de {1}',
  Show: 'Mostrar',
  'Show ': 'Mostrar ',
  entries: 'linhas',
  Search: 'Buscar',
  Copy: 'Copiar',
  Paste: 'Colar',
  'Order ascending': 'Ordenar do menor para o maior',
  'Order descending': 'Ordenar do maior para o menor',
  'No cells selected': 'Nenhuma célula selecionada',
}

const NO_MENU = ['Copiar', 'Ordenar do menor para o maior', 'Ordenar do maior para o menor']

// The library titles its copy entry "Copiar..." (it appends the dots to the translated text): the
// entry is found and shown without them.
function menuDeContexto(itens: ({ title?: string } | null)[]) {
  return itens.flatMap((item) => {
    const titulo = (item?.title ?? '').replace(/\.\.\.$/, '')
    return item && NO_MENU.includes(titulo) ? [{ ...item, title: titulo }] : []
  })
}

const DINHEIRO = { type: 'numeric', mask: 'R$ #.##0,00', decimal: ',', align: 'right' } as const

function colunas(nomes: boolean, multi: boolean) {
  return [
    { title: 'id', type: 'hidden', readOnly: true },
    { title: 'Data', type: 'text', width: 64, align: 'left', readOnly: true },
    { title: 'Hora', type: 'text', width: 56, align: 'left', readOnly: true },
    { title: 'Profissional', type: multi ? 'text' : 'hidden', width: 140, align: 'left', readOnly: true },
    { title: 'Paciente', type: 'text', width: nomes ? 180 : 90, align: 'left', readOnly: true },
    { title: 'Convênio', type: 'text', width: 120, align: 'left', readOnly: true },
    { title: 'Atendimento', type: 'dropdown', source: ['realizado', 'falta'], width: 110, align: 'left' },
    // The cell's editor takes the text as typed (the mask, while typing, would read "12.5" as 125):
    // the change is read from that text, as every amount field reads it.
    { title: 'Valor', ...DINHEIRO, width: 100, disabledMaskOnEdition: true },
    { title: 'Pagamento', type: 'dropdown', source: Object.values(textosPagamento), width: 120, align: 'left' },
    { title: 'Pago em', type: 'calendar', options: { format: 'DD/MM/YYYY', onopen: mostrarCalendarioInteiro }, width: 110, align: 'left' },
    { title: 'Parte da clínica', ...DINHEIRO, width: 120, readOnly: true },
    { title: 'Parte do profissional', ...DINHEIRO, width: 140, readOnly: true },
  ] as Coluna[]
}

interface Mudanca {
  id: string
  coluna: number
  novo: unknown
}

interface RespostaLinha {
  linhas?: LinhaAtendimento[]
  aviso?: string
}

export interface PropsPlanilha {
  linhas: LinhaAtendimento[]
  nomes: boolean
  multi: boolean
  aoSalvar: () => void
}

// One month's attendances as a spreadsheet whose accepted edits are saved at once, one after the
// other in the order made. The grid is built once per mount: the props' later lines are not taken
// over, since every saved change already brings the server's lines into the cache.
export function PlanilhaFinanceiro({ linhas, nomes, multi, aoSalvar }: PropsPlanilha) {
  const caixa = useRef<HTMLDivElement>(null)
  const aoSalvarAtual = useRef(aoSalvar)
  aoSalvarAtual.current = aoSalvar
  // The grid's own refusal of a change; the platform's refusal of a save is the save's error. One
  // shows at a time: an answered save clears the grid's message, a refusal the save's.
  const [erro, setErro] = useState<string>()
  const [aviso, setAviso] = useState<string>()
  const [totais, setTotais] = useState(() => totaisDasLinhas(linhas))
  // One change saved. The month reloads inside the save, so a save answered after the grid went
  // away (another tab, month or view) still reloads what the screen shows; the grid itself, gone,
  // hears nothing.
  const salvar = usarAcao(async (id: string, envio: { campo: string; valor: string | number }) => {
    const resposta = await chamarApi<RespostaLinha>(`/financeiro/linhas/${encodeURIComponent(id)}`, { metodo: 'POST', corpo: envio })
    aoSalvarAtual.current()
    return resposta
  })
  const mostrado = erro ?? salvar.erro

  useEffect(() => {
    const cache = new Map(linhas.map((l) => [l.consulta_id, l]))
    const fila: Mudanca[] = []
    let rodando = false
    // Set while the component writes cells itself, so its own writes are neither checked nor saved.
    let interno = false
    let ativo = true
    let biblioteca: Jspreadsheet | undefined
    let planilha: Planilha | undefined
    const elemento = caixa.current
    // Stable for the life of the component.
    const { executar, limparErro } = salvar
    const recusar = (mensagem: string) => {
      limparErro()
      setErro(mensagem)
    }

    const linhaDaFila = (p: Planilha, y: number) => cache.get(String(p.getValueFromCoords(COL_ID, y)))

    const aplicarRegra = (p: Planilha, y: number) => {
      const linha = linhaDaFila(p, y)
      if (!linha || !biblioteca) return
      for (const x of COLUNAS_COM_REGRA) {
        const pode = podeMudar(linha, x)
        p.setReadOnly(biblioteca.helpers.getCellNameFromCoords(x, y), !pode)
        const celula = p.getCell(x, y)
        if (pode) celula.removeAttribute('title')
        else celula.title = motivoBloqueio(linha, x)
      }
    }

    const aplicarEmTodas = (p: Planilha) => {
      const total = p.getData().length
      for (let y = 0; y < total; y++) aplicarRegra(p, y)
    }

    const atualizarLinha = (linha: LinhaAtendimento) => {
      const p = planilha
      if (!p) return
      const y = p.getData().findIndex((celulas) => String(celulas[COL_ID]) === linha.consulta_id)
      if (y < 0) return
      const novas = linhaParaCelulas(linha, nomes)
      interno = true
      try {
        for (const x of COLUNAS_DO_SERVIDOR) {
          if (String(p.getValueFromCoords(x, y) ?? '') !== String(novas[x])) p.setValueFromCoords(x, y, novas[x], true)
        }
      } finally {
        interno = false
      }
      aplicarRegra(p, y)
    }

    const rodar = async () => {
      if (rodando) return
      rodando = true
      try {
        while (fila.length > 0) {
          const mudanca = fila.shift()!
          const linha = cache.get(mudanca.id)
          if (!linha) continue
          const envio = envioDaMudanca(mudanca.coluna, mudanca.novo)
          if (!envio) continue
          if ('mensagem' in envio) {
            recusar(envio.mensagem)
            atualizarLinha(linha)
            continue
          }
          const resposta = await executar(mudanca.id, envio)
          setErro(undefined)
          if (resposta) {
            for (const nova of resposta.linhas ?? []) {
              cache.set(nova.consulta_id, nova)
              atualizarLinha(nova)
            }
            setAviso(resposta.aviso || undefined)
            setTotais(totaisDasLinhas(cache.values()))
          } else {
            // Refused (the save's error says why), or the grid is gone: the cell shows again the
            // last value the platform confirmed.
            atualizarLinha(cache.get(mudanca.id) ?? linha)
          }
        }
      } finally {
        rodando = false
      }
    }

    void carregarBiblioteca().then(
      (js) => {
        if (!ativo || !elemento) return
        biblioteca = js
        js.setDictionary(DICIONARIO)
        elemento.innerHTML = ''
        const opcoes: OpcoesPlanilha = {
          worksheets: [
            {
              worksheetName: 'Atendimentos',
              data: linhas.map((l) => linhaParaCelulas(l, nomes)),
              columns: colunas(nomes, multi),
              columnSorting: true,
              filters: true,
              search: true,
              tableOverflow: true,
              tableHeight: '65vh',
              tableWidth: '100%',
              allowInsertRow: false,
              allowManualInsertRow: false,
              allowInsertColumn: false,
              allowManualInsertColumn: false,
              allowDeleteRow: false,
              allowDeleteColumn: false,
              allowRenameColumn: false,
              allowComments: false,
              rowDrag: false,
              columnDrag: false,
            } as OpcoesFolha,
          ],
          about: false,
          allowExport: false,
          // A text beginning with "=" stays text: no patient name or typed value runs as a formula
          // (and the page's policy forbids the evaluation formulas need).
          parseFormulas: false,
          contextMenu: (_p, _x, _y, _e, itens) => menuDeContexto(itens),
          onbeforechange: (p, celula, x, y, valor) => {
            if (interno) return undefined
            const linha = linhaDaFila(p, Number(y))
            if (!linha || podeMudar(linha, Number(x))) return Number(x) === COL_VALOR ? (valorDoEditor(celula) ?? valor) : valor
            recusar(motivoBloqueio(linha, Number(x)))
            return (p.getValueFromCoords(Number(x), Number(y)) ?? '') as ValorCelula
          },
          onchange: (p, _celula, x, y, novo, antigo) => {
            if (interno || String(novo) === String(antigo)) return
            fila.push({ id: String(p.getValueFromCoords(COL_ID, Number(y))), coluna: Number(x), novo })
            void rodar()
          },
          onsort: (p) => aplicarEmTodas(p),
          onload: (s) => {
            if (!ativo) return
            planilha = s.worksheets[0]
            aplicarEmTodas(planilha)
          },
        }
        js(elemento, opcoes)
      },
      // The library's own text names a file of the bundle; the list shows the same month.
      () => ativo && recusar('Não foi possível abrir a planilha. Veja os atendimentos na Lista.'),
    )

    return () => {
      ativo = false
      planilha = undefined
      if (!biblioteca || !elemento) return
      try {
        biblioteca.destroy(elemento as ElementoPlanilha, true)
      } catch {
        // The grid may be half built; nothing of it is kept.
      }
    }
    // Built once per mount on purpose: the screen mounts a new grid for another month, names choice
    // or number of lines.
  }, []) // eslint-disable-line react-hooks/exhaustive-deps

  return (
    <div>
      <div className="mb-2 flex flex-wrap items-center gap-x-4 gap-y-1 text-sm text-tinta-700">
        <span>{contagem(totais.quantidade, 'atendimento', 'atendimentos')}</span>
        <span>
          Valor <strong>{formatarDinheiro(totais.valor)}</strong>
        </span>
        <span>
          Pago <strong>{formatarDinheiro(totais.pago)}</strong>
        </span>
        <span>
          Clínica <strong>{formatarDinheiro(totais.clinica)}</strong>
        </span>
        <span>
          Profissional <strong>{formatarDinheiro(totais.profissional)}</strong>
        </span>
        <span aria-live="polite" className="ml-auto text-tinta-500">
          {salvar.ocupado ? 'Salvando…' : 'Tudo salvo'}
        </span>
      </div>
      {mostrado && (
        <Aviso tipo="erro" className="mb-2">
          {mostrado}{' '}
          <button
            type="button"
            className="underline"
            onClick={() => {
              setErro(undefined)
              salvar.limparErro()
            }}
          >
            fechar
          </button>
        </Aviso>
      )}
      {aviso && <Aviso className="mb-2">{aviso}</Aviso>}
      <div ref={caixa} className="planilha-financeiro" />
    </div>
  )
}
