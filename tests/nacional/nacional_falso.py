"""A stand-in for the national NFS-e API, for the tests of the program's NFS-e client.

HTTPS on 127.0.0.3 that accepts only clients whose certificate chains to the test root
(pki_de_teste.py), Python standard library only, plus the `xmlsec1` command to verify the
signed documents it receives. Its control routes are plain HTTP on a port of their own, so a
test steers it without a client certificate.

From a test in another language, start it as a child with a pipe on standard input:

    python3 tests/nacional/nacional_falso.py --pasta DIR [--host 127.0.0.3]

It makes the test certificates in DIR when they are missing, prints one JSON line
{"base": "https://127.0.0.3:<port>/SefinNacional", "controle": "http://127.0.0.3:<port>",
"pasta": DIR} and serves until SIGTERM/SIGINT or until its standard input closes. From Python:
`with NacionalFalso(pasta) as n: ... n.base ... n.controle ...`.

The API, under /SefinNacional, as the program relies on it:

    GET  /dps/<id>                 200 {"chaveAcesso"} for a DPS it issued, else 404 with error items
    GET  /nfse/<chave>             200 {"chaveAcesso", "nfseXmlGZipB64"} for a note it issued, else 404
    POST /nfse                     {"dpsXmlGZipB64"}: issues the DPS, 201 {"chaveAcesso",
                                   "nfseXmlGZipB64", "idDps"}; 400 with error items when the body,
                                   packing or signature is wrong, when the DPS Id was not looked up
                                   first on /dps/<id>, or when that DPS was issued already
    POST /nfse/<chave>/eventos     {"pedidoRegistroEventoXmlGZipB64"}: registers a signed
                                   cancellation (pedRegEvento, Id "PRE" + chave + "101101") of a
                                   note it issued: 201 {"chaveAcesso"}; 400 with error items otherwise

Every API request must carry "Accept: application/json" and a user agent; a request with a body
"Content-Type: application/json" (else 400 with error items). Packed documents must be standard
base64 without line breaks of one gzip member whose first ten bytes are 1F 8B 08 00 00 00 00 00 00
FF, holding `<?xml version="1.0" encoding="UTF-8"?>` and the document; the signature is checked
with xmlsec1 against the test root, with the client's own chain as the untrusted intermediates,
and its certificate must be the client's own.

Control routes (plain HTTP, JSON in and out):

    GET  /registro             every API request, oldest first: {metodo, alvo, cabecalhos,
                               corpo (base64), cadeia: [PEM of each client certificate, in the
                               order the client sent them], erro: the sentence of a refusal or
                               null, documento: the unpacked XML of a POST or null}
    POST /registro/limpar      empties the log
    POST /resposta             queues a scripted answer instead of the route's own:
                               {caminho (path after the base, exact, e.g. "/nfse"), metodo?,
                               status?, json? | corpo? (text), tipo?, atraso? (seconds before the
                               head), vezes? (default: until cleared)}; or, with `enchimento` (a
                               byte count) instead of status, json and corpo: the route's own
                               answer, its JSON followed by that many spaces (still JSON)
    POST /respostas/limpar     drops every queued answer
    POST /servidor             {"confiavel": false} presents a certificate under an untrusted root
                               to new connections; true goes back to the trusted one
    POST /emitida              {"id_dps", "chave", "numero"?}: a DPS known as issued already
    GET  /emitidas             [{id_dps, chave, numero, eventos: [id, ...]}] in issue order
"""
import argparse
import base64
import binascii
import ctypes
import gzip
import http.server
import itertools
import json
import os
import pathlib
import re
import signal
import socket
import socketserver
import ssl
import subprocess
import sys
import tempfile
import threading
import xml.etree.ElementTree as ET
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from pki_de_teste import criar_pki  # noqa: E402

BASE = "/SefinNacional"
DECLARACAO = b'<?xml version="1.0" encoding="UTF-8"?>'
CABECALHO_GZIP = bytes.fromhex("1f8b08000000000000ff")
BASE64 = re.compile(r"(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?")
ASSINATURA = "{http://www.w3.org/2000/09/xmldsig#}"


class Recusa(Exception):
    """A request the national API would refuse: 400 with this sentence as an error item."""

    def __init__(self, codigo, descricao):
        super().__init__(f"{codigo} {descricao}")
        self.codigo, self.descricao = codigo, descricao


