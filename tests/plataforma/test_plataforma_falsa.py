"""The fake platform itself: its sign-in, session routes, request log and queued answers, checked
over real sockets with http.client, and the challenge rule against RFC 7636's own example."""
import base64
import http.client
import json
import pathlib
import re
import socket
import subprocess
import sys
import threading
import time
import unittest
import urllib.parse

PASTA = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(PASTA))
from plataforma_falsa import PlataformaFalsa  # noqa: E402

# RFC 7636, Appendix B (also: printf %s VERIFICADOR | openssl dgst -sha256 -binary | base64).
VERIFICADOR = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"
DESAFIO = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"
NADA = object()


class Resposta:
    def __init__(self, resposta):
        self.status = resposta.status
        self.cabecalhos = resposta.getheaders()
        self.tipo = resposta.getheader("Content-Type")
        self.corpo = resposta.read()

    def json(self):
        return json.loads(self.corpo.decode("utf-8"))


class ComPlataforma(unittest.TestCase):
    def setUp(self):
        self.plataforma = PlataformaFalsa().iniciar()
        self.addCleanup(self.plataforma.parar)
        origem = urllib.parse.urlsplit(self.plataforma.endereco)
        self.host, self.porta = origem.hostname, origem.port

    def conexao(self):
        conexao = http.client.HTTPConnection(self.host, self.porta, timeout=30)
        self.addCleanup(conexao.close)
        return conexao

    def pedir(self, metodo, alvo, corpo=None, token=None, cabecalhos=None):
        cabecalhos = dict(cabecalhos or {})
        if token is not None:
            cabecalhos["Authorization"] = "Bearer " + token
        if isinstance(corpo, (dict, list)):
            corpo = json.dumps(corpo).encode("utf-8")
            cabecalhos["Content-Type"] = "application/json"
        conexao = self.conexao()
        conexao.request(metodo, alvo, body=corpo, headers=cabecalhos)
        return Resposta(conexao.getresponse())

    def controlar(self, rota, corpo=NADA):
        if corpo is NADA:
            resposta = self.pedir("GET", "/__controle/" + rota)
        else:
            resposta = self.pedir("POST", "/__controle/" + rota, json.dumps(corpo).encode("utf-8"))
        self.assertEqual(resposta.status, 200, resposta.corpo)
        return resposta.json()

    def conectar(self, estado="e" * 32, desafio=DESAFIO, porta="54321"):
        consulta = urllib.parse.urlencode({"porta": porta, "estado": estado, "desafio": desafio})
        return self.pedir("GET", "/app/conectar?" + consulta)

    def codigo_emitido(self, desafio=DESAFIO):
        resposta = self.conectar(desafio=desafio)
        self.assertEqual(resposta.status, 302)
        return dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(resposta_local(resposta)).query))["codigo"]

    def trocar(self, codigo, verificador):
        return self.pedir("POST", "/api/v1/app/trocar", {"codigo": codigo, "verificador": verificador})


def resposta_local(resposta):
    return dict((nome.lower(), valor) for nome, valor in resposta.cabecalhos)["location"]


class Entrada(ComPlataforma):
    def test_entrada_completa_com_o_exemplo_da_rfc_7636(self):
        estado = "a b+c/ç&estado=x"  # every character that form encoding must carry
        resposta = self.conectar(estado=estado)
        self.assertEqual(resposta.status, 302)
        destino = urllib.parse.urlsplit(resposta_local(resposta))
        self.assertEqual((destino.scheme, destino.hostname, destino.port, destino.path),
                         ("http", "127.0.0.1", 54321, "/retorno"))
        membros = urllib.parse.parse_qsl(destino.query, keep_blank_values=True, strict_parsing=True)
        self.assertEqual([nome for nome, _ in membros], ["estado", "codigo"])
        self.assertEqual(membros[0][1], estado)
        codigo = membros[1][1]
        self.assertTrue(codigo)
        self.assertEqual(self.controlar("desafios"), [{"codigo": codigo, "desafio": DESAFIO, "usado": False}])

        troca = self.trocar(codigo, VERIFICADOR)
        self.assertEqual(troca.status, 200)
        self.assertEqual(troca.tipo, "application/json")
        token = troca.json()["token"]
        self.assertIsInstance(token, str)
        self.assertEqual(self.controlar("sessoes"), [token])
        self.assertEqual(self.controlar("desafios")[0]["usado"], True)

        eu = self.pedir("GET", "/api/v1/eu", token=token)
        self.assertEqual(eu.status, 200)
        usuario = eu.json()
        for ponteiro in ("login/nome", "login/email", "acesso/clinica_nome", "acesso/papel",
                         "acesso/profissional_id"):
            grupo, nome = ponteiro.split("/")
            self.assertIsInstance(usuario[grupo][nome], str, ponteiro)

    def test_cada_codigo_vale_uma_vez_e_so_com_o_verificador_certo(self):
        recusa = {"mensagem": "Código inválido ou expirado."}
        codigo = self.codigo_emitido()
        self.assertEqual(self.trocar(codigo, VERIFICADOR).status, 200)
        segunda = self.trocar(codigo, VERIFICADOR)
        self.assertEqual((segunda.status, segunda.json()), (400, recusa))

        # A wrong verifier spends the code too: the right one afterwards is refused.
        codigo = self.codigo_emitido()
        for verificador in (VERIFICADOR[:-1] + "N", VERIFICADOR):
            resposta = self.trocar(codigo, verificador)
            self.assertEqual((resposta.status, resposta.json()), (400, recusa), verificador)

        # The verifier is hashed as sent, not as the challenge: sending the challenge back fails.
        codigo = self.codigo_emitido()
        self.assertEqual(self.trocar(codigo, DESAFIO).status, 400)
        self.assertEqual(len(self.controlar("sessoes")), 1)

    def test_trocas_malformadas_sao_recusadas(self):
        codigo = self.codigo_emitido()
        corpos = [b"", b"nao e json", b"[]", json.dumps({"codigo": codigo}).encode(),
                  json.dumps({"codigo": 1, "verificador": VERIFICADOR}).encode(),
                  json.dumps({"codigo": "desconhecido", "verificador": VERIFICADOR}).encode(),
                  json.dumps({"codigo": codigo, "verificador": VERIFICADOR + "é"}).encode()]
        for corpo in corpos:
            resposta = self.pedir("POST", "/api/v1/app/trocar", corpo)
            self.assertEqual((resposta.status, resposta.json()),
                             (400, {"mensagem": "Código inválido ou expirado."}), corpo)
        self.assertEqual(self.controlar("sessoes"), [])

    def test_conectar_recusa_membros_ausentes_ou_malformados(self):
        certo = {"porta": "8080", "estado": "e" * 32, "desafio": DESAFIO}
        casos = [{"porta": None}, {"porta": ""}, {"porta": "0"}, {"porta": "65536"}, {"porta": "080"},
                 {"porta": "80a"}, {"porta": "-1"}, {"estado": None}, {"estado": ""}, {"desafio": None},
                 {"desafio": DESAFIO + "="}, {"desafio": DESAFIO[:-1]},
                 {"desafio": DESAFIO[:-1] + "+"}, {"desafio": DESAFIO[:-1] + "/"}]
        for caso in casos:
            membros = {n: v for n, v in {**certo, **caso}.items() if v is not None}
            resposta = self.pedir("GET", "/app/conectar?" + urllib.parse.urlencode(membros))
            self.assertEqual(resposta.status, 400, caso)
            self.assertEqual(resposta.tipo, "text/html; charset=utf-8", caso)
        self.assertEqual(self.controlar("desafios"), [])
        self.assertEqual(self.pedir("GET", "/app/conectar?" + urllib.parse.urlencode(certo)).status, 302)


