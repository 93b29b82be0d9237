import { useState } from 'react'
import { rota } from '../api/caminhos'
import { chamarApi } from '../api/api'
import { usarCamposAcompanhados } from '../api/camposAcompanhados'
import { usarAcao } from '../api/ganchos'
import { Aviso, Botao, CampoInteiro, CampoTextoLongo, Conferida, Etiqueta, formatarData, Interruptor, Secao, usarConferencia, type Profissional } from '../kit'
import { previaMensagem } from './previaMensagem'
import type { ConfiguracaoMensagem } from './tipos'

// Only the professional approves a text and switches sending on; others with full access to the
// agenda propose a text, which waits for the professional.
export function CartaoMensagem({
  entrada,
  profissional,
  proprio,
  recarregar,
}: {
  entrada: ConfiguracaoMensagem
  profissional: Profissional
  proprio: boolean
  recarregar: () => Promise<void>
}) {
  const conferencia = usarConferencia()
  // Each reload of the list replaces what the user has not changed here.
  const { campos, mudar: mudarCampos, enviados } = usarCamposAcompanhados(
    {
      texto: entrada.modelo_texto,
      horas: entrada.antecedencia_h,
      ligado: entrada.ligado,
    },
    conferencia.digitando,
  )
  const { texto, horas, ligado } = campos
  const [salvo, setSalvo] = useState(false)
  const mudou = texto !== entrada.modelo_texto || horas !== entrada.antecedencia_h || ligado !== entrada.ligado
  const aprovado = entrada.aprovado_em !== null && texto === entrada.modelo_texto
  const pleno = profissional.nivel >= 3

  const salvar = usarAcao(async (enviado: typeof campos) => {
    await chamarApi(rota`/profissionais/${profissional.id}/mensagens`, {
      metodo: 'PUT',
      corpo: { tipo: entrada.tipo, ligado: enviado.ligado, antecedencia_h: enviado.horas, modelo_texto: enviado.texto },
    })
    // "Salvo." only while nothing typed during the save is on screen unsent.
    if (enviados(enviado)) setSalvo(true)
    await recarregar()
  })

  const mudar = (parte: Partial<typeof campos>) => {
    mudarCampos(parte)
    setSalvo(false)
  }

  const titulo = (
    <span className="flex flex-wrap items-center gap-2">
      {entrada.titulo}
      <Etiqueta cor={entrada.ligado ? 'verde' : 'cinza'}>{entrada.ligado ? 'ligada' : 'desligada'}</Etiqueta>
      {aprovado ? (
        <Etiqueta cor="azul">texto aprovado em {formatarData(entrada.aprovado_em!.slice(0, 10))}</Etiqueta>
      ) : (
        entrada.modelo_versao > 0 && <Etiqueta cor="amarelo">texto esperando aprovação</Etiqueta>
      )}
    </span>
  )

  return (
    <Secao titulo={titulo}>
      <form
        onSubmit={(e) => {
          e.preventDefault()
          if (!conferencia.conferir()) void salvar.executar(campos)
        }}
      >
        <Conferida de={conferencia}>
          <fieldset disabled={!pleno} className="flex flex-col gap-4">
            <Interruptor
              rotulo="Enviar esta mensagem"
              ligado={ligado}
              aoMudar={(valor) => mudar({ ligado: valor })}
              desativado={!pleno || !proprio}
            />
            {entrada.usa_antecedencia && (
              <CampoInteiro rotulo="Quantas horas antes" faixa={[0, 168]} className="max-w-32" valor={horas} aoMudar={(valor) => mudar({ horas: valor })} />
            )}
            <CampoTextoLongo rotulo="Texto" rows={3} maxLength={700} value={texto} onChange={(e) => mudar({ texto: e.target.value })} />
            <div className="rounded-lg border border-green-200 bg-green-50 px-3 py-2 text-sm text-green-900">
              <p className="mb-1 text-xs font-medium text-green-700">Como o paciente vai ler</p>
              <p className="whitespace-pre-wrap">{previaMensagem(texto)}</p>
            </div>
            {(conferencia.motivo ?? salvar.erro) && <Aviso tipo="erro">{conferencia.motivo ?? salvar.erro}</Aviso>}
            {pleno && (
              <div className="flex flex-wrap items-center justify-end gap-3">
                {salvo && <p className="text-sm text-green-700">Salvo.</p>}
                <Botao type="submit" ocupado={salvar.ocupado} disabled={!mudou && (aprovado || !proprio)}>
                  {proprio ? 'Aprovar e salvar' : 'Salvar sugestão'}
                </Botao>
              </div>
            )}
          </fieldset>
        </Conferida>
      </form>
    </Secao>
  )
}
