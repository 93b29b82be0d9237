// The API client through which every screen of the panel talks to the platform. Its settings are
// one module-wide record, replaced whole by `configurarApi` (in the panel window by
// `prepararPainel`).

export type Transporte = (recurso: RequestInfo | URL, opcoes?: RequestInit) => Promise<Response>

export interface AdaptadorNfse {
  certificado: () => Promise<unknown>
  escolherCertificado: (senha: string) => Promise<unknown>
  esquecerCertificado: () => Promise<unknown>
  emitir: (cobranca: string) => Promise<unknown>
  cancelar: (nota: string, motivo: number, justificativa: string) => Promise<unknown>
}

export interface ConfiguracaoApi {
  baseURL: string
  fetch?: Transporte
  aoSair?: () => void
  salvarArquivo?: (nome: string, conteudo: Blob) => Promise<unknown>
  nfse?: AdaptadorNfse
}

let configuracao: ConfiguracaoApi = { baseURL: '' }

export function configurarApi(nova: ConfiguracaoApi): void {
  configuracao = nova
}

export function baseDaApi(): string {
  return configuracao.baseURL
}

// The transport in effect: the settings' own, else the web view's.
export function transporteDaApi(): Transporte {
  return configuracao.fetch ?? ((recurso, opcoes) => fetch(recurso, opcoes))
}

export function adaptadorNfse(): AdaptadorNfse | undefined {
  return configuracao.nfse
}

export class ErroApi extends Error {
  readonly status: number
  readonly codigo: string
  constructor(status: number, codigo: string, mensagem: string) {
    super(mensagem)
    this.name = 'ErroApi'
    this.status = status
    this.codigo = codigo
  }
}

export const SEM_CONEXAO = 'Sem conexão com o servidor. Verifique a internet.'
const semConexao = () => new ErroApi(0, 'sem_conexao', SEM_CONEXAO)

export interface OpcoesApi {
  metodo?: string
  corpo?: unknown
  sinal?: AbortSignal
}

function ehAborto(falha: unknown): boolean {
  return falha instanceof Error && falha.name === 'AbortError'
}

// The reply's body as JSON; an empty body or one that is not JSON counts as an empty object.
async function lerJson(resposta: Response): Promise<Record<string, unknown>> {
  try {
    const texto = await resposta.text()
    const valor: unknown = texto ? JSON.parse(texto) : {}
    return valor !== null && typeof valor === 'object' ? (valor as Record<string, unknown>) : {}
  } catch {
    return {}
  }
}

function erroDaResposta(status: number, corpo: Record<string, unknown>): ErroApi {
  if (status === 401) configuracao.aoSair?.()
  const codigo = typeof corpo.erro === 'string' ? corpo.erro : 'erro'
  const mensagem = typeof corpo.mensagem === 'string' ? corpo.mensagem : 'Algo deu errado.'
  return new ErroApi(status, codigo, mensagem)
}

const ok = (status: number) => status >= 200 && status <= 299

export async function chamarApi<T = unknown>(caminho: string, opcoes: OpcoesApi = {}): Promise<T> {
  const comCorpo = opcoes.corpo !== undefined
  const cabecalhos: Record<string, string> = { accept: 'application/json' }
  if (comCorpo) cabecalhos['content-type'] = 'application/json'
  let resposta: Response
  try {
    resposta = await transporteDaApi()(configuracao.baseURL + '/api/v1' + caminho, {
      method: opcoes.metodo ?? 'GET',
      headers: cabecalhos,
      body: comCorpo ? JSON.stringify(opcoes.corpo) : undefined,
      signal: opcoes.sinal,
    })
  } catch (falha) {
    if (ehAborto(falha)) throw falha
    throw semConexao()
  }
  const corpo = await lerJson(resposta)
  if (!ok(resposta.status)) throw erroDaResposta(resposta.status, corpo)
  return corpo as T
}

// The name the platform proposes: the first filename="…" of the content disposition.
export function nomeDoArquivo(disposicao: string | null, padrao: string): string {
  const achado = disposicao?.match(/filename="([^"]+)"/)
  return achado ? achado[1] : padrao
}

export async function baixarArquivo(caminho: string, corpo: unknown, nomePadrao: string): Promise<unknown> {
  let resposta: Response
  try {
    resposta = await transporteDaApi()(configuracao.baseURL + '/api/v1' + caminho, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify(corpo),
    })
  } catch {
    throw semConexao()
  }
  if (!ok(resposta.status)) throw erroDaResposta(resposta.status, await lerJson(resposta))
  const nome = nomeDoArquivo(resposta.headers.get('content-disposition'), nomePadrao)
  const conteudo = await resposta.blob()
  if (!configuracao.salvarArquivo) throw new ErroApi(0, 'erro', 'Não há onde salvar o arquivo.')
  return configuracao.salvarArquivo(nome, conteudo)
}
