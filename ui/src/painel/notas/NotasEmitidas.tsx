// Notes issued in the last months: shown, seen on the national portal, cancelled.

import { useState } from 'react'
import { adaptadorNfse } from '../api/api'
import { Botao, EstadoVazio, Etiqueta, Secao, Tabela, formatarData, formatarDinheiro } from '../kit'
import { DialogoCancelarNota } from './DialogoCancelarNota'
import { enderecoNoPortal } from './portal'
import type { Emitida, PropsListas } from './tipos'

export function NotasEmitidas({ dados, recarregar }: PropsListas) {
  const nfse = adaptadorNfse()
  const [escolhida, setEscolhida] = useState<Emitida | null>(null)
  const emitidas = dados.emitidas ?? []

  if (emitidas.length === 0) return <EstadoVazio titulo="Nenhuma nota emitida nos últimos 13 meses." />

  return (
    <Secao>
      <Tabela cabecalho={['Emitida em', 'Número', 'Quem pagou', 'Valor', 'Situação', '']}>
        {emitidas.map((nota) => (
          <tr key={nota.id}>
            <td className="px-3 py-2 whitespace-nowrap">{formatarData(nota.emitida_em)}</td>
            <td className="px-3 py-2">
              {nota.numero || '—'}
              {nota.ambiente === 2 && <p className="text-xs text-tinta-500">teste</p>}
            </td>
            <td className="px-3 py-2">{nota.paciente || '—'}</td>
            <td className="px-3 py-2 whitespace-nowrap">{formatarDinheiro(nota.valor)}</td>
            <td className="px-3 py-2">
              {nota.situacao === 'emitida' ? (
                <Etiqueta cor="verde">emitida</Etiqueta>
              ) : (
                <Etiqueta>cancelada em {formatarData(nota.cancelada_em ?? '')}</Etiqueta>
              )}
            </td>
            <td className="px-3 py-2">
              <div className="flex items-center justify-end gap-2">
                {nota.chave_acesso && nota.ambiente === 1 && (
                  <a
                    href={enderecoNoPortal(nota.chave_acesso)}
                    target="_blank"
                    rel="noopener noreferrer"
                    className="text-sm text-marca-700 underline"
                  >
                    Ver no portal
                  </a>
                )}
                {nfse && nota.situacao === 'emitida' && (
                  <Botao variante="secundario" pequeno onClick={() => setEscolhida(nota)}>
                    Cancelar
                  </Botao>
                )}
              </div>
            </td>
          </tr>
        ))}
      </Tabela>
      {nfse && (
        <DialogoCancelarNota
          nota={escolhida}
          aoFechar={() => setEscolhida(null)}
          aoCancelar={recarregar}
        />
      )}
    </Secao>
  )
}