class Sessoes(ComPlataforma):
    def test_eu_pede_uma_sessao_valida(self):
        self.controlar("sessao", {"token": "tok-1"})
        expirada = {"mensagem": "Sessão expirada."}
        casos = [({}, 401), ({"Authorization": "Bearer outro"}, 401),
                 ({"Authorization": "bearer tok-1"}, 401),
                 ({"Authorization": "Basic tok-1"}, 401), ({"Authorization": "Bearer tok-1"}, 200)]
        for cabecalhos, status in casos:
            resposta = self.pedir("GET", "/api/v1/eu", cabecalhos=cabecalhos)
            self.assertEqual(resposta.status, status, cabecalhos)
            if status == 401:
                self.assertEqual(resposta.json(), expirada)

    def test_o_usuario_e_o_que_o_teste_mandou_em_utf8(self):
        self.controlar("sessao", {"token": "tok"})
        usuario = {"login": {"nome": "João Ñandú"}, "acesso": {"papel": "admin", "profissional_id": 7}}
        self.controlar("usuario", usuario)
        resposta = self.pedir("GET", "/api/v1/eu", token="tok")
        self.assertIn("João Ñandú".encode("utf-8"), resposta.corpo)
        self.assertEqual(resposta.json(), usuario)
        self.controlar("usuario", None)
        self.assertEqual(self.pedir("GET", "/api/v1/eu", token="tok").json(), None)

    def test_sair_encerra_so_aquela_sessao(self):
        for token in ("a", "b"):
            self.controlar("sessao", {"token": token})
        sair = self.pedir("POST", "/api/v1/app/sair", token="a")
        self.assertEqual((sair.status, sair.json()), (200, {}))
        self.assertEqual(self.pedir("GET", "/api/v1/eu", token="a").status, 401)
        self.assertEqual(self.pedir("GET", "/api/v1/eu", token="b").status, 200)
        for cabecalhos in ({"Authorization": "Bearer desconhecido"}, {}):
            sair = self.pedir("POST", "/api/v1/app/sair", cabecalhos=cabecalhos)
            self.assertEqual((sair.status, sair.json()), (200, {}))
        self.assertEqual(self.controlar("sessoes"), ["b"])

    def test_esquecer_uma_sessao_ou_todas(self):
        for token in ("a", "b", "c"):
            self.controlar("sessao", {"token": token})
        self.controlar("esquecer_sessao", {"token": "b"})
        self.assertEqual(self.controlar("sessoes"), ["a", "c"])
        self.assertEqual(self.pedir("GET", "/api/v1/eu", token="b").status, 401)
        self.controlar("esquecer_sessao", {})
        self.assertEqual(self.controlar("sessoes"), [])
        self.assertEqual(self.pedir("GET", "/api/v1/eu", token="a").status, 401)

    def test_rotas_desconhecidas(self):
        for metodo, alvo in (("GET", "/api/v1/nada"), ("GET", "/api/v1/app/sair"),
                             ("POST", "/api/v1/eu"), ("GET", "/api/v1/app/trocar"), ("GET", "//api/v1/eu")):
            resposta = self.pedir(metodo, alvo)
            self.assertEqual((resposta.status, resposta.json()), (404, {"mensagem": "Rota desconhecida."}),
                             (metodo, alvo))
        self.assertEqual(self.pedir("GET", "/__controle/nada").status, 404)


class Registro(ComPlataforma):
    def test_registro_guarda_cada_pedido_como_veio(self):
        corpo = b"a\x00b\xff\r\n\x00"
        conexao = self.conexao()
        conexao.putrequest("PATCH", "/api/v1/x?b=2&a=%20+1", skip_host=True, skip_accept_encoding=True)
        cabecalhos = [["x-Zeta", "1"], ["Host", "exemplo"], ["authorization", "Bearer t"],
                      ["X-Zeta", "2 com  espaços"], ["Content-Length", str(len(corpo))]]
        for nome, valor in cabecalhos:
            conexao.putheader(nome, valor)
        conexao.endheaders(corpo)
        self.assertEqual(json.loads(conexao.getresponse().read()), {"mensagem": "Rota desconhecida."})
        # The same connection serves the next request, a custom method with a chunked body.
        conexao.request("PROPFIND", "//duas/barras", body=iter([b"\x00um", b"dois"]), encode_chunked=True,
                        headers={"Transfer-Encoding": "chunked"})
        self.assertEqual(conexao.getresponse().status, 404)
        self.controlar("sessoes")  # control requests stay out of the log

        registro = self.controlar("registro")
        self.assertEqual(registro[0], {"metodo": "PATCH", "alvo": "/api/v1/x?b=2&a=%20+1",
                                       "cabecalhos": cabecalhos,
                                       "corpo": base64.b64encode(corpo).decode()})
        self.assertEqual((registro[1]["metodo"], registro[1]["alvo"]), ("PROPFIND", "//duas/barras"))
        self.assertEqual(base64.b64decode(registro[1]["corpo"]), b"\x00umdois")
        self.assertEqual(len(registro), 2)

        self.controlar("registro/limpar", {})
        self.assertEqual(self.controlar("registro"), [])


