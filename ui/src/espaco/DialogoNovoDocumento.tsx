// "Novo documento": the maker's templates, the user's own, a blank document, and the making of
// templates. The choice goes back to the workspace, which creates the document.
import { useEffect, useRef, useState } from 'react'
import { usarFocoPreso } from '../comum/focoPreso'
import { comandos, textoDoErro } from '../ponte'
import type { Modelo } from './tipos'

interface Props {
  fechar: () => void
  escolher: (modelo: Modelo | null) => void
  editar: (caminho: string) => void
  setErro: (texto?: string) => void
}

export const PREFIXO_MEU = 'meu:'
// The core names a user's template "meu:" and its file name less ".md".
export const caminhoDoMeuModelo = (id: string) => 'Modelos/Meus modelos/' + id.slice(PREFIXO_MEU.length) + '.md'

export default function DialogoNovoDocumento({ fechar, escolher, editar, setErro }: Props) {
  const [modelos, setModelos] = useState<Modelo[]>()
  const [nomeNovo, setNomeNovo] = useState<string>()
  const aberto = useRef(true)
  const caixa = useRef<HTMLDivElement>(null)
  usarFocoPreso(caixa)
  useEffect(() => {
    aberto.current = true
    comandos.modelos().then(
      (r) => aberto.current && setModelos(r as Modelo[]),
      (falha) => {
        if (!aberto.current) return
        setErro(textoDoErro(falha))
        setModelos([])
      },
    )
    return () => {
      aberto.current = false
    }
  }, [setErro])

  const daQuintara = modelos?.filter((m) => !m.id.startsWith(PREFIXO_MEU)) ?? []
  const meus = modelos?.filter((m) => m.id.startsWith(PREFIXO_MEU)) ?? []

  const criarModelo = () => {
    const titulo = (nomeNovo ?? '').trim()
    if (!titulo) return
    comandos.novoModelo(titulo, null).then(
      (caminho) => editar(caminho as string),
      (falha) => setErro(textoDoErro(falha)),
    )
  }
  const copiar = (id: string) =>
    comandos.copiarModelo(id).then(
      (caminho) => editar(caminho as string),
      (falha) => setErro(textoDoErro(falha)),
    )

  const linha = (m: Modelo) => {
    const meu = m.id.startsWith(PREFIXO_MEU)
    return (
      <div key={m.id} className="group flex items-start gap-2 rounded-lg hover:bg-tinta-50">
        <button type="button" className="min-w-0 flex-1 px-3 py-2 text-left" onClick={() => escolher(m)}>
          <div className="font-medium">{m.titulo}</div>
          {m.nota && <div className="text-xs text-tinta-600">{m.nota}</div>}
          {m.base && <div className="text-[11px] text-tinta-400">{m.base}</div>}
        </button>
        {meu ? (
          <button
            type="button"
            className="btn btn-fantasma invisible mt-1 h-7 shrink-0 text-xs group-hover:visible"
            title="Abrir este modelo para editar"
            onClick={() => editar(caminhoDoMeuModelo(m.id))}
          >
            Editar modelo
          </button>
        ) : (
          <button
            type="button"
            className="btn btn-fantasma invisible mt-1 h-7 shrink-0 text-xs group-hover:visible"
            title="Fazer uma cópia sua e abrir para editar"
            onClick={() => void copiar(m.id)}
          >
            Copiar e editar
          </button>
        )}
      </div>
    )
  }

  return (
    <div className="fixed inset-0 z-40 bg-tinta-900/30" onClick={fechar}>
      <div
        ref={caixa}
        role="dialog"
        aria-modal="true"
        tabIndex={-1}
        aria-label="Novo documento"
        className="mx-auto mt-16 flex max-h-[80%] w-[36rem] max-w-[calc(100%-2rem)] flex-col rounded-2xl bg-white p-5 text-sm shadow-xl outline-none"
        onClick={(e) => e.stopPropagation()}
      >
        <h2 className="text-base font-semibold">Novo documento</h2>
        <p className="mt-1 text-xs text-tinta-600">
          O app pede ao painel só o cabeçalho administrativo deste paciente e preenche o modelo aqui no computador. O
          painel não fica sabendo qual documento você fez.
        </p>
        {nomeNovo !== undefined && (
          <form
            className="mt-3 rounded-lg bg-marca-50 p-3"
            onSubmit={(e) => {
              e.preventDefault()
              criarModelo()
            }}
          >
            <p className="text-xs text-marca-900">
              Novo modelo seu, do zero. Ele abre para você escrever; depois aparece em "Meus modelos".
            </p>
            <div className="mt-2 flex gap-2">
              <input
                className="campo"
                autoFocus
                placeholder="Nome do modelo (ex.: Declaração escolar)"
                value={nomeNovo}
                onChange={(e) => setNomeNovo(e.target.value)}
              />
              <button type="submit" className="btn btn-primario" disabled={nomeNovo.trim() === ''}>
                Criar e editar
              </button>
              <button type="button" className="btn btn-fantasma" onClick={() => setNomeNovo(undefined)}>
                Cancelar
              </button>
            </div>
          </form>
        )}
        <div className="mt-3 min-h-0 flex-1 overflow-y-auto">
          {modelos === undefined && <p className="px-3 py-2 text-tinta-500">Carregando modelos…</p>}
          {daQuintara.map(linha)}
          {modelos !== undefined && daQuintara.length === 0 && (
            <p className="px-3 py-2 text-xs text-tinta-600">
              Os modelos da Quintara chegam quando você entra com a conta do painel.
            </p>
          )}
          <h3 className="mt-3 px-3 text-[11px] font-medium tracking-wide text-tinta-500 uppercase">Meus modelos</h3>
          {meus.length === 0 && (
            <p className="px-3 py-2 text-xs text-tinta-600">
              Crie um modelo do zero, copie um dos modelos acima ou use "Salvar como modelo" num documento aberto.
            </p>
          )}
          {meus.map(linha)}
        </div>
        <div className="mt-4 flex items-center gap-2">
          <button type="button" className="btn btn-secundario" onClick={() => escolher(null)}>
            Documento em branco
          </button>
          <button type="button" className="btn btn-secundario" onClick={() => setNomeNovo('')}>
            + Novo modelo
          </button>
          <button type="button" className="btn btn-fantasma ml-auto" onClick={fechar}>
            Cancelar
          </button>
        </div>
      </div>
    </div>
  )
}
