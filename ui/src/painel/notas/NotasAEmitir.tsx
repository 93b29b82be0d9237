// Payments received without a note: issued one by one through the core, each keeping its last
// message (the note's number, or why it failed) while the screen lives (the screen keeps its tabs
// mounted).

import { useState } from 'react'
import { adaptadorNfse } from '../api/api'
import { Botao, EstadoVazio, Secao, Tabela, formatarCpf, formatarData, formatarDinheiro } from '../kit'
import { CartaoCertificado } from './CartaoCertificado'
import { emitirEmSequencia } from './emitirEmSequencia'
import type { Pendente, PropsListas } from './tipos'

export function NotasAEmitir({ dados, recarregar }: PropsListas) {
  const nfse = adaptadorNfse()
  const [rodando, setRodando] = useState(false)
  const [emitindo, setEmitindo] = useState<string | null>(null)
  const [mensagens, setMensagens] = useState<Record<string, string>>({})
  const pendentes = dados.pendentes ?? []
  const emitiveis = pendentes.filter((p) => p.tomador_cpf)

  const emitir = async (pagamentos: Pendente[]) => {
    if (!nfse || rodando) return
    setRodando(true)
    try {
      await emitirEmSequencia(pagamentos, {
        emitir: nfse.emitir,
        marcar: setEmitindo,
        anotar: (cobranca, mensagem) => setMensagens((antes) => ({ ...antes, [cobranca]: mensagem })),
        recarregar,
      })
    } finally {
      setRodando(false)
    }
  }

  return (
    <div>
      {nfse && <CartaoCertificado cnpjEmpresa={dados.config?.cnpj} />}
      <Secao
        titulo="Pagamentos recebidos sem nota"
        acoes={
          nfse &&
          emitiveis.length > 1 && (
            <Botao pequeno ocupado={rodando} onClick={() => void emitir(emitiveis)}>
              Emitir as {emitiveis.length}
            </Botao>
          )
        }
      >
        {pendentes.length === 0 ? (
          <EstadoVazio titulo="Tudo em dia.">
            Pagamento recebido a partir de {formatarData(dados.config?.desde ?? '')} aparece aqui até ter nota.
          </EstadoVazio>
        ) : (
          <Tabela cabecalho={['Pago em', 'Quem pagou', 'Valor', '']}>
            {pendentes.map((p) => (
              <LinhaPendente
                key={p.cobranca_id}
                pagamento={p}
                mensagem={mensagens[p.cobranca_id] ?? p.erro ?? undefined}
                emitindo={emitindo === p.cobranca_id}
                bloqueado={rodando}
                aoEmitir={nfse ? () => void emitir([p]) : undefined}
              />
            ))}
          </Tabela>
        )}
      </Secao>
    </div>
  )
}

function LinhaPendente({ pagamento: p, mensagem, emitindo, bloqueado, aoEmitir }: {
  pagamento: Pendente
  mensagem: string | undefined
  emitindo: boolean
  bloqueado: boolean
  aoEmitir?: () => void
}) {
  const vermelha = p.situacao === 'erro' || !mensagem?.startsWith('Nota')
  return (
    <tr>
      <td className="px-3 py-2 whitespace-nowrap">{formatarData(p.pago_em)}</td>
      <td className="px-3 py-2">
        <p className="text-tinta-900">{p.tomador || p.paciente}</p>
        <p className="text-xs text-tinta-500">
          {p.tomador_cpf ? `CPF ${formatarCpf(p.tomador_cpf)}` : 'falta o CPF (peça pelo link de CPF em Cobranças)'}
          {p.tomador && p.tomador !== p.paciente && ` · paciente ${p.paciente}`}
        </p>
        {mensagem && <p className={`text-xs ${vermelha ? 'text-red-700' : 'text-green-700'}`}>{mensagem}</p>}
      </td>
      <td className="px-3 py-2 whitespace-nowrap">{formatarDinheiro(p.valor)}</td>
      <td className="px-3 py-2 text-right">
        {p.tomador_cpf && aoEmitir && (
          <Botao variante="secundario" pequeno ocupado={emitindo} disabled={bloqueado} onClick={aoEmitir}>
            {p.situacao === 'erro' ? 'Tentar de novo' : 'Emitir'}
          </Botao>
        )}
      </td>
    </tr>
  )
}
