"""The fake platform's administration routes (clinic data, messages, team, audit log) on their
own, over real sockets: who may edit, approval against proposal, the team's rules, the log's
filter and limit."""
import http.client
import json
import pathlib
import sys
import unittest
import urllib.parse

PASTA = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(PASTA))
from plataforma_falsa import PlataformaFalsa  # noqa: E402

TOKEN = "sessao-de-teste"


class ComPlataforma(unittest.TestCase):
    def setUp(self):
        self.plataforma = PlataformaFalsa().iniciar()
        self.addCleanup(self.plataforma.parar)
        origem = urllib.parse.urlsplit(self.plataforma.endereco)
        self.host, self.porta = origem.hostname, origem.port
        self.controlar("sessao", {"token": TOKEN})

    def pedir(self, metodo, alvo, corpo=None, token=TOKEN):
        cabecalhos = {"Authorization": "Bearer " + token} if token else {}
        dados = None
        if corpo is not None:
            dados = json.dumps(corpo).encode("utf-8")
            cabecalhos["Content-Type"] = "application/json"
        conexao = http.client.HTTPConnection(self.host, self.porta, timeout=30)
        self.addCleanup(conexao.close)
        conexao.request(metodo, alvo, body=dados, headers=cabecalhos)
        resposta = conexao.getresponse()
        texto = resposta.read()
        return resposta.status, json.loads(texto) if texto else None

    def controlar(self, rota, corpo=None):
        status, valor = self.pedir("POST" if corpo is not None else "GET", "/__controle/" + rota, corpo, token=None)
        self.assertEqual(status, 200, valor)
        return valor


class Dados(ComPlataforma):
    def test_only_an_editable_record_is_replaced_and_pode_editar_stays_the_platforms(self):
        self.controlar("dados", {"clinica": {"nome": "A", "pode_editar": True}, "profissionais": {"p1": {"nome_exibicao": "X", "pode_editar": False}}})
        self.assertEqual(self.pedir("PUT", "/api/v1/clinica", {"nome": "B", "extra": [1], "pode_editar": False}), (200, {}))
        self.assertEqual(self.pedir("GET", "/api/v1/clinica"), (200, {"nome": "B", "extra": [1], "pode_editar": True}))
        self.assertEqual(self.pedir("PUT", "/api/v1/profissionais/p1/dados", {"nome_exibicao": "Y"})[0], 403)
        self.assertEqual(self.pedir("GET", "/api/v1/profissionais/p2/dados")[0], 404)
        self.assertEqual(self.pedir("PUT", "/api/v1/clinica", ["não", "objeto"])[0], 400)
        self.assertEqual(self.pedir("GET", "/api/v1/clinica", token="outra")[0], 401)
        self.assertEqual([g["corpo"]["nome"] for g in self.controlar("dados")["gravados"]], ["B"])


class Mensagens(ComPlataforma):
    def entrada(self, profissional):
        return self.pedir("GET", f"/api/v1/profissionais/{profissional}/mensagens")[1][0]

    def test_the_professional_approves_and_anyone_else_proposes(self):
        entrada = {"tipo": "lembrete", "titulo": "Lembrete", "ligado": False, "usa_antecedencia": True, "antecedencia_h": 24,
                   "modelo_texto": "Oi", "modelo_versao": 1, "aprovado_em": None}
        self.controlar("mensagens", {"proprio": "p1", "mensagens": {"p1": [dict(entrada)], "p2": [dict(entrada)]}})
        # Unchanged text approved: the version stays.
        self.assertEqual(self.pedir("PUT", "/api/v1/profissionais/p1/mensagens", {"tipo": "lembrete", "ligado": True, "antecedencia_h": 12, "modelo_texto": "Oi"}), (200, {}))
        aprovada = self.entrada("p1")
        self.assertEqual([aprovada["ligado"], aprovada["antecedencia_h"], aprovada["modelo_versao"]], [True, 12, 1])
        self.assertIsNotNone(aprovada["aprovado_em"])
        # Another's: the text waits, sending is not switched.
        self.pedir("PUT", "/api/v1/profissionais/p2/mensagens", {"tipo": "lembrete", "ligado": True, "antecedencia_h": None, "modelo_texto": "Olá"})
        proposta = self.entrada("p2")
        self.assertEqual([proposta["ligado"], proposta["modelo_texto"], proposta["modelo_versao"], proposta["aprovado_em"]], [False, "Olá", 2, None])

    def test_malformed_changes_are_refused(self):
        self.controlar("mensagens", {"mensagens": {"p1": [{"tipo": "lembrete", "modelo_texto": "", "ligado": False}]}})
        base = {"tipo": "lembrete", "ligado": False, "antecedencia_h": None, "modelo_texto": "x"}
        for mudanca, status in [({"tipo": "outro"}, 404), ({"antecedencia_h": 169}, 400), ({"antecedencia_h": True}, 400),
                                ({"modelo_texto": "x" * 701}, 400), ({"ligado": "sim"}, 400)]:
            with self.subTest(mudanca=mudanca):
                self.assertEqual(self.pedir("PUT", "/api/v1/profissionais/p1/mensagens", {**base, **mudanca})[0], status)
        self.assertEqual(self.controlar("mensagens")["gravados"], [])