class RespostasNaFila(ComPlataforma):
    def enfileirar(self, **resposta):
        self.assertEqual(self.controlar("resposta", resposta), {})

    def test_status_corpo_e_tipo_no_lugar_da_rota(self):
        self.controlar("sessao", {"token": "t"})
        self.enfileirar(caminho="/api/v1/eu", status=500, corpo="<h1>Falhou</h1>", tipo="text/html")
        self.enfileirar(caminho="/api/v1/outra", status=200,
                        corpo_base64=base64.b64encode(b"\x00\xff").decode())
        self.enfileirar(caminho="/api/v1/vazia", status=204)
        resposta = self.pedir("GET", "/api/v1/eu?qualquer=1", token="t")  # the query does not matter
        self.assertEqual((resposta.status, resposta.tipo, resposta.corpo),
                         (500, "text/html", b"<h1>Falhou</h1>"))
        resposta = self.pedir("DELETE", "/api/v1/outra")
        self.assertEqual((resposta.status, resposta.tipo, resposta.corpo), (200, None, b"\x00\xff"))
        resposta = self.pedir("GET", "/api/v1/vazia")
        self.assertEqual((resposta.status, resposta.corpo), (204, b""))
        self.assertEqual([p["alvo"] for p in self.controlar("registro")],
                         ["/api/v1/eu?qualquer=1", "/api/v1/outra", "/api/v1/vazia"])

    def test_metodo_vezes_ordem_e_limpeza(self):
        self.enfileirar(caminho="/app/conectar", metodo="POST", status=418)
        self.enfileirar(caminho="/api/v1/eu", status=503, vezes=2)
        self.enfileirar(caminho="/api/v1/eu", status=502, vezes=1)
        self.enfileirar(caminho="/api/v1/eu", status=500)
        self.enfileirar(caminho="/api/v1/app/sair", status=500)
        self.assertEqual([self.pedir("GET", "/api/v1/eu").status for _ in range(5)],
                         [503, 503, 502, 500, 500])
        self.assertEqual(self.conectar().status, 302)  # queued for POST only
        self.assertEqual(self.pedir("POST", "/app/conectar").status, 418)
        self.assertEqual(self.pedir("GET", "/api/v1/eux").status, 404)  # the path must match exactly
        self.controlar("respostas/limpar", {})
        self.assertEqual(self.pedir("GET", "/api/v1/eu").status, 401)
        self.assertEqual(self.pedir("POST", "/api/v1/app/sair").status, 200)

    def test_atraso_antes_do_cabecalho(self):
        self.enfileirar(caminho="/api/v1/eu", status=200, corpo="{}", atraso=0.3)
        inicio = time.monotonic()
        resposta = self.pedir("GET", "/api/v1/eu")
        self.assertGreaterEqual(time.monotonic() - inicio, 0.3)
        self.assertEqual((resposta.status, resposta.corpo), (200, b"{}"))

    def test_segurar_ate_soltar(self):
        self.enfileirar(caminho="/api/v1/eu", status=200, corpo="{}", segurar=True, vezes=1)
        respostas = []
        pedido = threading.Thread(target=lambda: respostas.append(self.pedir("GET", "/api/v1/eu")))
        pedido.start()
        self.addCleanup(pedido.join)
        # Logged as it arrives, answered only once released.
        while not self.controlar("registro"):
            time.sleep(0.05)
        pedido.join(0.5)
        self.assertTrue(pedido.is_alive())
        self.assertEqual(self.pedir("GET", "/api/v1/eu").status, 401)  # the queued one was used
        self.controlar("soltar", {"caminho": "/api/v1/eu"})
        pedido.join(30)
        self.assertEqual([(r.status, r.corpo) for r in respostas], [(200, b"{}")])

    def test_fechar_apos_o_cabecalho(self):
        self.enfileirar(caminho="/api/v1/eu", status=200, corpo="{}", tipo="application/json",
                        fechar_apos_cabecalho=True)
        conexao = self.conexao()
        conexao.request("GET", "/api/v1/eu")
        resposta = conexao.getresponse()
        self.assertEqual((resposta.status, resposta.getheader("Content-Type")), (200, "application/json"))
        self.assertGreater(int(resposta.getheader("Content-Length")), 0)
        with self.assertRaises(http.client.IncompleteRead):
            resposta.read()

    def test_gotejar_manda_o_cabecalho_e_o_corpo_aos_poucos(self):
        self.enfileirar(caminho="/api/v1/eu", status=401, corpo="abc", tipo="application/json", gotejar=True)
        conexao = self.conexao()
        conexao.request("GET", "/api/v1/eu")
        inicio = time.monotonic()
        resposta = conexao.getresponse()
        self.assertEqual((resposta.status, resposta.getheader("Content-Length")), (401, "3"))
        self.assertEqual(resposta.read(), b"abc")
        self.assertGreaterEqual(time.monotonic() - inicio, 0.3)

    def test_sem_resposta_le_o_pedido_e_fecha_calado(self):
        self.enfileirar(caminho="/api/v1/app/trocar", sem_resposta=True, atraso=0.2, vezes=1)
        with socket.create_connection((self.host, self.porta), timeout=30) as conexao:
            # The clock starts before the request leaves, so the fake's wait lies inside it; a
            # timed wait may still end a hair early, which the margin allows.
            inicio = time.monotonic()
            conexao.sendall(b"POST /api/v1/app/trocar HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\n{}\x00")
            self.assertEqual(conexao.recv(1024), b"")
            self.assertGreaterEqual(time.monotonic() - inicio, 0.19)
        self.assertEqual(base64.b64decode(self.controlar("registro")[0]["corpo"]), b"{}\x00")

    def test_um_pedido_parado_nao_segura_os_outros_nem_o_fim(self):
        self.enfileirar(caminho="/lento", sem_resposta=True, atraso=600)
        parado = socket.create_connection((self.host, self.porta), timeout=30)
        self.addCleanup(parado.close)
        parado.sendall(b"GET /lento HTTP/1.1\r\nHost: x\r\n\r\n")
        ocioso = socket.create_connection((self.host, self.porta), timeout=30)  # keep-alive, never asks
        self.addCleanup(ocioso.close)
        self.assertEqual(self.pedir("GET", "/api/v1/eu").status, 401)
        fim = threading.Thread(target=self.plataforma.parar)
        fim.start()
        fim.join(30)
        self.assertFalse(fim.is_alive(), "parar() waited for the delayed answer")
        self.assertEqual(parado.recv(1024), b"")
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection((self.host, self.porta), timeout=30)

    def test_segurar_espera_ate_soltar_cada_caminho_o_seu(self):
        """A held answer waits for /__controle/soltar of its own path, even once used up; the
        answers of other paths go meanwhile, and the held one is in the log from the start."""
        self.enfileirar(caminho="/api/v1/c0/pagar", metodo="POST", status=200, corpo="{}", segurar=True, vezes=1)
        self.enfileirar(caminho="/api/v1/c1/pagar", metodo="POST", status=200, corpo="{}", segurar=True, vezes=1)
        respostas = {}

        def pagar(caminho):
            respostas[caminho] = self.pedir("POST", caminho, {}).status

        fios = {c: threading.Thread(target=pagar, args=(c,)) for c in ("/api/v1/c0/pagar", "/api/v1/c1/pagar")}
        for fio in fios.values():
            fio.start()
        while len(self.controlar("registro")) < 2:
            time.sleep(0.01)  # both requests are in; neither is answered
        self.assertEqual(self.pedir("GET", "/api/v1/eu").status, 401)
        self.assertEqual(respostas, {})
        self.controlar("soltar", {"caminho": "/api/v1/c0/pagar", "metodo": "POST"})
        fios["/api/v1/c0/pagar"].join(30)
        self.assertEqual(respostas, {"/api/v1/c0/pagar": 200})
        self.controlar("soltar", {"caminho": "/api/v1/c1/pagar"})
        fios["/api/v1/c1/pagar"].join(30)
        self.assertEqual(respostas, {"/api/v1/c0/pagar": 200, "/api/v1/c1/pagar": 200})
        alvos = [p["alvo"] for p in self.controlar("registro")]
        self.assertEqual((sorted(alvos[:2]), alvos[2:]), (["/api/v1/c0/pagar", "/api/v1/c1/pagar"], ["/api/v1/eu"]))

    def test_respostas_malformadas_sao_recusadas(self):
        casos = [{}, {"caminho": "api/v1/eu"}, {"caminho": "/x", "status": 99},
                 {"caminho": "/x", "status": "500"}, {"caminho": "/x", "corpo": "a", "corpo_base64": "YQ=="},
                 {"caminho": "/x", "corpo_base64": "!!"},
                 {"caminho": "/x", "atraso": -1}, {"caminho": "/x", "vezes": 0},
                 {"caminho": "/x", "sem_resposta": 1}, {"caminho": "/x", "gotejar": "sim"},
                 {"caminho": "/x", "segurar": "sim"}, {"caminho": "/x", "propria": "sim"},
                 {"caminho": "/x", "propria": True, "status": 201}, {"caminho": "/x", "propria": True, "corpo": "{}"}, []]
        for caso in casos:
            resposta = self.pedir("POST", "/__controle/resposta", caso)
            self.assertEqual(resposta.status, 400, caso)
            self.assertIsInstance(resposta.json()["mensagem"], str)
        self.assertEqual(self.pedir("GET", "/x").status, 404)