# --- The client's certificate chain -------------------------------------------------------------

def _biblioteca_ssl():
    import _ssl
    try:
        return ctypes.CDLL(_ssl.__file__)
    except (AttributeError, OSError):
        return ctypes.CDLL(None)


_LIBSSL = _biblioteca_ssl()
_LIBSSL.SSL_get_peer_cert_chain.restype = ctypes.c_void_p
_LIBSSL.SSL_get_peer_cert_chain.argtypes = [ctypes.c_void_p]
_LIBSSL.OPENSSL_sk_num.restype = ctypes.c_int
_LIBSSL.OPENSSL_sk_num.argtypes = [ctypes.c_void_p]
_LIBSSL.OPENSSL_sk_value.restype = ctypes.c_void_p
_LIBSSL.OPENSSL_sk_value.argtypes = [ctypes.c_void_p, ctypes.c_int]
_LIBSSL.i2d_X509.restype = ctypes.c_int
_LIBSSL.i2d_X509.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]


def cadeia_do_cliente(conexao):
    """The client's certificates as it sent them, its own first, as DER bytes. The standard
    library (before 3.13) gives only the first, so the rest is read from OpenSSL's SSL object, the
    pointer that follows the object header and the socket reference in CPython's _ssl._SSLSocket."""
    folha = conexao.getpeercert(binary_form=True)
    if folha is None:
        return []
    objeto = conexao._sslobj
    ssl_ptr = ctypes.c_void_p.from_address(id(objeto) + object.__basicsize__ + ctypes.sizeof(ctypes.c_void_p)).value
    pilha = _LIBSSL.SSL_get_peer_cert_chain(ssl_ptr) if ssl_ptr else None
    cadeia = [folha]
    if pilha:
        # On the server side the stack holds what came after the client's own certificate.
        for i in range(_LIBSSL.OPENSSL_sk_num(pilha)):
            x509 = _LIBSSL.OPENSSL_sk_value(pilha, i)
            tamanho = _LIBSSL.i2d_X509(x509, None)
            memoria = (ctypes.c_ubyte * tamanho)()
            cursor = ctypes.cast(memoria, ctypes.POINTER(ctypes.c_ubyte))
            _LIBSSL.i2d_X509(x509, ctypes.byref(cursor))
            der = bytes(memoria)
            if der != folha:
                cadeia.append(der)
    return cadeia


def pem_de(der):
    return ssl.DER_cert_to_PEM_cert(der)


# --- Unpacking and checking documents ------------------------------------------------------------

def desempacotar(texto):
    """The XML bytes of a packed document, or Recusa."""
    if not isinstance(texto, str) or not BASE64.fullmatch(texto) or not texto:
        raise Recusa("E1001", "O documento não está em base64 padrão sem quebras de linha.")
    dados = base64.b64decode(texto, validate=True)
    if dados[:10] != CABECALHO_GZIP:
        raise Recusa("E1002", f"Cabeçalho gzip inesperado: {dados[:10].hex()}.")
    try:
        descompactador = zlib.decompressobj(16 + zlib.MAX_WBITS)
        xml = descompactador.decompress(dados) + descompactador.flush()
        if not descompactador.eof or descompactador.unused_data:
            raise Recusa("E1003", "O gzip não é um só membro inteiro.")
    except zlib.error as erro:
        raise Recusa("E1003", f"O gzip não abre: {erro}.") from None
    if not xml.startswith(DECLARACAO) or xml[len(DECLARACAO):len(DECLARACAO) + 1] != b"<":
        raise Recusa("E1004", "O documento não começa pela declaração XML seguida do elemento.")
    try:
        xml.decode("utf-8")
    except UnicodeDecodeError:
        raise Recusa("E1004", "O documento não é UTF-8.") from None
    return xml


