import { useState } from 'react'
import { chamarApi } from '../api/api'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, Carregando, formatarData, formatarDinheiro } from '../kit'
import { textoGuardados, textoGuardar, textoLidas } from './textos'

interface Resultado {
  lidas: number
  casadas: { cobranca_id: string; paciente: string; data: string; valor: number; numero: string | null; ja_tinha: boolean }[]
  sem_par: { data: string; valor: number }[]
  aplicado: boolean
}

const MOSTRADAS = 20
const SEM_PAR_MOSTRADOS = 10

// Reads the tax service's list of issued receipts and, on request, stores their numbers.
export function ImportarRecibos({ profissional, aoGuardar }: { profissional: string; aoGuardar: () => void }) {
  const [conteudo, setConteudo] = useState<string | null>(null)
  const [resultado, setResultado] = useState<Resultado | null>(null)
  // Stored numbers change what the screen shows: the callback runs inside the action, so it runs
  // even when this section is gone before the answer.
  const importar = usarAcao(async (texto: string, aplicar: boolean) => {
    const resposta = await chamarApi<Resultado>('/cobrancas/recibos/importar', {
      metodo: 'POST',
      corpo: aplicar ? { profissional, conteudo: texto, aplicar: true } : { profissional, conteudo: texto },
    })
    if (aplicar) aoGuardar()
    return resposta
  })

  async function escolher(arquivo: File | undefined) {
    if (!arquivo) return
    const texto = await arquivo.text()
    setConteudo(texto)
    setResultado(null)
    const lido = await importar.executar(texto, false)
    if (lido) setResultado(lido)
  }

  async function guardar() {
    if (conteudo === null) return
    const guardado = await importar.executar(conteudo, true)
    if (guardado) setResultado(guardado)
  }

  const casadas = resultado?.casadas ?? []
  const semPar = resultado?.sem_par ?? []
  const algoAGuardar = casadas.some((c) => !c.ja_tinha || c.numero)

  return (
    <details className="rounded-lg border border-tinta-200 px-3 py-2">
      <summary className="cursor-pointer font-medium">Guardar o número dos recibos (opcional)</summary>
      <div className="mt-2 flex flex-col gap-2">
        <p>
          No fim da importação, o Carnê-Leão deixa baixar a relação dos recibos emitidos. Escolha esse arquivo aqui: cada pagamento
          que bater (data, valor e CPF) fica marcado com o número do recibo.
        </p>
        <input
          type="file"
          accept=".csv,.txt,text/csv,text/plain"
          aria-label="Relação dos recibos emitidos"
          // One file at a time: a result is always of the file that "Guardar" sends.
          disabled={importar.ocupado}
          onChange={(e) => {
            void escolher(e.target.files?.[0])
            e.target.value = ''
          }}
          className="text-sm"
        />
        {importar.ocupado && <Carregando />}
        {importar.erro && <Aviso tipo="erro">{importar.erro}</Aviso>}
        {resultado && !importar.ocupado && (
          <>
            <p>{textoLidas(resultado.lidas, casadas.length, semPar.length)}</p>
            {casadas.length > 0 && (
              <ul className="list-disc pl-5">
                {casadas.slice(0, MOSTRADAS).map((c) => (
                  <li key={c.cobranca_id}>
                    {c.paciente} · {formatarData(c.data)} · {formatarDinheiro(c.valor)}
                    {c.numero && ` · recibo nº ${c.numero}`}
                  </li>
                ))}
                {casadas.length > MOSTRADAS && <li>e mais {casadas.length - MOSTRADAS}</li>}
              </ul>
            )}
            {semPar.length > 0 && (
              <p>
                Sem correspondência:{' '}
                {semPar
                  .slice(0, SEM_PAR_MOSTRADOS)
                  .map((s) => `${formatarData(s.data)} ${formatarDinheiro(s.valor)}`)
                  .join(', ')}
              </p>
            )}
            {resultado.aplicado ? (
              <Aviso tipo="sucesso">{textoGuardados(casadas.length)}</Aviso>
            ) : (
              algoAGuardar && (
                <div>
                  <Botao pequeno onClick={() => void guardar()}>
                    {textoGuardar(casadas.length)}
                  </Botao>
                </div>
              )
            )}
          </>
        )}
      </div>
    </details>
  )
}