class Cadastro(ComPlataforma):
    PACIENTES = [{"id": "a1", "nome": "Ana", "profissional_id": "p1"},
                 {"id": "b2", "nome": "Bia", "profissional_id": "p2"},
                 {"id": "c3", "nome": "Caio", "profissional_id": "p1"}, 7, None]

    def setUp(self):
        super().setUp()
        self.controlar("sessao", {"token": "t"})

    def test_listas_pedem_sessao_e_vem_como_foram_postas(self):
        self.controlar("pacientes", self.PACIENTES)
        profissionais = [{"id": "p1", "nome_exibicao": "Dra. Íris"}, {"id": 2}]
        self.controlar("profissionais", profissionais)
        for alvo in ("/api/v1/pacientes", "/api/v1/profissionais", "/api/v1/pacientes/a1"):
            resposta = self.pedir("GET", alvo, token="outro")
            self.assertEqual((resposta.status, resposta.json()), (401, {"mensagem": "Sessão expirada."}), alvo)
        resposta = self.pedir("GET", "/api/v1/pacientes", token="t")
        self.assertEqual((resposta.status, resposta.tipo, resposta.json()),
                         (200, "application/json", self.PACIENTES))
        self.assertEqual(self.pedir("GET", "/api/v1/profissionais", token="t").json(), profissionais)
        # Not lists: answered as set, whatever the query.
        self.controlar("pacientes", {"nao": "lista"})
        self.assertEqual(self.pedir("GET", "/api/v1/pacientes?profissional=p1", token="t").json(), {"nao": "lista"})

    def test_pacientes_de_um_profissional(self):
        self.controlar("pacientes", self.PACIENTES)
        casos = [("profissional=p1", 200, [self.PACIENTES[0], self.PACIENTES[2]]),
                 ("profissional=p9", 200, []),
                 ("profissional=", 400, {"mensagem": "Consulta inválida."}),
                 ("profissional=p1&profissional=p2", 400, {"mensagem": "Consulta inválida."}),
                 ("outro=p1", 400, {"mensagem": "Consulta inválida."})]
        for consulta, status, corpo in casos:
            resposta = self.pedir("GET", "/api/v1/pacientes?" + consulta, token="t")
            self.assertEqual((resposta.status, resposta.json()), (status, corpo), consulta)
        self.assertEqual(self.pedir("GET", "/api/v1/profissionais?profissional=p1", token="t").status, 400)

    def test_ficha_lida_e_mudada(self):
        self.controlar("fichas", {"a1": {"nome": "Ana", "telefone": "1"}, "l1": [1, 2]})
        resposta = self.pedir("GET", "/api/v1/pacientes/a1", token="t")
        self.assertEqual((resposta.status, resposta.json()), (200, {"nome": "Ana", "telefone": "1"}))
        self.assertEqual(self.pedir("GET", "/api/v1/pacientes/l1", token="t").json(), [1, 2])

        mudanca = self.pedir("PATCH", "/api/v1/pacientes/a1", {"telefone": "2", "cidade": "Crato"}, token="t")
        novo = {"nome": "Ana", "telefone": "2", "cidade": "Crato"}
        self.assertEqual((mudanca.status, mudanca.json()), (200, novo))
        self.assertEqual(self.controlar("fichas")["a1"], novo)
        self.assertEqual(self.pedir("GET", "/api/v1/pacientes/a1", token="t").json(), novo)

        desconhecido = {"mensagem": "Paciente não encontrado."}
        casos = [("GET", "/api/v1/pacientes/zz", None, {}, 404, desconhecido),
                 ("PATCH", "/api/v1/pacientes/zz", {"a": 1}, {}, 404, desconhecido),
                 ("PATCH", "/api/v1/pacientes/a1", [1], {}, 422, {"mensagem": "Os dados da ficha devem ser um objeto."}),
                 ("PATCH", "/api/v1/pacientes/a1", b"{", {"Content-Type": "application/json"}, 400,
                  {"mensagem": "O corpo não é JSON."}),
                 ("PATCH", "/api/v1/pacientes/a1", b"{}", {"Content-Type": "text/plain"}, 400,
                  {"mensagem": "O corpo não é JSON."}),
                 ("PATCH", "/api/v1/pacientes/l1", {"a": 1}, {}, 409, {"mensagem": "A ficha guardada não é um objeto."}),
                 ("DELETE", "/api/v1/pacientes/a1", None, {}, 404, {"mensagem": "Rota desconhecida."}),
                 ("GET", "/api/v1/pacientes/a1/x", None, {}, 404, {"mensagem": "Rota desconhecida."}),
                 ("GET", "/api/v1/pacientes/a1?x=1", None, {}, 404, {"mensagem": "Rota desconhecida."}),
                 ("PUT", "/api/v1/pacientes/a1/vinculos", {}, {}, 404, {"mensagem": "Rota desconhecida."}),
                 ("POST", "/api/v1/pacientes", {}, {}, 422, {"mensagem": "Nome e WhatsApp são obrigatórios."})]
        for metodo, alvo, corpo, cabecalhos, status, esperado in casos:
            resposta = self.pedir(metodo, alvo, corpo, token="t", cabecalhos=cabecalhos)
            self.assertEqual((resposta.status, resposta.json()), (status, esperado), (metodo, alvo, corpo))
        self.assertEqual(self.controlar("fichas")["a1"], novo)

    def test_controle_do_cadastro_recusa_o_que_nao_serve(self):
        for rota, corpo in (("pacientes", b"{"), ("fichas", b"[]"), ("fichas", b"null")):
            resposta = self.pedir("POST", "/__controle/" + rota, corpo)
            self.assertEqual(resposta.status, 400, (rota, corpo))
            self.assertIsInstance(resposta.json()["mensagem"], str)
        self.assertEqual(self.pedir("GET", "/__controle/pacientes").status, 404)
        self.assertEqual(self.controlar("fichas"), {})
