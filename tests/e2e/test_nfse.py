"""Issuing and cancelling NFS-e through cofre-rotear from the panel window, against the fake
platform and the stand-in national API, with the real keyring holding the session and the
certificate password: what the platform is told, what the national API receives (checked there
with xmlsec1, and here with base64, gzip and xxd), and which windows may send the commands.

Run inside tests/e2e/com_sessao.sh; COFRE_BUILD names the build folder that holds cofre-rotear.
"""
import base64
import json
import os
import pathlib
import resource
import subprocess
import sys
import tempfile
import unittest
import urllib.request

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "nacional"))
import plataforma_no_teste  # noqa: E402
from nacional_falso import NacionalFalso  # noqa: E402
from plataforma_no_teste import ROTEAR, SERVICO, PlataformaFalsa  # noqa: E402
from pki_de_teste import SENHA_PFX  # noqa: E402
from proxy_tls import ProxyTls  # noqa: E402

TOKEN = "token-das-notas"
COBRANCA = "c0b2a3d4-0000-4000-8000-00000000000a"
OUTRA_COBRANCA = "c0b2a3d4-0000-4000-8000-00000000000b"
NOTA = "0b7c6a52-7d1e-4f55-9a3e-2f6c1d8e9b10"
INVALIDOS = "Dados do cancelamento inválidos."
DEMOROU = "O sistema nacional demorou para responder. Tente de novo em alguns minutos (a nota não sai duplicada)."
RESPONDEU_201 = "O sistema nacional respondeu 201."
VARIAVEIS_DE_PROXY = ("https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY",
                      "no_proxy", "NO_PROXY")
SEM_PROXY = urllib.request.build_opener(urllib.request.ProxyHandler({}))


def dados(ndps="42"):
    return {
        "nfse_id": NOTA, "ambiente": 2, "serie": "1", "ndps": ndps, "competencia": "2026-03-10",
        "prestador": {"cnpj": "12.345.678/0001-95", "inscricao_municipal": None, "municipio_ibge": "2304400",
                      "op_simples": 1},
        "tomador": {"cpf": "12345678909", "nome": "Maria da Silva"},
        "servico": {"cod_trib_nacional": "041601", "descricao": "Sessão de psicoterapia"},
        "valores": {"valor": 150.0},
    }


def pares(texto):
    """A JSON object's members in the order they were written."""
    return [list(par) for par in json.loads(texto, object_pairs_hook=lambda p: p)]


