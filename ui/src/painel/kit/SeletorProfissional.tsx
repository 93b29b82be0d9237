import { useEffect, useMemo } from 'react'
import { usarDados } from '../api/ganchos'
import { usarSessao } from '../sessao'
import { CampoSelecao } from './campos'

export interface Profissional {
  id: string
  nome_exibicao: string
  // The signed-in access's level on this professional's agenda, 0 to 3.
  nivel: number
  duracao_padrao_min: number
}

export function usarProfissionais() {
  return usarDados<Profissional[]>('/profissionais')
}

// Those the signed-in access may act for at the given level, in the platform's order.
export function candidatos(lista: Profissional[] | undefined, nivelMinimo: number): Profissional[] {
  return (lista ?? []).filter((p) => p.nivel >= nivelMinimo)
}

export interface PropsSeletorProfissional {
  valor: string | null | undefined
  aoMudar: (id: string) => void
  nivelMinimo?: number
  rotulo?: string
}

// Chooses at once the user's own professional (else the first candidate) while none is chosen;
// shows a choice only when there is one to make.
export function SeletorProfissional({ valor, aoMudar, nivelMinimo = 3, rotulo = 'Profissional' }: PropsSeletorProfissional) {
  const { dados } = usarProfissionais()
  const { eu } = usarSessao()
  const lista = useMemo(() => candidatos(dados, nivelMinimo), [dados, nivelMinimo])
  const proprio = eu.acesso.profissional_id

  useEffect(() => {
    if (valor || lista.length === 0) return
    aoMudar((lista.find((p) => p.id === proprio) ?? lista[0]).id)
  }, [valor, lista, proprio, aoMudar])

  if (lista.length < 2) return null
  return (
    <CampoSelecao
      rotulo={rotulo}
      value={valor ?? ''}
      onChange={(e) => aoMudar(e.target.value)}
      opcoes={lista.map((p) => ({ valor: p.id, texto: p.nome_exibicao }))}
    />
  )
}