class Equipe(ComPlataforma):
    def setUp(self):
        super().setUp()
        self.controlar("equipe", {
            "pessoas": [{"id": "u1", "nome": "Ana", "email": "ana@x.br", "ativo": True, "tem_login": True, "papel": "responsavel"},
                        {"id": "u2", "nome": "Rita", "email": "rita@x.br", "ativo": True, "tem_login": False, "papel": "recepcao"}],
            "profissionais_sem_login": [{"id": "lia", "nome_exibicao": "Dra. Lia"}],
        })

    def nova(self, **mais):
        corpo = {"nome": "Joana", "email": "joana@x.br", "telefone": None, "papel": "profissional",
                 "profissional_existente_id": "lia", "profissional_novo": None, **mais}
        return self.pedir("POST", "/api/v1/equipe", corpo)

    def test_a_new_person_waits_for_an_invitation_and_takes_the_professional_off_the_list(self):
        status, convite = self.nova()
        self.assertEqual(status, 200)
        self.assertRegex(convite["expira_em"], r"^\d{4}-\d\d-\d\dT")
        equipe = self.pedir("GET", "/api/v1/equipe")[1]
        joana = equipe["pessoas"][-1]
        self.assertEqual([joana["ativo"], joana["tem_login"], joana["convite_pendente"], joana["profissional"]["id"]], [True, False, True, "lia"])
        self.assertEqual(equipe["profissionais_sem_login"], [])
        self.assertNotEqual(self.pedir("POST", "/api/v1/equipe/u2/convite")[1]["link"], convite["link"])
        self.assertEqual([l["pessoa"] for l in self.controlar("equipe")["links"]], [joana["id"], "u2"])

    def test_the_teams_rules(self):
        casos = [
            ({"email": "ANA@x.br"}, 409),
            ({"papel": "recepcao"}, 400),
            ({"profissional_novo": {"nome_exibicao": "Jo"}}, 400),
            ({"profissional_existente_id": "ninguem"}, 404),
            ({"nome": " "}, 400),
        ]
        for mudanca, status in casos:
            with self.subTest(mudanca=mudanca):
                self.assertEqual(self.nova(**mudanca)[0], status)
        self.assertEqual(self.pedir("POST", "/api/v1/equipe/u1/convite")[0], 409)
        self.assertEqual(self.pedir("POST", "/api/v1/equipe/u2/senha")[0], 409)
        self.assertEqual(self.pedir("POST", "/api/v1/equipe/u9/senha")[0], 404)
        self.assertEqual(self.pedir("PUT", "/api/v1/equipe/u2/permissoes", {"permissoes": [{"escopo": "clinica", "escopo_id": "p1", "nivel": 1}]})[0], 400)
        self.assertEqual(self.pedir("PUT", "/api/v1/equipe/u2/permissoes", {"permissoes": [{"escopo": "profissional", "escopo_id": "p1", "nivel": 3}]}), (200, {}))
        self.assertEqual(self.pedir("PATCH", "/api/v1/equipe/u2", {"papel": "recepcao", "ativo": False, "telefone": None}), (200, {}))
        rita = self.pedir("GET", "/api/v1/equipe")[1]["pessoas"][1]
        self.assertEqual([rita["ativo"], rita["permissoes"][0]["nivel"]], [False, 3])
        self.assertEqual([g["metodo"] for g in self.controlar("equipe")["gravados"]], ["PUT", "PATCH"])


class Historico(ComPlataforma):
    def test_filter_and_limit(self):
        self.controlar("historico", [{"id": str(i), "tabela": "consulta" if i % 2 else "paciente"} for i in range(6)])
        self.assertEqual([e["id"] for e in self.pedir("GET", "/api/v1/auditoria?limite=200&tabela=consulta")[1]], ["1", "3", "5"])
        self.assertEqual([e["id"] for e in self.pedir("GET", "/api/v1/auditoria?limite=2")[1]], ["0", "1"])
        for alvo in ["/api/v1/auditoria", "/api/v1/auditoria?limite=0", "/api/v1/auditoria?limite=x"]:
            with self.subTest(alvo=alvo):
                self.assertEqual(self.pedir("GET", alvo)[0], 400)


if __name__ == "__main__":
    unittest.main()
