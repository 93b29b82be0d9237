"""A stand-in for the clinic's platform, for every test that talks to it.

Plain HTTP/1.1 on 127.0.0.2 (the client replaces "localhost" and "127.0.0.1" by the built-in
platform on purpose), Python standard library only, many requests at once.

From a test in another language, start it as a child with a pipe on standard input:

    python3 tests/plataforma/plataforma_falsa.py [--host 127.0.0.2] [--porta 0]

It prints one line, its origin ("http://127.0.0.2:<port>", the text to write as `servidor` in
the settings file), and serves until SIGTERM/SIGINT or until its standard input closes, so a
killed test never leaves it behind (started with standard input on /dev/null it ends at once).
From Python: `with PlataformaFalsa() as p: ... p.endereco ...`, or `iniciar()` and `parar()`.

A request line over 8 KiB with its line end ("GET ", the target, " HTTP/1.1", CR LF) is answered
414 and the connection closed, unlogged, as a common web server in front of a platform does.

The platform's own routes: GET /app/conectar (signs in at once and sends the browser to the
loopback callback), POST /api/v1/app/trocar, POST /api/v1/app/sair, GET /api/v1/eu; with a
session, GET /api/v1/pacientes[?profissional=<id>][&busca=<text>], GET /api/v1/profissionais and
GET/PATCH /api/v1/pacientes/<id> (a JSON object whose members replace the record's, or those of
its "paciente" when it has one), the panel's POST /api/v1/pacientes (a new record {"paciente",
"vinculos", "consultas"} and list element; 201 {"id"}), GET /api/v1/pacientes/<id>/exportar (the
record), POST /api/v1/pacientes/<id>/link-ficha (no body; {"texto", "telefone"}) and PUT
/api/v1/pacientes/<id>/vinculos/<professional id> (the link's terms; {"conflitos": []}); the list
follows what these write. GET /api/v1/app/modelos
(the template package) and GET /api/v1/app/cabecalho/<patient id>[?profissional=<id>] (the fill
data of one patient's documents, {"campos": ...}); anything else under /api/ is 404. Tests steer it through /__controle/ (JSON in, JSON out):

    GET  /__controle/registro            every request so far, oldest first: {metodo, alvo,
                                         cabecalhos: [[name, value], ...], corpo: base64}
    POST /__controle/registro/limpar     empties the log
    POST /__controle/resposta            queues an answer for a path: {caminho, metodo?, status,
                                         corpo? | corpo_base64?, tipo?, atraso?,
                                         fechar_apos_cabecalho?, sem_resposta?, gotejar?,
                                         segurar?, vezes?, cabecalhos?, tamanho_binario?}
                                         (gotejar: the head at once, then the body one
                                         byte every tenth of a second; segurar: nothing is
                                         answered until /__controle/soltar lets it go), or
                                         {caminho, metodo?, propria: true, atraso?, segurar?,
                                         vezes?}: the route's own answer, done and sent only
                                         after that wait (a slow platform)
    POST /__controle/soltar              {caminho, metodo?}: lets every held answer queued for
                                         that path (and method) go, now and when it comes
    POST /__controle/respostas/limpar    drops every queued answer
    POST /__controle/usuario             any JSON: what GET /api/v1/eu answers from now on
    POST /__controle/sessao              {token}: makes that token a valid session
    POST /__controle/esquecer_sessao     {} ends every session, {token} that one
    GET  /__controle/sessoes             the valid tokens
    GET  /__controle/desafios            [{codigo, desafio, usado}] issued by /app/conectar
    POST /__controle/pacientes           any JSON: the patient list (a list is filtered by the
                                         elements' "profissional_id", or that of one of their
                                         "vinculos", and by `busca` in the name or phone, when the
                                         query asks)
    POST /__controle/profissionais       any JSON: what GET /api/v1/profissionais answers
    POST /__controle/fichas              {id: any JSON}: the patients' records, replaced whole
    GET  /__controle/fichas              the records as they are now (after PATCHes)
    POST /__controle/novidades           [value, ...]: what the next GETs of /api/v1/app/novidades
                                         answer, one value each, in order (appended to the queue)
    POST /__controle/novidades/consultas [{inicio, profissional}, ...]: consultations booked now,
                                         in order, for the news answered from `desde`
    POST /__controle/novidades/cursor    {"tamanho": N}: the news' cursor becomes a text of exactly
                                         N bytes (16 or more); {"tamanho": null} the time again
    POST /__controle/modelos             any JSON: what GET /api/v1/app/modelos answers (default: an
                                         empty package, {"versao": "", "modelos": []})
    POST /__controle/cabecalhos          {patient id: any JSON}: the "campos" of each patient's fill
                                         data, replaced whole; another patient is 404

The NFS-e calls, each with a session: POST /api/v1/nfse/dps/<cobranca> (no body) answers the
invoice data a test set for that charge; else, for a pending payment, the data the platform makes
of it and of the company data (see below); else 404. GET /api/v1/nfse/<nota> answers the note a
test set, or that the platform made when an issue was reported, else 404; PUT
/api/v1/nfse/<id>/resultado (a JSON object, "Content-Type: application/json") and PUT
/api/v1/nfse/<nota>/cancelada (no body) are recorded and answered 200 {}.

The invoices screen's routes, each with a session: GET /api/v1/nfse answers {"config",
"pendentes", "emitidas"}; PUT /api/v1/nfse/config takes the company data (a JSON object with
exactly the fifteen keys of the screen's form: `ativo` a flag, `ambiente` 1 or 2, `op_simples` 1, 2
or 3, the others texts; a CNPJ of 14 digits, punctuation allowed; `aliquota_simples` "" or a
decimal with "."; `proximo_ndps` digits), stores it with `aliquota_simples` as a number or null
and `proximo_ndps` as a number, and answers it; anything else is 422 {"mensagem"}.
The lists follow the calls: asking the invoice data of a pending payment (with company data
stored) gives it an invoice id and the next DPS number, the same on every later ask while it is
pending; a reported issue (ok true) moves the payment to the front of `emitidas` as a note
(`id` the invoice id, `emitida_em` today in Fortaleza, `numero`, `ambiente`, `paciente`, `valor`,
`situacao` "emitida", `cancelada_em` null, `chave_acesso`) and makes it a note for GET
/api/v1/nfse/<nota>; a reported failure marks the payment `situacao` "erro" with the `erro`; a
cancellation marks the note "cancelada" with today's date and puts its payment back in
`pendentes`. Steered by:

    POST /__controle/nfse                {"dps": {cobranca: any JSON}, "notas": {nota: any JSON}}:
                                         added to what those routes answer (either member
                                         optional); "config" (an object or null), "pendentes" and
                                         "emitidas" (lists of objects) replace what GET
                                         /api/v1/nfse answers
    GET  /__controle/nfse                {"resultados": [{nfse_id, corpo: the JSON received,
                                         bruto: its text}], "canceladas": [nota, ...]}, in order

The panel window's shell, each with a session (else 401): GET /api/v1/pendencias/contagem
answers {"total": <the count set>}; POST /api/v1/eu/clinica {"clinica_id"} switches the user set
through /__controle/usuario to that clinic when its "acessos" list holds it (its `acesso` takes
that clinic's id and name; else 403, a body without a text clinica_id is 400), answering {};
POST /api/auth/sign-out ends the bearer's session and answers {"success": true} (also with none).

    POST /__controle/painel              {"pendencias": N}: the pending count (default 0)

GET /api/v1/app/novidades?desde= (news for the reminders) wants a session and a non-empty
`desde` (else 401 / 400). It answers the oldest queued value, any JSON; with an empty queue it
answers from `desde`, as the platform does: {"agora": its cursor of now, "consultas": those booked
after `desde` up to that cursor, in booking order, "pendencias": the last queued object's
`pendencias`, else 0}. The cursor is the time (UTC, three decimals, "Z"), or, once a length is
set, a text of that many bytes naming how many consultations were booked, filled with characters
a client must percent-encode to send it back intact. A `desde` is one of its cursors of the
length in force, else a time with its zone (RFC 3339); anything else is 400.

The panel screens' routes live in areas/, one module per area of screens, each with its own
control route /__controle/<area> (see areas/__init__.py and each module's docstring).

Control requests are not logged; `alvo` is the request target byte for byte ("//api" stays).
A queued answer replaces the route's own (one with `propria` only delays it) for requests to
exactly that path (query ignored) and method; the oldest match wins; `status` defaults to 200;
without `tipo` it has no content type.

Strict where a client fault would hide: /app/conectar wants `porta` in decimal (1-65535, no
leading zero), a non-empty `estado` and a `desafio` of 43 URL-safe base64 characters (else 400);
a session is recognised only from exactly one header "Authorization: Bearer <token>".
"""
import argparse
import base64
import datetime
import hashlib
import http.server
import json
import re
import secrets
import signal
import socket
import socketserver
import sys
import threading
import time
import urllib.parse
import uuid