def verificar_assinatura(xml, elemento, cadeia, pasta_pki):
    """Checks the enveloped signature of `elemento` with xmlsec1 against the test root; returns the
    parsed root. The certificate in the signature must be the client's own."""
    try:
        raiz = ET.fromstring(xml)
    except ET.ParseError as erro:
        raise Recusa("E1005", f"XML malformado: {erro}.") from None
    espaco = raiz.tag[1:].split("}")[0] if raiz.tag.startswith("{") else ""
    assinada = raiz.find(f"{{{espaco}}}{elemento}" if espaco else elemento)
    if assinada is None or not assinada.get("Id"):
        raise Recusa("E1006", f"Falta o elemento {elemento} com Id.")
    assinatura = raiz.find(f"{ASSINATURA}Signature")
    if assinatura is None:
        raise Recusa("E1007", "Falta a assinatura.")
    referencia = assinatura.find(f"{ASSINATURA}SignedInfo/{ASSINATURA}Reference")
    if referencia is None or referencia.get("URI") != "#" + assinada.get("Id"):
        raise Recusa("E1007", "A assinatura não aponta para o elemento assinado.")
    certificado = assinatura.find(f"{ASSINATURA}KeyInfo/{ASSINATURA}X509Data/{ASSINATURA}X509Certificate")
    try:
        der = base64.b64decode("".join((certificado.text or "").split()), validate=True)
    except (AttributeError, binascii.Error):
        der = None
    if not cadeia or der != cadeia[0]:
        raise Recusa("E1008", "O certificado da assinatura não é o da conexão.")
    with tempfile.TemporaryDirectory() as pasta:
        documento = pathlib.Path(pasta) / "documento.xml"
        documento.write_bytes(xml)
        comando = ["xmlsec1", "--verify", "--trusted-pem", str(pasta_pki / "raiz.pem"),
                   "--id-attr:Id", f"{espaco}:{elemento}" if espaco else elemento]
        for i, intermediaria in enumerate(cadeia[1:]):
            arquivo = pathlib.Path(pasta) / f"intermediaria{i}.pem"
            arquivo.write_text(pem_de(intermediaria))
            comando += ["--untrusted-pem", str(arquivo)]
        feito = subprocess.run(comando + [str(documento)], capture_output=True, text=True, timeout=60)
    if feito.returncode != 0:
        raise Recusa("E1009", "Assinatura inválida.")
    return raiz, espaco, assinada


def nfse_compactada(chave, numero, id_dps):
    xml = (f'<NFSe xmlns="http://www.sped.fazenda.gov.br/nfse" versao="1.00"><infNFSe Id="NFS{chave}">'
           f"<nNFSe>{numero}</nNFSe><DPS><infDPS Id=\"{id_dps}\"></infDPS></DPS></infNFSe></NFSe>")
    return base64.b64encode(gzip.compress(DECLARACAO + xml.encode("utf-8"))).decode("ascii")


def erro_json(codigo, descricao):
    return {"erros": [{"Codigo": codigo, "Descricao": descricao, "Complemento": None}]}


# --- State shared by the request threads --------------------------------------------------------

class Estado:
    def __init__(self, pasta_pki):
        self.trava = threading.Lock()
        self.pasta_pki = pasta_pki
        self.registro = []
        self.respostas = []
        self.emitidas = []  # [{"id_dps", "chave", "numero", "eventos"}]
        self.consultadas = set()  # DPS ids looked up, which may then be posted
        self.numeros = itertools.count(1)
        self.confiavel = True

    def resposta_para(self, metodo, caminho):
        with self.trava:
            for resposta in self.respostas:
                if resposta["caminho"] == caminho and resposta.get("metodo", metodo) == metodo:
                    if "vezes" in resposta:
                        resposta["vezes"] -= 1
                        if resposta["vezes"] == 0:
                            self.respostas.remove(resposta)
                    return resposta
        return None

    def por_id(self, id_dps):
        return next((e for e in self.emitidas if e["id_dps"] == id_dps), None)

    def por_chave(self, chave):
        return next((e for e in self.emitidas if e["chave"] == chave), None)

    def nova_chave(self, id_dps):
        """A 50-digit access key (made up, with the DPS's municipality and CNPJ digits in it)."""
        numero = next(self.numeros)
        digitos = re.sub(r"\D", "", id_dps)
        return (digitos[:7] + digitos[8:22] + f"{numero:029d}")[:50].ljust(50, "0"), str(numero)


# --- The API ------------------------------------------------------------------------------------

