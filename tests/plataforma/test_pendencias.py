"""The fake platform's pending items and health plans, over real sockets."""
import json
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from test_plataforma_falsa import ComPlataforma  # noqa: E402

PEDIDO = {"id": "r1", "paciente": "Joana", "consulta_inicio": "2026-03-02T14:00", "profissional": "Dra. Íris",
          "criado_em": "2026-02-27T09:00:00", "pode_responder": True,
          "sugeridos": ["2026-03-03T15:00", "2026-03-04T16:30"]}


class Pendencias(ComPlataforma):
    def setUp(self):
        super().setUp()
        self.controlar("sessao", {"token": "t"})
        self.controlar("pendencias", {
            "triagens": 2,
            "alertas": [{"id": "a1", "tipo": "crise_detectada", "descricao": "x"}, {"id": "a2", "tipo": "outro"}],
            "pedidos": [PEDIDO, {**PEDIDO, "id": "r2", "pode_responder": False}],
            "pacientes": {"pa": {"nome": "Pedro Lima", "telefone": "85987654321"}},
            "profissionais": {"p1": "Dra. Íris"},
        })

    def pendencias(self):
        resposta = self.pedir("GET", "/api/v1/pendencias", token="t")
        self.assertEqual(resposta.status, 200)
        return resposta.json()

    def test_acoes_tiram_da_lista(self):
        self.assertEqual(self.pendencias()["triagens"], 2)
        casos = [("POST", "/api/v1/alertas/a1/tratar", None, 200),
                 ("POST", "/api/v1/alertas/a1/tratar", None, 404),
                 ("POST", "/api/v1/alertas/a2/tratar", {}, 400),
                 ("POST", "/api/v1/pedidos/r1/responder", {"aceitar": True, "horario": 2}, 422),
                 ("POST", "/api/v1/pedidos/r1/responder", {"aceitar": True, "horario": True}, 422),
                 ("POST", "/api/v1/pedidos/r1/responder", {"horario": 1}, 422),
                 ("POST", "/api/v1/pedidos/r2/responder", {"aceitar": False}, 422),
                 ("POST", "/api/v1/pedidos/r1/responder", b"{", 400),
                 ("POST", "/api/v1/pedidos/r1/responder", {"aceitar": True, "horario": 1}, 200),
                 ("POST", "/api/v1/pedidos/r1/responder", {"aceitar": False}, 404)]
        for metodo, alvo, corpo, status in casos:
            cabecalhos = {"Content-Type": "application/json"} if isinstance(corpo, bytes) else None
            resposta = self.pedir(metodo, alvo, corpo, token="t", cabecalhos=cabecalhos)
            self.assertEqual(resposta.status, status, (alvo, corpo, resposta.corpo))
        agora = self.pendencias()
        self.assertEqual(([a["id"] for a in agora["alertas"]], [p["id"] for p in agora["pedidos"]]), (["a2"], ["r2"]))
        self.assertEqual(self.controlar("pendencias")["respostas"], [{"pedido": "r1", "aceitar": True, "horario": 1}])
        self.assertEqual(self.pedir("GET", "/api/v1/pendencias", token="x").status, 401)

    def test_lista_de_espera(self):
        casos = [({"paciente_id": "pa", "profissional_id": None, "preferencia": "x" * 121}, 422),
                 ({"profissional_id": None}, 422),
                 ([1], 422)]
        for corpo, status in casos:
            self.assertEqual(self.pedir("POST", "/api/v1/lista-espera", corpo, token="t").status, status, corpo)
        resposta = self.pedir("POST", "/api/v1/lista-espera",
                              {"paciente_id": "pa", "profissional_id": "p1", "preferencia": "terças à tarde"}, token="t")
        self.assertEqual(resposta.status, 201)
        entrada = self.pendencias()["espera"][0]
        self.assertEqual({k: entrada[k] for k in ("id", "paciente", "paciente_id", "telefone", "profissional", "preferencia")},
                         {"id": resposta.json()["id"], "paciente": "Pedro Lima", "paciente_id": "pa",
                          "telefone": "85987654321", "profissional": "Dra. Íris", "preferencia": "terças à tarde"})
        self.assertRegex(entrada["criado_em"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d")
        self.assertEqual(self.pedir("DELETE", f"/api/v1/lista-espera/{entrada['id']}", token="t").status, 200)
        self.assertEqual(self.pedir("DELETE", f"/api/v1/lista-espera/{entrada['id']}", token="t").status, 404)
        self.assertEqual(self.pendencias()["espera"], [])

    def test_controle_recusa_o_que_nao_serve(self):
        for corpo in ([], {"triagens": "2"}, {"triagens": True}, {"outra": []}):
            resposta = self.pedir("POST", "/__controle/pendencias", json.dumps(corpo).encode())
            self.assertEqual(resposta.status, 400, corpo)


class Convenios(ComPlataforma):
    def test_lista_posta(self):
        self.controlar("sessao", {"token": "t"})
        self.assertEqual(self.pedir("GET", "/api/v1/financeiro/convenios", token="t").json(), [])
        self.controlar("pacientes_planos", {"convenios": [{"id": "cv1", "nome": "Unimed"}]})
        self.assertEqual(self.pedir("GET", "/api/v1/financeiro/convenios", token="t").json(), [{"id": "cv1", "nome": "Unimed"}])
        self.assertEqual(self.pedir("GET", "/api/v1/financeiro/convenios", token="x").status, 401)
        self.assertEqual(self.pedir("POST", "/__controle/pacientes_planos", b"[]").status, 400)


if __name__ == "__main__":
    unittest.main()