from areas import Recusa, carregar_areas

USUARIO_PADRAO = {
    "login": {"nome": "Helena Prado Vasconcelos", "email": "helena.prado@clinica-exemplo.com.br"},
    "acesso": {
        "clinica_nome": "Clínica Exemplo de Psicologia",
        "papel": "profissional",
        "profissional_id": "5d0f7c1e-8a42-4b6e-9c3d-2f1a7e9b4c60",
    },
}

CODIGO_INVALIDO = {"mensagem": "Código inválido ou expirado."}
SESSAO_EXPIRADA = {"mensagem": "Sessão expirada."}
ROTA_DESCONHECIDA = {"mensagem": "Rota desconhecida."}
PACIENTE_DESCONHECIDO = {"mensagem": "Paciente não encontrado."}
NADA = object()  # a missing value, where None would be JSON null

# The panel window's shell: (method, path) -> the Atendente method that answers it.
ROTAS_DO_PAINEL = {
    ("GET", "/api/v1/pendencias/contagem"): "contar_pendencias",
    ("POST", "/api/v1/eu/clinica"): "trocar_clinica",
    ("POST", "/api/auth/sign-out"): "sair_da_autenticacao",
}

DESAFIO = re.compile(r"[A-Za-z0-9_-]{43}")
PORTA = re.compile(r"[1-9][0-9]{0,4}")
NUMERO = re.compile(r"[0-9]+")
# The longest request line taken, its line end included: what a common web server in front of a
# platform reads a request line into.
MAIOR_LINHA_DE_PEDIDO = 8 * 1024


def desafio_de(verificador):
    """URL-safe base64, without padding, of SHA-256 of the verifier's ASCII bytes."""
    resumo = hashlib.sha256(verificador.encode("ascii")).digest()
    return base64.urlsafe_b64encode(resumo).rstrip(b"=").decode("ascii")


# --- State shared by the request threads --------------------------------------------------------

class Estado:
    def __init__(self):
        self.trava = threading.Lock()
        self.registro = []
        self.respostas = []
        self.seguradas = []  # the held answers, used or not, until /__controle/soltar lets them go
        self.usuario = USUARIO_PADRAO
        self.sessoes = []
        self.desafios = []  # [{"codigo", "desafio", "usado"}], in the order issued
        self.cadastro = Cadastro()
        self.nfse = Nfse()
        self.novidades = Novidades()
        self.modelos = ModelosDoPainel()
        self.pendentes_no_painel = 0  # what GET /api/v1/pendencias/contagem counts
        self.areas = carregar_areas()  # the panel screens' routes, one per area of screens

    def registrar(self, pedido):
        with self.trava:
            self.registro.append(pedido)

    def resposta_para(self, metodo, caminho):
        """The oldest queued answer for this request, counted as used once; or None."""
        with self.trava:
            for resposta in self.respostas:
                if resposta["caminho"] == caminho and resposta.get("metodo", metodo) == metodo:
                    if "vezes" in resposta:
                        resposta["vezes"] -= 1
                        if resposta["vezes"] == 0:
                            self.respostas.remove(resposta)
                    return resposta
        return None

    def emitir_codigo(self, desafio):
        codigo = secrets.token_urlsafe(24)
        with self.trava:
            self.desafios.append({"codigo": codigo, "desafio": desafio, "usado": False})
        return codigo

    def trocar(self, codigo, verificador):
        """A new session token, or None. The code is spent by its first try either way."""
        with self.trava:
            emitido = next((d for d in self.desafios if d["codigo"] == codigo), None)
            if emitido is None or emitido["usado"]:
                return None
            emitido["usado"] = True
            if not verificador.isascii() or desafio_de(verificador) != emitido["desafio"]:
                return None
            token = secrets.token_urlsafe(32)
            self.sessoes.append(token)
            return token

    def proximas_novidades(self, desde):
        """The news for `desde`, or None when `desde` is neither a cursor nor a time."""
        with self.trava:
            return self.novidades.responder(desde)

    def abrir_sessao(self, token):
        with self.trava:
            if token not in self.sessoes:
                self.sessoes.append(token)

    def sessao_valida(self, token):
        with self.trava:
            return token is not None and token in self.sessoes

    def esquecer(self, token=None):
        with self.trava:
            self.sessoes = [] if token is None else [t for t in self.sessoes if t != token]


# --- News for the reminders ----------------------------------------------------------------------

# What fills a cursor of a set length: each must be percent-encoded in a query to come back as
# it went ("+" a plus, " " a space, "&", "=" and "%" no part of the query's syntax).
ENCHIMENTO_DO_CURSOR = "+/ =&%:~"
CURSOR_MARCADAS = re.compile(r"([0-9]+):")