class AtendenteApi(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True

    def version_string(self):
        return "NacionalFalso"

    def __getattr__(self, nome):
        if nome.startswith("do_"):
            return self.atender
        raise AttributeError(nome)

    def setup(self):
        super().setup()
        self.cadeia = cadeia_do_cliente(self.connection)

    def log_message(self, formato, *args):
        pass

    @property
    def estado(self):
        return self.server.estado

    def atender(self):
        comprimento = self.headers.get("Content-Length")
        corpo = self.rfile.read(int(comprimento)) if comprimento and comprimento.isdigit() else b""
        alvo = self.requestline.split()[1]
        entrada = {
            "metodo": self.command,
            "alvo": alvo,
            "cabecalhos": [[nome, valor] for nome, valor in self.headers.items()],
            "corpo": base64.b64encode(corpo).decode("ascii"),
            "cadeia": [pem_de(der) for der in self.cadeia],
            "erro": None,
            "documento": None,
        }
        with self.estado.trava:
            self.estado.registro.append(entrada)
        caminho = alvo.split("?")[0]
        if not caminho.startswith(BASE + "/"):
            self.enviar_json(404, erro_json("E404", "Rota desconhecida."))
            return
        caminho = caminho[len(BASE):]
        resposta = self.estado.resposta_para(self.command, caminho)
        if resposta is not None and "enchimento" not in resposta:
            self.responder_fila(resposta)
            return
        try:
            self.conferir_cabecalhos(corpo)
            status, valor = self.rotear(caminho, corpo, entrada)
        except Recusa as recusa:
            with self.estado.trava:
                entrada["erro"] = str(recusa)
            status, valor = 400, erro_json(recusa.codigo, recusa.descricao)
        self.enviar_json(status, valor, resposta["enchimento"] if resposta is not None else 0)

    def conferir_cabecalhos(self, corpo):
        if self.headers.get_all("Accept") != ["application/json"]:
            raise Recusa("E0001", "Accept deve ser application/json.")
        if not self.headers.get("User-Agent"):
            raise Recusa("E0002", "Falta o User-Agent.")
        if self.command == "POST" and self.headers.get_all("Content-Type") != ["application/json"]:
            raise Recusa("E0003", "Content-Type deve ser application/json.")

    def rotear(self, caminho, corpo, entrada):
        partes = caminho.split("/")[1:]
        if self.command == "GET" and len(partes) == 2 and partes[0] == "dps":
            return self.consultar_dps(partes[1])
        if self.command == "GET" and len(partes) == 2 and partes[0] == "nfse":
            return self.consultar_nfse(partes[1])
        if self.command == "POST" and partes == ["nfse"]:
            return self.emitir(corpo, entrada)
        if self.command == "POST" and len(partes) == 3 and partes[0] == "nfse" and partes[2] == "eventos":
            return self.registrar_evento(partes[1], corpo, entrada)
        return 404, erro_json("E404", "Rota desconhecida.")

    def consultar_dps(self, id_dps):
        with self.estado.trava:
            self.estado.consultadas.add(id_dps)
            emitida = self.estado.por_id(id_dps)
        if emitida is None:
            return 404, erro_json("E404", "DPS não encontrada.")
        return 200, {"chaveAcesso": emitida["chave"], "idDps": id_dps}

    def consultar_nfse(self, chave):
        with self.estado.trava:
            emitida = self.estado.por_chave(chave)
        if emitida is None:
            return 404, erro_json("E404", "NFS-e não encontrada.")
        return 200, {"chaveAcesso": chave,
                     "nfseXmlGZipB64": nfse_compactada(chave, emitida["numero"], emitida["id_dps"])}

    def membro_unico(self, corpo, nome):
        try:
            valor = json.loads(corpo.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            raise Recusa("E1000", "O corpo não é JSON.") from None
        if not isinstance(valor, dict) or list(valor) != [nome] or not isinstance(valor[nome], str):
            raise Recusa("E1000", f"O corpo deve ser um objeto só com o texto {nome}.")
        return valor[nome]

    def emitir(self, corpo, entrada):
        xml = desempacotar(self.membro_unico(corpo, "dpsXmlGZipB64"))
        with self.estado.trava:
            entrada["documento"] = xml.decode("utf-8")
        raiz, _, inf = verificar_assinatura(xml, "infDPS", self.cadeia, self.estado.pasta_pki)
        if raiz.tag.split("}")[-1] != "DPS":
            raise Recusa("E1010", "O documento não é uma DPS.")
        id_dps = inf.get("Id")
        with self.estado.trava:
            if id_dps not in self.estado.consultadas:
                raise Recusa("E1011", "DPS enviada sem consulta prévia pelo Id.")
            if self.estado.por_id(id_dps) is not None:
                raise Recusa("E0014", "DPS já emitida.")
            chave, numero = self.estado.nova_chave(id_dps)
            self.estado.emitidas.append({"id_dps": id_dps, "chave": chave, "numero": numero, "eventos": []})
        return 201, {"chaveAcesso": chave, "idDps": id_dps, "nfseXmlGZipB64": nfse_compactada(chave, numero, id_dps)}

    def registrar_evento(self, chave, corpo, entrada):
        xml = desempacotar(self.membro_unico(corpo, "pedidoRegistroEventoXmlGZipB64"))
        with self.estado.trava:
            entrada["documento"] = xml.decode("utf-8")
        raiz, _, inf = verificar_assinatura(xml, "infPedReg", self.cadeia, self.estado.pasta_pki)
        if raiz.tag.split("}")[-1] != "pedRegEvento":
            raise Recusa("E1010", "O documento não é um pedido de registro de evento.")
        if inf.get("Id") != f"PRE{chave}101101":
            raise Recusa("E1012", "O Id do evento não corresponde à chave do caminho.")
        with self.estado.trava:
            emitida = self.estado.por_chave(chave)
            if emitida is None:
                raise Recusa("E1013", "NFS-e não encontrada.")
            emitida["eventos"].append(inf.get("Id"))
        return 201, {"chaveAcesso": chave}

    def responder_fila(self, resposta):
        if resposta["atraso"]:
            self.server.parando.wait(resposta["atraso"])
        self.enviar(resposta["status"], resposta["corpo"], resposta["tipo"])

    def enviar(self, status, corpo=b"", tipo=None, enchimento=0):
        """`corpo` followed by `enchimento` spaces, written a block at a time."""
        try:
            self.send_response(status)
            if tipo is not None:
                self.send_header("Content-Type", tipo)
            self.send_header("Content-Length", str(len(corpo) + enchimento))
            self.end_headers()
            self.wfile.write(corpo)
            bloco = b" " * (1 << 20)
            while enchimento > 0:
                self.wfile.write(bloco[:enchimento])
                enchimento -= len(bloco)
        except (ConnectionError, ssl.SSLError):
            self.close_connection = True  # the client gave up (its time-out): nothing to tell

    def enviar_json(self, status, valor, enchimento=0):
        self.enviar(status, json.dumps(valor, ensure_ascii=False).encode("utf-8"), "application/json", enchimento)


class ServidorApi(http.server.ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False

    def __init__(self, endereco, estado):
        self.estado = estado
        self.parando = threading.Event()
        pki = estado.pasta_pki
        self.contextos = {confiavel: self.contexto(pki, "servidor" if confiavel else "estranho")
                          for confiavel in (True, False)}
        super().__init__(endereco, AtendenteApi)

    @staticmethod
    def contexto(pki, nome):
        contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        contexto.minimum_version = ssl.TLSVersion.TLSv1_2
        contexto.load_cert_chain(pki / f"{nome}.pem", pki / f"{nome}.key")
        contexto.verify_mode = ssl.CERT_REQUIRED
        contexto.load_verify_locations(pki / "raiz.pem")
        return contexto

    def server_bind(self):
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]

    def get_request(self):
        conexao, endereco = self.socket.accept()
        with self.estado.trava:
            contexto = self.contextos[self.estado.confiavel]
        # The handshake happens in the request's own thread, on its first read.
        return contexto.wrap_socket(conexao, server_side=True, do_handshake_on_connect=False), endereco

    def finish_request(self, pedido, endereco):
        try:
            pedido.settimeout(30)
            pedido.do_handshake()
        except (ssl.SSLError, OSError):
            return  # refused or untrusted: the client sees the failed handshake
        super().finish_request(pedido, endereco)

    def handle_error(self, pedido, endereco):
        if not isinstance(sys.exc_info()[1], (ConnectionError, ssl.SSLError, TimeoutError)):
            super().handle_error(pedido, endereco)


# --- Control ------------------------------------------------------------------------------------

class AtendenteControle(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, formato, *args):
        pass

    def do_GET(self):
        self.controlar()

    def do_POST(self):
        self.controlar()

    def controlar(self):
        estado = self.server.estado
        comprimento = int(self.headers.get("Content-Length") or 0)
        try:
            pedido = json.loads(self.rfile.read(comprimento) or b"{}")
        except ValueError:
            self.responder(400, {"mensagem": "O corpo não é JSON."})
            return
        rota = (self.command, self.path)
        with estado.trava:
            if rota == ("GET", "/registro"):
                self.responder(200, list(estado.registro))
            elif rota == ("POST", "/registro/limpar"):
                estado.registro.clear()
                self.responder(200, {})
            elif rota == ("POST", "/resposta") and isinstance(pedido, dict) and "caminho" in pedido:
                if "enchimento" in pedido:
                    resposta = {"caminho": pedido["caminho"], "enchimento": int(pedido["enchimento"])}
                else:
                    corpo = (json.dumps(pedido["json"]).encode("utf-8") if "json" in pedido
                             else pedido.get("corpo", "").encode("utf-8"))
                    tipo = pedido.get("tipo", "application/json" if "json" in pedido else None)
                    resposta = {"caminho": pedido["caminho"], "status": pedido.get("status", 200), "corpo": corpo,
                                "tipo": tipo, "atraso": pedido.get("atraso", 0)}
                for opcional in ("metodo", "vezes"):
                    if opcional in pedido:
                        resposta[opcional] = pedido[opcional]
                estado.respostas.append(resposta)
                self.responder(200, {})
            elif rota == ("POST", "/respostas/limpar"):
                estado.respostas.clear()
                self.responder(200, {})
            elif rota == ("POST", "/servidor") and isinstance(pedido.get("confiavel"), bool):
                estado.confiavel = pedido["confiavel"]
                self.responder(200, {})
            elif rota == ("POST", "/emitida") and isinstance(pedido.get("id_dps"), str) \
                    and isinstance(pedido.get("chave"), str):
                estado.emitidas.append({"id_dps": pedido["id_dps"], "chave": pedido["chave"],
                                        "numero": str(pedido.get("numero", next(estado.numeros))),
                                        "eventos": []})
                self.responder(200, {})
            elif rota == ("GET", "/emitidas"):
                self.responder(200, json.loads(json.dumps(estado.emitidas)))
            else:
                self.responder(404, {"mensagem": "Rota de controle desconhecida ou pedido malformado."})

    def responder(self, status, valor):
        corpo = json.dumps(valor, ensure_ascii=False).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(corpo)))
        self.end_headers()
        self.wfile.write(corpo)


