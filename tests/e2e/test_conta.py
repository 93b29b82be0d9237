"""Sign-in, user and sign-out through cofre-rotear against the fake platform, with the real
credential store and the real GIO opener: a stand-in browser (navegador_falso.py) is registered
as the desktop's handler of http in this test's own XDG_DATA_HOME and XDG_CONFIG_HOME.

Run inside tests/e2e/com_sessao.sh (private bus, throw-away keyring); COFRE_BUILD names the build
folder that holds cofre-rotear.
"""
import base64
import hashlib
import json
import os
import pathlib
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
import urllib.request

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import plataforma_no_teste  # noqa: E402
from plataforma_no_teste import APLICACAO, RAIZ, ROTEAR, SERVICO, PlataformaFalsa  # noqa: E402

SEM_CONEXAO = "Sem conexão com o painel. Os documentos continuam abrindo normalmente."
PRONTO = "<h2 style='font-family:sans-serif'>Pronto! Pode voltar para o Ruzud Quintara e fechar esta aba.</h2>"
INVALIDO = "<h2 style='font-family:sans-serif'>Pedido inválido. Volte ao app e clique em Entrar de novo.</h2>"
SEM_PROXY = urllib.request.build_opener(urllib.request.ProxyHandler({}))
# The sign-in's shortened deadline, for the one case that waits for it to end: what must happen
# before it (the stand-in browser started, the test connected) took up to 2.8 s with 24 busy
# loops beside it on eight cores (load 22 to 30).
PRAZO_ENTRAR_MS = 15000


def compacto(valor):
    return json.dumps(valor, ensure_ascii=False, separators=(",", ":"))


def registrar_navegador(dados, config):
    """Makes navegador_falso.py the desktop's handler of http and https."""
    aplicacoes = dados / "applications"
    aplicacoes.mkdir(parents=True, exist_ok=True)
    (aplicacoes / "navegador-falso.desktop").write_text(
        "[Desktop Entry]\nType=Application\nName=Navegador falso\nNoDisplay=true\n"
        f"Exec={sys.executable} {RAIZ / 'tests' / 'e2e' / 'navegador_falso.py'} %u\n"
        "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n", encoding="utf-8")
    config.mkdir(parents=True, exist_ok=True)
    (config / "mimeapps.list").write_text(
        "[Default Applications]\nx-scheme-handler/http=navegador-falso.desktop\n"
        "x-scheme-handler/https=navegador-falso.desktop\n", encoding="utf-8")


class ProxyDeTunel:
    """An HTTP proxy on loopback that answers every CONNECT with `resposta` and records, per
    connection, the request head and the first bytes sent through the tunnel after its answer, then
    closes: a tunnel that ends before the platform is reached."""

    def __init__(self, resposta):
        self.resposta = resposta
        self.conexoes = []  # (head, bytes after the answer)
        self.escuta = socket.create_server(("127.0.0.1", 0))
        self.endereco = f"http://127.0.0.1:{self.escuta.getsockname()[1]}"
        threading.Thread(target=self.atender, daemon=True).start()

    def atender(self):
        while True:
            try:
                conexao, _ = self.escuta.accept()
            except OSError:
                return  # closed by parar
            with conexao:
                cabeca = b""
                while b"\r\n\r\n" not in cabeca:
                    bloco = conexao.recv(4096)
                    if not bloco:
                        break
                    cabeca += bloco
                conexao.sendall(self.resposta)
                # The client either goes on through the tunnel or closes it: one read tells which.
                self.conexoes.append((cabeca.decode("latin-1"), conexao.recv(4096)))

    def parar(self):
        self.escuta.close()