class PacientesDoPainel(ComPlataforma):
    """The panel's writes of patients: the record and the list follow them."""
    PROFISSIONAIS = [{"id": "p1", "nome_exibicao": "Dra. Íris", "nivel": 3},
                     {"id": "p2", "nome_exibicao": "Dr. Caio", "nivel": 3}]
    FORM = {"nome": "Ana Souza", "telefone": "(85) 99999-1111", "data_nascimento": "", "cpf": "123.456.789-09",
            "responsavel_nome": "", "responsavel_telefone": "", "responsavel_cpf": "", "uf_pais": "",
            "como_chamar": "", "financeiro_nome": "", "financeiro_telefone": "", "financeiro_cpf": "",
            "convenio_id": "", "carteirinha": ""}

    def setUp(self):
        super().setUp()
        self.controlar("sessao", {"token": "t"})
        self.controlar("profissionais", self.PROFISSIONAIS)
        self.controlar("pacientes", [])

    def criar(self, **mudar):
        resposta = self.pedir("POST", "/api/v1/pacientes", {**self.FORM, **mudar}, token="t")
        self.assertEqual(resposta.status, 201, resposta.corpo)
        return resposta.json()["id"]

    def test_paciente_novo_entra_na_lista_e_na_busca(self):
        ana = self.criar(profissional_id="p1")
        bia = self.criar(nome="Beatriz Lima", telefone="85 98888-2222", profissional_id=None)
        self.assertRegex(ana, r"^[0-9a-f-]{36}$")
        ficha = self.pedir("GET", f"/api/v1/pacientes/{ana}", token="t").json()
        self.assertEqual(ficha["paciente"]["cpf"], "123.456.789-09")
        self.assertEqual([(v["profissional"], v["status"], v["pode_editar"]) for v in ficha["vinculos"]],
                         [("Dra. Íris", "ativo", True)])
        casos = [("", ["Ana Souza", "Beatriz Lima"]),
                 ("?busca=ana", ["Ana Souza"]),
                 ("?busca=LIMA", ["Beatriz Lima"]),
                 ("?busca=8888", ["Beatriz Lima"]),
                 ("?profissional=p1", ["Ana Souza"]),
                 ("?busca=Lima&profissional=p1", []),
                 ("?profissional=p1&busca=ana", ["Ana Souza"])]
        for consulta, nomes in casos:
            resposta = self.pedir("GET", "/api/v1/pacientes" + consulta, token="t")
            self.assertEqual([p["nome"] for p in resposta.json()], nomes, consulta)
        for consulta in ("?busca=a&busca=b", "?busca=a&outro=1", "?profissional="):
            self.assertEqual(self.pedir("GET", "/api/v1/pacientes" + consulta, token="t").status, 400, consulta)
        self.assertEqual(self.pedir("GET", "/api/v1/profissionais?busca=a", token="t").status, 400)

    def test_paciente_novo_de_uma_plataforma_lenta(self):
        """With the route's own answer held, the patient is made and answered only once let go."""
        self.assertEqual(self.controlar("resposta", {"caminho": "/api/v1/pacientes", "metodo": "POST", "propria": True,
                                                     "segurar": True, "vezes": 1}), {})
        respostas = []
        pedido = threading.Thread(target=lambda: respostas.append(
            self.pedir("POST", "/api/v1/pacientes", {**self.FORM, "profissional_id": "p1"}, token="t")))
        pedido.start()
        self.addCleanup(pedido.join)
        while not self.controlar("registro"):
            time.sleep(0.05)
        pedido.join(0.3)
        self.assertTrue(pedido.is_alive())
        self.assertEqual(self.pedir("GET", "/api/v1/pacientes", token="t").json(), [])
        self.controlar("soltar", {"caminho": "/api/v1/pacientes", "metodo": "POST"})
        pedido.join(30)
        self.assertEqual(respostas[0].status, 201)
        ficha = self.pedir("GET", f"/api/v1/pacientes/{respostas[0].json()['id']}", token="t").json()
        self.assertEqual(ficha["paciente"]["nome"], "Ana Souza")
        # The queued wait was used once: the next patient is answered at once.
        self.assertIn(self.criar(nome="Bia", profissional_id="p2"), self.controlar("fichas"))

    def test_paciente_novo_recusado(self):
        casos = [({"nome": " "}, "Nome e WhatsApp são obrigatórios."),
                 ({"telefone": None}, "Nome e WhatsApp são obrigatórios."),
                 ({"profissional_id": "p9"}, "Profissional não encontrado.")]
        for mudar, mensagem in casos:
            resposta = self.pedir("POST", "/api/v1/pacientes", {**self.FORM, **mudar}, token="t")
            self.assertEqual((resposta.status, resposta.json()), (422, {"mensagem": mensagem}), mudar)
        # The agenda's short form: name, phone, birth date (null) and professional only.
        resposta = self.pedir("POST", "/api/v1/pacientes", {"nome": "Caio", "telefone": "85 97777-0000",
                                                             "data_nascimento": None, "profissional_id": "p2"}, token="t")
        self.assertEqual(resposta.status, 201)
        self.assertEqual(self.pedir("POST", "/api/v1/pacientes", [1], token="t").status, 422)
        self.assertEqual(self.pedir("POST", "/api/v1/pacientes", self.FORM, token="x").status, 401)
        self.assertEqual(len(self.pedir("GET", "/api/v1/pacientes", token="t").json()), 1)

    def test_ficha_mudada_exportada_e_link(self):
        ana = self.criar()
        mudanca = self.pedir("PATCH", f"/api/v1/pacientes/{ana}", {"nome": "Ana S. Souza", "uf_pais": "PI"}, token="t")
        self.assertEqual(mudanca.status, 200)
        self.assertEqual((mudanca.json()["paciente"]["nome"], mudanca.json()["paciente"]["uf_pais"]), ("Ana S. Souza", "PI"))
        self.assertEqual([p["nome"] for p in self.pedir("GET", "/api/v1/pacientes", token="t").json()], ["Ana S. Souza"])
        exportado = self.pedir("GET", f"/api/v1/pacientes/{ana}/exportar", token="t")
        self.assertEqual((exportado.status, exportado.json()), (200, self.controlar("fichas")[ana]))

        link = self.pedir("POST", f"/api/v1/pacientes/{ana}/link-ficha", token="t")
        self.assertEqual(link.status, 200)
        self.assertEqual(link.json()["telefone"], "85999991111")
        self.assertIn("https://", link.json()["texto"])
        casos = [("POST", f"/api/v1/pacientes/{ana}/link-ficha", {}, 400),
                 ("POST", "/api/v1/pacientes/zz/link-ficha", None, 404),
                 ("GET", "/api/v1/pacientes/zz/exportar", None, 404),
                 ("GET", f"/api/v1/pacientes/{ana}/exportar?x=1", None, 404),
                 ("GET", f"/api/v1/pacientes/{ana}/link-ficha", None, 404)]
        for metodo, alvo, corpo, status in casos:
            self.assertEqual(self.pedir(metodo, alvo, corpo, token="t").status, status, (metodo, alvo))

    def test_combinados_com_um_profissional(self):
        ana = self.criar(profissional_id="p1")
        alvo = f"/api/v1/pacientes/{ana}/vinculos/p2"
        termos = {"status": "ativo", "recorrente_frequencia": "quinzenal", "recorrente_dia_semana": 2,
                  "recorrente_hora": "14:00", "recorrente_desde": "2026-03-03", "valor_sessao": 150,
                  "cobranca": {"modo": None, "valor_mensal": None, "cobra_falta": True}}
        resposta = self.pedir("PUT", alvo, termos, token="t")
        self.assertEqual((resposta.status, resposta.json()), (200, {"conflitos": []}))
        self.assertEqual(self.pedir("PUT", alvo, {**termos, "status": "encerrado"}, token="t").status, 200)
        vinculos = self.pedir("GET", f"/api/v1/pacientes/{ana}", token="t").json()["vinculos"]
        self.assertEqual([(v["profissional"], v["status"], v["sessoes_fixas_futuras"]) for v in vinculos],
                         [("Dra. Íris", "ativo", 0), ("Dr. Caio", "encerrado", 0)])
        self.assertEqual(vinculos[1]["cobranca"], termos["cobranca"])
        self.pedir("PUT", alvo, termos, token="t")
        vinculos = self.pedir("GET", f"/api/v1/pacientes/{ana}", token="t").json()["vinculos"]
        self.assertEqual(vinculos[1]["sessoes_fixas_futuras"], 4)
        self.assertEqual([p["nome"] for p in self.pedir("GET", "/api/v1/pacientes?profissional=p2", token="t").json()],
                         ["Ana Souza"])
        casos = [({**termos, "status": "pausado"}, 422, "Situação inválida."),
                 ({**termos, "cobranca": {"modo": "mensal", "valor_mensal": None}}, 422, "Informe o valor da mensalidade.")]
        for corpo, status, mensagem in casos:
            resposta = self.pedir("PUT", alvo, corpo, token="t")
            self.assertEqual((resposta.status, resposta.json()), (status, {"mensagem": mensagem}))
        self.assertEqual(self.pedir("PUT", f"/api/v1/pacientes/{ana}/vinculos/p9", termos, token="t").status, 404)
        self.assertEqual(self.pedir("PUT", "/api/v1/pacientes/zz/vinculos/p1", termos, token="t").status, 404)