class ServidorControle(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, endereco, estado):
        self.estado = estado
        super().__init__(endereco, AtendenteControle)

    def server_bind(self):
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]


class NacionalFalso:
    def __init__(self, pasta, host="127.0.0.3"):
        self.pasta = criar_pki(pasta)
        self.host = host
        self.api = self.controle_srv = None
        self.linhas = []

    @property
    def base(self):
        return f"https://{self.host}:{self.api.server_address[1]}{BASE}"

    @property
    def controle(self):
        return f"http://{self.host}:{self.controle_srv.server_address[1]}"

    def iniciar(self):
        estado = Estado(self.pasta)
        self.api = ServidorApi((self.host, 0), estado)
        self.controle_srv = ServidorControle((self.host, 0), estado)
        for servidor in (self.api, self.controle_srv):
            linha = threading.Thread(target=servidor.serve_forever, args=(0.05,), daemon=True)
            linha.start()
            self.linhas.append(linha)
        return self

    def parar(self):
        if self.api is None:
            return
        self.api.parando.set()
        for servidor in (self.api, self.controle_srv):
            servidor.shutdown()
            servidor.server_close()
        for linha in self.linhas:
            linha.join()
        self.api = self.controle_srv = None

    def __enter__(self):
        return self.iniciar()

    def __exit__(self, *erro):
        self.parar()


def main():
    argumentos = argparse.ArgumentParser(description="A stand-in for the national NFS-e API.")
    argumentos.add_argument("--pasta", required=True)
    argumentos.add_argument("--host", default="127.0.0.3")
    opcoes = argumentos.parse_args()

    def encerrar(*_):
        raise SystemExit(0)

    signal.signal(signal.SIGTERM, encerrar)
    signal.signal(signal.SIGINT, encerrar)
    nacional = NacionalFalso(opcoes.pasta, opcoes.host).iniciar()
    try:
        print(json.dumps({"base": nacional.base, "controle": nacional.controle, "pasta": str(nacional.pasta)}),
              flush=True)
        while sys.stdin.buffer.read1(65536):
            pass
    finally:
        nacional.parar()


if __name__ == "__main__":
    main()
