import { afterEach, describe, expect, it, vi } from 'vitest'
import { comandos, invocar, textoDoErro } from './ponte'

interface Enviado {
  url: string
  metodo: string
  cabecalhos: Record<string, string>
  corpo: unknown
}

// Replaces fetch with one that records the request and answers `resposta`.
function simularPonte(resposta: Response): Enviado[] {
  const enviados: Enviado[] = []
  vi.stubGlobal('fetch', async (url: string, init: RequestInit) => {
    enviados.push({
      url,
      metodo: init.method ?? 'GET',
      cabecalhos: init.headers as Record<string, string>,
      corpo: init.body,
    })
    return resposta.clone()
  })
  return enviados
}

afterEach(() => vi.unstubAllGlobals())

const json = (valor: unknown) =>
  new Response(JSON.stringify(valor), { status: 200, headers: { 'Content-Type': 'application/json' } })

// Each method, its arguments, the command it sends and the exact JSON text of the argument
// object (so the key order is checked too).
const CASOS: [keyof typeof comandos, unknown[], string, string][] = [
  ['buscar', ['dor'], 'buscar', '{"termo":"dor"}'],
  ['sessoes', ['P/A'], 'sessoes', '{"pasta":"P/A"}'],
  ['novaSessao', ['P/A', null], 'nova_sessao', '{"pasta":"P/A","data":null}'],
  ['notaDaSessao', ['S', 'evolucao'], 'nota_da_sessao', '{"sessao":"S","tipo":"evolucao"}'],
  ['apagarSessao', ['S'], 'apagar_sessao', '{"sessao":"S"}'],
  ['lerImagem', ['a.png'], 'ler_imagem', '{"caminho":"a.png"}'],
  ['importarImagens', ['P/A'], 'importar_imagens', '{"destino":"P/A"}'],
  ['fichaPaciente', ['12ab'], 'ficha_paciente', '{"id":"12ab"}'],
  ['salvarFichaPaciente', ['12ab', { nome: 'Ana', idade: 3 }], 'salvar_ficha_paciente', '{"id":"12ab","dados":{"nome":"Ana","idade":3}}'],
  ['novoModelo', ['T', null], 'novo_modelo', '{"titulo":"T","texto":null}'],
  ['estado', [], 'estado', '{}'],
  ['protecaoDisco', [], 'protecao_disco', '{}'],
  ['escolherPasta', [], 'escolher_pasta', '{}'],
  ['definirServidor', ['https://x'], 'definir_servidor', '{"url":"https://x"}'],
  ['entrar', [], 'entrar', '{}'],
  ['sair', [], 'sair', '{}'],
  ['eu', [], 'eu', '{}'],
  ['pacientesPainel', [], 'pacientes_painel', '{}'],
  ['profissionaisPainel', [], 'profissionais_painel', '{}'],
  ['definirAvisos', [false], 'definir_avisos', '{"ligado":false}'],
  ['definirProfissional', [null], 'definir_profissional', '{"id":null}'],
  ['ligarPaciente', ['P/A', 'f1'], 'ligar_paciente', '{"pasta":"P/A","pacienteId":"f1"}'],
  ['abrirPainel', ['agenda'], 'abrir_painel', '{"tela":"agenda"}'],
  ['dadosParaCompletar', ['d.md'], 'dados_para_completar', '{"caminho":"d.md"}'],
  ['abrirJanelaPainel', [], 'abrir_janela_painel', '{}'],
  ['janelaAberta', ['d.md'], 'janela_aberta', '{"caminho":"d.md"}'],
  ['abrirJanela', ['d.md'], 'abrir_janela', '{"caminho":"d.md"}'],
  ['lerPdf', ['d.pdf'], 'ler_pdf', '{"caminho":"d.pdf"}'],
  ['pacientesCofre', [], 'pacientes_cofre', '{}'],
  ['criarPaciente', ['Ana', null], 'criar_paciente', '{"nome":"Ana","pacienteId":null}'],
  ['encerrarPaciente', ['P/A', true], 'encerrar_paciente', '{"caminho":"P/A","encerrar":true}'],
  ['documentos', ['P/A'], 'documentos', '{"pasta":"P/A"}'],
  ['novoDocumento', ['P/A', 'Laudo'], 'novo_documento', '{"pasta":"P/A","titulo":"Laudo"}'],
  ['lerDocumento', ['d.md'], 'ler_documento', '{"caminho":"d.md"}'],
  ['salvarDocumento', ['d.md', '# T'], 'salvar_documento', '{"caminho":"d.md","conteudo":"# T"}'],
  ['versoes', ['d.md'], 'versoes', '{"caminho":"d.md"}'],
  ['lerVersao', ['d.md', 'v1'], 'ler_versao', '{"caminho":"d.md","id":"v1"}'],
  ['apagarDocumento', ['d.md'], 'apagar_documento', '{"caminho":"d.md"}'],
  ['renomearDocumento', ['d.md', 'Novo'], 'renomear_documento', '{"caminho":"d.md","titulo":"Novo"}'],
  ['apagarPasta', ['P/A'], 'apagar_pasta', '{"pasta":"P/A"}'],
  ['mostrarNaPasta', ['d.md'], 'mostrar_na_pasta', '{"caminho":"d.md"}'],
  ['protegerComSenha', ['s'], 'proteger_com_senha', '{"senha":"s"}'],
  ['abrirCofre', ['s'], 'abrir_cofre', '{"senha":"s"}'],
  ['abrirComCodigo', ['C', 'n'], 'abrir_com_codigo', '{"codigo":"C","novaSenha":"n"}'],
  ['trocarSenha', ['a', 'n'], 'trocar_senha', '{"atual":"a","nova":"n"}'],
  ['trancarAgora', [], 'trancar_agora', '{}'],
  ['removerSenha', ['s'], 'remover_senha', '{"senha":"s"}'],
  ['modelos', [], 'modelos', '{}'],
  ['copiarModelo', ['m1'], 'copiar_modelo', '{"id":"m1"}'],
  ['novoDeModelo', ['P/A', 'meu:x'], 'novo_de_modelo', '{"pasta":"P/A","modeloId":"meu:x"}'],
]

