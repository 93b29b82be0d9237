"""The stand-in national NFS-e API itself, over real TLS with Python's own client: who it lets
in, what it records of the client's chain, how it checks and issues a signed DPS (signed here with
xmlsec1, packed with Python's gzip), cancellation events, and its scripted answers."""
import base64
import gzip
import http.client
import json
import pathlib
import ssl
import struct
import subprocess
import sys
import tempfile
import unittest
import urllib.request
import zlib

PASTA = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(PASTA))
from nacional_falso import NacionalFalso  # noqa: E402
from pki_de_teste import criar_pki  # noqa: E402

ESPACO = "http://www.sped.fazenda.gov.br/nfse"
ID_DPS = "DPS230440021234567800019500001000000000000042"
_SEM_PROXY = urllib.request.build_opener(urllib.request.ProxyHandler({}))
_PKI = tempfile.TemporaryDirectory(prefix="pki-nacional-")


def setUpModule():
    criar_pki(_PKI.name)


def tearDownModule():
    _PKI.cleanup()


def assinatura(referencia):
    ds = "http://www.w3.org/2000/09/xmldsig#"
    c14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315"
    return (f'<Signature xmlns="{ds}"><SignedInfo><CanonicalizationMethod Algorithm="{c14n}"></CanonicalizationMethod>'
            f'<SignatureMethod Algorithm="{ds}rsa-sha1"></SignatureMethod><Reference URI="#{referencia}"><Transforms>'
            f'<Transform Algorithm="{ds}enveloped-signature"></Transform><Transform Algorithm="{c14n}"></Transform>'
            f'</Transforms><DigestMethod Algorithm="{ds}sha1"></DigestMethod><DigestValue></DigestValue></Reference>'
            '</SignedInfo><SignatureValue></SignatureValue><KeyInfo><X509Data><X509Certificate></X509Certificate>'
            '</X509Data></KeyInfo></Signature>')


def assinar(modelo, elemento, chave="cliente"):
    """The template signed by xmlsec1 with the given test key and its certificate."""
    pki = pathlib.Path(_PKI.name)
    with tempfile.TemporaryDirectory() as pasta:
        entrada = pathlib.Path(pasta) / "modelo.xml"
        entrada.write_text(modelo, encoding="utf-8")
        feito = subprocess.run(["xmlsec1", "--sign", "--privkey-pem", f"{pki / (chave + '.key')},{pki / (chave + '.pem')}",
                                "--id-attr:Id", f"{ESPACO}:{elemento}", str(entrada)],
                               capture_output=True, check=True, timeout=60)
    texto = feito.stdout.decode("utf-8")
    return texto[texto.index("?>") + 2:].strip()  # the document without xmlsec1's declaration


def dps(id_dps=ID_DPS, valor="100.00"):
    return assinar(f'<DPS xmlns="{ESPACO}" versao="1.01"><infDPS Id="{id_dps}"><tpAmb>2</tpAmb>'
                   f'<vServ>{valor}</vServ></infDPS>{assinatura(id_dps)}</DPS>', "infDPS")


def evento(chave):
    id_evento = f"PRE{chave}101101"
    return assinar(f'<pedRegEvento xmlns="{ESPACO}" versao="1.01"><infPedReg Id="{id_evento}"><chNFSe>{chave}'
                   f'</chNFSe></infPedReg>{assinatura(id_evento)}</pedRegEvento>', "infPedReg")


def gzip_com_cabecalho(dados, cabecalho=bytes.fromhex("1f8b08000000000000ff")):
    """One gzip member with the given ten header bytes around raw deflate data at level 6."""
    compressor = zlib.compressobj(6, zlib.DEFLATED, -zlib.MAX_WBITS)
    deflate = compressor.compress(dados) + compressor.flush()
    return cabecalho + deflate + struct.pack("<II", zlib.crc32(dados), len(dados) & 0xFFFFFFFF)


def empacotar(xml):
    dados = b'<?xml version="1.0" encoding="UTF-8"?>' + xml.encode("utf-8")
    return base64.b64encode(gzip_com_cabecalho(dados)).decode("ascii")


class ComNacional(unittest.TestCase):
    def setUp(self):
        self.nacional = NacionalFalso(_PKI.name).iniciar()
        self.addCleanup(self.nacional.parar)
        self.pki = pathlib.Path(_PKI.name)

    def contexto(self, cadeia="cadeia_cliente.pem", chave="cliente.key", confiar=True):
        contexto = ssl.create_default_context(cafile=str(self.pki / "raiz.pem") if confiar else None)
        if cadeia is not None:
            contexto.load_cert_chain(self.pki / cadeia, self.pki / chave)
        return contexto

    def pedir(self, metodo, caminho, corpo=None, contexto=None, cabecalhos=None, bruto=False):
        host, porta = "127.0.0.3", int(self.nacional.base.split(":")[2].split("/")[0])
        conexao = http.client.HTTPSConnection(host, porta, context=contexto or self.contexto(), timeout=30)
        self.addCleanup(conexao.close)
        padrao = {"Accept": "application/json", "User-Agent": "teste"}
        if corpo is not None:
            padrao["Content-Type"] = "application/json"
            corpo = json.dumps(corpo).encode("utf-8")
        padrao.update(cabecalhos or {})
        conexao.request(metodo, "/SefinNacional" + caminho, body=corpo, headers=padrao)
        resposta = conexao.getresponse()
        texto = resposta.read()
        if bruto:
            return resposta.status, texto
        try:
            valor = json.loads(texto)
        except ValueError:
            valor = texto.decode("utf-8", "replace")
        return resposta.status, valor

    def controlar(self, rota, corpo=None):
        dados = None if corpo is None else json.dumps(corpo).encode()
        pedido = urllib.request.Request(self.nacional.controle + rota, data=dados,
                                        headers={"Content-Type": "application/json"})
        with _SEM_PROXY.open(pedido, timeout=30) as resposta:
            return json.loads(resposta.read())


