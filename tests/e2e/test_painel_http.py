"""The panel window's relay through cofre-rotear against the fake platform, with the real
credential store: what a page may reach, what goes out on the wire (read back from the fake's
request log), and what comes back.

Run inside tests/e2e/com_sessao.sh (private bus, throw-away keyring); COFRE_BUILD names the build
folder that holds cofre-rotear.
"""
import base64
import json
import os
import pathlib
import resource
import socket
import subprocess
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import plataforma_no_teste  # noqa: E402
from plataforma_no_teste import APLICACAO, RAIZ, ROTEAR, SERVICO, PlataformaFalsa  # noqa: E402

SEM_CONEXAO = "Sem conexão com o painel. Verifique a internet."
ENDERECO = "Endereço não permitido."
METODO = "Método não permitido."
CORPO = "Corpo inválido."
SEM_MEMORIA = "Faltou memória para concluir a tarefa. Feche outros programas e tente de novo."
TOKEN = "token-do-painel"


def b64(dados):
    return base64.b64encode(dados).decode("ascii")


def pedido(caminho="/api/v1/inexistente", metodo="GET", **resto):
    return dict(resto, metodo=metodo, caminho=caminho)


class PainelHttp(unittest.TestCase):
    def setUp(self):
        self.pasta = tempfile.TemporaryDirectory()
        self.addCleanup(self.pasta.cleanup)
        raiz = pathlib.Path(self.pasta.name)
        self.ambiente = dict(os.environ, XDG_CONFIG_HOME=str(raiz / "config"), XDG_DATA_HOME=str(raiz / "dados"))
        self.plataforma = PlataformaFalsa().iniciar()
        self.addCleanup(self.plataforma.parar)
        self.servidor = self.plataforma.endereco
        plataforma_no_teste.escrever_config(raiz / "config", servidor=self.servidor)
        self.addCleanup(subprocess.run, ["secret-tool", "clear", "service", SERVICO], check=False)

    # --- helpers -----------------------------------------------------------------------------

    def controlar(self, caminho, corpo=None):
        return plataforma_no_teste.controlar(self.servidor, caminho, corpo)

    def registro(self):
        return self.controlar("registro")

    def limpar_registro(self):
        self.controlar("registro/limpar", {})

    def guardar_token(self, token):
        plataforma_no_teste.guardar_token(self.servidor, token)

    def token_guardado(self):
        return plataforma_no_teste.token_guardado(self.servidor)

    def repassar(self, pedidos, janela="painel"):
        """Each pedido through painel_http in one cofre-rotear; the reply lines, in order."""
        entrada = "".join(json.dumps({"janela": janela, "comando": "painel_http", "args": {"pedido": p}}) + "\n"
                          for p in pedidos)
        r = subprocess.run([str(ROTEAR), "--linhas"], input=entrada, capture_output=True, text=True,
                           env=self.ambiente, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        return [json.loads(linha) for linha in r.stdout.splitlines()]

    def repassar_um(self, p, janela="painel"):
        return self.repassar([p], janela)[0]

    # --- the edge table --------------------------------------------------------------------------

    def test_caminhos_metodos_e_corpos_recusados_nao_mandam_nada(self):
        recusas = [
            # outside the two areas, or in the refused one
            ("/api/v1", ENDERECO), ("/api/auth", ENDERECO), ("/api", ENDERECO), ("/app/conectar", ENDERECO),
            ("/API/v1/x", ENDERECO), ("/Api/auth/x", ENDERECO), ("/api/V1/x", ENDERECO),
            ("/api/v1/app/novidades", ENDERECO), ("/api/v1/app/sair", ENDERECO), ("api/v1/x", ENDERECO),
            ("", ENDERECO), ("http://outro/api/v1/x", ENDERECO), ("@outro/api/v1/x", ENDERECO),
            # climbing and doubled slashes, plain and escaped in any case
            ("/api/v1/a/../b", ENDERECO), ("/api/v1//eu", ENDERECO), ("/api/v1/..", ENDERECO),
            ("/api/v1/%2e%2e/x", ENDERECO), ("/api/v1/x/%2e%2e/app/trocar", ENDERECO),
            ("/api/v1/x/%2E%2E/app/trocar", ENDERECO), ("/api/v1/x/.%2e/app/trocar", ENDERECO),
            ("/api/v1/%2fapp/x", ENDERECO), ("/api/v1/x%2F%2Fy", ENDERECO), ("/api/v1%2fapp/trocar", ENDERECO),
            ("/api/v1/app%2ftrocar", ENDERECO), ("/api/v1/./app/trocar", ENDERECO), ("/api/v1/x/.", ENDERECO),
            ("/api/v1/%2e/app/trocar", ENDERECO), ("/api/v1/%2E/x", ENDERECO), ("/api/auth/x/%2e", ENDERECO),
            ("/api/v1/x/%2E?y", ENDERECO), ("/api/v1/x%5c..%5capp", ENDERECO), ("/api/v1/x%5Cy", ENDERECO),
            # an escaped slash never makes the prefix
            ("/api%2fv1/x", ENDERECO), ("/api/v1%2Fx", ENDERECO), ("%2fapi%2fv1%2fx", ENDERECO),
            ("/api%2Fauth%2Fx", ENDERECO), ("/api/auth%2fx", ENDERECO),
            # escaped letters, digits and "-._~" are those characters, and ";" parameters are
            # dropped, by many servers: the refused area and dot segments, read that way
            ("/api/v1/%61pp/sair", ENDERECO), ("/api/v1/ap%70/novidades", ENDERECO), ("/api/v1/%61%70%70/", ENDERECO),
            ("/api/v1/.;/app/x", ENDERECO), ("/api/v1/app;x/sair", ENDERECO), ("/api/v1/app;/sair", ENDERECO),
            ("/api/v1/%2e;x/app/x", ENDERECO), ("/api/v1/..;/app/x", ENDERECO), ("/api/v1/%2E%2e;/x", ENDERECO),
            ("/api/v1/x/.;", ENDERECO), ("/api/v1/;/app/x", ENDERECO), ("/api/v1/%2e%2E", ENDERECO),
            ("/api/v1/a%70p;%3b/sair", ENDERECO), ("/api/auth/%2e", ENDERECO),
            # the refused area in any letter case, as a server that ignores case reads it
            ("/api/v1/APP/sair", ENDERECO), ("/api/v1/App/novidades", ENDERECO), ("/api/v1/%41pp/x", ENDERECO),
            ("/api/v1/%41%50%50/x", ENDERECO), ("/api/v1/aPp;x/sair", ENDERECO), ("/api/v1/%41Pp%2Fx", ENDERECO),
            # an escaped "%" in the path is a second encoding, read by a server that decodes twice
            ("/api/v1/%2561pp/sair", ENDERECO), ("/api/v1/x%252e%252e/y", ENDERECO), ("/api/v1/%25", ENDERECO),
            ("/api/v1/x%25?a=1", ENDERECO),
            # nested escapes written without "%25", which only a second or later decoding reads,
            # in any letter case and depth; and what ";" hides once decoded
            ("/api/v1/%%36%31pp/sair", ENDERECO), ("/api/v1/%6%31pp/sair", ENDERECO),
            ("/api/v1/a%%37%30p/sair", ENDERECO), ("/api/v1/app;%5Csair", ENDERECO),
            ("/api/v1/%%34%31pp/sair", ENDERECO), ("/api/v1/%%36%31PP/sair", ENDERECO),
            ("/api/v1/%6%31Pp/sair", ENDERECO), ("/api/v1/A%%35%30p/sair", ENDERECO),
            ("/api/v1/APP;%5csair", ENDERECO), ("/api/v1/%%%33%36%31pp/sair", ENDERECO),
            ("/api/v1/%6%3%31pp/sair", ENDERECO), ("/api/v1/a%%%33%37%30p/sair", ENDERECO),
            ("/api/v1/app;%%35%43sair", ENDERECO), ("/api/v1/app%3B/sair", ENDERECO),
            ("/api/v1/app%%33%42x/sair", ENDERECO), ("/api/v1/app%%32%46sair", ENDERECO),
            ("/api/v1/x/%%32%45%%32%45/app/sair", ENDERECO),
            # a path still changing after eight decodings
            ("/api/v1/" + "%3" * 8 + "%31", ENDERECO),
            # the session sent to another host as user information
            ("%2fapi%2fv1%2f@127.0.0.9:9000/api/v1/x", ENDERECO), ("%2fapi%2fauth%2f@127.0.0.9/", ENDERECO),
            # backslash anywhere, query included
            ("/api/v1/x\\y", ENDERECO), ("/api/v1/x?a=b\\c", ENDERECO),
            # space and control characters anywhere, query included
            ("/api/v1/x y", ENDERECO), ("/api/v1/x?a=b c", ENDERECO), ("/api/v1/x\ty", ENDERECO),
            ("/api/v1/x\r\nX-Injetado: 1", ENDERECO), ("/api/v1/x?a=\n", ENDERECO), ("/api/v1/x\x00", ENDERECO),
            ("/api/v1/x\x7f", ENDERECO), ("/api/v1/x\u0085", ENDERECO), ("/api/v1/x?\u009f", ENDERECO),
            ("/api/v1/x#\x1b", ENDERECO),
        ]
        casos = [(pedido(caminho), frase) for caminho, frase in recusas]
        casos += [(pedido(metodo=m), METODO) for m in ("HEAD", "OPTIONS", "CONNECT", "TRACE", "", "G ET", "GET\n",
                                                          "gEt ", "\u0121et")]
        casos += [
            (pedido("/api/v1/app/x", metodo="HEAD"), ENDERECO),  # the path decides first
            (pedido(metodo="HEAD", corpo="!"), METODO),
            (pedido(metodo="post", corpo="YQ"), CORPO), (pedido(metodo="post", corpo="YQ=\n"), CORPO),
            (pedido(metodo="post", corpo="Y Q=="), CORPO), (pedido(metodo="post", corpo="YR=="), CORPO),
            (pedido(metodo="post", corpo="YQ==\n"), CORPO), (pedido(metodo="post", corpo="é==="), CORPO),
            # a type that could split the head, whether or not it would be passed on
            (pedido(metodo="POST", tipo="application/json\r\nX-Injetado: 1", corpo=""), SEM_CONEXAO),
            (pedido(metodo="POST", tipo="text/plain\nX-Injetado: 1", corpo=""), SEM_CONEXAO),
            (pedido(metodo="POST", tipo="application/json\x00", corpo=""), SEM_CONEXAO),
            (pedido(metodo="POST", tipo="application/json;\tcharset=utf-8", corpo=""), SEM_CONEXAO),
            (pedido(metodo="POST", tipo="application/json\x7f", corpo=""), SEM_CONEXAO),
            (pedido(metodo="POST", tipo="application/json\r\n", corpo="!"), CORPO),  # the body decides first
        ]
        self.guardar_token(TOKEN)
        respostas = self.repassar([p for p, _ in casos])
        self.assertEqual(len(respostas), len(casos))
        for (p, frase), resposta in zip(casos, respostas):
            self.assertEqual(resposta, {"erro": frase}, p)
        self.assertEqual(self.registro(), [])
        self.assertEqual(self.token_guardado(), TOKEN)

    def test_a_sessao_nunca_vai_para_outro_host(self):
        # A listener on another loopback address that notes and closes every connection made to it.
        outro = socket.create_server(("127.0.0.9", 0))
        self.addCleanup(outro.close)
        porta = outro.getsockname()[1]
        visitas = []

        def atender():
            while True:
                try:
                    conexao, endereco = outro.accept()
                except OSError:
                    return  # closed by the cleanup
                visitas.append(endereco)
                conexao.close()

        threading.Thread(target=atender, daemon=True).start()
        caminhos = [
            f"%2fapi%2fv1%2f@127.0.0.9:{porta}/api/v1/x", f"%2fapi%2fauth%2f@127.0.0.9:{porta}/",
            f"%2fapi%2fv1%2fx@127.0.0.9:{porta}/api/v1/x", f"%2Fapi%2Fv1%2F@127.0.0.9:{porta}/api/v1/x",
            f"%2fapi%2fauth%2fx:1@127.0.0.9:{porta}/api/auth/x", f":1@127.0.0.9:{porta}/api/v1/x",
            f"@127.0.0.9:{porta}/api/v1/x", f"/api/v1%2f@127.0.0.9:{porta}/api/v1/x",
        ]
        # The platform's address with a port, without one, and the built-in https address.
        for servidor in (self.servidor, "http://127.0.0.2", None):
            with self.subTest(servidor=servidor):
                plataforma_no_teste.escrever_config(self.ambiente["XDG_CONFIG_HOME"],
                                                    **({} if servidor is None else {"servidor": servidor}))
                plataforma_no_teste.guardar_token(servidor or APLICACAO["servidor_padrao"], TOKEN)
                self.assertEqual(self.repassar([pedido(c) for c in caminhos]), [{"erro": ENDERECO}] * len(caminhos))
        self.assertEqual(visitas, [])
        self.assertEqual(self.registro(), [])

    def test_caminhos_permitidos_vao_como_escritos(self):
        caminhos = [
            "/api/v1/inexistente?de=2025-03-10&ate=2025-03-16", "/api/auth/get-session", "/api/v1/app",
            "/api/v1/apps/x", "/api/v1/x?volta=//y", "/api/v1/x?a=..b", "/api/v1/x%20y", "/api/v1/pessoas/José",
            "/api/v1/x%2ey", "/api/v1/x?a=%2e%2e/app", "/api/v1/pessoas/Jos%C3%A9", "/api/v1/x?a=%252e%2561pp",
            "/api/v1/x.y/z.", "/api/v1/x#frag//..", "/api/auth/a%2fb", "/api/v1/x%2e", "/api/v1/x%",
            "/api/v1/x%2", "/api/v1/x%2g%5", "/api/v1/.x/y.",
            # parameters and escapes outside the refused area pass, in any letter case
            "/api/v1/APPS/x", "/api/v1/%41pps/x", "/api/v1/App", "/api/v1/app;x", "/api/v1/apps;v=1/x",
            "/api/v1/x;a=1/y", "/api/v1/%7Ex%2D", "/api/auth/%61;b", "/api/v1/x#%25",
            # nested escapes outside it, as deep as eight decodings
            "/api/v1/%%36%31pps/x", "/api/v1/%6%31pp", "/api/v1/" + "%3" * 7 + "%31",
        ]
        respostas = self.repassar([pedido(c) for c in caminhos])
        for caminho, resposta in zip(caminhos, respostas):
            self.assertEqual(resposta["ok"]["status"], 404, (caminho, resposta))
        # The fragment stays in the page; everything else goes byte for byte as written, but for
        # raw non-ASCII, which may not stand in a request line and goes percent-encoded.
        enviados = [(p["metodo"], p["alvo"]) for p in self.registro()]
        self.assertEqual(enviados[7], ("GET", "/api/v1/pessoas/Jos%c3%a9"))
        self.assertEqual(enviados[:7] + enviados[8:], [("GET", c.partition("#")[0]) for c in caminhos if c.isascii()])

    def test_metodos_em_qualquer_caixa(self):
        metodos = ["get", "Get", "POST", "post", "put", "pAtCh", "delete", "DELETE"]
        respostas = self.repassar([pedido("/api/v1/x", metodo=m) for m in metodos])
        self.assertTrue(all("ok" in r for r in respostas), respostas)
        self.assertEqual([p["metodo"] for p in self.registro()], [m.upper() for m in metodos])

    # --- what goes out ---------------------------------------------------------------------------

    def test_cabecalhos_em_ordem_com_a_sessao(self):
        self.guardar_token(TOKEN)
        corpo = "{\"nome\":\"José\"}".encode()
        self.repassar([pedido("/api/v1/pacientes", metodo="post", tipo="application/json; charset=utf-8",
                              corpo=b64(corpo)),
                       pedido("/api/auth/sign-out", metodo="POST", tipo="application/x-www-form-urlencoded",
                              corpo=b64(b"a=1&b=%C3%A9"))])
        primeiro, segundo = self.registro()
        self.assertEqual([nome.lower() for nome, _ in primeiro["cabecalhos"]],
                         ["host", "user-agent", "accept", "origin", "authorization", "content-type", "content-length"])
        self.assertEqual(dict((n.lower(), v) for n, v in primeiro["cabecalhos"]), {
            "host": self.servidor.removeprefix("http://"), "user-agent": "CofreQuintara/0.1.0",
            "accept": "application/json", "origin": self.servidor, "authorization": "Bearer " + TOKEN,
            "content-type": "application/json; charset=utf-8", "content-length": str(len(corpo))})
        self.assertEqual(base64.b64decode(primeiro["corpo"]), corpo)
        self.assertIn(["content-type", "application/x-www-form-urlencoded"], segundo["cabecalhos"])
        self.assertEqual(base64.b64decode(segundo["corpo"]), b"a=1&b=%C3%A9")

    def test_sem_sessao_vai_sem_autorizacao(self):
        self.assertEqual(self.repassar_um(pedido())["ok"]["status"], 404)
        self.assertEqual([n.lower() for n, _ in self.registro()[0]["cabecalhos"]],
                         ["host", "user-agent", "accept", "origin"])

    def test_outros_tipos_vao_sem_content_type_e_o_corpo_vai_igual(self):
        binario = bytes(range(256)) * 3 + b"\x00\x00\r\n\x00"
        casos = [("text/plain", b"ola"), ("APPLICATION/JSON", b"{}"), ("multipart/form-data; boundary=x", b"--x--"),
                 (None, binario), ("application/octet-stream", binario), ("application/json", b"")]
        self.repassar([pedido("/api/v1/x", metodo="PUT", tipo=t, corpo=b64(c)) for t, c in casos]
                      + [pedido("/api/v1/x", metodo="DELETE", corpo=None), pedido("/api/v1/x", metodo="GET")])
        registro = self.registro()
        for (tipo, corpo), enviado in zip(casos, registro):
            tipos = [v for n, v in enviado["cabecalhos"] if n.lower() == "content-type"]
            self.assertEqual(tipos, [tipo] if tipo == "application/json" else [], tipo)
            self.assertEqual(base64.b64decode(enviado["corpo"]), corpo, tipo)
        for enviado in registro[len(casos):]:  # a null body sends none
            self.assertEqual(enviado["corpo"], "")
            self.assertNotIn("content-length", [n.lower() for n, _ in enviado["cabecalhos"]])

    def test_token_com_byte_de_controle_nao_sai(self):
        for token in ("abc\r\nX-Injetado: 1", "abc\x01", "abc\tdef", "abc\x7f"):
            with self.subTest(token=token):
                self.guardar_token(token)
                self.assertEqual(self.repassar_um(pedido()), {"erro": SEM_CONEXAO})
                self.assertEqual(self.registro(), [])
                self.assertEqual(self.token_guardado(), token)

    # --- what comes back -------------------------------------------------------------------------

    def enfileirar(self, **resposta):
        self.assertEqual(self.controlar("resposta", resposta), {})

    def test_a_resposta_volta_como_veio(self):
        self.guardar_token(TOKEN)
        binario = bytes(range(256)) * 4 + b"\x00"
        self.enfileirar(caminho="/api/v1/arquivo", corpo_base64=b64(binario), tipo="application/pdf", cabecalhos=[
            ["Content-Disposition", "attachment; filename=\"a b.pdf\""], ["Content-Disposition", "inline"]])
        self.enfileirar(caminho="/api/v1/acentuado", corpo="x", tipo="text/plain\t; charset=utf-8",
                        cabecalhos=[["Content-Disposition", "attachment; filename=\"relat\u00f3rio.pdf\""]])
        self.enfileirar(caminho="/api/v1/tipo-acentuado", corpo="x", tipo="text/plain; nome=\u00e9")
        self.enfileirar(caminho="/api/v1/expirou", status=401, corpo="{\"mensagem\":\"Sessão expirada.\"}",
                        tipo="application/json")
        self.enfileirar(caminho="/api/v1/vazio", status=204)
        self.enfileirar(caminho="/api/v1/igual", status=304)
        self.enfileirar(caminho="/api/v1/velho", status=302, tipo="text/html",
                        cabecalhos=[["Location", self.servidor + "/api/v1/novo"]])
        self.enfileirar(caminho="/api/v1/falhou", status=500, corpo="<h1>Erro</h1>")
        caminhos = ["/api/v1/arquivo", "/api/v1/acentuado", "/api/v1/tipo-acentuado", "/api/v1/expirou",
                    "/api/v1/vazio", "/api/v1/igual", "/api/v1/velho", "/api/v1/falhou"]
        respostas = [r["ok"] for r in self.repassar([pedido(c) for c in caminhos])]
        self.assertEqual([list(r) for r in respostas], [["status", "tipo", "disposicao", "corpo"]] * len(caminhos))
        self.assertEqual(respostas, [
            {"status": 200, "tipo": "application/pdf", "disposicao": "attachment; filename=\"a b.pdf\"",
             "corpo": b64(binario)},
            {"status": 200, "tipo": "text/plain\t; charset=utf-8", "disposicao": None, "corpo": b64(b"x")},
            {"status": 200, "tipo": None, "disposicao": None, "corpo": b64(b"x")},
            {"status": 401, "tipo": "application/json", "disposicao": None,
             "corpo": b64("{\"mensagem\":\"Sessão expirada.\"}".encode())},
            {"status": 204, "tipo": None, "disposicao": None, "corpo": ""},
            {"status": 304, "tipo": None, "disposicao": None, "corpo": ""},
            {"status": 302, "tipo": "text/html", "disposicao": None, "corpo": ""},
            {"status": 500, "tipo": None, "disposicao": None, "corpo": b64(b"<h1>Erro</h1>")},
        ])
        # The redirect was not followed, and the 401 left the session stored.
        self.assertEqual([p["alvo"] for p in self.registro()], caminhos)
        self.assertEqual(self.token_guardado(), TOKEN)

    def test_falhas_de_envio_e_corpo_incompleto(self):
        self.enfileirar(caminho="/api/v1/cortado", corpo="{\"a\":1}", fechar_apos_cabecalho=True)
        self.enfileirar(caminho="/api/v1/mudo", sem_resposta=True)
        cortado, mudo = self.repassar([pedido("/api/v1/cortado"), pedido("/api/v1/mudo")])
        self.assertIsInstance(cortado.get("erro"), str)
        self.assertNotIn(cortado["erro"], (SEM_CONEXAO, ""))
        self.assertEqual(mudo, {"erro": SEM_CONEXAO})
        self.plataforma.parar()
        self.assertEqual(self.repassar_um(pedido()), {"erro": SEM_CONEXAO})

    def test_sem_memoria_para_a_resposta_uma_frase_e_o_processo_segue(self):
        # One cofre-rotear, warmed by a first request, is then held to 64 MiB of data beyond what
        # it uses; a 96 MiB reply cannot be kept, and the request after it is served as usual.
        self.guardar_token(TOKEN)
        self.enfileirar(caminho="/api/v1/grande", tamanho_binario=96 * 1024 * 1024)
        processo = subprocess.Popen([str(ROTEAR), "--linhas"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True, env=self.ambiente)
        self.addCleanup(lambda: processo.poll() is None and processo.kill())

        def repassar(caminho):
            linha = json.dumps({"janela": "painel", "comando": "painel_http", "args": {"pedido": pedido(caminho)}})
            processo.stdin.write(linha + "\n")
            processo.stdin.flush()
            return json.loads(processo.stdout.readline())

        self.assertEqual(repassar("/api/v1/x")["ok"]["status"], 404)
        status = pathlib.Path(f"/proc/{processo.pid}/status").read_text()
        dados = int(next(l for l in status.splitlines() if l.startswith("VmData:")).split()[1]) * 1024
        limite = dados + 64 * 1024 * 1024
        resource.prlimit(processo.pid, resource.RLIMIT_DATA, (limite, limite))
        self.assertEqual(repassar("/api/v1/grande"), {"erro": SEM_MEMORIA})
        self.assertEqual(repassar("/api/v1/x")["ok"]["status"], 404)
        _, erro = processo.communicate(timeout=60)
        self.assertEqual(processo.returncode, 0, erro)

    # --- who may send it -------------------------------------------------------------------------

    def test_so_a_janela_do_painel_pode_repassar(self):
        self.guardar_token(TOKEN)
        for janela in ("main", "doc-1", "doc-abc"):
            self.assertEqual(self.repassar_um(pedido(), janela),
                             {"erro": "Command painel_http not allowed by ACL"}, janela)
        self.assertEqual(self.registro(), [])
        self.assertEqual(self.repassar_um(pedido(), "painel")["ok"]["status"], 404)
        self.assertEqual(len(self.registro()), 1)
        capacidades = {json.loads(c.read_text())["identificador"]: json.loads(c.read_text())
                       for c in (RAIZ / "config" / "capacidades").glob("*.json")}
        com_repasse = [c["janelas"] for c in capacidades.values() if "allow-painel-http" in c["permissoes"]]
        self.assertEqual(com_repasse, [["painel"]])

    def test_pedido_malformado_falha_com_o_texto_do_host(self):
        for args in ({}, {"pedido": "x"}, {"pedido": {"metodo": "GET"}}, {"pedido": {"metodo": 1, "caminho": "/"}},
                     {"pedido": dict(pedido(), corpo=5)}):
            r = subprocess.run([str(ROTEAR), "--janela", "painel", "painel_http", json.dumps(args)],
                               capture_output=True, text=True, env=self.ambiente, timeout=60)
            self.assertEqual(r.returncode, 1, args)
            self.assertIn("painel_http", r.stderr, args)
        self.assertEqual(self.registro(), [])


if __name__ == "__main__":
    unittest.main()