class Novidades(ComPlataforma):
    ALVO = "/api/v1/app/novidades?desde=2026-12-12T07%3A01%3A37.123Z"

    def test_pede_sessao_e_desde(self):
        self.assertEqual(self.pedir("GET", self.ALVO).status, 401)
        self.assertEqual(self.pedir("GET", self.ALVO, token="tok").status, 401)
        self.controlar("sessao", {"token": "tok"})
        for alvo in ["/api/v1/app/novidades", "/api/v1/app/novidades?desde="]:
            self.assertEqual(self.pedir("GET", alvo, token="tok").status, 400, alvo)
        self.assertEqual(self.pedir("POST", self.ALVO, token="tok").status, 404)

    def test_responde_a_fila_em_ordem_e_depois_repete_as_pendencias(self):
        self.controlar("sessao", {"token": "tok"})
        primeira = {"agora": "c1", "consultas": [{"inicio": "2025-03-14T09:30", "profissional": "Psicóloga Um"}],
                    "pendencias": 3}
        self.controlar("novidades", [primeira, "não é objeto"])
        self.controlar("novidades", [{"pendencias": 7}])
        respostas = [self.pedir("GET", self.ALVO, token="tok") for _ in range(4)]
        self.assertEqual([r.status for r in respostas], [200] * 4)
        self.assertEqual([r.json() for r in respostas[:3]], [primeira, "não é objeto", {"pendencias": 7}])
        vazia = respostas[3].json()
        self.assertEqual((vazia["consultas"], vazia["pendencias"]), ([], 7))
        self.assertRegex(vazia["agora"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$")
        self.assertEqual([p["alvo"] for p in self.controlar("registro")], [self.ALVO] * 4)

    def test_uma_resposta_na_fila_geral_vem_antes_e_nao_gasta_as_novidades(self):
        self.controlar("sessao", {"token": "tok"})
        self.controlar("novidades", [{"pendencias": 1}])
        self.controlar("resposta", {"caminho": "/api/v1/app/novidades", "status": 500, "corpo": "x", "vezes": 1})
        self.assertEqual(self.pedir("GET", self.ALVO, token="tok").status, 500)
        self.assertEqual(self.pedir("GET", self.ALVO, token="tok").json(), {"pendencias": 1})

    def test_novidades_malformadas_sao_recusadas(self):
        for rota, corpo in [("novidades", {"pendencias": 1}), ("novidades", "x"), ("novidades", None),
                            ("novidades/consultas", {"inicio": "x", "profissional": "y"}),
                            ("novidades/consultas", [{"inicio": "x"}]),
                            ("novidades/consultas", [{"inicio": 5, "profissional": "y"}]),
                            ("novidades/cursor", {}), ("novidades/cursor", {"tamanho": 15}),
                            ("novidades/cursor", {"tamanho": "100"}), ("novidades/cursor", {"tamanho": True})]:
            resposta = self.pedir("POST", "/__controle/" + rota, json.dumps(corpo).encode("utf-8"))
            self.assertEqual(resposta.status, 400, (rota, corpo))

    def novidades(self, desde):
        resposta = self.pedir("GET", "/api/v1/app/novidades?" + urllib.parse.urlencode({"desde": desde}), token="tok")
        return resposta.status, resposta.json()

    def test_responde_desde_um_momento_as_consultas_marcadas_depois(self):
        self.controlar("sessao", {"token": "tok"})
        antes = "2000-01-01T00:00:00.000Z"
        primeira = {"inicio": "2025-03-14T09:30", "profissional": "Psicóloga Um"}
        self.controlar("novidades/consultas", [primeira])
        status, resposta = self.novidades(antes)
        self.assertEqual((status, resposta["consultas"], resposta["pendencias"]), (200, [primeira], 0))
        self.assertRegex(resposta["agora"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$")
        # From its own `agora`, nothing again; a consultation booked after it comes once.
        time.sleep(0.002)
        segunda = {"inicio": "amanhã", "profissional": "Dois"}
        self.controlar("novidades/consultas", [segunda])
        status, depois = self.novidades(resposta["agora"])
        self.assertEqual((status, depois["consultas"]), (200, [segunda]))
        self.assertEqual(self.novidades(antes)[1]["consultas"], [primeira, segunda])
        self.assertEqual(self.novidades("2000-01-01T00:00:00-03:00")[1]["consultas"], [primeira, segunda])
        for desde in ["c1", "2000-01-01T00:00:00", "ontem", "0:" + "+" * 30]:
            self.assertEqual(self.novidades(desde), (400, {"mensagem": "Parâmetro desde inválido."}), desde)

    def test_um_cursor_longo_tem_o_tamanho_pedido_e_volta_so_inteiro(self):
        self.controlar("sessao", {"token": "tok"})
        self.controlar("novidades/cursor", {"tamanho": 1500})
        status, resposta = self.novidades("2000-01-01T00:00:00.000Z")
        cursor = resposta["agora"]
        self.assertEqual((status, resposta["consultas"], len(cursor.encode("utf-8"))), (200, [], 1500))
        self.assertTrue({"+", " ", "&", "=", "%"} <= set(cursor), cursor[:40])
        consulta = {"inicio": "2025-03-14T09:30", "profissional": "Psicóloga Um"}
        self.controlar("novidades/consultas", [consulta])
        status, depois = self.novidades(cursor)
        self.assertEqual((status, depois["consultas"], len(depois["agora"])), (200, [consulta], 1500))
        self.assertNotEqual(depois["agora"], cursor)
        self.assertEqual(self.novidades(depois["agora"])[1]["consultas"], [])
        self.assertEqual(self.novidades(cursor)[1]["consultas"], [consulta])
        # Cut short, or sent as a query reads it unencoded: not a cursor, nor a time.
        self.assertEqual(self.novidades(cursor[:-1])[0], 400)
        alvo = "/api/v1/app/novidades?desde=" + cursor.replace(" ", "%20")
        self.assertEqual(self.pedir("GET", alvo, token="tok").status, 400)
        # Back to the time: the long cursors are no longer read.
        self.controlar("novidades/cursor", {"tamanho": None})
        self.assertEqual(self.novidades(cursor)[0], 400)
        self.assertRegex(self.novidades("2000-01-01T00:00:00Z")[1]["agora"], r"Z$")


class LinhaDePedido(ComPlataforma):
    def primeira_linha(self, alvo):
        with socket.create_connection((self.host, self.porta), timeout=30) as conexao:
            conexao.sendall(f"GET {alvo} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n".encode("ascii"))
            recebido = b""
            while parte := conexao.recv(65536):
                recebido += parte
        return recebido.split(b"\r\n")[0]

    def test_uma_linha_de_mais_de_8_kib_e_414_sem_registro(self):
        em_volta = len(b"GET /api/v1/x?a= HTTP/1.1\r\n")
        no_limite = "/api/v1/x?a=" + "a" * (8192 - em_volta)
        self.assertEqual(self.primeira_linha(no_limite), b"HTTP/1.1 404 Not Found")
        self.assertEqual(self.primeira_linha(no_limite + "a"), b"HTTP/1.1 414 Request-URI Too Long")
        self.assertEqual([p["alvo"] for p in self.controlar("registro")], [no_limite])


class LinhaDeComando(unittest.TestCase):
    def iniciar(self):
        processo = subprocess.Popen([sys.executable, str(PASTA / "plataforma_falsa.py")],
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.addCleanup(lambda: processo.poll() is None and processo.kill())
        self.addCleanup(processo.stdout.close)
        origem = processo.stdout.readline().decode()
        self.assertRegex(origem, r"^http://127\.0\.0\.2:[1-9][0-9]*\n$")
        return processo, int(re.search(r":([0-9]+)\n", origem).group(1))

    def test_escuta_so_em_127_0_0_2_e_acaba_quando_a_entrada_fecha(self):
        processo, porta = self.iniciar()
        conexao = http.client.HTTPConnection("127.0.0.2", porta, timeout=30)
        conexao.request("GET", "/api/v1/eu")
        self.assertEqual(conexao.getresponse().status, 401)
        conexao.close()
        # Read off the fake's own listening sockets: a connection to 127.0.0.1 at its port could
        # reach another test's listener that the system gave the same number there.
        escutas = subprocess.run(["ss", "-Hltnp"], capture_output=True, text=True, check=True).stdout
        dele = [linha.split()[3] for linha in escutas.splitlines() if f"pid={processo.pid}," in linha]
        self.assertEqual(dele, [f"127.0.0.2:{porta}"])
        processo.stdin.close()
        self.assertEqual(processo.wait(30), 0)

    def test_acaba_com_sigterm(self):
        processo, _ = self.iniciar()
        processo.terminate()
        self.assertEqual(processo.wait(30), 0)
        processo.stdin.close()

    def test_gerenciador_de_contexto(self):
        with PlataformaFalsa() as plataforma:
            origem = urllib.parse.urlsplit(plataforma.endereco)
            self.assertEqual(origem.hostname, "127.0.0.2")
            socket.create_connection((origem.hostname, origem.port), timeout=30).close()
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection((origem.hostname, origem.port), timeout=30)


if __name__ == "__main__":
    unittest.main()


class RespostasDoRepasse(ComPlataforma):
    """The queued answers' raw headers and generated binary bodies, read off the socket."""

    def test_cabecalhos_crus_em_ordem_e_repetidos(self):
        self.controlar("resposta", {"caminho": "/api/v1/arquivo", "tipo": "application/pdf", "cabecalhos": [
            ["Content-Disposition", "attachment; filename=\"relat\u00f3rio.pdf\""],
            ["Content-Disposition", "inline"], ["Location", "/api/v1/outro"]], "status": 302})
        with socket.create_connection((self.host, self.porta), timeout=30) as conexao:
            conexao.sendall(b"GET /api/v1/arquivo HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            recebido = b""
            while parte := conexao.recv(65536):
                recebido += parte
        cabeca = recebido.split(b"\r\n\r\n")[0].split(b"\r\n")
        self.assertEqual(cabeca[0], b"HTTP/1.1 302 Found")
        extras = [linha for linha in cabeca if linha.split(b":")[0] in (b"Content-Type", b"Content-Disposition",
                                                                       b"Location")]
        self.assertEqual(extras, [b"Content-Type: application/pdf",
                                  b"Content-Disposition: attachment; filename=\"relat\xf3rio.pdf\"",
                                  b"Content-Disposition: inline", b"Location: /api/v1/outro"])

    def test_corpo_binario_do_tamanho_pedido(self):
        self.controlar("resposta", {"caminho": "/api/v1/grande", "tamanho_binario": 1000})
        self.controlar("resposta", {"caminho": "/api/v1/nada", "tamanho_binario": 0})
        corpo = self.pedir("GET", "/api/v1/grande").corpo
        self.assertEqual((len(corpo), corpo[:3], corpo[255:258], corpo[-1]), (1000, b"\x00\x01\x02", b"\xff\x00\x01",
                                                                              999 % 256))
        self.assertEqual(self.pedir("GET", "/api/v1/nada").corpo, b"")

    def test_extras_malformados_sao_recusados(self):
        for caso in [{"cabecalhos": "x"}, {"cabecalhos": [["a"]]}, {"cabecalhos": [["a", 1]]},
                     {"cabecalhos": [["a", "\u0100"]]}, {"tamanho_binario": -1}, {"tamanho_binario": "1"}]:
            resposta = self.pedir("POST", "/__controle/resposta", dict(caso, caminho="/x"))
            self.assertEqual(resposta.status, 400, caso)


class ModelosECabecalhos(ComPlataforma):
    PACOTE = {"versao": "3", "modelos": [{"id": "d1", "titulo": "Declaração", "texto": "{{paciente.nome}}"}]}

    def setUp(self):
        super().setUp()
        self.controlar("sessao", {"token": "t"})

    def test_pedem_sessao(self):
        self.controlar("cabecalhos", {"a1": {}})
        for alvo in ("/api/v1/app/modelos", "/api/v1/app/cabecalho/a1", "/api/v1/app/cabecalho/a1?profissional=p1"):
            for token in (None, "outro"):
                resposta = self.pedir("GET", alvo, token=token)
                self.assertEqual((resposta.status, resposta.json()), (401, {"mensagem": "Sessão expirada."}), alvo)

    def test_pacote_como_foi_posto_e_vazio_antes(self):
        self.assertEqual(self.pedir("GET", "/api/v1/app/modelos", token="t").json(), {"versao": "", "modelos": []})
        self.controlar("modelos", self.PACOTE)
        resposta = self.pedir("GET", "/api/v1/app/modelos", token="t")
        self.assertEqual((resposta.status, resposta.tipo, resposta.json()), (200, "application/json", self.PACOTE))
        self.controlar("modelos", [1, "não é pacote"])
        self.assertEqual(self.pedir("GET", "/api/v1/app/modelos", token="t").json(), [1, "não é pacote"])

    def test_cabecalho_de_cada_paciente(self):
        self.controlar("cabecalhos", {"a1": {"paciente.nome": "Ana", "finalidade": None}, "b2": ["x"]})
        casos = [("/api/v1/app/cabecalho/a1", 200, {"campos": {"paciente.nome": "Ana", "finalidade": None}}),
                 ("/api/v1/app/cabecalho/a1?profissional=p1", 200, {"campos": {"paciente.nome": "Ana", "finalidade": None}}),
                 ("/api/v1/app/cabecalho/b2", 200, {"campos": ["x"]}),
                 ("/api/v1/app/cabecalho/zz", 404, {"mensagem": "Paciente não encontrado."}),
                 ("/api/v1/app/cabecalho/a1?profissional=", 400, {"mensagem": "Consulta inválida."}),
                 ("/api/v1/app/cabecalho/a1?outro=p1", 400, {"mensagem": "Consulta inválida."}),
                 ("/api/v1/app/cabecalho/", 404, {"mensagem": "Rota desconhecida."}),
                 ("/api/v1/app/cabecalho/a1/x", 404, {"mensagem": "Rota desconhecida."}),
                 ("/api/v1/app/modelos?x=1", 404, {"mensagem": "Rota desconhecida."})]
        for alvo, status, corpo in casos:
            resposta = self.pedir("GET", alvo, token="t")
            self.assertEqual((resposta.status, resposta.json()), (status, corpo), alvo)
        for metodo, alvo in (("POST", "/api/v1/app/modelos"), ("PATCH", "/api/v1/app/cabecalho/a1")):
            self.assertEqual(self.pedir(metodo, alvo, {}, token="t").status, 404, (metodo, alvo))

    def test_controle_recusa_o_que_nao_serve(self):
        for rota, corpo in (("modelos", b"{"), ("cabecalhos", b"[]"), ("cabecalhos", b"null")):
            resposta = self.pedir("POST", "/__controle/" + rota, corpo)
            self.assertEqual(resposta.status, 400, (rota, corpo))
        self.assertEqual(self.pedir("GET", "/__controle/modelos").status, 404)


class NfseDaPlataforma(ComPlataforma):
    COBRANCA = "0f0e0d0c-0b0a-4909-8807-060504030201"
    NOTA = "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d"
    DADOS = {"nfse_id": "11111111-2222-4333-8444-555555555555", "ambiente": 2, "serie": "1", "ndps": 42}

    def setUp(self):
        super().setUp()
        self.controlar("sessao", {"token": "t"})
        self.controlar("nfse", {"dps": {self.COBRANCA: self.DADOS},
                                "notas": {self.NOTA: {"chave_acesso": "1" * 50, "cnpj": "12.345.678/0001-95"}}})

    def test_pedem_sessao(self):
        for metodo, alvo in (("POST", f"/api/v1/nfse/dps/{self.COBRANCA}"), ("GET", f"/api/v1/nfse/{self.NOTA}"),
                             ("PUT", f"/api/v1/nfse/{self.NOTA}/cancelada")):
            resposta = self.pedir(metodo, alvo, token="outro")
            self.assertEqual((resposta.status, resposta.json()), (401, {"mensagem": "Sessão expirada."}), alvo)
        self.assertEqual(self.controlar("nfse"), {"resultados": [], "canceladas": []})

    def test_dados_da_cobranca_e_da_nota(self):
        resposta = self.pedir("POST", f"/api/v1/nfse/dps/{self.COBRANCA}", token="t")
        self.assertEqual((resposta.status, resposta.tipo, resposta.json()), (200, "application/json", self.DADOS))
        resposta = self.pedir("GET", f"/api/v1/nfse/{self.NOTA}", token="t")
        self.assertEqual(resposta.json()["cnpj"], "12.345.678/0001-95")
        casos = [("POST", "/api/v1/nfse/dps/outra", None, 404, "Cobrança não encontrada."),
                 ("POST", f"/api/v1/nfse/dps/{self.COBRANCA}", {}, 400, "Este pedido não leva corpo."),
                 ("GET", "/api/v1/nfse/outra", None, 404, "Nota não encontrada."),
                 ("GET", f"/api/v1/nfse/{self.NOTA}?x=1", None, 404, "Rota desconhecida."),
                 ("DELETE", f"/api/v1/nfse/{self.NOTA}", None, 404, "Rota desconhecida.")]
        for metodo, alvo, corpo, status, mensagem in casos:
            resposta = self.pedir(metodo, alvo, corpo, token="t")
            self.assertEqual((resposta.status, resposta.json()), (status, {"mensagem": mensagem}), (metodo, alvo))

    def test_resultado_e_cancelamento_ficam_registrados(self):
        bruto = b'{"chave_acesso":"1","numero":null,"ok":true}'
        resposta = self.pedir("PUT", f"/api/v1/nfse/{self.DADOS['nfse_id']}/resultado", bruto, token="t",
                              cabecalhos={"Content-Type": "application/json"})
        self.assertEqual((resposta.status, resposta.json()), (200, {}))
        for corpo, tipo in ((b"[1]", "application/json"), (b"{", "application/json"), (bruto, "text/plain")):
            resposta = self.pedir("PUT", "/api/v1/nfse/x/resultado", corpo, token="t", cabecalhos={"Content-Type": tipo})
            self.assertEqual(resposta.status, 400, (corpo, tipo))
        self.assertEqual(self.pedir("PUT", f"/api/v1/nfse/{self.NOTA}/cancelada", token="t").status, 200)
        self.assertEqual(self.pedir("PUT", f"/api/v1/nfse/{self.NOTA}/cancelada", {}, token="t").status, 400)
        self.assertEqual(self.controlar("nfse"), {
            "resultados": [{"nfse_id": self.DADOS["nfse_id"], "corpo": {"chave_acesso": "1", "numero": None, "ok": True},
                            "bruto": bruto.decode()}],
            "canceladas": [self.NOTA]})

    def test_uma_resposta_na_fila_derruba_o_relato_uma_vez(self):
        alvo = f"/api/v1/nfse/{self.DADOS['nfse_id']}/resultado"
        self.controlar("resposta", {"caminho": alvo, "status": 502, "vezes": 1})
        primeira = self.pedir("PUT", alvo, {"ok": False, "erro": "x"}, token="t")
        segunda = self.pedir("PUT", alvo, {"ok": False, "erro": "x"}, token="t")
        self.assertEqual((primeira.status, segunda.status), (502, 200))
        self.assertEqual(len(self.controlar("nfse")["resultados"]), 1)

    def test_controle_recusa_o_que_nao_serve(self):
        for corpo in (b"[]", b'{"dps": []}', b'{"notas": 1}'):
            self.assertEqual(self.pedir("POST", "/__controle/nfse", corpo).status, 400, corpo)



class PainelDaJanela(ComPlataforma):
    """The routes of the panel window's shell."""

    USUARIO = {
        "login": {"nome": "Ana", "email": "ana@exemplo.com.br", "doisFatores": True},
        "acesso": {"usuario_id": "u1", "nome": "Ana", "papel": "responsavel", "profissional_id": None,
                   "clinica_id": "c1", "clinica_nome": "Aurora"},
        "acessos": [{"clinica_id": "c1", "clinica_nome": "Aurora"}, {"clinica_id": "c2", "clinica_nome": "Sol"}],
        "exige2fa": False,
    }

    def setUp(self):
        super().setUp()
        self.controlar("sessao", {"token": "tok"})
        self.controlar("usuario", self.USUARIO)

    def test_cada_rota_pede_sessao(self):
        for metodo, alvo, corpo in (("GET", "/api/v1/pendencias/contagem", None),
                                    ("POST", "/api/v1/eu/clinica", {"clinica_id": "c2"})):
            resposta = self.pedir(metodo, alvo, corpo, token="outro")
            self.assertEqual((resposta.status, resposta.json()), (401, {"mensagem": "Sessão expirada."}), alvo)

    def test_contagem_de_pendencias(self):
        self.assertEqual(self.pedir("GET", "/api/v1/pendencias/contagem", token="tok").json(), {"total": 0})
        self.controlar("painel", {"pendencias": 7})
        self.assertEqual(self.pedir("GET", "/api/v1/pendencias/contagem", token="tok").json(), {"total": 7})
        recusa = self.pedir("POST", "/__controle/painel", json.dumps({"pendencias": -1}).encode())
        self.assertEqual(recusa.status, 400)

    def test_trocar_de_clinica_so_para_uma_dos_acessos(self):
        casos = [({"clinica_id": "c9"}, 403), ({"clinica": "c2"}, 400), (["c2"], 400), ({"clinica_id": "c2"}, 200)]
        for corpo, status in casos:
            self.assertEqual(self.pedir("POST", "/api/v1/eu/clinica", corpo, token="tok").status, status, corpo)
        eu = self.pedir("GET", "/api/v1/eu", token="tok").json()
        self.assertEqual((eu["acesso"]["clinica_id"], eu["acesso"]["clinica_nome"]), ("c2", "Sol"))
        self.assertEqual(eu["acesso"]["papel"], "responsavel")
        self.assertEqual(eu["acessos"], self.USUARIO["acessos"])

    def test_sair_da_autenticacao_encerra_a_sessao_do_portador(self):
        self.controlar("sessao", {"token": "outra"})
        resposta = self.pedir("POST", "/api/auth/sign-out", {}, token="tok")
        self.assertEqual((resposta.status, resposta.json()), (200, {"success": True}))
        self.assertEqual(self.controlar("sessoes"), ["outra"])
        self.assertEqual(self.pedir("POST", "/api/auth/sign-out", {}).status, 200)
        self.assertEqual(self.pedir("GET", "/api/auth/sign-out").status, 404)
