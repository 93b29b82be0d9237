"""The platform's patients, professionals and patient records through cofre-rotear against the
fake platform, with the real settings file and credential store: which requests go out (paths,
bearer, the PATCH body byte for byte), what comes back, and what happens to the token.

Run inside tests/e2e/com_sessao.sh (private bus, throw-away keyring); COFRE_BUILD names the build
folder that holds cofre-rotear.
"""
import base64
import json
import os
import pathlib
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import plataforma_no_teste  # noqa: E402
from plataforma_no_teste import ROTEAR, SERVICO, PlataformaFalsa  # noqa: E402

SEM_CONEXAO_GET = "Sem conexão com o painel. Os documentos continuam abrindo normalmente."
SEM_CONEXAO_PATCH = "Sem conexão com o painel."

PROPRIO = "5d0f7c1e-8a42-4b6e-9c3d-2f1a7e9b4c60"
OUTRO = "0B5E9A2C-1D3F-4E6A-8B7C-9D0E1F2A3B4C"
PACIENTE = "7f3e2d1c-0b9a-4876-a5b4-c3d2e1f0a9b8"
COBRANCA = "c0b2a3d4-0000-4000-8000-00000000000a"
PREENCHA = " Preencha os campos destacados."
# How deep the program reads a reply, and a command's arguments.
PROFUNDIDADE_JSON = 512
PROFUNDIDADE_DOS_ARGUMENTOS = PROFUNDIDADE_JSON + 8
DADOS_DPS = {
    "nfse_id": "0b7c6a52-7d1e-4f55-9a3e-2f6c1d8e9b10", "ambiente": 2, "serie": "1", "ndps": "42",
    "competencia": "2026-03-10",
    "prestador": {"cnpj": "12.345.678/0001-95", "inscricao_municipal": None, "municipio_ibge": "2304400",
                  "op_simples": 1},
    "tomador": {"cpf": "12345678909", "nome": "Maria da Silva"},
    "servico": {"cod_trib_nacional": "041601", "descricao": "Sessão de psicoterapia"},
    "valores": {"valor": 150.0},
}


def compacto(valor, ordenar=False):
    return json.dumps(valor, ensure_ascii=False, separators=(",", ":"), sort_keys=ordenar)


def usuario(papel, profissional_id=None):
    acesso = {"clinica_nome": "Clínica", "papel": papel}
    if profissional_id is not None:
        acesso["profissional_id"] = profissional_id
    return {"login": {"nome": "Quem", "email": "q@x"}, "acesso": acesso}