describe('comandos', () => {
  it.each(CASOS)('%s sends its command with the arguments in order', async (metodo, args, comando, corpo) => {
    const enviados = simularPonte(json(null))
    const chamar = comandos[metodo] as (...a: unknown[]) => Promise<unknown>
    await expect(chamar(...args)).resolves.toBeNull()
    expect(enviados).toEqual([
      { url: 'ipc://localhost/' + comando, metodo: 'POST', cabecalhos: { 'Content-Type': 'application/json' }, corpo },
    ])
  })

  it('has one method per command a main or document window sends, and no other', () => {
    const metodos = Object.keys(comandos).sort()
    expect(metodos).toEqual([...CASOS.map((c) => c[0]), 'colarImagem'].sort())
  })

  it.each([
    ['Pacientes/Ana (2024)/Sessões', 'Pacientes%2FAna%20(2024)%2FSess%C3%B5es'],
    ["a-b_c.d!e~f*g'h", "a-b_c.d!e~f*g'h"],
    ['Ação', 'A%C3%A7%C3%A3o'],
  ])('colarImagem sends the bytes as the body and the folder %j in the destino header', async (pasta, destino) => {
    const enviados = simularPonte(json('Pacientes/Ana/anexos/x.png'))
    const bytes = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0])
    await expect(comandos.colarImagem(pasta, bytes)).resolves.toBe('Pacientes/Ana/anexos/x.png')
    expect(enviados).toEqual([
      {
        url: 'ipc://localhost/colar_imagem',
        metodo: 'POST',
        cabecalhos: { 'Content-Type': 'application/octet-stream', destino },
        corpo: bytes,
      },
    ])
  })
})

describe('invocar', () => {
  it('resolves with raw bytes when the reply is not JSON', async () => {
    simularPonte(new Response(new Uint8Array([0, 1, 255]), { headers: { 'Content-Type': 'application/octet-stream' } }))
    const bytes = await invocar<ArrayBuffer>('ler_pdf', { caminho: 'a.pdf' })
    expect([...new Uint8Array(bytes)]).toEqual([0, 1, 255])
  })

  it.each([
    [400, 'Caminho não permitido.'],
    [400, 'sem_sessao'],
    [400, 'Command painel_http not allowed by ACL'],
    [500, ''],
  ])('rejects with the plain text of a %d reply', async (status, frase) => {
    simularPonte(new Response(frase, { status, headers: { 'Content-Type': 'text/plain; charset=utf-8' } }))
    await expect(invocar('estado')).rejects.toBe(frase)
  })
})

describe('textoDoErro', () => {
  class ErroProprio extends TypeError {}
  it.each([
    ['a text', 'Senha incorreta.', 'Senha incorreta.'],
    ['an empty text', '', ''],
    ['an Error', new Error('falhou'), 'falhou'],
    ['a kind of Error', new ErroProprio('tipo'), 'tipo'],
    ['null', null, 'Algo deu errado.'],
    ['undefined', undefined, 'Algo deu errado.'],
    ['a number', 42, 'Algo deu errado.'],
    ['a plain object', { message: 'x' }, 'Algo deu errado.'],
  ])('of %s', (_nome, falha, texto) => {
    expect(textoDoErro(falha)).toBe(texto)
  })
})
