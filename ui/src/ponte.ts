// The command bridge: every window reaches the core only through `invocar`. A command travels as a
// POST to ipc://localhost/<command> with its arguments as a JSON object, or as a raw byte body with
// request headers; the reply is JSON, or raw bytes for the two file readers. A failure comes back
// with a non-2xx status and its sentence as the body, and the promise rejects with that text.

export type Argumentos = Record<string, unknown>

export interface OpcoesDaChamada {
  headers?: Record<string, string>
}

const ENDERECO_DA_PONTE = 'ipc://localhost/'

export async function invocar<T = unknown>(
  comando: string,
  argumentos: Argumentos | Uint8Array = {},
  opcoes: OpcoesDaChamada = {},
): Promise<T> {
  const bruto = argumentos instanceof Uint8Array
  const resposta = await fetch(ENDERECO_DA_PONTE + comando, {
    method: 'POST',
    headers: {
      'Content-Type': bruto ? 'application/octet-stream' : 'application/json',
      ...opcoes.headers,
    },
    body: bruto ? (argumentos as Uint8Array<ArrayBuffer>) : JSON.stringify(argumentos),
  })
  if (!resposta.ok) throw await resposta.text()
  const tipo = resposta.headers.get('Content-Type') ?? ''
  if (tipo.startsWith('application/json')) return JSON.parse(await resposta.text()) as T
  return (await resposta.arrayBuffer()) as T
}

export function textoDoErro(falha: unknown): string {
  if (typeof falha === 'string') return falha
  if (falha instanceof Error) return falha.message
  return 'Algo deu errado.'
}

type Texto = string
type TextoOuNulo = string | null

export const comandos = {
  buscar: (termo: Texto) => invocar('buscar', { termo }),
  sessoes: (pasta: Texto) => invocar('sessoes', { pasta }),
  novaSessao: (pasta: Texto, data: TextoOuNulo) => invocar('nova_sessao', { pasta, data }),
  notaDaSessao: (sessao: Texto, tipo: Texto) => invocar('nota_da_sessao', { sessao, tipo }),
  apagarSessao: (sessao: Texto) => invocar('apagar_sessao', { sessao }),
  lerImagem: (caminho: Texto) => invocar<ArrayBuffer>('ler_imagem', { caminho }),
  importarImagens: (destino: Texto) => invocar('importar_imagens', { destino }),
  colarImagem: (destino: Texto, bytes: Uint8Array) =>
    invocar('colar_imagem', bytes, { headers: { destino: encodeURIComponent(destino) } }),
  fichaPaciente: (id: Texto) => invocar('ficha_paciente', { id }),
  salvarFichaPaciente: (id: Texto, dados: Record<string, unknown>) =>
    invocar('salvar_ficha_paciente', { id, dados }),
  novoModelo: (titulo: Texto, texto: TextoOuNulo) => invocar('novo_modelo', { titulo, texto }),
  estado: () => invocar('estado'),
  protecaoDisco: () => invocar('protecao_disco'),
  escolherPasta: () => invocar('escolher_pasta'),
  definirServidor: (url: Texto) => invocar('definir_servidor', { url }),
  entrar: () => invocar('entrar'),
  sair: () => invocar('sair'),
  eu: () => invocar('eu'),
  pacientesPainel: () => invocar('pacientes_painel'),
  profissionaisPainel: () => invocar('profissionais_painel'),
  definirAvisos: (ligado: boolean) => invocar('definir_avisos', { ligado }),
  definirProfissional: (id: TextoOuNulo) => invocar('definir_profissional', { id }),
  ligarPaciente: (pasta: Texto, pacienteId: TextoOuNulo) => invocar('ligar_paciente', { pasta, pacienteId }),
  abrirPainel: (tela: Texto) => invocar('abrir_painel', { tela }),
  dadosParaCompletar: (caminho: Texto) => invocar('dados_para_completar', { caminho }),
  abrirJanelaPainel: () => invocar('abrir_janela_painel'),
  janelaAberta: (caminho: Texto) => invocar<boolean>('janela_aberta', { caminho }),
  abrirJanela: (caminho: Texto) => invocar('abrir_janela', { caminho }),
  lerPdf: (caminho: Texto) => invocar<ArrayBuffer>('ler_pdf', { caminho }),
  pacientesCofre: () => invocar('pacientes_cofre'),
  criarPaciente: (nome: Texto, pacienteId: TextoOuNulo) => invocar('criar_paciente', { nome, pacienteId }),
  encerrarPaciente: (caminho: Texto, encerrar: boolean) => invocar('encerrar_paciente', { caminho, encerrar }),
  documentos: (pasta: Texto) => invocar('documentos', { pasta }),
  novoDocumento: (pasta: Texto, titulo: Texto) => invocar('novo_documento', { pasta, titulo }),
  lerDocumento: (caminho: Texto) => invocar('ler_documento', { caminho }),
  // Only the return to an earlier version asks the core to keep the replaced text whatever the
  // age of the newest version.
  salvarDocumento: (caminho: Texto, conteudo: Texto, { guardarVersao = false } = {}) =>
    invocar('salvar_documento', guardarVersao ? { caminho, conteudo, guardarVersao } : { caminho, conteudo }),
  versoes: (caminho: Texto) => invocar('versoes', { caminho }),
  lerVersao: (caminho: Texto, id: Texto) => invocar('ler_versao', { caminho, id }),
  apagarDocumento: (caminho: Texto) => invocar('apagar_documento', { caminho }),
  renomearDocumento: (caminho: Texto, titulo: Texto) => invocar('renomear_documento', { caminho, titulo }),
  apagarPasta: (pasta: Texto) => invocar('apagar_pasta', { pasta }),
  mostrarNaPasta: (caminho: Texto) => invocar('mostrar_na_pasta', { caminho }),
  protegerComSenha: (senha: Texto) => invocar('proteger_com_senha', { senha }),
  abrirCofre: (senha: Texto) => invocar('abrir_cofre', { senha }),
  abrirComCodigo: (codigo: Texto, novaSenha: Texto) => invocar('abrir_com_codigo', { codigo, novaSenha }),
  trocarSenha: (atual: Texto, nova: Texto) => invocar('trocar_senha', { atual, nova }),
  trancarAgora: () => invocar('trancar_agora'),
  removerSenha: (senha: Texto) => invocar('remover_senha', { senha }),
  modelos: () => invocar('modelos'),
  copiarModelo: (id: Texto) => invocar('copiar_modelo', { id }),
  novoDeModelo: (pasta: Texto, modeloId: Texto) => invocar('novo_de_modelo', { pasta, modeloId }),
}