class Nfse(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        pasta = tempfile.TemporaryDirectory()
        cls.addClassCleanup(pasta.cleanup)
        cls.pki = pathlib.Path(pasta.name) / "pki"

    def setUp(self):
        pasta = tempfile.TemporaryDirectory()
        self.addCleanup(pasta.cleanup)
        raiz = pathlib.Path(pasta.name)
        self.nacional = NacionalFalso(self.pki).iniciar()
        self.addCleanup(self.nacional.parar)
        self.plataforma = PlataformaFalsa().iniciar()
        self.addCleanup(self.plataforma.parar)
        self.servidor = self.plataforma.endereco
        self.ambiente = dict(os.environ, XDG_CONFIG_HOME=str(raiz / "config"), XDG_DATA_HOME=str(raiz / "dados"),
                             COFRE_AUTOMACAO_NFSE_BASE=self.nacional.base,
                             COFRE_AUTOMACAO_NFSE_CA=str(self.pki / "raiz.pem"))
        plataforma_no_teste.escrever_config(raiz / "config", servidor=self.servidor)
        self.controlar("sessao", {"token": TOKEN})
        plataforma_no_teste.guardar_token(self.servidor, TOKEN)
        self.addCleanup(subprocess.run, ["secret-tool", "clear", "service", SERVICO], check=False)
        self.addCleanup(subprocess.run, ["secret-tool", "clear", "service", SERVICO + ".nfse"], check=False)
        resumo = self.rotear("nfse_escolher_certificado", {"senha": SENHA_PFX},
                             COFRE_ROTEAR_ARQUIVOS=str(self.pki / "cliente.pfx"))
        self.assertEqual(json.loads(resumo)["cnpj"], "12345678000195")

    # --- helpers -----------------------------------------------------------------------------

    def rotear(self, comando, args, janela="painel", **ambiente):
        r = subprocess.run([str(ROTEAR), "--janela", janela, comando, json.dumps(args)], capture_output=True,
                           text=True, env=dict(self.ambiente, **ambiente), timeout=120)
        if r.returncode != 0:
            return {"erro": r.stderr.strip()}
        return r.stdout

    def emitir(self, **ambiente):
        return self.rotear("nfse_emitir", {"cobranca": COBRANCA}, **ambiente)

    def cancelar(self, justificativa="Serviço cobrado em duplicidade", motivo=1):
        return self.rotear("nfse_cancelar", {"nota": NOTA, "motivo": motivo, "justificativa": justificativa})

    def controlar(self, rota, corpo=None):
        return plataforma_no_teste.controlar(self.servidor, rota, corpo)

    def nacional_controlar(self, rota, corpo=None):
        dados_ = None if corpo is None else json.dumps(corpo).encode()
        pedido = urllib.request.Request(self.nacional.controle + rota, data=dados_,
                                        headers={"Content-Type": "application/json"})
        with SEM_PROXY.open(pedido, timeout=30) as resposta:
            return json.loads(resposta.read())

    def relatos(self):
        return [r["bruto"] for r in self.controlar("nfse")["resultados"]]

    def posts_de_dps(self):
        return [p for p in self.nacional_controlar("/registro") if p["metodo"] == "POST" and p["alvo"].endswith("/nfse")]

    # --- tests -------------------------------------------------------------------------------

    def test_an_issue_posts_a_packed_signed_dps_and_reports_it_with_its_keys_in_order(self):
        self.controlar("nfse", {"dps": {COBRANCA: dados()}})
        resposta = self.emitir()
        self.assertIsInstance(resposta, str, resposta)
        membros = pares(resposta)
        self.assertEqual([k for k, _ in membros], ["ok", "chave_acesso", "numero", "erro"])
        valores = dict(membros)
        self.assertIs(valores["ok"], True)
        emitida = self.nacional_controlar("/emitidas")[0]
        self.assertEqual((valores["chave_acesso"], valores["numero"]), (emitida["chave"], emitida["numero"]))
        self.assertEqual(self.relatos(), [json.dumps({"chave_acesso": emitida["chave"], "numero": emitida["numero"],
                                                      "ok": True}, separators=(",", ":"))])

        [post] = self.posts_de_dps()
        self.assertIsNone(post["erro"])  # the signature verified with xmlsec1 there
        empacotada = json.loads(base64.b64decode(post["corpo"]))["dpsXmlGZipB64"]
        self.assertNotIn("\n", empacotada)
        gzip_t = subprocess.run("base64 -d | gzip -t", shell=True, input=empacotada, text=True, capture_output=True)
        self.assertEqual(gzip_t.returncode, 0, gzip_t.stderr)
        cabecalho = subprocess.run("base64 -d | xxd -l 10 -p", shell=True, input=empacotada, text=True,
                                   capture_output=True, check=True).stdout.strip()
        self.assertEqual(cabecalho, "1f8b08000000000000ff")
        # The client presented its chain: its own certificate, then the intermediate.
        self.assertEqual(post["cadeia"], [(self.pki / "cliente.pem").read_text(),
                                          (self.pki / "intermediaria.pem").read_text()])

    def test_a_known_dps_and_a_retry_after_a_failed_report_send_no_second_dps(self):
        self.controlar("nfse", {"dps": {COBRANCA: dados()}})
        self.controlar("resposta", {"caminho": f"/api/v1/nfse/{NOTA}/resultado", "metodo": "PUT", "status": 500,
                                    "corpo": json.dumps({"mensagem": "Erro ao gravar."}), "tipo": "application/json",
                                    "vezes": 1})
        self.assertEqual(self.emitir(), {"erro": "Erro ao gravar."})
        self.assertEqual(len(self.posts_de_dps()), 1)
        segunda = json.loads(self.emitir())
        self.assertIs(segunda["ok"], True)
        self.assertEqual(len(self.posts_de_dps()), 1)
        self.assertEqual(len(self.relatos()), 1)
        self.assertEqual(json.loads(self.relatos()[0])["chave_acesso"], segunda["chave_acesso"])

    def test_refusals_and_silences_of_the_national_api_are_reported(self):
        casos = [
            ("a 400 with error items", {"status": 400, "json": {"erros": [{"codigo": "E0312", "descricao": "Série inválida",
                                                                          "complemento": "série 1"}]}},
             {}, "E0312 Série inválida (série 1)"),
            ("no answer in time", {"status": 201, "json": {}, "atraso": 3}, {"COFRE_ROTEAR_PRAZO_NACIONAL": "1000"},
             DEMOROU),
        ]
        for i, (nome, roteiro, ambiente, erro) in enumerate(casos):
            with self.subTest(nome):
                self.nacional_controlar("/respostas/limpar", {})
                self.nacional_controlar("/resposta", dict(roteiro, caminho="/nfse", metodo="POST"))
                self.controlar("nfse", {"dps": {COBRANCA: dados(str(100 + i))}})
                resposta = self.emitir(**ambiente)
                self.assertEqual(pares(resposta), [["ok", False], ["chave_acesso", None], ["numero", None], ["erro", erro]])
                self.assertEqual(self.relatos()[-1], json.dumps({"erro": erro, "ok": False}, ensure_ascii=False,
                                                                separators=(",", ":")))

    def test_a_server_nobody_trusts_gets_no_dps(self):
        self.nacional_controlar("/servidor", {"confiavel": False})
        self.controlar("nfse", {"dps": {COBRANCA: dados()}})
        resposta = json.loads(self.emitir())
        self.assertIs(resposta["ok"], False)
        self.assertTrue(resposta["erro"].startswith("Sem conexão com o sistema nacional da NFS-e: "), resposta)
        self.assertEqual(self.nacional_controlar("/registro"), [])
        self.assertEqual(json.loads(self.relatos()[0])["erro"], resposta["erro"])

    def test_a_competence_that_would_not_be_xml_sends_no_dps(self):
        for competencia in ("2026-03-10\u0001", "2026-03-10\ufffe"):
            with self.subTest(competencia=competencia):
                self.controlar("nfse", {"dps": {COBRANCA: dict(dados(), competencia=competencia)}})
                self.assertEqual(self.emitir(), {"erro": "Resposta do painel inesperada."})
        self.assertEqual(self.nacional_controlar("/registro"), [])
        self.assertEqual(self.relatos(), [])

    def test_a_cancel_is_registered_then_put_without_a_body_and_a_refusal_is_not_reported(self):
        self.controlar("nfse", {"dps": {COBRANCA: dados()}})
        chave = json.loads(self.emitir())["chave_acesso"]
        self.controlar("nfse", {"notas": {NOTA: {"chave_acesso": chave, "cnpj": "12345678000195", "ambiente": 2}}})

        self.assertEqual(self.cancelar("Cobrança dupla"), {"erro": INVALIDOS})  # 14 characters
        self.nacional_controlar("/resposta", {"caminho": f"/nfse/{chave}/eventos", "status": 400, "vezes": 1,
                                              "json": {"erros": [{"codigo": "E0840", "descricao": "Prazo encerrado"}]}})
        self.assertEqual(json.loads(self.cancelar()),
                         {"ok": False, "chave_acesso": None, "numero": None, "erro": "E0840 Prazo encerrado"})
        self.assertEqual(self.controlar("nfse")["canceladas"], [])

        self.controlar("registro/limpar", {})
        self.assertEqual(json.loads(self.cancelar()), {"ok": True, "chave_acesso": chave, "numero": None, "erro": None})
        self.assertEqual(self.controlar("nfse")["canceladas"], [NOTA])
        put = self.controlar("registro")[-1]
        self.assertEqual((put["metodo"], put["alvo"], put["corpo"]), ("PUT", f"/api/v1/nfse/{NOTA}/cancelada", ""))
        evento = [p for p in self.nacional_controlar("/registro") if p["alvo"].endswith("/eventos")][-1]
        self.assertIsNone(evento["erro"])  # verified with xmlsec1 there
        self.assertEqual(self.nacional_controlar("/emitidas")[0]["eventos"], [f"PRE{chave}101101"])

    def test_behind_a_tls_proxy_the_companys_certificate_goes_to_the_national_api_only(self):
        proxy = ProxyTls(self.pki)
        self.addCleanup(proxy.parar)
        for nome in VARIAVEIS_DE_PROXY:
            self.ambiente.pop(nome, None)
        self.ambiente["https_proxy"] = proxy.endereco
        self.controlar("nfse", {"dps": {COBRANCA: dados()}})

        resposta = json.loads(self.emitir())
        self.assertIs(resposta["ok"], True, resposta)
        # Every national request went through the tunnel, whose handshake was asked for a
        # certificate and got none; the national API, at its end, got the company's chain.
        alvo = "CONNECT " + self.nacional.base.split("/")[2] + " HTTP/1.1"
        self.assertTrue(proxy.conexoes)
        self.assertEqual([(c["connect"], c["certificado"] is not None, c["erro"]) for c in proxy.conexoes],
                         [(alvo, False, None)] * len(proxy.conexoes))
        registro = self.nacional_controlar("/registro")
        self.assertEqual([p["metodo"] for p in registro], ["GET", "POST"])
        cadeia = [(self.pki / "cliente.pem").read_text(), (self.pki / "intermediaria.pem").read_text()]
        self.assertEqual([p["cadeia"] for p in registro], [cadeia, cadeia])

    def test_a_reply_too_large_to_hold_counts_as_null(self):
        # One cofre-rotear, warmed by a first issue, is then held to 64 MiB of data beyond what it
        # uses: the national API issues the note and cancels it, but its 96 MiB replies cannot be
        # kept. Such a reply is judged as a reply whose body is null, never as no connection.
        enchimento = 96 * 1024 * 1024
        self.controlar("nfse", {"dps": {OUTRA_COBRANCA: dados("7"), COBRANCA: dados()}})
        processo = subprocess.Popen([str(ROTEAR), "--linhas"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True, env=self.ambiente)
        self.addCleanup(lambda: processo.poll() is None and processo.kill())

        def pedir(comando, args):
            processo.stdin.write(json.dumps({"janela": "painel", "comando": comando, "args": args}) + "\n")
            processo.stdin.flush()
            return json.loads(processo.stdout.readline())

        self.assertIs(pedir("nfse_emitir", {"cobranca": OUTRA_COBRANCA})["ok"]["ok"], True)
        status = pathlib.Path(f"/proc/{processo.pid}/status").read_text()
        dados_em_uso = int(next(l for l in status.splitlines() if l.startswith("VmData:")).split()[1]) * 1024
        limite = dados_em_uso + 64 * 1024 * 1024
        resource.prlimit(processo.pid, resource.RLIMIT_DATA, (limite, limite))

        self.nacional_controlar("/resposta", {"caminho": "/nfse", "metodo": "POST", "enchimento": enchimento,
                                              "vezes": 1})
        self.assertEqual(pedir("nfse_emitir", {"cobranca": COBRANCA}),
                         {"ok": {"ok": False, "chave_acesso": None, "numero": None, "erro": RESPONDEU_201}})
        self.assertEqual(self.relatos()[-1], json.dumps({"erro": RESPONDEU_201, "ok": False}, ensure_ascii=False,
                                                        separators=(",", ":")))
        emitida = self.nacional_controlar("/emitidas")[-1]
        self.assertEqual(len(self.posts_de_dps()), 2)

        # A second issue finds the note in the look-up and sends no DPS.
        segunda = pedir("nfse_emitir", {"cobranca": COBRANCA})["ok"]
        self.assertEqual(segunda, {"ok": True, "chave_acesso": emitida["chave"], "numero": emitida["numero"],
                                   "erro": None})
        self.assertEqual(len(self.posts_de_dps()), 2)

        self.controlar("nfse", {"notas": {NOTA: {"chave_acesso": emitida["chave"], "cnpj": "12345678000195",
                                                 "ambiente": 2}}})
        self.nacional_controlar("/resposta", {"caminho": f"/nfse/{emitida['chave']}/eventos", "metodo": "POST",
                                              "enchimento": enchimento, "vezes": 1})
        cancelada = pedir("nfse_cancelar", {"nota": NOTA, "motivo": 1, "justificativa": "Serviço cobrado em duplicidade"})
        self.assertEqual(cancelada, {"ok": {"ok": True, "chave_acesso": emitida["chave"], "numero": None, "erro": None}})
        self.assertEqual(self.controlar("nfse")["canceladas"], [NOTA])
        self.assertEqual(self.nacional_controlar("/emitidas")[-1]["eventos"], [f"PRE{emitida['chave']}101101"])

        processo.stdin.close()
        self.assertEqual(processo.wait(timeout=60), 0, processo.stderr.read())

    def test_only_the_panel_window_may_send_them(self):
        comandos = [("nfse_emitir", {"cobranca": COBRANCA}), ("nfse_certificado", {}),
                    ("nfse_cancelar", {"nota": NOTA, "motivo": 3, "justificativa": ""})]
        for janela in ("main", "doc-1"):
            for comando, args in comandos:
                with self.subTest(janela=janela, comando=comando):
                    self.assertEqual(self.rotear(comando, args, janela=janela),
                                     {"erro": f"Command {comando} not allowed by ACL"})
        self.assertEqual(self.rotear("nfse_cancelar", comandos[2][1]), {"erro": INVALIDOS})
        self.assertEqual(self.controlar("registro"), [])


if __name__ == "__main__":
    unittest.main()
