"""The fake platform's health-plan billing on its own, over real sockets: a batch's steps are
followed only in the order the platform allows, and its summary follows every step."""
import json
import pathlib
import sys
import unittest
import urllib.error
import urllib.request

PASTA = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(PASTA))
from plataforma_falsa import PlataformaFalsa  # noqa: E402

RAIZ = "/api/v1/financeiro/faturamento"
PENDENTES = [
    {"competencia": "2026-03", "convenio_id": "cv1", "convenio": "Unimed", "profissional_id": "p1", "profissional": "Ana",
     "itens": 2, "valor": 300, "atendimentos": [
         {"id": "a1", "dia": "2026-03-02", "hora": "09:00", "paciente": "Carla", "carteirinha": "1", "valor": 200},
         {"id": "a2", "dia": "2026-03-09", "hora": "09:00", "paciente": None, "carteirinha": None, "valor": 100}]},
    {"competencia": "2026-03", "convenio_id": "cv1", "convenio": "Unimed", "profissional_id": "p2", "profissional": "Bruno",
     "itens": 1, "valor": 80.5},
]


class Faturamento(unittest.TestCase):
    def setUp(self):
        self.plataforma = PlataformaFalsa().iniciar()
        self.addCleanup(self.plataforma.parar)
        self.pedir("POST", "/__controle/sessao", {"token": "t"})
        self.pedir("POST", "/__controle/convenios", {"responsavel": False, "pendentes": PENDENTES})

    def pedir(self, metodo, caminho, corpo=None, token="t"):
        pedido = urllib.request.Request(
            self.plataforma.endereco + caminho, method=metodo,
            data=None if corpo is None else json.dumps(corpo).encode(),
            headers={"Authorization": f"Bearer {token}", "Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(pedido) as resposta:
                return resposta.status, json.loads(resposta.read() or b"null")
        except urllib.error.HTTPError as erro:
            return erro.code, json.loads(erro.read() or b"null")

    def montar(self):
        status, corpo = self.pedir("POST", RAIZ + "/lotes", {"convenio_id": "cv1", "competencia": "2026-03", "profissional_id": "p1"})
        self.assertEqual(status, 201)
        return f"{RAIZ}/lotes/{corpo['id']}"

    def resumo(self):
        return self.pedir("GET", RAIZ)[1]["lotes"][0]

    def test_a_batch_takes_only_its_professionals_rows_and_gives_them_back_when_deleted(self):
        lote = self.montar()
        self.assertEqual([l["profissional"] for l in self.pedir("GET", RAIZ)[1]["pendentes"]], ["Bruno"])
        self.assertEqual([i["id"] for i in self.pedir("GET", lote)[1]["itens"]], ["a1", "a2"])
        self.assertEqual(self.pedir("DELETE", lote), (200, {}))
        self.assertEqual(sorted(l["profissional"] for l in self.pedir("GET", RAIZ)[1]["pendentes"]), ["Ana", "Bruno"])

    def test_steps_out_of_order_are_refused(self):
        lote = self.montar()
        pagamento = {"pago_em": "2026-05-01", "valor_pago": 200, "glosas": []}
        self.assertEqual(self.pedir("PUT", lote + "/pagamento", pagamento)[0], 409)
        self.assertEqual(self.pedir("PUT", lote + "/envio", {"enviado_em": "2026-04-01", "protocolo": "P"}), (200, {}))
        self.assertEqual(self.pedir("DELETE", lote)[0], 409)
        self.assertEqual(self.pedir("PUT", RAIZ + "/itens/a1", {"situacao": "recurso"})[0], 409)
        estranha = dict(pagamento, glosas=[{"item_id": "a3", "valor_glosa": 10, "motivo": ""}])
        self.assertEqual(self.pedir("PUT", lote + "/pagamento", estranha)[0], 400)
        self.assertEqual(self.pedir("PUT", lote + "/envio", {"enviado_em": "2026-02-31", "protocolo": None})[0], 400)
        self.assertEqual(self.pedir("GET", RAIZ, token="outro")[0], 401)

    def test_payment_denials_and_appeals_follow_into_the_summary(self):
        lote = self.montar()
        self.pedir("PUT", lote + "/envio", {"enviado_em": "2026-04-01", "protocolo": None})
        self.assertEqual(self.resumo()["previsto_em"], "2026-05-01")
        glosas = [{"item_id": "a2", "valor_glosa": 100, "motivo": "guia sem assinatura"}]
        self.assertEqual(self.pedir("PUT", lote + "/pagamento", {"pago_em": "2026-05-03", "valor_pago": 200, "glosas": glosas}), (200, {}))
        self.assertEqual(self.pedir("PUT", lote + "/envio", {"enviado_em": None})[0], 409)
        self.assertEqual(self.pedir("PUT", RAIZ + "/itens/a2", {"situacao": "recurso"}), (200, {}))
        resumo = self.resumo()
        self.assertEqual((resumo["valor"], resumo["valor_pago"], resumo["glosado"], resumo["em_recurso"]), (300, 200, 100, 1))
        self.assertEqual(self.pedir("PUT", RAIZ + "/itens/a2", {"situacao": "recuperado"}), (200, {}))
        self.assertEqual((self.resumo()["glosado"], self.resumo()["em_recurso"]), (0, 0))
        self.assertEqual(self.pedir("DELETE", lote + "/pagamento"), (200, {}))
        self.assertEqual({i["situacao"] for i in self.pedir("GET", lote)[1]["itens"]}, {"aguardando"})


if __name__ == "__main__":
    unittest.main()