class Novidades:
    """What GET /api/v1/app/novidades answers: the queued values first, then the news since
    `desde`. Guarded by Estado.trava."""

    def __init__(self):
        self.fila = []  # the next answers, oldest first
        self.marcadas = []  # [(moment booked, ConsultaNova)], in booking order
        self.tamanho_cursor = None  # None: the cursor is the time
        self.pendencias = 0  # the last `pendencias` queued and served

    def cursor(self, marcadas):
        """The cursor of the length in force after `marcadas` bookings."""
        inicio = f"{marcadas}:"
        vezes = self.tamanho_cursor // len(ENCHIMENTO_DO_CURSOR) + 1
        return (inicio + ENCHIMENTO_DO_CURSOR * vezes)[:self.tamanho_cursor]

    def responder(self, desde):
        if self.fila:
            valor = self.fila.pop(0)
            if isinstance(valor, dict) and isinstance(valor.get("pendencias"), int):
                self.pendencias = valor["pendencias"]
            return valor
        lido = CURSOR_MARCADAS.match(desde)
        if (self.tamanho_cursor is not None and lido and int(lido.group(1)) <= len(self.marcadas)
                and desde == self.cursor(int(lido.group(1)))):
            primeira = int(lido.group(1))
        else:
            momento = ler_momento(desde)
            if momento is None:
                return None
            primeira = sum(1 for quando, _ in self.marcadas if quando <= momento)
        if self.tamanho_cursor is None:
            # The cursor is the next millisecond as written, and the answer leaves once the clock
            # has passed it: what was booked so far comes now, and what is booked later (under the
            # same lock as this answer) lies after the cursor and comes with the next answer.
            agora = datetime.datetime.now(datetime.timezone.utc)
            momento = agora.replace(microsecond=agora.microsecond // 1000 * 1000) + datetime.timedelta(milliseconds=1)
            while datetime.datetime.now(datetime.timezone.utc) <= momento:
                time.sleep(0.0002)
            ultima = len(self.marcadas)
            cursor = momento.isoformat(timespec="milliseconds").replace("+00:00", "Z")
        else:
            ultima = len(self.marcadas)
            cursor = self.cursor(ultima)
        consultas = [consulta for _, consulta in self.marcadas[primeira:ultima]]
        return {"agora": cursor, "consultas": consultas, "pendencias": self.pendencias}


def ler_momento(texto):
    """A time with its zone (RFC 3339, "Z" allowed), or None."""
    try:
        momento = datetime.datetime.fromisoformat(texto.replace("Z", "+00:00"))
    except ValueError:
        return None
    return momento if momento.tzinfo is not None else None


# --- Patients, professionals and patient records ------------------------------------------------

class Cadastro:
    """What the patient and professional routes answer, as a test set it (any JSON, so that a
    test can hand the client malformed lists). Guarded by Estado.trava."""

    def __init__(self):
        self.pacientes = []
        self.profissionais = []
        self.fichas = {}


def atende(paciente, profissional):
    """Whether a list element belongs to the professional: its own "profissional_id", or one of
    its "vinculos" with that "profissional_id"."""
    if paciente.get("profissional_id") == profissional:
        return True
    vinculos = paciente.get("vinculos")
    return isinstance(vinculos, list) and any(
        isinstance(v, dict) and v.get("profissional_id") == profissional for v in vinculos)


def digitos(texto):
    return "".join(c for c in texto if c.isdigit())


def combina(paciente, busca):
    """The panel's search: part of the name (case ignored), or, with two digits or more, part
    of the phone's digits."""
    nome, telefone = paciente.get("nome"), paciente.get("telefone")
    if isinstance(nome, str) and busca.strip().casefold() in nome.casefold():
        return True
    procurados = digitos(busca)
    return len(procurados) >= 2 and isinstance(telefone, str) and procurados in digitos(telefone)


def pacientes_de(pacientes, profissional, busca=None):
    """The patient list as GET /api/v1/pacientes answers it: a list asked for one professional
    keeps only the elements that belong to that id (`atende`), one searched keeps those that
    match the text (`combina`); anything else comes as it was set."""
    if not isinstance(pacientes, list):
        return pacientes
    if profissional is not None:
        pacientes = [p for p in pacientes if isinstance(p, dict) and atende(p, profissional)]
    if busca is not None:
        pacientes = [p for p in pacientes if isinstance(p, dict) and combina(p, busca)]
    return pacientes


def consulta_da_lista(consulta):
    """(profissional, busca) of GET /api/v1/pacientes, each None when absent; Recusa for any
    other member, a repeated one or an empty professional."""
    membros = urllib.parse.parse_qsl(consulta, keep_blank_values=True)
    nomes = [nome for nome, _ in membros]
    if any(n not in ("profissional", "busca") for n in nomes) or len(set(nomes)) != len(nomes):
        raise Recusa("Consulta inválida.")
    valores = dict(membros)
    if valores.get("profissional") == "":
        raise Recusa("Consulta inválida.")
    return valores.get("profissional"), valores.get("busca")


# The form of the panel's patient record, sent whole by POST and PATCH.
CAMPOS_DO_PACIENTE = ("nome", "telefone", "data_nascimento", "cpf", "responsavel_nome", "responsavel_telefone",
                      "responsavel_cpf", "uf_pais", "como_chamar", "financeiro_nome", "financeiro_telefone",
                      "financeiro_cpf", "convenio_id", "carteirinha")
# What a link's terms hold, as PUT /api/v1/pacientes/<id>/vinculos/<professional> sends them.
TERMOS = {"status": "ativo", "valor_sessao": None, "recorrente_frequencia": None, "recorrente_dia_semana": None,
          "recorrente_hora": None, "recorrente_desde": None, "modalidade_preferida": None,
          "somente_presencial": False, "politica_remarcacao": None, "modo_link_online": None, "contatos": {},
          "destino_lembrete": None, "destino_cobranca": None, "cobranca": None}
# How many fixed sessions of each frequency eight weeks ahead hold.
SESSOES_EM_OITO_SEMANAS = {"semanal": 8, "quinzenal": 4, "mensal": 2}


def recusa_do_paciente(dados):
    """The sentence the platform refuses a new patient with, or None. A minor's guardian is not
    asked for here: the agenda creates patients with a name and a phone and leaves the guardian
    to the record."""
    for nome in ("nome", "telefone"):
        if not isinstance(dados.get(nome), str) or not dados[nome].strip():
            return "Nome e WhatsApp são obrigatórios."
    return None


def recusa_dos_termos(termos):
    if termos.get("status") not in ("ativo", "encerrado"):
        return "Situação inválida."
    cobranca = termos.get("cobranca")
    if isinstance(cobranca, dict) and cobranca.get("modo") == "mensal" and not isinstance(
            cobranca.get("valor_mensal"), (int, float)):
        return "Informe o valor da mensalidade."
    return None


def item_da_lista(identificador, paciente, vinculos):
    """The list element of a patient record, so that the list follows what was written."""
    return {
        "id": identificador,
        "nome": paciente.get("nome"),
        "telefone": paciente.get("telefone"),
        "data_nascimento": paciente.get("data_nascimento") or None,
        "vinculos": [{"status": v.get("status"), "profissional": v.get("profissional"),
                      "profissional_id": v.get("profissional_id")} for v in vinculos if isinstance(v, dict)],
        "proxima": None,
    }


def seguir_na_lista(cadastro, identificador, ficha):
    """Puts the record's name, phone, birth date and links into its list element (added when
    missing); a list that is not a list stays as it was set."""
    if not isinstance(cadastro.pacientes, list):
        return
    vinculos = ficha.get("vinculos") if isinstance(ficha.get("vinculos"), list) else []
    novo = item_da_lista(identificador, ficha["paciente"], vinculos)
    for posicao, item in enumerate(cadastro.pacientes):
        if isinstance(item, dict) and item.get("id") == identificador:
            cadastro.pacientes[posicao] = {**item, **{k: v for k, v in novo.items() if k != "proxima"}}
            return
    cadastro.pacientes.append(novo)


def profissional_da_consulta(consulta):
    """None for no query, the id of "profissional=<id>", or Recusa for any other query."""
    if not consulta:
        return None
    membros = urllib.parse.parse_qsl(consulta, keep_blank_values=True)
    if len(membros) != 1 or membros[0][0] != "profissional" or not membros[0][1]:
        raise Recusa("Consulta inválida.")
    return membros[0][1]


# --- Templates and their fill data ---------------------------------------------------------------

class ModelosDoPainel:
    """The template package and each patient's fill data, as a test set them (any JSON, so that a
    test can hand the client malformed ones). Guarded by Estado.trava."""

    def __init__(self):
        self.pacote = {"versao": "", "modelos": []}
        self.cabecalhos = {}


# --- NFS-e data and results ---------------------------------------------------------------------

class Nfse:
    """What the NFS-e routes answer, as a test set it or as the calls changed it, and what they
    were told. Guarded by Estado.trava."""

    def __init__(self):
        self.dps = {}  # charge id -> the invoice data (any JSON)
        self.notas = {}  # note id -> the note (any JSON)
        self.resultados = []  # [{"nfse_id", "corpo", "bruto"}], in arrival order
        self.canceladas = []  # note ids told "/cancelada", in arrival order
        self.config = None  # the company data, as PUT /nfse/config stored it
        self.pendentes = []  # payments received without a note
        self.emitidas = []  # notes issued, newest first
        self.emissoes = {}  # invoice id -> {"pendente", "dados"}: invoices made of pending payments
        self.pagamentos = {}  # note id -> the payment it was issued for

    def painel(self):
        return {"config": self.config, "pendentes": self.pendentes, "emitidas": self.emitidas}

    def dados_da_cobranca(self, cobranca):
        """The invoice data of a pending payment, made once while it stays pending (so a repeated
        ask gets the same DPS); None without such a payment or without company data."""
        for emissao in self.emissoes.values():
            if emissao["pendente"].get("cobranca_id") == cobranca:
                return emissao["dados"]
        pendente = next((p for p in self.pendentes if isinstance(p, dict) and p.get("cobranca_id") == cobranca), None)
        if pendente is None or not isinstance(self.config, dict):
            return None
        c = self.config
        if any(chave not in c for chave in CHAVES_DA_CONFIG):
            return None  # seeded by a test without what an invoice needs
        numero = int(c["proximo_ndps"])
        c["proximo_ndps"] = numero + 1
        pago_em = str(pendente.get("pago_em") or "")
        dia = f"{pago_em[8:10]}/{pago_em[5:7]}/{pago_em[0:4]}"
        dados = {
            "nfse_id": str(uuid.uuid4()),
            "ambiente": c["ambiente"],
            "serie": c["serie"],
            "ndps": str(numero),
            "competencia": pago_em,
            "prestador": {"cnpj": c["cnpj"], "inscricao_municipal": c["inscricao_municipal"] or None,
                          "municipio_ibge": c["municipio_ibge"], "op_simples": c["op_simples"]},
            "tomador": {"cpf": pendente.get("tomador_cpf") or "",
                        "nome": pendente.get("tomador") or pendente.get("paciente") or ""},
            "servico": {"cod_trib_nacional": c["cod_trib_nacional"], "cod_trib_municipal": c["cod_trib_municipal"] or None,
                        "cod_nbs": c["cod_nbs"] or None, "descricao": c["descricao"].replace("{datas}", dia)},
            "valores": {"valor": pendente.get("valor"), "aliquota_simples": c["aliquota_simples"]},
        }
        self.emissoes[dados["nfse_id"]] = {"pendente": pendente, "dados": dados}
        return dados

    def relatar(self, nfse_id, resultado):
        """An issue's outcome for an invoice made here: the payment becomes a note, or is marked."""
        emissao = self.emissoes.get(nfse_id)
        if emissao is None:
            return
        pendente, dados = emissao["pendente"], emissao["dados"]
        if resultado.get("ok") is not True:
            pendente["situacao"], pendente["erro"] = "erro", resultado.get("erro")
            return
        del self.emissoes[nfse_id]
        self.pendentes = [p for p in self.pendentes if p is not pendente]
        self.emitidas.insert(0, {
            "id": nfse_id, "emitida_em": hoje_em_fortaleza(), "numero": resultado.get("numero"),
            "ambiente": dados["ambiente"], "paciente": pendente.get("paciente"), "valor": pendente.get("valor"),
            "situacao": "emitida", "cancelada_em": None, "chave_acesso": resultado.get("chave_acesso"),
        })
        self.notas[nfse_id] = {"chave_acesso": resultado.get("chave_acesso"), "cnpj": dados["prestador"]["cnpj"],
                               "ambiente": dados["ambiente"]}
        self.pagamentos[nfse_id] = pendente

    def cancelar(self, nota):
        """A cancelled note stays listed as such; its payment goes back to the pending ones."""
        for emitida in self.emitidas:
            if isinstance(emitida, dict) and emitida.get("id") == nota and emitida.get("situacao") == "emitida":
                emitida["situacao"], emitida["cancelada_em"] = "cancelada", hoje_em_fortaleza()
                pagamento = self.pagamentos.pop(nota, None)
                if pagamento is not None:
                    self.pendentes.append({**pagamento, "situacao": None, "erro": None})


def hoje_em_fortaleza():
    return datetime.datetime.now(datetime.timezone(datetime.timedelta(hours=-3))).date().isoformat()


CHAVES_DA_CONFIG = ("ativo", "ambiente", "cnpj", "razao_social", "inscricao_municipal", "municipio_ibge",
                    "op_simples", "cod_trib_nacional", "cod_trib_municipal", "cod_nbs", "aliquota_simples",
                    "descricao", "serie", "proximo_ndps", "desde")


def ler_config_nfse(valor):
    """The company data as the platform keeps it, or Recusa with the sentence for the user."""
    if not isinstance(valor, dict) or sorted(valor) != sorted(CHAVES_DA_CONFIG):
        raise Recusa("Dados da empresa incompletos.")
    numero = lambda v, validos: isinstance(v, int) and not isinstance(v, bool) and v in validos  # noqa: E731
    textos = [c for c in CHAVES_DA_CONFIG if c not in ("ativo", "ambiente", "op_simples")]
    if (not isinstance(valor["ativo"], bool) or not numero(valor["ambiente"], (1, 2))
            or not numero(valor["op_simples"], (1, 2, 3)) or not all(isinstance(valor[c], str) for c in textos)):
        raise Recusa("Dados da empresa inválidos.")
    if not re.fullmatch(r"[0-9]{14}", re.sub(r"[./ -]", "", valor["cnpj"])):
        raise Recusa("CNPJ inválido.")
    if not re.fullmatch(r"[0-9]+", valor["proximo_ndps"]):
        raise Recusa("O próximo número deve ter só dígitos.")
    aliquota = valor["aliquota_simples"]
    if aliquota and not re.fullmatch(r"[0-9]+(\.[0-9]+)?", aliquota):
        raise Recusa("Alíquota inválida.")
    return {**valor, "aliquota_simples": float(aliquota) if aliquota else None,
            "proximo_ndps": int(valor["proximo_ndps"])}


NFSE_DPS = re.compile(r"/api/v1/nfse/dps/([^/]+)")
NFSE_NOTA = re.compile(r"/api/v1/nfse/([^/]+)")
NFSE_RESULTADO = re.compile(r"/api/v1/nfse/([^/]+)/resultado")
NFSE_CANCELADA = re.compile(r"/api/v1/nfse/([^/]+)/cancelada")


# --- Reading control bodies ---------------------------------------------------------------------

def ler_json(corpo):
    try:
        return json.loads(corpo.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as erro:
        raise Recusa(f"O corpo não é JSON: {erro}.") from None


def ler_objeto(corpo):
    valor = ler_json(corpo) if corpo.strip() else {}
    if not isinstance(valor, dict):
        raise Recusa("O corpo deve ser um objeto JSON.")
    return valor


def membro(objeto, nome, tipos, obrigatorio=False):
    if nome not in objeto:
        if obrigatorio:
            raise Recusa(f"Falta o membro {nome}.")
        return None
    valor = objeto[nome]
    if not isinstance(valor, tipos) or (isinstance(valor, bool) and bool not in tipos):
        raise Recusa(f"O membro {nome} tem o tipo errado.")
    return valor


# What only a queued answer of its own has; the route's own answer (propria) takes none of it.
SO_DA_FILA = ("status", "corpo", "corpo_base64", "tipo", "fechar_apos_cabecalho", "sem_resposta", "gotejar",
              "cabecalhos", "tamanho_binario")


def ler_resposta(corpo):
    """A queued answer from the body of POST /__controle/resposta, checked."""
    pedido = ler_objeto(corpo)
    resposta = {"caminho": membro(pedido, "caminho", (str,), obrigatorio=True)}
    if not resposta["caminho"].startswith("/"):
        raise Recusa("O caminho deve começar com /.")
    metodo = membro(pedido, "metodo", (str,))
    if metodo is not None:
        resposta["metodo"] = metodo
    status = membro(pedido, "status", (int,))
    resposta["status"] = 200 if status is None else status
    if not 100 <= resposta["status"] <= 599:
        raise Recusa("O status deve ficar entre 100 e 599.")
    texto = membro(pedido, "corpo", (str,))
    em_base64 = membro(pedido, "corpo_base64", (str,))
    if texto is not None and em_base64 is not None:
        raise Recusa("Use corpo ou corpo_base64, não os dois.")
    try:
        resposta["corpo"] = (base64.b64decode(em_base64, validate=True) if em_base64 is not None
                             else (texto or "").encode("utf-8"))
    except ValueError:
        raise Recusa("O corpo_base64 não é base64.") from None
    resposta["tipo"] = membro(pedido, "tipo", (str,))
    resposta["propria"] = bool(membro(pedido, "propria", (bool,)))
    if resposta["propria"] and any(nome in pedido for nome in SO_DA_FILA):
        raise Recusa("Com propria, a resposta é a da rota: " + ", ".join(SO_DA_FILA) + " não cabem.")
    resposta["atraso"] = membro(pedido, "atraso", (int, float)) or 0
    if resposta["atraso"] < 0:
        raise Recusa("O atraso não pode ser negativo.")
    resposta["fechar_apos_cabecalho"] = bool(membro(pedido, "fechar_apos_cabecalho", (bool,)))
    resposta["sem_resposta"] = bool(membro(pedido, "sem_resposta", (bool,)))
    resposta["gotejar"] = bool(membro(pedido, "gotejar", (bool,)))
    if membro(pedido, "segurar", (bool,)):
        resposta["solta"] = threading.Event()
    vezes = membro(pedido, "vezes", (int,))
    if vezes is not None:
        if vezes < 1:
            raise Recusa("vezes deve ser pelo menos 1.")
        resposta["vezes"] = vezes
    ler_extras_do_repasse(pedido, resposta)
    return resposta


# --- Answers for the panel relay's tests: raw headers and large binary bodies -------------------

def ler_extras_do_repasse(pedido, resposta):
    """Two optional members of a queued answer:
    `cabecalhos`: [[name, value], ...] sent after the content type, in this order, repeats kept;
    each character of a value up to U+00FF goes out as that one byte, so "\u00e9" is the raw
    byte 0xE9 that a non-ASCII file name would put on the wire.
    `tamanho_binario`: N replaces the body by N bytes counting 0, 1, ... 255, 0, 1, ...
    """
    cabecalhos = membro(pedido, "cabecalhos", (list,)) or []
    for par in cabecalhos:
        if (not isinstance(par, list) or len(par) != 2 or not all(isinstance(t, str) for t in par)
                or not all(ord(c) <= 0xFF for c in par[1]) or not par[0].isascii()):
            raise Recusa("cabecalhos deve ser uma lista de [nome, valor] com valores até U+00FF.")
    resposta["cabecalhos"] = [tuple(par) for par in cabecalhos]
    tamanho = membro(pedido, "tamanho_binario", (int,))
    if tamanho is not None:
        if tamanho < 0:
            raise Recusa("tamanho_binario não pode ser negativo.")
        resposta["corpo"] = (bytes(range(256)) * (tamanho // 256 + 1))[:tamanho]


# --- One connection -----------------------------------------------------------------------------

class Atendente(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Head and body go out in separate writes; without this, Nagle meets the client's delayed
    # ACK and every answer on a kept connection waits about 40 ms.
    disable_nagle_algorithm = True

    def version_string(self):
        return "PlataformaFalsa"

    # Any method, custom ones included, reaches the same dispatcher.
    def __getattr__(self, nome):
        if nome.startswith("do_"):
            return self.atender
        raise AttributeError(nome)

    def setup(self):
        super().setup()
        self.server.conexoes_abertas(self.connection, abrir=True)

    def finish(self):
        try:
            super().finish()
        finally:
            self.server.conexoes_abertas(self.connection, abrir=False)

    def parse_request(self):
        if len(self.raw_requestline) > MAIOR_LINHA_DE_PEDIDO:
            self.requestline, self.request_version, self.command = "", "", ""
            self.send_error(414)  # closes the connection: the rest of the request is never read
            return False
        return super().parse_request()

    def log_message(self, formato, *args):
        pass  # quiet: the request log is the record

    def log_error(self, formato, *args):
        sys.stderr.write(f"plataforma_falsa: {formato % args}\n")

    @property
    def estado(self):
        return self.server.estado

    def atender(self):
        try:
            corpo = self.ler_corpo()
        except ValueError as erro:
            self.close_connection = True
            self.send_error(400, str(erro))
            return
        # The target exactly as sent: the library folds a leading "//" of self.path into "/".
        alvo = self.requestline.split()[1]
        caminho, _, consulta = alvo.partition("?")
        self.caminho, self.consulta, self.corpo = caminho, consulta, corpo
        try:
            if caminho.startswith("/__controle/"):
                self.controlar(caminho, corpo)
                return
            self.estado.registrar({
                "metodo": self.command,
                "alvo": alvo,
                "cabecalhos": [[nome, valor] for nome, valor in self.headers.items()],
                "corpo": base64.b64encode(corpo).decode("ascii"),
            })
            resposta = self.estado.resposta_para(self.command, caminho)
            if resposta is None:
                self.rotear(caminho, consulta, corpo)
            elif resposta["propria"]:
                if self.esperar_vez(resposta):
                    self.rotear(caminho, consulta, corpo)
            else:
                self.responder_fila(resposta)
        except ConnectionError:
            self.close_connection = True  # the client went away; nothing to tell anyone

    def ler_corpo(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            partes = []
            while True:
                linha = self.rfile.readline(65537)
                try:
                    tamanho = int(linha.split(b";")[0], 16)
                except ValueError:
                    raise ValueError("Pedaço de corpo malformado.") from None
                if tamanho == 0:
                    while self.rfile.readline(65537) not in (b"\r\n", b"\n", b""):
                        pass  # trailer fields
                    return b"".join(partes)
                partes.append(self.rfile.read(tamanho))
                self.rfile.readline(3)
        comprimento = self.headers.get("Content-Length")
        if comprimento is None:
            return b""
        if not NUMERO.fullmatch(comprimento.strip()):
            raise ValueError("Content-Length inválido.")
        corpo = self.rfile.read(int(comprimento))
        if len(corpo) != int(comprimento):
            raise ValueError("O corpo acabou antes do anunciado.")
        return corpo

    # --- Writing answers ---

    def enviar(self, status, corpo=b"", tipo=None, cabecalhos=()):
        self.send_response(status)
        if tipo is not None:
            self.send_header("Content-Type", tipo)
        for nome, valor in cabecalhos:
            self.send_header(nome, valor)
        self.send_header("Content-Length", str(len(corpo)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(corpo)

    def enviar_json(self, status, valor):
        self.enviar(status, json.dumps(valor, ensure_ascii=False).encode("utf-8"), "application/json")

    def enviar_html(self, status, texto, cabecalhos=()):
        self.enviar(status, f"<p>{texto}</p>".encode("utf-8"), "text/html; charset=utf-8", cabecalhos)

    def esperar_vez(self, resposta):
        """Waits until a held answer is let go, then for its delay; False when the fake stops
        meanwhile."""
        solta = resposta.get("solta")
        while solta is not None and not solta.wait(0.05):
            if self.server.parando.is_set():
                return False
        if resposta["atraso"]:
            self.server.parando.wait(resposta["atraso"])
        return True

    def responder_fila(self, resposta):
        if not self.esperar_vez(resposta):
            return
        if resposta["sem_resposta"]:
            self.close_connection = True
            return
        if resposta["gotejar"]:
            self.gotejar(resposta)
            return
        if not resposta["fechar_apos_cabecalho"]:
            self.enviar(resposta["status"], resposta["corpo"], resposta["tipo"], resposta["cabecalhos"])
            return
        # The head promises a body that never comes.
        self.close_connection = True
        self.send_response(resposta["status"])
        if resposta["tipo"] is not None:
            self.send_header("Content-Type", resposta["tipo"])
        self.send_header("Content-Length", str(len(resposta["corpo"]) + 1))
        self.end_headers()
        self.wfile.flush()

    def gotejar(self, resposta):
        """The head at once, then the body a byte at a time, a tenth of a second apart, until it
        is all sent, the client goes away or the fake stops."""
        self.close_connection = True
        self.send_response(resposta["status"])
        if resposta["tipo"] is not None:
            self.send_header("Content-Type", resposta["tipo"])
        self.send_header("Content-Length", str(len(resposta["corpo"])))
        self.end_headers()
        self.wfile.flush()
        for i in range(len(resposta["corpo"])):
            if self.server.parando.wait(0.1):
                return
            self.wfile.write(resposta["corpo"][i:i + 1])
            self.wfile.flush()

    # --- The platform's routes ---

    def rotear(self, caminho, consulta, corpo):
        try:
            for area in self.estado.areas:
                if area.atender(self):
                    return
        except Recusa as recusa:
            self.enviar_json(400, {"mensagem": str(recusa)})
            return
        rota = (self.command, caminho)
        if rota == ("GET", "/app/conectar"):
            self.conectar(consulta)
        elif rota == ("POST", "/api/v1/app/trocar"):
            self.trocar(corpo)
        elif rota == ("POST", "/api/v1/app/sair"):
            token = self.token()
            if token is not None:
                self.estado.esquecer(token)
            self.enviar_json(200, {})
        elif rota == ("GET", "/api/v1/app/novidades"):
            self.novidades(consulta)
        elif caminho == "/api/v1/nfse" or caminho.startswith("/api/v1/nfse/"):
            self.nfse(caminho, consulta, corpo)
        elif rota in ROTAS_DO_PAINEL:
            getattr(self, ROTAS_DO_PAINEL[rota])(corpo)
        elif caminho in ("/api/v1/pacientes", "/api/v1/profissionais") or caminho.startswith("/api/v1/pacientes/"):
            self.cadastro(caminho, consulta, corpo)
        elif caminho == "/api/v1/app/modelos" or caminho.startswith("/api/v1/app/cabecalho/"):
            self.modelos(caminho, consulta)
        elif rota == ("GET", "/api/v1/eu"):
            if self.estado.sessao_valida(self.token()):
                with self.estado.trava:
                    usuario = self.estado.usuario
                self.enviar_json(200, usuario)
            else:
                self.enviar_json(401, SESSAO_EXPIRADA)
        else:
            self.enviar_json(404, ROTA_DESCONHECIDA)

    def novidades(self, consulta):
        if not self.estado.sessao_valida(self.token()):
            self.enviar_json(401, SESSAO_EXPIRADA)
            return
        desde = dict(urllib.parse.parse_qsl(consulta, keep_blank_values=True)).get("desde")
        if not desde:
            self.enviar_json(400, {"mensagem": "Parâmetro desde ausente."})
            return
        novidades = self.estado.proximas_novidades(desde)
        if novidades is None:
            self.enviar_json(400, {"mensagem": "Parâmetro desde inválido."})
        else:
            self.enviar_json(200, novidades)

    # --- What the areas of screens use (see areas/__init__.py) ---

    def com_sessao(self):
        """True with a valid session; otherwise answers 401 and says False."""
        if self.estado.sessao_valida(self.token()):
            return True
        self.enviar_json(401, SESSAO_EXPIRADA)
        return False

    def json(self):
        return ler_json(self.corpo) if self.corpo else None

    def consultas(self):
        return dict(urllib.parse.parse_qsl(self.consulta, keep_blank_values=True))

    def token(self):
        """The bearer token of the request, or None; only one authorization header counts."""
        autorizacoes = self.headers.get_all("Authorization") or []
        if len(autorizacoes) != 1 or not autorizacoes[0].startswith("Bearer "):
            return None
        return autorizacoes[0][len("Bearer "):]

    def cadastro(self, caminho, consulta, corpo):
        """Patients, professionals, one patient's record and what the panel does with it; every
        one wants a session."""
        if not self.estado.sessao_valida(self.token()):
            self.enviar_json(401, SESSAO_EXPIRADA)
            return
        if caminho.startswith("/api/v1/pacientes/"):
            identificador, *resto = caminho[len("/api/v1/pacientes/"):].split("/")
            rota = (self.command, tuple(resto))
            if not identificador or consulta:
                self.enviar_json(404, ROTA_DESCONHECIDA)
            elif rota == ("GET", ()):
                self.ler_ficha(identificador)
            elif rota == ("PATCH", ()):
                self.mudar_ficha(identificador, corpo)
            elif rota == ("GET", ("exportar",)):
                self.exportar_ficha(identificador)
            elif rota == ("POST", ("link-ficha",)):
                self.link_da_ficha(identificador, corpo)
            elif rota[0] == "PUT" and len(resto) == 2 and resto[0] == "vinculos" and resto[1]:
                self.salvar_vinculo(identificador, resto[1], corpo)
            else:
                self.enviar_json(404, ROTA_DESCONHECIDA)
            return
        if (self.command, caminho) == ("POST", "/api/v1/pacientes"):
            self.novo_paciente(corpo)
            return
        if self.command != "GET":
            self.enviar_json(404, ROTA_DESCONHECIDA)
            return
        try:
            if caminho == "/api/v1/profissionais" and consulta:
                raise Recusa("Consulta inválida.")
            profissional, busca = consulta_da_lista(consulta)
        except Recusa as recusa:
            self.enviar_json(400, {"mensagem": str(recusa)})
            return
        with self.estado.trava:
            if caminho == "/api/v1/profissionais":
                lista = self.estado.cadastro.profissionais
            else:
                lista = pacientes_de(self.estado.cadastro.pacientes, profissional, busca)
            resposta = json.dumps(lista, ensure_ascii=False).encode("utf-8")
        self.enviar(200, resposta, "application/json")

    def nfse(self, caminho, consulta, corpo):
        """The NFS-e commands' calls (invoice data, a note, an issue result, a cancellation) and the
        invoices screen's (the lists, the company data)."""
        if not self.estado.sessao_valida(self.token()):
            self.enviar_json(401, SESSAO_EXPIRADA)
            return
        nfse, rota = self.estado.nfse, (self.command, caminho)
        sem_corpo = not corpo and "Content-Type" not in self.headers
        if consulta:
            self.enviar_json(404, ROTA_DESCONHECIDA)
        elif rota == ("GET", "/api/v1/nfse"):
            with self.estado.trava:
                resposta = json.dumps(nfse.painel(), ensure_ascii=False).encode("utf-8")
            self.enviar(200, resposta, "application/json")
        elif rota == ("PUT", "/api/v1/nfse/config"):
            self.config_nfse(corpo)
        elif rota[0] == "POST" and NFSE_DPS.fullmatch(caminho):
            cobranca = NFSE_DPS.fullmatch(caminho).group(1)
            with self.estado.trava:
                dados = nfse.dps.get(cobranca, NADA)
                if dados is NADA and sem_corpo:
                    dados = nfse.dados_da_cobranca(cobranca)
                    dados = NADA if dados is None else dados
                resposta = None if dados is NADA else json.dumps(dados, ensure_ascii=False).encode("utf-8")
            if not sem_corpo:
                self.enviar_json(400, {"mensagem": "Este pedido não leva corpo."})
            elif resposta is None:
                self.enviar_json(404, {"mensagem": "Cobrança não encontrada."})
            else:
                self.enviar(200, resposta, "application/json")
        elif rota[0] == "PUT" and NFSE_RESULTADO.fullmatch(caminho):
            self.resultado_nfse(NFSE_RESULTADO.fullmatch(caminho).group(1), corpo)
        elif rota[0] == "PUT" and NFSE_CANCELADA.fullmatch(caminho):
            if not sem_corpo:
                self.enviar_json(400, {"mensagem": "Este pedido não leva corpo."})
                return
            with self.estado.trava:
                nfse.canceladas.append(NFSE_CANCELADA.fullmatch(caminho).group(1))
                nfse.cancelar(NFSE_CANCELADA.fullmatch(caminho).group(1))
            self.enviar_json(200, {})
        elif rota[0] == "GET" and NFSE_NOTA.fullmatch(caminho):
            with self.estado.trava:
                nota = nfse.notas.get(NFSE_NOTA.fullmatch(caminho).group(1), NADA)
            if nota is NADA:
                self.enviar_json(404, {"mensagem": "Nota não encontrada."})
            else:
                self.enviar(200, json.dumps(nota, ensure_ascii=False).encode("utf-8"), "application/json")
        else:
            self.enviar_json(404, ROTA_DESCONHECIDA)

    def resultado_nfse(self, nfse_id, corpo):
        tipo = self.headers.get("Content-Type", "")
        try:
            texto = corpo.decode("utf-8")
            resultado = json.loads(texto) if tipo == "application/json" else NADA
        except (UnicodeDecodeError, ValueError):
            resultado = NADA
        if not isinstance(resultado, dict):
            self.enviar_json(400, {"mensagem": "O resultado deve ser um objeto JSON."})
            return
        with self.estado.trava:
            self.estado.nfse.resultados.append({"nfse_id": nfse_id, "corpo": resultado, "bruto": texto})
            self.estado.nfse.relatar(nfse_id, resultado)
        self.enviar_json(200, {})

    def config_nfse(self, corpo):
        try:
            if self.headers.get("Content-Type", "") != "application/json":
                raise Recusa("O corpo não é JSON.")
            config = ler_config_nfse(ler_json(corpo))
        except Recusa as recusa:
            self.enviar_json(422, {"mensagem": str(recusa)})
            return
        with self.estado.trava:
            self.estado.nfse.config = config
            resposta = json.dumps(config, ensure_ascii=False).encode("utf-8")
        self.enviar(200, resposta, "application/json")

    def ler_ficha(self, identificador):
        with self.estado.trava:
            ficha = self.estado.cadastro.fichas.get(identificador, NADA)
            resposta = None if ficha is NADA else json.dumps(ficha, ensure_ascii=False).encode("utf-8")
        if resposta is None:
            self.enviar_json(404, PACIENTE_DESCONHECIDO)
        else:
            self.enviar(200, resposta, "application/json")

    def objeto_do_corpo(self, corpo, sentenca):
        """The JSON object of a body sent as application/json; otherwise answers 400 (not JSON) or
        422 (with `sentenca`, JSON but no object) and gives NADA."""
        tipo = self.headers.get("Content-Type", "")
        try:
            dados = json.loads(corpo.decode("utf-8")) if tipo == "application/json" else NADA
        except (UnicodeDecodeError, ValueError):
            dados = NADA
        if dados is NADA:
            self.enviar_json(400, {"mensagem": "O corpo não é JSON."})
            return NADA
        if not isinstance(dados, dict):
            self.enviar_json(422, {"mensagem": sentenca})
            return NADA
        return dados

    def mudar_ficha(self, identificador, corpo):
        """PATCH: a JSON object whose members replace the record's (those of its "paciente" when
        the record has one, as the panel's records do); answers the new record."""
        dados = self.objeto_do_corpo(corpo, "Os dados da ficha devem ser um objeto.")
        if dados is NADA:
            return
        cadastro = self.estado.cadastro
        with self.estado.trava:
            ficha = cadastro.fichas.get(identificador, NADA)
            if isinstance(ficha, dict) and isinstance(ficha.get("paciente"), dict):
                ficha = cadastro.fichas[identificador] = {**ficha, "paciente": {**ficha["paciente"], **dados}}
                seguir_na_lista(cadastro, identificador, ficha)
            elif isinstance(ficha, dict):
                ficha = cadastro.fichas[identificador] = {**ficha, **dados}
        if ficha is NADA:
            self.enviar_json(404, PACIENTE_DESCONHECIDO)
        elif not isinstance(ficha, dict):
            self.enviar_json(409, {"mensagem": "A ficha guardada não é um objeto."})
        else:
            self.enviar_json(200, ficha)

    def ficha_do_painel(self, identificador):
        """The panel's record of a patient ({"paciente": {...}, ...}) under the lock, or None after
        answering 404 (unknown) or 409 (a record of another shape)."""
        ficha = self.estado.cadastro.fichas.get(identificador, NADA)
        if ficha is NADA:
            self.enviar_json(404, PACIENTE_DESCONHECIDO)
            return None
        if not isinstance(ficha, dict) or not isinstance(ficha.get("paciente"), dict):
            self.enviar_json(409, {"mensagem": "A ficha guardada não é um objeto."})
            return None
        return ficha

    def novo_paciente(self, corpo):
        """POST /api/v1/pacientes: the record and its list element, linked to `profissional_id`
        when one is given; answers 201 {"id"}."""
        dados = self.objeto_do_corpo(corpo, "Os dados do paciente devem ser um objeto.")
        if dados is NADA:
            return
        recusa = recusa_do_paciente(dados)
        profissional = dados.get("profissional_id")
        cadastro = self.estado.cadastro
        with self.estado.trava:
            nome = self.nome_do_profissional(profissional) if profissional is not None else None
            if recusa is None and profissional is not None and nome is None:
                recusa = "Profissional não encontrado."
            if recusa is None:
                identificador = str(uuid.uuid4())
                paciente = {campo: dados.get(campo) for campo in CAMPOS_DO_PACIENTE}
                paciente.update(convenio=None, nao_receber_mensagens=False, aviso_privacidade_em=None,
                                ficha_preenchida_em=None)
                vinculos = [] if profissional is None else [self.vinculo_novo(profissional, nome)]
                ficha = cadastro.fichas[identificador] = {"paciente": paciente, "vinculos": vinculos, "consultas": []}
                seguir_na_lista(cadastro, identificador, ficha)
        if recusa is not None:
            self.enviar_json(422, {"mensagem": recusa})
        else:
            self.enviar_json(201, {"id": identificador})

    def nome_do_profissional(self, identificador):
        """The display name of a professional of the list set, or None. Under the lock."""
        lista = self.estado.cadastro.profissionais
        for profissional in lista if isinstance(lista, list) else []:
            if isinstance(profissional, dict) and profissional.get("id") == identificador:
                return profissional.get("nome_exibicao")
        return None

    @staticmethod
    def vinculo_novo(profissional, nome):
        return {"id": str(uuid.uuid4()), "profissional_id": profissional, "profissional": nome,
                **json.loads(json.dumps(TERMOS)), "sessoes_fixas_futuras": 0, "pode_editar": True}

    def exportar_ficha(self, identificador):
        """GET .../exportar: everything kept about the patient, as one JSON object."""
        with self.estado.trava:
            ficha = self.ficha_do_painel(identificador)
            resposta = None if ficha is None else json.dumps(ficha, ensure_ascii=False).encode("utf-8")
        if resposta is not None:
            self.enviar(200, resposta, "application/json")

    def link_da_ficha(self, identificador, corpo):
        """POST .../link-ficha (no body): a new one-time link, as the message to send and the
        phone to send it to."""
        if corpo or "Content-Type" in self.headers:
            self.enviar_json(400, {"mensagem": "Este pedido não leva corpo."})
            return
        with self.estado.trava:
            ficha = self.ficha_do_painel(identificador)
            if ficha is None:
                return
            paciente = ficha["paciente"]
            link = f"https://painel.quintara.com.br/ficha/{secrets.token_urlsafe(16)}"
            texto = f"Olá, {paciente.get('como_chamar') or paciente.get('nome')}! Para completar seu cadastro, preencha a ficha neste link (vale 7 dias): {link}"
            telefone = digitos(paciente.get("telefone") or "")
        self.enviar_json(200, {"texto": texto, "telefone": telefone})

    def salvar_vinculo(self, identificador, profissional, corpo):
        """PUT .../vinculos/<professional>: the terms of that link, created when missing; answers
        {"conflitos": []} (the fake's agenda is always free)."""
        termos = self.objeto_do_corpo(corpo, "Os combinados devem ser um objeto.")
        if termos is NADA:
            return
        recusa = recusa_dos_termos(termos)
        if recusa is not None:
            self.enviar_json(422, {"mensagem": recusa})
            return
        cadastro = self.estado.cadastro
        with self.estado.trava:
            ficha = self.ficha_do_painel(identificador)
            if ficha is None:
                return
            nome = self.nome_do_profissional(profissional)
            if nome is None:
                self.enviar_json(404, {"mensagem": "Profissional não encontrado."})
                return
            vinculos = [v for v in ficha.get("vinculos") or [] if isinstance(v, dict)]
            vinculo = next((v for v in vinculos if v.get("profissional_id") == profissional), None)
            if vinculo is None:
                vinculo = self.vinculo_novo(profissional, nome)
                vinculos.append(vinculo)
            vinculo.update({chave: termos.get(chave, padrao) for chave, padrao in TERMOS.items()})
            ativo = vinculo["status"] == "ativo"
            vinculo["sessoes_fixas_futuras"] = SESSOES_EM_OITO_SEMANAS.get(vinculo["recorrente_frequencia"], 0) if ativo else 0
            ficha["vinculos"] = vinculos
            seguir_na_lista(cadastro, identificador, ficha)
        self.enviar_json(200, {"conflitos": []})

    def modelos(self, caminho, consulta):
        """The template package, and one patient's fill data asked for in a professional's name or
        in the session's own; both GET only and want a session."""
        if not self.estado.sessao_valida(self.token()):
            self.enviar_json(401, SESSAO_EXPIRADA)
            return
        paciente = caminho[len("/api/v1/app/cabecalho/"):] if caminho != "/api/v1/app/modelos" else None
        if self.command != "GET" or paciente == "" or (paciente and "/" in paciente) or (paciente is None and consulta):
            self.enviar_json(404, ROTA_DESCONHECIDA)
            return
        if paciente is not None:
            try:
                profissional_da_consulta(consulta)
            except Recusa as recusa:
                self.enviar_json(400, {"mensagem": str(recusa)})
                return
        with self.estado.trava:
            modelos = self.estado.modelos
            valor = modelos.pacote if paciente is None else modelos.cabecalhos.get(paciente, NADA)
            resposta = None if valor is NADA else json.dumps(
                valor if paciente is None else {"campos": valor}, ensure_ascii=False).encode("utf-8")
        if resposta is None:
            self.enviar_json(404, PACIENTE_DESCONHECIDO)
        else:
            self.enviar(200, resposta, "application/json")

    def conectar(self, consulta):
        membros = {}
        for nome, valor in urllib.parse.parse_qsl(consulta, keep_blank_values=True):
            membros.setdefault(nome, valor)
        porta, estado, desafio = (membros.get(nome) for nome in ("porta", "estado", "desafio"))
        if porta is None or not PORTA.fullmatch(porta) or int(porta) > 65535:
            self.enviar_html(400, "Porta ausente ou inválida.")
        elif not estado:
            self.enviar_html(400, "Estado ausente.")
        elif desafio is None or not DESAFIO.fullmatch(desafio):
            self.enviar_html(400, "Desafio ausente ou inválido.")
        else:
            codigo = self.estado.emitir_codigo(desafio)
            retorno = urllib.parse.urlencode([("estado", estado), ("codigo", codigo)])
            destino = f"http://127.0.0.1:{porta}/retorno?{retorno}"
            self.enviar_html(302, "Entrou. Voltando ao aplicativo…", [("Location", destino)])

    def trocar(self, corpo):
        try:
            pedido = json.loads(corpo.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            pedido = None
        token = None
        if isinstance(pedido, dict):
            codigo, verificador = pedido.get("codigo"), pedido.get("verificador")
            if isinstance(codigo, str) and isinstance(verificador, str):
                token = self.estado.trocar(codigo, verificador)
        if token is None:
            self.enviar_json(400, CODIGO_INVALIDO)
        else:
            self.enviar_json(200, {"token": token})

    # --- The panel window's shell ---

    def contar_pendencias(self, _corpo):
        if not self.estado.sessao_valida(self.token()):
            self.enviar_json(401, SESSAO_EXPIRADA)
            return
        with self.estado.trava:
            total = self.estado.pendentes_no_painel
        self.enviar_json(200, {"total": total})

    def trocar_clinica(self, corpo):
        """The user's access moves to another of its clinics; the next GET /eu shows it."""
        if not self.estado.sessao_valida(self.token()):
            self.enviar_json(401, SESSAO_EXPIRADA)
            return
        try:
            pedido = json.loads(corpo.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            pedido = None
        clinica = pedido.get("clinica_id") if isinstance(pedido, dict) else None
        if not isinstance(clinica, str):
            self.enviar_json(400, {"mensagem": "Falta a clínica."})
            return
        with self.estado.trava:
            usuario = self.estado.usuario
            acessos = usuario.get("acessos") if isinstance(usuario, dict) else None
            escolhida = next((a for a in acessos or [] if isinstance(a, dict) and a.get("clinica_id") == clinica), None)
            if escolhida is not None:
                acesso = dict(usuario.get("acesso") or {}, clinica_id=clinica, clinica_nome=escolhida.get("clinica_nome"))
                self.estado.usuario = dict(usuario, acesso=acesso)
        if escolhida is None:
            self.enviar_json(403, {"mensagem": "Sem acesso a esta clínica."})
        else:
            self.enviar_json(200, {})

    def sair_da_autenticacao(self, _corpo):
        token = self.token()
        if token is not None:
            self.estado.esquecer(token)
        self.enviar_json(200, {"success": True})

    def controlar_painel(self, corpo):
        pendencias = membro(ler_objeto(corpo), "pendencias", (int,))
        if pendencias is not None:
            if pendencias < 0:
                raise Recusa("pendencias não pode ser negativo.")
            with self.estado.trava:
                self.estado.pendentes_no_painel = pendencias
        self.enviar_json(200, {})

    # --- Control routes ---

    def controlar(self, caminho, corpo):
        estado = self.estado
        rota = (self.command, caminho[len("/__controle"):])
        try:
            leituras = {
                "/registro": lambda: list(estado.registro),
                "/sessoes": lambda: list(estado.sessoes),
                "/desafios": lambda: [dict(d) for d in estado.desafios],
            }
            if rota[1] in ("/pacientes", "/profissionais", "/fichas"):
                self.controlar_cadastro(rota, corpo)
                return
            if rota == ("POST", "/modelos"):
                pacote = ler_json(corpo)
                with estado.trava:
                    estado.modelos.pacote = pacote
                self.enviar_json(200, {})
                return
            if rota == ("POST", "/cabecalhos"):
                cabecalhos = ler_json(corpo)
                if not isinstance(cabecalhos, dict):
                    raise Recusa("Os dados vão num objeto: {id do paciente: campos}.")
                with estado.trava:
                    estado.modelos.cabecalhos = cabecalhos
                self.enviar_json(200, {})
                return
            if rota[1] == "/nfse":
                self.controlar_nfse(rota[0], corpo)
                return
            if rota == ("POST", "/painel"):
                self.controlar_painel(corpo)
                return
            area = next((a for a in estado.areas if rota[1] == "/" + a.nome), None)
            if area is not None:
                area.controlar(self)
                return
            if rota[0] == "GET" and rota[1] in leituras:
                with estado.trava:
                    valor = leituras[rota[1]]()
                self.enviar_json(200, valor)
                return
            if rota == ("POST", "/registro/limpar"):
                with estado.trava:
                    estado.registro.clear()
            elif rota == ("POST", "/resposta"):
                resposta = ler_resposta(corpo)
                with estado.trava:
                    estado.respostas.append(resposta)
                    if "solta" in resposta:
                        estado.seguradas.append(resposta)
            elif rota == ("POST", "/soltar"):
                pedido = ler_objeto(corpo)
                caminho_solto = membro(pedido, "caminho", (str,), obrigatorio=True)
                metodo_solto = membro(pedido, "metodo", (str,))
                with estado.trava:
                    for resposta in estado.seguradas:
                        if resposta["caminho"] == caminho_solto and (
                                metodo_solto is None or resposta.get("metodo", metodo_solto) == metodo_solto):
                            resposta["solta"].set()
            elif rota == ("POST", "/respostas/limpar"):
                with estado.trava:
                    estado.respostas.clear()
                    # An answer held for a request already waiting goes now rather than never.
                    for resposta in estado.seguradas:
                        resposta["solta"].set()
                    estado.seguradas.clear()
            elif rota == ("POST", "/usuario"):
                usuario = ler_json(corpo)
                with estado.trava:
                    estado.usuario = usuario
            elif rota == ("POST", "/sessao"):
                estado.abrir_sessao(membro(ler_objeto(corpo), "token", (str,), obrigatorio=True))
            elif rota == ("POST", "/novidades"):
                novidades = ler_json(corpo)
                if not isinstance(novidades, list):
                    raise Recusa("Esperava uma lista de respostas.")
                with estado.trava:
                    estado.novidades.fila.extend(novidades)
            elif rota == ("POST", "/novidades/consultas"):
                consultas = ler_json(corpo)
                if not isinstance(consultas, list) or not all(
                        isinstance(c, dict) and isinstance(c.get("inicio"), str) and isinstance(c.get("profissional"), str)
                        for c in consultas):
                    raise Recusa("Esperava uma lista de consultas com inicio e profissional.")
                with estado.trava:
                    agora = datetime.datetime.now(datetime.timezone.utc)
                    estado.novidades.marcadas.extend((agora, consulta) for consulta in consultas)
            elif rota == ("POST", "/novidades/cursor"):
                tamanho = membro(ler_objeto(corpo), "tamanho", (int, type(None)), obrigatorio=True)
                if tamanho is not None and tamanho < 16:
                    raise Recusa("O cursor tem ao menos 16 bytes.")
                with estado.trava:
                    estado.novidades.tamanho_cursor = tamanho
            elif rota == ("POST", "/esquecer_sessao"):
                estado.esquecer(membro(ler_objeto(corpo), "token", (str,)))
            else:
                self.enviar_json(404, ROTA_DESCONHECIDA)
                return
            self.enviar_json(200, {})
        except Recusa as recusa:
            self.enviar_json(400, {"mensagem": str(recusa)})


    def controlar_cadastro(self, rota, corpo):
        cadastro, trava = self.estado.cadastro, self.estado.trava
        if rota == ("GET", "/fichas"):
            with trava:
                fichas = json.loads(json.dumps(cadastro.fichas))
            self.enviar_json(200, fichas)
            return
        if rota[0] != "POST":
            self.enviar_json(404, ROTA_DESCONHECIDA)
            return
        valor = ler_json(corpo)
        if rota[1] == "/fichas" and not isinstance(valor, dict):
            raise Recusa("As fichas vão num objeto: {id: ficha}.")
        with trava:
            setattr(cadastro, rota[1][1:], valor)
        self.enviar_json(200, {})

    def controlar_nfse(self, metodo, corpo):
        nfse, trava = self.estado.nfse, self.estado.trava
        if metodo == "GET":
            with trava:
                valor = json.loads(json.dumps({"resultados": nfse.resultados, "canceladas": nfse.canceladas}))
            self.enviar_json(200, valor)
            return
        if metodo != "POST":
            self.enviar_json(404, ROTA_DESCONHECIDA)
            return
        pedido = ler_objeto(corpo)
        mudancas = {nome: membro(pedido, nome, (dict,)) or {} for nome in ("dps", "notas")}
        listas = {nome: membro(pedido, nome, (list,)) for nome in ("pendentes", "emitidas")}
        if any(lista is not None and not all(isinstance(item, dict) for item in lista) for lista in listas.values()):
            raise Recusa("pendentes e emitidas são listas de objetos.")
        if pedido.get("config") is not None:
            membro(pedido, "config", (dict,))
        with trava:
            nfse.dps.update(mudancas["dps"])
            nfse.notas.update(mudancas["notas"])
            if "config" in pedido:
                nfse.config = pedido["config"]
            for nome, lista in listas.items():
                if lista is not None:
                    setattr(nfse, nome, lista)
        self.enviar_json(200, {})


# --- The server ---------------------------------------------------------------------------------

class Servidor(http.server.ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False  # a delayed or idle connection must not hold up stopping

    def __init__(self, endereco):
        self.estado = Estado()
        self.parando = threading.Event()
        self.trava_conexoes = threading.Lock()
        self.conexoes = set()
        super().__init__(endereco, Atendente)

    def server_bind(self):
        # HTTPServer's own would look the host's name up in DNS, which tests have no use for.
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]

    def handle_error(self, pedido, endereco):
        if not isinstance(sys.exc_info()[1], ConnectionError):  # a client that went away is no fault
            super().handle_error(pedido, endereco)

    def conexoes_abertas(self, conexao, abrir):
        with self.trava_conexoes:
            (self.conexoes.add if abrir else self.conexoes.discard)(conexao)

    def cortar_conexoes(self):
        with self.trava_conexoes:
            conexoes = list(self.conexoes)
        for conexao in conexoes:
            try:
                conexao.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class PlataformaFalsa:
    def __init__(self, host="127.0.0.2", porta=0):
        self.host, self.porta = host, porta
        self.servidor = None
        self.linha = None

    @property
    def endereco(self):
        """The origin, e.g. "http://127.0.0.2:41234": what a test writes as `servidor`."""
        host, porta = self.servidor.server_address[:2]
        return f"http://{host}:{porta}"

    def iniciar(self):
        self.servidor = Servidor((self.host, self.porta))
        # A short poll keeps parar() quick: tests start and stop one per case.
        self.linha = threading.Thread(target=self.servidor.serve_forever, args=(0.05,), daemon=True)
        self.linha.start()
        return self

    def parar(self):
        if self.servidor is None:
            return
        self.servidor.parando.set()
        self.servidor.shutdown()
        self.servidor.server_close()
        self.servidor.cortar_conexoes()
        self.linha.join()
        self.servidor = None

    def __enter__(self):
        return self.iniciar()

    def __exit__(self, *erro):
        self.parar()


def main():
    argumentos = argparse.ArgumentParser(description="A stand-in for the clinic's platform.")
    argumentos.add_argument("--host", default="127.0.0.2")
    argumentos.add_argument("--porta", type=int, default=0)
    opcoes = argumentos.parse_args()

    def encerrar(*_):
        raise SystemExit(0)

    signal.signal(signal.SIGTERM, encerrar)
    signal.signal(signal.SIGINT, encerrar)
    plataforma = PlataformaFalsa(opcoes.host, opcoes.porta).iniciar()
    try:
        print(plataforma.endereco, flush=True)
        while sys.stdin.buffer.read1(65536):
            pass  # serve until the test that started us goes away
    finally:
        plataforma.parar()


if __name__ == "__main__":
    main()