class Conta(unittest.TestCase):
    def setUp(self):
        self.pasta = tempfile.TemporaryDirectory()
        raiz = pathlib.Path(self.pasta.name)
        self.registro_navegador = raiz / "navegador.txt"
        registrar_navegador(raiz / "dados", raiz / "config")
        self.ambiente = dict(os.environ, XDG_CONFIG_HOME=str(raiz / "config"), XDG_DATA_HOME=str(raiz / "dados"),
                             NAVEGADOR_FALSO_REGISTRO=str(self.registro_navegador))
        self.plataforma = PlataformaFalsa().iniciar()
        self.addCleanup(self.plataforma.parar)
        self.servidor = self.plataforma.endereco
        self.usar_servidor(self.servidor)

    def tearDown(self):
        subprocess.run(["secret-tool", "clear", "service", SERVICO], check=False)
        self.pasta.cleanup()

    # --- helpers -----------------------------------------------------------------------------

    def usar_servidor(self, servidor):
        plataforma_no_teste.escrever_config(self.ambiente["XDG_CONFIG_HOME"], servidor=servidor)

    def rotear(self, comando, timeout=60):
        return subprocess.run([str(ROTEAR), comando], capture_output=True, text=True, env=self.ambiente,
                              timeout=timeout)

    def iniciar_rotear(self, comando):
        processo = subprocess.Popen([str(ROTEAR), comando], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    text=True, env=self.ambiente)
        self.addCleanup(lambda: processo.poll() is None and processo.kill())
        return processo

    def controlar(self, caminho, corpo=None):
        return plataforma_no_teste.controlar(self.servidor, caminho, corpo)

    def registro(self):
        return self.controlar("registro")

    def token_guardado(self, servidor=None):
        return plataforma_no_teste.token_guardado(servidor or self.servidor)

    def guardar_token(self, token, servidor=None):
        plataforma_no_teste.guardar_token(servidor or self.servidor, token)
        self.controlar("sessao", {"token": token})

    def endereco_aberto(self, prazo=30):
        """The address the stand-in browser was given (its first line), once it has been."""
        fim = time.monotonic() + prazo
        while time.monotonic() < fim:
            if self.registro_navegador.exists():
                linhas = self.registro_navegador.read_text(encoding="utf-8").splitlines()
                if linhas:
                    return linhas[0]
            time.sleep(0.05)
        self.fail("o navegador não foi aberto")

    def escutando(self, porta):
        saida = subprocess.run(["ss", "-Hltn", f"sport = :{porta}"], capture_output=True, text=True, check=True).stdout
        return [linha.split()[3] for linha in saida.splitlines() if linha.strip()]

    # --- sign-in -----------------------------------------------------------------------------

    def test_entrar_follows_the_browser_back_and_stores_the_token(self):
        r = self.rotear("entrar")
        self.assertEqual(r.returncode, 0, r.stderr)
        usuario = {"nome": "Helena Prado Vasconcelos", "email": "helena.prado@clinica-exemplo.com.br",
                   "clinica": "Clínica Exemplo de Psicologia", "papel": "profissional",
                   "profissional_id": "5d0f7c1e-8a42-4b6e-9c3d-2f1a7e9b4c60"}
        self.assertEqual(r.stdout.strip(), compacto(usuario))

        # The browser was sent to the sign-in page and came back to the success page.
        linhas = self.registro_navegador.read_text(encoding="utf-8").splitlines()
        aberto = urllib.parse.urlsplit(linhas[0])
        self.assertEqual(f"{aberto.scheme}://{aberto.netloc}{aberto.path}", self.servidor + "/app/conectar")
        self.assertEqual([nome for nome, _ in urllib.parse.parse_qsl(aberto.query)], ["porta", "estado", "desafio"])
        consulta = dict(urllib.parse.parse_qsl(aberto.query))
        self.assertRegex(consulta["estado"], r"^[A-Za-z0-9_-]{32}$")
        self.assertEqual(json.loads(linhas[1]), {"status": 200, "corpo": PRONTO})

        # The token the platform issued is the one stored, under the address in effect.
        sessoes = self.controlar("sessoes")
        self.assertEqual(len(sessoes), 1)
        self.assertEqual(self.token_guardado(), sessoes[0])

        # The exchange: the code and a verifier whose SHA-256 is the challenge, and no bearer.
        registro = self.registro()
        self.assertEqual([(p["metodo"], p["alvo"].split("?")[0]) for p in registro],
                         [("GET", "/app/conectar"), ("POST", "/api/v1/app/trocar"), ("GET", "/api/v1/eu")])
        troca = registro[1]
        corpo = base64.b64decode(troca["corpo"]).decode()
        valor = json.loads(corpo)
        self.assertEqual(list(valor), ["codigo", "verificador"])
        self.assertEqual(corpo, compacto(valor))
        self.assertRegex(valor["verificador"], r"^[A-Za-z0-9_-]{43}$")
        desafio = base64.urlsafe_b64encode(hashlib.sha256(valor["verificador"].encode()).digest()).rstrip(b"=")
        self.assertEqual(consulta["desafio"], desafio.decode())
        cabecalhos = {nome.lower(): valor for nome, valor in troca["cabecalhos"]}
        self.assertNotIn("authorization", cabecalhos)
        self.assertEqual(cabecalhos["content-type"], "application/json")
        self.assertEqual(cabecalhos["user-agent"], "CofreQuintara/0.1.0")
        eu = {nome.lower(): valor for nome, valor in registro[2]["cabecalhos"]}
        self.assertEqual(eu["authorization"], "Bearer " + sessoes[0])
        self.assertEqual(eu["user-agent"], "CofreQuintara/0.1.0")

    def test_exchange_and_user_fetch_outcomes(self):
        antigo = "tok-antigo"
        casos = [
            # (path, queued answer, error sentence, token stored afterwards: None, antigo or "novo")
            ("/api/v1/app/trocar", {"status": 200, "corpo": ""}, "A resposta do painel ao login não traz a sessão.",
             antigo),
            ("/api/v1/app/trocar", {"status": 200, "corpo": '{"sessao":"x"}'},
             "A resposta do painel ao login não traz a sessão.", antigo),
            ("/api/v1/app/trocar", {"status": 401, "corpo": '{"mensagem":"Não autorizado."}'}, "Não autorizado.",
             antigo),
            ("/api/v1/app/trocar", {"status": 500, "corpo": "<h1>erro</h1>", "tipo": "text/html"},
             "O painel recusou o login.", antigo),
            ("/api/v1/app/trocar", {"sem_resposta": True}, "Sem conexão com o painel.", antigo),
            # A token the platform does not know: the user fetch gets 401 and the new token goes.
            ("/api/v1/app/trocar", {"status": 200, "corpo": '{"token":"desconhecido","outro":1}'}, "sem_sessao",
             None),
            ("/api/v1/eu", {"status": 500, "corpo": '{"mensagem":"Fora do ar."}'}, "Fora do ar.", "novo"),
        ]
        for caminho, resposta, frase, guardado in casos:
            with self.subTest(caminho=caminho, resposta=resposta):
                self.guardar_token(antigo)
                self.controlar("respostas/limpar", {})
                self.controlar("resposta", dict(resposta, caminho=caminho, vezes=1))
                r = self.rotear("entrar")
                self.assertEqual((r.returncode, r.stderr.strip()), (1, frase))
                token = self.token_guardado()
                if guardado == "novo":
                    self.assertNotIn(token, (None, antigo))
                    self.assertIn(token, self.controlar("sessoes"))
                else:
                    self.assertEqual(token, guardado)

    def test_the_listener_is_on_127_0_0_1_only_and_gone_afterwards(self):
        self.ambiente["NAVEGADOR_FALSO_MODO"] = "anotar"
        processo = self.iniciar_rotear("entrar")
        aberto = self.endereco_aberto()
        porta = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(aberto).query))["porta"]
        self.assertEqual(self.escutando(porta), [f"127.0.0.1:{porta}"])
        # The test plays the browser: the platform's page sends it to the callback.
        with SEM_PROXY.open(aberto, timeout=30) as resposta:
            self.assertEqual(resposta.read().decode(), PRONTO)
        saida, erro = processo.communicate(timeout=60)
        self.assertEqual(processo.returncode, 0, erro)
        self.assertEqual(self.escutando(porta), [])
        self.assertIsNotNone(self.token_guardado())

    def test_refused_callbacks_store_nothing(self):
        self.ambiente["NAVEGADOR_FALSO_MODO"] = "anotar"
        casos = [
            ("estado=outro&codigo=C", INVALIDO, "Resposta do navegador não confere. Tente de novo."),
            ("codigo=C", INVALIDO, "Resposta do navegador não confere. Tente de novo."),
            ("estado={estado}", PRONTO, "Resposta sem código."),
            ("estado={estado}&codigo=nao-emitido", PRONTO, "Código inválido ou expirado."),
        ]
        for consulta, pagina, frase in casos:
            with self.subTest(consulta=consulta):
                self.registro_navegador.unlink(missing_ok=True)
                processo = self.iniciar_rotear("entrar")
                aberto = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(self.endereco_aberto()).query))
                base = f"http://127.0.0.1:{aberto['porta']}"
                for caminho in ("/", "/RETORNO", "/retorno/", "/favicon.ico"):
                    with self.assertRaises(urllib.error.HTTPError) as erro:
                        SEM_PROXY.open(f"{base}{caminho}?estado={aberto['estado']}&codigo=C", timeout=30)
                    self.assertEqual((erro.exception.code, erro.exception.read()), (404, b""))
                alvo = consulta.format(estado=urllib.parse.quote(aberto["estado"]))
                with SEM_PROXY.open(f"{base}/retorno?{alvo}", timeout=30) as resposta:
                    self.assertEqual(resposta.read().decode(), pagina)
                saida, erro = processo.communicate(timeout=60)
                self.assertEqual((processo.returncode, erro.strip(), saida), (1, frase, ""))
                self.assertIsNone(self.token_guardado())
                self.assertEqual(self.escutando(aberto["porta"]), [])

    def test_a_stuck_client_does_not_hold_the_sign_in_and_the_deadline_ends_it(self):
        self.ambiente["NAVEGADOR_FALSO_MODO"] = "anotar"
        # A local client connects first and never finishes its request; the real callback still
        # goes through. The program's own deadlines: the stuck client (ten seconds to send its
        # head) is still connected when the callback comes, and the sign-in waits for that.
        processo = self.iniciar_rotear("entrar")
        aberto = self.endereco_aberto()
        porta = int(dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(aberto).query))["porta"])
        parado = socket.create_connection(("127.0.0.1", porta))
        self.addCleanup(parado.close)
        parado.sendall(b"GET /retorno?estado=")
        with SEM_PROXY.open(aberto, timeout=30) as resposta:
            self.assertEqual(resposta.read().decode(), PRONTO)
        saida, erro = processo.communicate(timeout=60)
        self.assertEqual(processo.returncode, 0, erro)
        subprocess.run(["secret-tool", "clear", "service", SERVICO], check=True)

        # Nobody comes back: the shortened deadline gives its sentence, even with a stuck client.
        # Only this half shortens the deadlines; the stuck client still connects before the
        # sign-in's (PRAZO_ENTRAR_MS).
        self.ambiente.update(COFRE_ROTEAR_PRAZO_ENTRAR=str(PRAZO_ENTRAR_MS), COFRE_ROTEAR_PRAZO_LEITURA="500")
        self.registro_navegador.unlink()
        processo = self.iniciar_rotear("entrar")
        aberto = self.endereco_aberto()
        porta = int(dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(aberto).query))["porta"])
        outro = socket.create_connection(("127.0.0.1", porta))
        self.addCleanup(outro.close)
        outro.sendall(b"GET /")
        saida, erro = processo.communicate(timeout=60)
        self.assertEqual((processo.returncode, erro.strip()),
                         (1, "O tempo para entrar acabou. Clique em Entrar de novo."))
        self.assertIsNone(self.token_guardado())
        self.assertEqual(self.escutando(porta), [])

    # --- the authenticated GET, through `eu` ---------------------------------------------------

    def test_eu_outcomes_in_order(self):
        casos = [
            # (queued answer for /api/v1/eu or None, expected stdout or stderr, token kept)
            ({"status": 401, "corpo": '{"mensagem":"x"}', "tipo": "application/json"}, (1, "sem_sessao"), False),
            ({"status": 200, "corpo": "<html>", "tipo": "text/html"},
             (0, compacto({"nome": "", "email": "", "clinica": "", "papel": "", "profissional_id": None})), True),
            ({"status": 200, "corpo": ""},
             (0, compacto({"nome": "", "email": "", "clinica": "", "papel": "", "profissional_id": None})), True),
            ({"status": 200, "corpo": '{"login":{"nome":"Ana"},"acesso":{"papel":"gestor","profissional_id":7}}'},
             (0, compacto({"nome": "Ana", "email": "", "clinica": "", "papel": "gestor", "profissional_id": None})),
             True),
            ({"status": 500, "corpo": '{"mensagem":"Falhou aqui."}'}, (1, "Falhou aqui."), True),
            ({"status": 403, "corpo": '{"mensagem":""}'}, (1, ""), True),
            ({"status": 500, "corpo": "<h1>erro</h1>", "tipo": "text/html"}, (1, "O painel recusou o pedido."), True),
            ({"status": 502, "corpo": '{"mensagem":7}'}, (1, "O painel recusou o pedido."), True),
            ({"status": 200, "corpo": "{}", "fechar_apos_cabecalho": True},
             (0, compacto({"nome": "", "email": "", "clinica": "", "papel": "", "profissional_id": None})), True),
            ({"sem_resposta": True}, (1, SEM_CONEXAO), True),
        ]
        for resposta, esperado, mantem in casos:
            with self.subTest(resposta=resposta):
                self.guardar_token("tok-1")
                self.controlar("respostas/limpar", {})
                self.controlar("resposta", dict(resposta, caminho="/api/v1/eu", vezes=1))
                self.controlar("registro/limpar", {})
                r = self.rotear("eu")
                saida = r.stdout.strip() if r.returncode == 0 else r.stderr.rstrip("\n")
                self.assertEqual((r.returncode, saida), esperado)
                self.assertEqual(self.token_guardado() == "tok-1", mantem)
                [pedido] = self.registro()
                cabecalhos = [(n.lower(), v) for n, v in pedido["cabecalhos"]]
                self.assertEqual((pedido["metodo"], pedido["alvo"]), ("GET", "/api/v1/eu"))
                self.assertIn(("authorization", "Bearer tok-1"), cabecalhos)
                self.assertIn(("accept", "*/*"), cabecalhos)

    def test_eu_without_a_token_or_a_platform(self):
        # No token: nothing is sent. After a 401, the next call sends nothing either.
        r = self.rotear("eu")
        self.assertEqual((r.returncode, r.stderr.strip()), (1, "sem_sessao"))
        self.assertEqual(self.registro(), [])
        self.guardar_token("tok-2")
        self.controlar("esquecer_sessao", {})
        self.assertEqual(self.rotear("eu").stderr.strip(), "sem_sessao")
        self.assertIsNone(self.token_guardado())
        self.controlar("registro/limpar", {})
        self.assertEqual(self.rotear("eu").stderr.strip(), "sem_sessao")
        self.assertEqual(self.registro(), [])
        # Nothing listens: no reply head.
        self.guardar_token("tok-3")
        with socket.socket() as livre:
            livre.bind(("127.0.0.2", 0))
            porta = livre.getsockname()[1]
        fechado = f"http://127.0.0.2:{porta}"
        self.guardar_token("tok-3", fechado)
        self.usar_servidor(fechado)
        self.assertEqual(self.rotear("eu").stderr.strip(), SEM_CONEXAO)
        self.assertEqual(self.token_guardado(fechado), "tok-3")

    # --- sign-out ----------------------------------------------------------------------------

    def test_sair_always_forgets_the_token(self):
        # Refused by the platform: still null, token gone, the bearer went with the POST.
        self.guardar_token("tok-s")
        self.controlar("resposta", {"caminho": "/api/v1/app/sair", "status": 500, "corpo": "x", "vezes": 1})
        r = self.rotear("sair")
        self.assertEqual((r.returncode, r.stdout.strip()), (0, "null"), r.stderr)
        self.assertIsNone(self.token_guardado())
        [pedido] = self.registro()
        self.assertEqual((pedido["metodo"], pedido["alvo"], pedido["corpo"]), ("POST", "/api/v1/app/sair", ""))
        self.assertIn(["authorization", "Bearer tok-s"], [[n.lower(), v] for n, v in pedido["cabecalhos"]])

        # No token: nothing is sent.
        self.controlar("registro/limpar", {})
        r = self.rotear("sair")
        self.assertEqual((r.returncode, r.stdout.strip()), (0, "null"))
        self.assertEqual(self.registro(), [])

        # The platform's answer is not looked at, so a body that trickles in is not waited for:
        # the command answers long before the time-out.
        self.ambiente["COFRE_ROTEAR_PRAZO_PEDIDO"] = "60000"
        self.guardar_token("tok-g")
        self.controlar("resposta", {"caminho": "/api/v1/app/sair", "corpo": "x" * 1000, "gotejar": True, "vezes": 1})
        inicio = time.monotonic()
        r = self.rotear("sair")
        self.assertEqual((r.returncode, r.stdout.strip()), (0, "null"), r.stderr)
        self.assertLess(time.monotonic() - inicio, 30)
        self.assertIsNone(self.token_guardado())

        # The platform never answers: null once the (shortened) time-out passes, token gone.
        self.ambiente["COFRE_ROTEAR_PRAZO_PEDIDO"] = "1000"
        self.guardar_token("tok-t")
        self.controlar("resposta", {"caminho": "/api/v1/app/sair", "sem_resposta": True, "atraso": 30})
        inicio = time.monotonic()
        r = self.rotear("sair")
        self.assertEqual((r.returncode, r.stdout.strip()), (0, "null"), r.stderr)
        self.assertLess(time.monotonic() - inicio, 20)
        self.assertIsNone(self.token_guardado())

    def test_behind_an_https_proxy_only_the_platform_answers(self):
        # The proxy's own answer to CONNECT is not the platform's: after a 200 every request goes
        # on into the tunnel (the TLS handshake, a record of type 22, version 3.x), and a tunnel
        # that closes there, or a proxy that refuses it, is no connection.
        servidor = "https://painel.exemplo.test"
        self.usar_servidor(servidor)
        for nome in ("https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"):
            self.ambiente.pop(nome, None)
        relay = {"metodo": "GET", "caminho": "/api/v1/eu", "tipo": None, "corpo": None}
        casos = [(b"HTTP/1.1 200 Connection established\r\n\r\n", True),
                 (b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", False)]
        for resposta, tunel in casos:
            with self.subTest(resposta=resposta):
                proxy = ProxyDeTunel(resposta)
                self.addCleanup(proxy.parar)
                self.ambiente["https_proxy"] = proxy.endereco
                plataforma_no_teste.guardar_token(servidor, "tok-p")
                r = self.rotear("eu")
                self.assertEqual((r.returncode, r.stderr.strip()), (1, SEM_CONEXAO))
                r = subprocess.run([str(ROTEAR), "--janela", "painel", "painel_http", json.dumps({"pedido": relay})],
                                   capture_output=True, text=True, env=self.ambiente, timeout=60)
                self.assertEqual((r.returncode, r.stderr.strip()), (1, "Sem conexão com o painel. Verifique a internet."))
                self.assertEqual(self.token_guardado(servidor), "tok-p")
                r = self.rotear("sair")
                self.assertEqual((r.returncode, r.stdout.strip()), (0, "null"), r.stderr)
                self.assertIsNone(self.token_guardado(servidor))

                # The proxy notes a refused tunnel once the client has closed it.
                fim = time.monotonic() + 30
                while len(proxy.conexoes) < 3 and time.monotonic() < fim:
                    time.sleep(0.02)
                self.assertEqual(len(proxy.conexoes), 3)
                for cabeca, depois in proxy.conexoes:
                    self.assertTrue(cabeca.startswith("CONNECT painel.exemplo.test:443 HTTP/1.1\r\n"), cabeca)
                    if tunel:
                        self.assertEqual(depois[:1], b"\x16", depois)
                        self.assertEqual(depois[1:2], b"\x03", depois)
                    else:
                        self.assertEqual(depois, b"")
        self.assertEqual(self.registro(), [])

    def test_local_addresses_give_way_to_the_built_in_platform(self):
        porta = urllib.parse.urlsplit(self.servidor).port
        casos = [
            (f"http://localhost:{porta}", APLICACAO["servidor_padrao"]),
            (f"http://127.0.0.1:{porta}", APLICACAO["servidor_padrao"]),
            (f"https://LOCALHOST:{porta}", APLICACAO["servidor_padrao"]),
            (self.servidor, self.servidor),
            (f"http://[::1]:{porta}", f"http://[::1]:{porta}"),
        ]
        self.guardar_token("tok-l")
        for guardado, em_vigor in casos:
            with self.subTest(guardado=guardado):
                self.usar_servidor(guardado)
                r = self.rotear("estado")
                self.assertEqual(json.loads(r.stdout)["servidor"], em_vigor)
        # A local address never reaches the fake's session: `eu` finds no token for the default.
        self.usar_servidor(f"http://localhost:{porta}")
        self.controlar("registro/limpar", {})
        self.assertEqual(self.rotear("eu").stderr.strip(), "sem_sessao")
        self.assertEqual(self.registro(), [])

    def test_abrir_painel_hands_the_platform_page_to_the_browser(self):
        self.ambiente["NAVEGADOR_FALSO_MODO"] = "anotar"
        r = subprocess.run([str(ROTEAR), "abrir_painel", json.dumps({"tela": "novo_paciente"})], capture_output=True,
                           text=True, env=self.ambiente, timeout=60)
        self.assertEqual((r.returncode, r.stdout.strip()), (0, "null"), r.stderr)
        self.assertEqual(self.endereco_aberto(), self.servidor + "/pacientes?novo=1")
        # Only the browser was asked: the platform itself saw nothing.
        self.assertEqual(self.registro(), [])


if __name__ == "__main__":
    unittest.main()