class Conexao(ComNacional):
    def test_registra_a_cadeia_do_cliente_na_ordem_em_que_veio(self):
        self.assertEqual(self.pedir("GET", f"/dps/{ID_DPS}")[0], 404)
        cadeia = self.controlar("/registro")[0]["cadeia"]
        esperado = [ssl.DER_cert_to_PEM_cert(ssl.PEM_cert_to_DER_cert((self.pki / nome).read_text()))
                    for nome in ("cliente.pem", "intermediaria.pem")]
        self.assertEqual(cadeia, esperado)

    def test_recusa_cliente_sem_certificado_ou_de_outra_raiz(self):
        for cadeia, chave in ((None, None), ("intrusa.pem", "intrusa.key"), ("cliente.pem", "cliente.key")):
            with self.subTest(cadeia=cadeia), self.assertRaises((ssl.SSLError, ConnectionError, OSError)):
                # The client without the intermediate cannot be chained to the root either.
                self.pedir("GET", f"/dps/{ID_DPS}", contexto=self.contexto(cadeia, chave))
        self.assertEqual(self.controlar("/registro"), [])

    def test_certificado_de_servidor_que_ninguem_confia(self):
        self.controlar("/servidor", {"confiavel": False})
        with self.assertRaises(ssl.SSLCertVerificationError):
            self.pedir("GET", f"/dps/{ID_DPS}")
        self.controlar("/servidor", {"confiavel": True})
        self.assertEqual(self.pedir("GET", f"/dps/{ID_DPS}")[0], 404)

    def test_cabecalhos_exigidos(self):
        casos = [({"Accept": "*/*"}, "E0001"), ({"User-Agent": ""}, "E0002")]
        for cabecalhos, codigo in casos:
            with self.subTest(cabecalhos=cabecalhos):
                status, valor = self.pedir("GET", f"/dps/{ID_DPS}", cabecalhos=cabecalhos)
                self.assertEqual((status, valor["erros"][0]["Codigo"]), (400, codigo))
        status, valor = self.pedir("POST", "/nfse", {"dpsXmlGZipB64": ""}, cabecalhos={"Content-Type": "text/plain"})
        self.assertEqual((status, valor["erros"][0]["Codigo"]), (400, "E0003"))