class DadosDoPainel(unittest.TestCase):
    def setUp(self):
        self.pasta = tempfile.TemporaryDirectory()
        self.addCleanup(self.pasta.cleanup)
        # The program's own request deadline: every request here must be answered, and none
        # waits for a deadline to end (a platform that does not answer closes at once).
        self.ambiente = dict(os.environ, XDG_CONFIG_HOME=self.pasta.name)
        self.plataforma = PlataformaFalsa().iniciar()
        self.addCleanup(self.plataforma.parar)
        self.servidor = self.plataforma.endereco
        self.ajustar()

    def tearDown(self):
        subprocess.run(["secret-tool", "clear", "service", SERVICO], check=False)

    # --- helpers -----------------------------------------------------------------------------

    def ajustar(self, **campos):
        """Writes the settings file: this platform plus the given fields."""
        plataforma_no_teste.escrever_config(self.pasta.name, servidor=self.servidor, **campos)

    def rotear(self, comando, argumentos=None, janela="main"):
        linha = [str(ROTEAR), "--janela", janela, comando]
        if argumentos is not None:
            linha.append(json.dumps(argumentos, ensure_ascii=False))
        r = subprocess.run(linha, capture_output=True, encoding="utf-8", env=self.ambiente, timeout=60)
        return (0, r.stdout.rstrip("\n")) if r.returncode == 0 else (r.returncode, r.stderr.rstrip("\n"))

    def controlar(self, caminho, corpo=None):
        return plataforma_no_teste.controlar(self.servidor, caminho, corpo)

    def enfileirar(self, caminho, metodo="GET", **resposta):
        self.controlar("resposta", dict(resposta, caminho=caminho, metodo=metodo, vezes=1))

    def registro(self):
        """The requests since the last call: (method, target, bearer, content type, body bytes)."""
        pedidos = []
        for pedido in self.controlar("registro"):
            cabecalhos = [(nome.lower(), valor) for nome, valor in pedido["cabecalhos"]]
            autorizacoes = [v for n, v in cabecalhos if n == "authorization"]
            tipos = [v for n, v in cabecalhos if n == "content-type"]
            pedidos.append((pedido["metodo"], pedido["alvo"], autorizacoes, tipos, base64.b64decode(pedido["corpo"])))
        self.controlar("registro/limpar", {})
        return pedidos

    def alvos(self):
        return [(metodo, alvo) for metodo, alvo, *_ in self.registro()]

    def token_guardado(self):
        return plataforma_no_teste.token_guardado(self.servidor)

    def entrar(self, token="tok-dados"):
        plataforma_no_teste.guardar_token(self.servidor, token)
        self.controlar("sessao", {"token": token})
        self.controlar("registro/limpar", {})

    # --- patients: whose list is asked for ------------------------------------------------------

    def test_pacientes_pedidos_em_nome_de_quem_o_papel_manda(self):
        self.entrar()
        pacientes = [{"id": "a1", "nome": "Ana", "profissional_id": PROPRIO, "data_nascimento": "1990-01-02"},
                     {"id": "b2", "nome": "Bia", "profissional_id": OUTRO}]
        self.controlar("pacientes", pacientes)
        ana = {"id": "a1", "nome": "Ana", "data_nascimento": "1990-01-02"}
        bia = {"id": "b2", "nome": "Bia", "data_nascimento": None}
        casos = [
            # (user, setting profissional, expected list path, expected reply)
            (usuario("profissional", PROPRIO), OUTRO, f"/pacientes?profissional={PROPRIO}", [ana]),
            (usuario("profissional"), OUTRO, "/pacientes", [ana, bia]),
            (usuario("profissional", 7), None, "/pacientes", [ana, bia]),  # a numeric id is none
            (usuario("responsavel", PROPRIO), None, f"/pacientes?profissional={PROPRIO}", [ana]),
            (usuario("responsavel", PROPRIO), OUTRO, f"/pacientes?profissional={OUTRO}", [bia]),
            (usuario("responsavel"), None, "/pacientes", [ana, bia]),
            (usuario("recepcao"), OUTRO, f"/pacientes?profissional={OUTRO}", [bia]),
            (usuario(""), None, "/pacientes", [ana, bia]),
            (usuario("Profissional", PROPRIO), OUTRO, f"/pacientes?profissional={OUTRO}", [bia]),
        ]
        for conta, ajuste, caminho, esperado in casos:
            with self.subTest(papel=conta["acesso"]["papel"], ajuste=ajuste):
                self.controlar("usuario", conta)
                self.ajustar(**({} if ajuste is None else {"profissional": ajuste}))
                self.assertEqual(self.rotear("pacientes_painel"), (0, compacto(esperado)))
                self.assertEqual(self.registro(), [
                    ("GET", "/api/v1/eu", ["Bearer tok-dados"], [], b""),
                    ("GET", "/api/v1" + caminho, ["Bearer tok-dados"], [], b""),
                ])

    def test_um_profissional_escolhido_invalido_para_antes_da_lista(self):
        self.entrar()
        self.controlar("usuario", usuario("responsavel", PROPRIO))
        for ajuste in ("../pacientes", "", "a b", "g" * 3, "a" * 41):
            with self.subTest(ajuste=ajuste):
                self.ajustar(profissional=ajuste)
                self.assertEqual(self.rotear("pacientes_painel"), (1, "Código inválido."))
                self.assertEqual(self.alvos(), [("GET", "/api/v1/eu")])

    # --- lists: shape and order -------------------------------------------------------------------

    def test_listas_deixam_de_fora_o_que_nao_tem_id_e_nome_em_texto(self):
        self.entrar()
        self.controlar("usuario", usuario("responsavel"))
        self.controlar("pacientes", [
            {"nome": "Ana", "data_nascimento": "1990-01-02", "id": "a1", "extra": {"x": 1}},
            {"id": 7, "nome": "Número"},
            {"id": "c3", "nome": None},
            {"id": "d4"},
            "e5", None, 3, [{"id": "f6", "nome": "Dentro"}],
            {"data_nascimento": 19900102, "id": "g7", "nome": " Gil "},
            {"id": "a1", "nome": "Ana", "data_nascimento": None},
        ])
        self.controlar("profissionais", [
            {"nome_exibicao": "Dra. Íris", "id": "p1", "nome": "Íris Souza"},
            {"id": "p2", "nome": "Sem nome de exibição"},
            {"id": 3, "nome_exibicao": "Número"},
            {"id": "p4", "nome_exibicao": None},
            "p5",
            {"id": "p6", "nome_exibicao": "Dr. Caio"},
        ])
        self.assertEqual(self.rotear("pacientes_painel"), (0, compacto([
            {"id": "a1", "nome": "Ana", "data_nascimento": "1990-01-02"},
            {"id": "g7", "nome": " Gil ", "data_nascimento": None},
            {"id": "a1", "nome": "Ana", "data_nascimento": None},
        ])))
        self.assertEqual(self.alvos(), [("GET", "/api/v1/eu"), ("GET", "/api/v1/pacientes")])
        self.assertEqual(self.rotear("profissionais_painel"),
                         (0, compacto([{"id": "p1", "nome": "Dra. Íris"}, {"id": "p6", "nome": "Dr. Caio"}])))
        # The professionals need no user.
        self.assertEqual(self.registro(), [("GET", "/api/v1/profissionais", ["Bearer tok-dados"], [], b"")])

        # Anything but an array, a 2xx body that is not JSON included, is an empty list.
        for corpo in ('{"id":"a1","nome":"Ana"}', "null", "<html>", ""):
            with self.subTest(corpo=corpo):
                self.enfileirar("/api/v1/pacientes", status=200, corpo=corpo)
                self.enfileirar("/api/v1/profissionais", status=200, corpo=corpo)
                self.assertEqual(self.rotear("pacientes_painel"), (0, "[]"))
                self.assertEqual(self.rotear("profissionais_painel"), (0, "[]"))

    # --- one patient's record ---------------------------------------------------------------------

    # --- deep, wide and repeated replies ------------------------------------------------------------

    def linhas(self):
        """One cofre-rotear --linhas process: send(window, command, args) gives its reply line."""
        processo = subprocess.Popen([str(ROTEAR), "--linhas"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    encoding="utf-8", env=self.ambiente)
        self.addCleanup(processo.kill)

        def enviar(janela, comando, argumentos):
            processo.stdin.write(json.dumps({"janela": janela, "comando": comando, "args": argumentos}) + "\n")
            processo.stdin.flush()
            linha = processo.stdout.readline()
            self.assertTrue(linha, f"cofre-rotear ended at {comando} (exit {processo.poll()})")
            return json.loads(linha)

        return processo, enviar

    def test_respostas_fundas_largas_e_com_chaves_repetidas_sao_lidas_como_a_regra_manda(self):
        cofre = pathlib.Path(self.pasta.name, "Cofre")
        for parte in ("Pacientes", "Encerrados", "Modelos/Meus modelos"):
            (cofre / parte).mkdir(parents=True)
        self.ajustar(pasta_cofre=str(cofre))
        self.entrar()
        self.controlar("usuario", usuario("profissional", PROPRIO))
        processo, enviar = self.linhas()
        pasta = enviar("main", "criar_paciente", {"nome": "Ana Souza", "pacienteId": PACIENTE})["ok"]

        # 60,000 levels inside one member, then more members: the shape that used to end the process.
        fundo = '{"a":' + "[" * 60000 + "]" * 60000 + "," + ",".join(f'"m{i}":{i}' for i in range(3000)) + "}"
        modelo = {"id": "t1", "titulo": "Um", "base": "", "nota": "", "texto": "{{paciente.nome}}"}
        sem_campos = {"ok": {"pares": [], "aviso": "invalid type: null, expected a map of strings and nulls." + PREENCHA}}
        casos = [
            # (window, command, args, method, platform path, reply body, reply expected)
            ("main", "eu", {}, "GET", "/api/v1/eu", fundo,
             {"ok": {"nome": "", "email": "", "clinica": "", "papel": "", "profissional_id": None}}),
            ("main", "pacientes_painel", {}, "GET", "/api/v1/pacientes", fundo, {"ok": []}),
            ("main", "profissionais_painel", {}, "GET", "/api/v1/profissionais", fundo, {"ok": []}),
            ("main", "ficha_paciente", {"id": PACIENTE}, "GET", f"/api/v1/pacientes/{PACIENTE}", fundo, {"ok": None}),
            ("main", "salvar_ficha_paciente", {"id": PACIENTE, "dados": {"a": 1}}, "PATCH",
             f"/api/v1/pacientes/{PACIENTE}", fundo, {"ok": None}),
            ("main", "dados_para_completar", {"caminho": pasta + "/x.md"}, "GET", f"/api/v1/app/cabecalho/{PACIENTE}",
             fundo, sem_campos),
            # The package's other members are skipped unread, however deep.
            ("main", "modelos", {}, "GET", "/api/v1/app/modelos",
             '{"x":' + "[" * 60000 + "]" * 60000 + ',"modelos":[' + json.dumps(modelo) + '],"versao":"1"}',
             {"ok": [modelo]}),
            ("main", "modelos", {}, "GET", "/api/v1/app/modelos", "[" * 60000 + "]" * 60000, {"ok": [modelo]}),
            ("painel", "nfse_emitir", {"cobranca": COBRANCA}, "POST", f"/api/v1/nfse/dps/{COBRANCA}", fundo, None),
        ]
        for janela, comando, argumentos, metodo, caminho, corpo, esperado in casos:
            with self.subTest(comando=comando, corpo=corpo[:20]):
                # What the platform's rule says of a body that is not JSON, beside the deep one.
                respostas = []
                for texto in ("não é JSON", corpo):
                    self.enfileirar(caminho, metodo=metodo, status=200, corpo=texto, tipo="application/json")
                    respostas.append(enviar(janela, comando, argumentos))
                if esperado is None:
                    self.assertTrue(respostas[1]["erro"].startswith("Resposta do painel inesperada: "), respostas[1])
                else:
                    self.assertEqual(respostas[1], esperado)
                if comando != "modelos":  # a package is stored, and the next reply answers from it
                    self.assertEqual(respostas[1], respostas[0])

        # A record as deep as a reply may be is sent back whole inside the arguments; one level more
        # than arguments may nest is refused before anything is sent.
        ficha = None
        for _ in range(PROFUNDIDADE_JSON):
            ficha = {"b": ficha, "a": 1, "c": [2]} if ficha is not None else {"z": None}
        self.enfileirar(f"/api/v1/pacientes/{PACIENTE}", status=200, corpo=json.dumps(ficha))
        self.assertEqual(enviar("main", "ficha_paciente", {"id": PACIENTE}), {"ok": ficha})
        self.registro()
        self.enfileirar(f"/api/v1/pacientes/{PACIENTE}", metodo="PATCH", status=200, corpo="{}")
        self.assertEqual(enviar("main", "salvar_ficha_paciente", {"id": PACIENTE, "dados": ficha}), {"ok": {}})
        self.assertEqual(self.registro()[0][4].decode(), compacto(ficha, ordenar=True))
        fundo_demais = ficha
        for _ in range(PROFUNDIDADE_DOS_ARGUMENTOS - PROFUNDIDADE_JSON):
            fundo_demais = [fundo_demais]
        self.assertIn("erro", enviar("main", "salvar_ficha_paciente", {"id": PACIENTE, "dados": fundo_demais}))
        self.assertEqual(self.registro(), [])

        # Repeated keys: the last value wins where the rules say nothing, and for the invoice data;
        # of the package's own keys, none may repeat.
        repetidos = [
            ("main", "eu", {}, "GET", "/api/v1/eu",
             '{"login":{"nome":"Primeiro","nome":"Último"},"acesso":{"papel":1,"papel":"recepcao"},"login":'
             '{"nome":"Outro","email":"e@x","nome":"Fim"}}',
             {"ok": {"nome": "Fim", "email": "e@x", "clinica": "", "papel": "recepcao", "profissional_id": None}}),
            ("main", "profissionais_painel", {}, "GET", "/api/v1/profissionais",
             '[{"id":"p1","nome_exibicao":null,"nome_exibicao":"Um","id":"p2"}]', {"ok": [{"id": "p2", "nome": "Um"}]}),
            ("main", "dados_para_completar", {"caminho": pasta + "/x.md"}, "GET", f"/api/v1/app/cabecalho/{PACIENTE}",
             '{"campos":{"paciente.nome":"A","paciente.nome":"B"}}',
             {"ok": {"pares": [["[preencher: nome do paciente]", "B"]], "aviso": None}}),
            ("main", "modelos", {}, "GET", "/api/v1/app/modelos",
             '{"versao":"2","z":0,"modelos":[{"id":"t2","titulo":"Dois","x":1,"x":[2]}],"z":1}',
             {"ok": [dict(modelo, id="t2", titulo="Dois", texto="")]}),
            ("main", "modelos", {}, "GET", "/api/v1/app/modelos",
             '{"versao":"3","modelos":[{"id":"t3","titulo":"Três","titulo":"Três"}]}',
             {"ok": [dict(modelo, id="t2", titulo="Dois", texto="")]}),
        ]
        for janela, comando, argumentos, metodo, caminho, corpo, esperado in repetidos:
            with self.subTest(comando=comando, corpo=corpo[:40]):
                self.enfileirar(caminho, metodo=metodo, status=200, corpo=corpo)
                self.assertEqual(enviar(janela, comando, argumentos), esperado)

        # The invoice data: the same answer as for the data written once with the last value, and
        # a failure of the reading when the last value is the wrong one.
        caminho = f"/api/v1/nfse/dps/{COBRANCA}"
        certo = json.dumps(DADOS_DPS)
        self.enfileirar(caminho, metodo="POST", status=200, corpo=certo)
        uma_vez = enviar("painel", "nfse_emitir", {"cobranca": COBRANCA})
        self.assertNotIn("Resposta do painel", uma_vez.get("erro", ""))
        self.enfileirar(caminho, metodo="POST", status=200, corpo='{"ambiente":"x",' + certo[1:])
        self.assertEqual(enviar("painel", "nfse_emitir", {"cobranca": COBRANCA}), uma_vez)
        self.enfileirar(caminho, metodo="POST", status=200, corpo=certo[:-1] + ',"ambiente":"x"}')
        self.assertEqual(enviar("painel", "nfse_emitir", {"cobranca": COBRANCA}),
                         {"erro": 'Resposta do painel inesperada: invalid type: string "x", expected u8'})

        processo.stdin.close()
        self.assertEqual(processo.wait(timeout=30), 0)

    def test_ficha_vem_como_a_plataforma_mandou_com_as_chaves_em_ordem(self):
        self.entrar()
        ficha = {"nome": "Ana", "contato": {"telefone": "85 9", "email": "a@x"}, "ativo": True,
                 "idade": 34, "peso": 61.5, "tags": ["z", "a"], "Ímpar": None, "Zona": "Centro"}
        self.controlar("fichas", {PACIENTE: ficha, OUTRO: [3, {"b": 1, "a": 2}]})
        self.assertEqual(self.rotear("ficha_paciente", {"id": PACIENTE}), (0, compacto(ficha, ordenar=True)))
        self.assertEqual(self.registro(), [("GET", f"/api/v1/pacientes/{PACIENTE}", ["Bearer tok-dados"], [], b"")])
        self.assertEqual(self.rotear("ficha_paciente", {"id": OUTRO}), (0, '[3,{"a":2,"b":1}]'))
        self.assertEqual(self.alvos(), [("GET", f"/api/v1/pacientes/{OUTRO}")])
        self.assertEqual(self.rotear("ficha_paciente", {"id": "abc"}), (1, "Paciente não encontrado."))
        self.enfileirar(f"/api/v1/pacientes/{PACIENTE}", status=200, corpo="não é JSON")
        self.assertEqual(self.rotear("ficha_paciente", {"id": PACIENTE}), (0, "null"))

    def test_ids_invalidos_nao_mandam_nada(self):
        self.entrar()
        for id_ in ("", "../eu", "a/b", "a.b", "a b", "g", "é", "a" * 41, "a?x=1", "a%2f"):
            with self.subTest(id=id_):
                self.assertEqual(self.rotear("ficha_paciente", {"id": id_}), (1, "Código inválido."))
                self.assertEqual(self.rotear("salvar_ficha_paciente", {"id": id_, "dados": {"a": 1}}),
                                 (1, "Código inválido."))
        self.assertEqual(self.registro(), [])
        # The longest id and a lone hyphen do go out.
        for id_ in ("f" * 40, "-"):
            self.assertEqual(self.rotear("ficha_paciente", {"id": id_}), (1, "Paciente não encontrado."))
        self.assertEqual(self.alvos(), [("GET", "/api/v1/pacientes/" + "f" * 40), ("GET", "/api/v1/pacientes/-")])

    def test_salvar_manda_o_json_compacto_com_as_chaves_em_ordem(self):
        self.entrar()
        self.controlar("fichas", {PACIENTE: {"nome": "Ana", "cidade": "Crato"}})
        dados = {"telefone": "85 99999-0000", "endereco": {"rua": "Rua Ç, 1", "cep": "63100-000"},
                 "Nome social": "Ána", "alergias": ["pólen", {"z": 1, "a": [True, None, 2.5]}]}
        esperado_corpo = compacto(dados, ordenar=True).encode("utf-8")
        novo = {"nome": "Ana", "cidade": "Crato", **dados}
        self.assertEqual(self.rotear("salvar_ficha_paciente", {"id": PACIENTE, "dados": dados}),
                         (0, compacto(novo, ordenar=True)))
        self.assertEqual(self.registro(), [("PATCH", f"/api/v1/pacientes/{PACIENTE}", ["Bearer tok-dados"],
                                            ["application/json"], esperado_corpo)])
        self.assertEqual(self.controlar("fichas")[PACIENTE], novo)

        # Whatever JSON `dados` is goes as it is; the platform's refusal comes back as its sentence.
        for dados, corpo in (([2, "b", {"y": 1, "x": 0}], b'[2,"b",{"x":0,"y":1}]'), (None, b"null"),
                             ("texto", b'"texto"'), ({}, b"{}")):
            with self.subTest(dados=dados):
                resposta = self.rotear("salvar_ficha_paciente", {"id": PACIENTE, "dados": dados})
                if isinstance(dados, dict):
                    self.assertEqual(resposta, (0, compacto(novo, ordenar=True)))
                else:
                    self.assertEqual(resposta, (1, "Os dados da ficha devem ser um objeto."))
                [(_, _, _, tipos, enviado)] = self.registro()
                self.assertEqual((tipos, enviado), (["application/json"], corpo))

    def test_salvar_respostas_da_plataforma(self):
        caminho = f"/api/v1/pacientes/{PACIENTE}"
        casos = [
            ({"status": 204}, (0, "null")),
            ({"status": 200, "corpo": ""}, (0, "null")),
            ({"status": 201, "corpo": '{"ok":true,"id":"x"}'}, (0, '{"id":"x","ok":true}')),
            ({"status": 422, "corpo": '{"mensagem":"Telefone inválido."}', "tipo": "application/json"},
             (1, "Telefone inválido.")),
            ({"status": 409, "corpo": '{"mensagem":""}'}, (1, "")),
            ({"status": 500, "corpo": "<h1>erro</h1>", "tipo": "text/html"}, (1, "O painel recusou o pedido.")),
            ({"status": 302, "corpo": ""}, (1, "O painel recusou o pedido.")),
            ({"sem_resposta": True}, (1, SEM_CONEXAO_PATCH)),
        ]
        self.entrar()
        for resposta, esperado in casos:
            with self.subTest(resposta=resposta):
                self.enfileirar(caminho, metodo="PATCH", **resposta)
                self.assertEqual(self.rotear("salvar_ficha_paciente", {"id": PACIENTE, "dados": {"a": 1}}), esperado)
                self.assertEqual(self.alvos(), [("PATCH", caminho)])
                self.assertEqual(self.token_guardado(), "tok-dados")

    # --- the session -------------------------------------------------------------------------------

    def test_sem_sessao_nada_sai(self):
        comandos = [("pacientes_painel", None), ("profissionais_painel", None), ("ficha_paciente", {"id": PACIENTE}),
                    ("salvar_ficha_paciente", {"id": PACIENTE, "dados": {"a": 1}})]
        for comando, argumentos in comandos:
            self.assertEqual(self.rotear(comando, argumentos), (1, "sem_sessao"), comando)
        self.assertEqual(self.registro(), [])

    def test_um_401_apaga_o_token_e_o_proximo_comando_nao_manda_nada(self):
        # The 401's body trickles in and is never read: each command answers long before the
        # (lengthened) time-out.
        self.ambiente["COFRE_ROTEAR_PRAZO_PEDIDO"] = "60000"
        casos = [
            ("pacientes_painel", None, "/api/v1/eu", "GET", [("GET", "/api/v1/eu")]),
            ("pacientes_painel", None, "/api/v1/pacientes", "GET", [("GET", "/api/v1/eu"), ("GET", "/api/v1/pacientes")]),
            ("profissionais_painel", None, "/api/v1/profissionais", "GET", [("GET", "/api/v1/profissionais")]),
            ("ficha_paciente", {"id": PACIENTE}, f"/api/v1/pacientes/{PACIENTE}", "GET",
             [("GET", f"/api/v1/pacientes/{PACIENTE}")]),
            ("salvar_ficha_paciente", {"id": PACIENTE, "dados": {}}, f"/api/v1/pacientes/{PACIENTE}", "PATCH",
             [("PATCH", f"/api/v1/pacientes/{PACIENTE}")]),
        ]
        for comando, argumentos, caminho, metodo, alvos in casos:
            with self.subTest(comando=comando, caminho=caminho):
                self.entrar()
                self.controlar("usuario", usuario("responsavel"))
                self.enfileirar(caminho, metodo=metodo, status=401, corpo='{"mensagem":"x"}' * 100, gotejar=True)
                inicio = time.monotonic()
                self.assertEqual(self.rotear(comando, argumentos), (1, "sem_sessao"))
                self.assertLess(time.monotonic() - inicio, 30)
                self.assertEqual(self.alvos(), alvos)
                self.assertIsNone(self.token_guardado())
                self.assertEqual(self.rotear("ficha_paciente", {"id": PACIENTE}), (1, "sem_sessao"))
                self.assertEqual(self.registro(), [])

    def test_falhas_de_get_e_recusas(self):
        self.entrar()
        self.controlar("usuario", usuario("responsavel"))
        casos = [
            ("/api/v1/eu", {"sem_resposta": True}, SEM_CONEXAO_GET, [("GET", "/api/v1/eu")]),
            ("/api/v1/eu", {"status": 500, "corpo": '{"mensagem":"Fora do ar."}'}, "Fora do ar.",
             [("GET", "/api/v1/eu")]),
            ("/api/v1/pacientes", {"sem_resposta": True}, SEM_CONEXAO_GET,
             [("GET", "/api/v1/eu"), ("GET", "/api/v1/pacientes")]),
            ("/api/v1/pacientes", {"status": 403, "corpo": '{"mensagem":"Sem acesso."}'}, "Sem acesso.",
             [("GET", "/api/v1/eu"), ("GET", "/api/v1/pacientes")]),
            ("/api/v1/pacientes", {"status": 500, "corpo": "<p>"}, "O painel recusou o pedido.",
             [("GET", "/api/v1/eu"), ("GET", "/api/v1/pacientes")]),
        ]
        for caminho, resposta, frase, alvos in casos:
            with self.subTest(caminho=caminho, resposta=resposta):
                self.enfileirar(caminho, **resposta)
                self.assertEqual(self.rotear("pacientes_painel"), (1, frase))
                self.assertEqual(self.alvos(), alvos)
        self.enfileirar("/api/v1/profissionais", sem_resposta=True)
        self.assertEqual(self.rotear("profissionais_painel"), (1, SEM_CONEXAO_GET))
        self.enfileirar(f"/api/v1/pacientes/{PACIENTE}", sem_resposta=True)
        self.assertEqual(self.rotear("ficha_paciente", {"id": PACIENTE}), (1, SEM_CONEXAO_GET))
        self.assertEqual(self.token_guardado(), "tok-dados")

    def test_nada_escuta(self):
        with socket.socket() as livre:
            livre.bind(("127.0.0.2", 0))
            self.servidor = f"http://127.0.0.2:{livre.getsockname()[1]}"
        self.ajustar()
        plataforma_no_teste.guardar_token(self.servidor, "tok-dados")
        self.assertEqual(self.rotear("salvar_ficha_paciente", {"id": PACIENTE, "dados": {}}), (1, SEM_CONEXAO_PATCH))
        self.assertEqual(self.rotear("ficha_paciente", {"id": PACIENTE}), (1, SEM_CONEXAO_GET))
        self.assertEqual(self.token_guardado(), "tok-dados")

    # --- who may ask ---------------------------------------------------------------------------------

    def test_so_a_janela_principal_e_as_de_documento_pedem(self):
        self.entrar()
        self.controlar("profissionais", [{"id": "p1", "nome_exibicao": "Dra. Íris"}])
        for janela in ("main", "doc-0123456789abcdef"):
            self.assertEqual(self.rotear("profissionais_painel", janela=janela), (0, '[{"id":"p1","nome":"Dra. Íris"}]'))
        comandos = [("pacientes_painel", None), ("profissionais_painel", None), ("ficha_paciente", {"id": PACIENTE}),
                    ("salvar_ficha_paciente", {"id": PACIENTE, "dados": {}})]
        self.registro()
        for comando, argumentos in comandos:
            self.assertEqual(self.rotear(comando, argumentos, janela="painel"),
                             (1, f"Command {comando} not allowed by ACL"))
        self.assertEqual(self.registro(), [])


if __name__ == "__main__":
    unittest.main()
