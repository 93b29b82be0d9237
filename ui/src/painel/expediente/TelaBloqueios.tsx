// Holidays, vacations and absences from today on; the assistant offers no blocked time.

import { useState } from 'react'
import { chamarApi } from '../api/api'
import { comConsulta, rota } from '../api/caminhos'
import { usarAcao, usarDados } from '../api/ganchos'
import {
  Aviso,
  Botao,
  CabecalhoTela,
  Carregando,
  ErroCarregar,
  EstadoVazio,
  Etiqueta,
  Tabela,
  dataHoraLonga,
  hojeNoFuso,
  rotulosTipoBloqueio,
} from '../kit'
import { DialogoNovoBloqueio } from './DialogoNovoBloqueio'

interface Bloqueio {
  id: string
  inicio: string
  fim: string
  profissional?: string | null
  tipo: string
  motivo_interno?: string | null
  pode_editar?: boolean
}

export function TelaBloqueios() {
  const { dados, erro, recarregar } = usarDados<Bloqueio[]>(comConsulta('/bloqueios', { de: hojeNoFuso() }))
  const [novo, setNovo] = useState(false)
  const [aviso, setAviso] = useState<string | null>(null)
  const remover = usarAcao(async (id: string) => {
    setAviso(null)
    await chamarApi(rota`/bloqueios/${id}`, { metodo: 'DELETE' })
    setAviso('Bloqueio removido. Os horários voltaram a ficar livres.')
    await recarregar()
  })

  const lista = Array.isArray(dados) ? dados : []

  return (
    <>
      <CabecalhoTela
        titulo="Bloqueios"
        descricao="Férias, feriados e ausências. O assistente não oferece horários bloqueados."
        acoes={<Botao onClick={() => setNovo(true)}>Novo bloqueio</Botao>}
      />
      <div className="flex flex-col gap-4">
        {aviso && <Aviso tipo="sucesso">{aviso}</Aviso>}
        {remover.erro && <Aviso tipo="erro">{remover.erro}</Aviso>}
        {erro && <ErroCarregar erro={erro} tentar={() => void recarregar()} />}
        {!dados && !erro && <Carregando />}
        {dados && lista.length === 0 && <EstadoVazio titulo="Nenhum bloqueio daqui para frente." />}
        {lista.length > 0 && (
          <Tabela cabecalho={['De', 'Até', 'Quem', 'Tipo', '']}>
            {lista.map((b) => (
              <tr key={b.id}>
                <td className="px-3 py-2">{dataHoraLonga(b.inicio)}</td>
                <td className="px-3 py-2">{dataHoraLonga(b.fim)}</td>
                <td className="px-3 py-2">{b.profissional ?? <Etiqueta cor="roxo">clínica inteira</Etiqueta>}</td>
                <td className="px-3 py-2">
                  {rotulosTipoBloqueio[b.tipo] ?? b.tipo}
                  {b.motivo_interno && <p className="text-xs text-tinta-500">{b.motivo_interno}</p>}
                </td>
                <td className="px-3 py-2 text-right">
                  {b.pode_editar && (
                    <Botao variante="fantasma" pequeno disabled={remover.ocupado} onClick={() => void remover.executar(b.id)}>
                      Remover
                    </Botao>
                  )}
                </td>
              </tr>
            ))}
          </Tabela>
        )}
      </div>
      <DialogoNovoBloqueio
        aberto={novo}
        aoFechar={() => setNovo(false)}
        aoSalvar={(mensagem) => {
          setAviso(mensagem)
          void recarregar()
        }}
      />
    </>
  )
}