class Emissao(ComNacional):
    def test_consulta_emissao_e_nota_pela_chave(self):
        self.assertEqual(self.pedir("GET", f"/dps/{ID_DPS}")[0], 404)
        status, valor = self.pedir("POST", "/nfse", {"dpsXmlGZipB64": empacotar(dps())})
        self.assertEqual(status, 201, valor)
        chave = valor["chaveAcesso"]
        self.assertRegex(chave, r"^[0-9]{50}$")
        nota = gzip.decompress(base64.b64decode(valor["nfseXmlGZipB64"])).decode()
        self.assertIn("<nNFSe>1</nNFSe>", nota)
        self.assertEqual(self.pedir("GET", f"/dps/{ID_DPS}"), (200, {"chaveAcesso": chave, "idDps": ID_DPS}))
        status, valor = self.pedir("GET", f"/nfse/{chave}")
        self.assertEqual((status, valor["chaveAcesso"]), (200, chave))
        self.assertEqual(self.controlar("/emitidas"),
                         [{"id_dps": ID_DPS, "chave": chave, "numero": "1", "eventos": []}])
        self.assertTrue(self.controlar("/registro")[1]["documento"].startswith('<?xml version="1.0"'))

    def test_dps_recusadas(self):
        assinada = dps()
        adulterada = assinada.replace("<vServ>100.00", "<vServ>900.00")
        estranha = assinar(f'<DPS xmlns="{ESPACO}" versao="1.01"><infDPS Id="{ID_DPS}"></infDPS>'
                           f'{assinatura(ID_DPS)}</DPS>', "infDPS", chave="intrusa")
        casos = [
            ("sem consulta antes", empacotar(assinada), "E1011", False),
            ("assinatura que não confere", empacotar(adulterada), "E1009", True),
            ("assinada por outro certificado", empacotar(estranha), "E1008", True),
            ("com quebra de linha", empacotar(assinada)[:60] + "\n" + empacotar(assinada)[60:], "E1001", True),
            ("cabeçalho gzip de outro sistema",
             base64.b64encode(gzip_com_cabecalho(b'<?xml version="1.0" encoding="UTF-8"?>' + assinada.encode(),
                                                 bytes.fromhex("1f8b0800000000000003"))).decode(), "E1002", True),
            ("sem declaração", base64.b64encode(gzip_com_cabecalho(assinada.encode())).decode(), "E1004", True),
        ]
        for nome, corpo, codigo, consultar in casos:
            with self.subTest(nome):
                if consultar:
                    self.pedir("GET", f"/dps/{ID_DPS}")
                status, valor = self.pedir("POST", "/nfse", {"dpsXmlGZipB64": corpo})
                self.assertEqual((status, valor["erros"][0]["Codigo"]), (400, codigo), valor)
        self.assertEqual(self.controlar("/emitidas"), [])

    def test_dps_repetida_e_recusada(self):
        self.pedir("GET", f"/dps/{ID_DPS}")
        self.assertEqual(self.pedir("POST", "/nfse", {"dpsXmlGZipB64": empacotar(dps())})[0], 201)
        status, valor = self.pedir("POST", "/nfse", {"dpsXmlGZipB64": empacotar(dps())})
        self.assertEqual((status, valor["erros"][0]["Codigo"]), (400, "E0014"))
        self.assertEqual(len(self.controlar("/emitidas")), 1)

    def test_evento_de_cancelamento(self):
        chave = "1" * 50
        self.controlar("/emitida", {"id_dps": ID_DPS, "chave": chave, "numero": "7"})
        self.assertEqual(self.pedir("GET", f"/dps/{ID_DPS}")[1]["chaveAcesso"], chave)
        status, valor = self.pedir("POST", f"/nfse/{'2' * 50}/eventos",
                                   {"pedidoRegistroEventoXmlGZipB64": empacotar(evento(chave))})
        self.assertEqual((status, valor["erros"][0]["Codigo"]), (400, "E1012"))
        status, _ = self.pedir("POST", f"/nfse/{chave}/eventos",
                               {"pedidoRegistroEventoXmlGZipB64": empacotar(evento(chave))})
        self.assertEqual(status, 201)
        self.assertEqual(self.controlar("/emitidas")[0]["eventos"], [f"PRE{chave}101101"])


class RespostasNaFila(ComNacional):
    def test_resposta_roteirizada_vezes_e_tipo(self):
        self.controlar("/resposta", {"caminho": "/nfse", "metodo": "POST", "status": 503,
                                     "corpo": "<html>fora do ar</html>", "tipo": "text/html", "vezes": 1})
        self.controlar("/resposta", {"caminho": f"/dps/{ID_DPS}", "status": 200, "json": {"chaveAcesso": "x"}})
        self.assertEqual(self.pedir("POST", "/nfse", {"dpsXmlGZipB64": ""}), (503, "<html>fora do ar</html>"))
        self.assertEqual(self.pedir("POST", "/nfse", {"dpsXmlGZipB64": ""})[0], 400)  # used up
        self.assertEqual(self.pedir("GET", f"/dps/{ID_DPS}"), (200, {"chaveAcesso": "x"}))
        self.controlar("/respostas/limpar", {})
        self.assertEqual(self.pedir("GET", f"/dps/{ID_DPS}")[0], 404)

    def test_enchimento_segue_a_resposta_da_propria_rota(self):
        # The route still does its work (the DPS is issued); its JSON is followed by the spaces.
        self.pedir("GET", f"/dps/{ID_DPS}")
        self.controlar("/resposta", {"caminho": "/nfse", "metodo": "POST", "enchimento": 3_000_000, "vezes": 1})
        status, texto = self.pedir("POST", "/nfse", {"dpsXmlGZipB64": empacotar(dps())}, bruto=True)
        self.assertEqual(status, 201)
        valor = json.loads(texto)
        self.assertEqual(texto, json.dumps(valor, ensure_ascii=False).encode() + b" " * 3_000_000)
        [emitida] = self.controlar("/emitidas")
        self.assertEqual(valor["chaveAcesso"], emitida["chave"])
        self.assertEqual(self.pedir("GET", f"/dps/{ID_DPS}", bruto=True)[1],
                         json.dumps({"chaveAcesso": emitida["chave"], "idDps": ID_DPS}).encode())  # used up


class LinhaDeComando(unittest.TestCase):
    def test_imprime_enderecos_e_acaba_quando_a_entrada_fecha(self):
        processo = subprocess.Popen([sys.executable, str(PASTA / "nacional_falso.py"), "--pasta", _PKI.name],
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        linha = json.loads(processo.stdout.readline())
        self.assertRegex(linha["base"], r"^https://127\.0\.0\.3:[0-9]+/SefinNacional$")
        self.assertRegex(linha["controle"], r"^http://127\.0\.0\.3:[0-9]+$")
        processo.stdin.close()
        self.assertEqual(processo.wait(timeout=30), 0)
        processo.stdout.close()


if __name__ == "__main__":
    unittest.main()
