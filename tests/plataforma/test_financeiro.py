"""The fake platform's finance routes over real sockets: the month, the spreadsheet's edits and
their refusals, the settlement and the CSV export."""
import csv
import io
import pathlib
import sys
import unittest

PASTA = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(PASTA))
from test_plataforma_falsa import ComPlataforma  # noqa: E402

TOKEN = "t-financeiro"


def linha(consulta_id, **mudar):
    return {
        "consulta_id": consulta_id, "dia": "2026-03-05", "hora": "09:00", "profissional": "Helena",
        "paciente_id": "pa-" + consulta_id, "paciente": "Maria de Souza Lima", "forma": "particular",
        "convenio": None, "status": "realizada", "valor": 100, "situacao": "aberta", "pago_em": None,
        "valor_clinica": 30, "valor_profissional": 70, "mensalidade": False, "cobranca_sessoes": 1,
        "cobranca_id": "cb-" + consulta_id, **mudar,
    }


class Financeiro(ComPlataforma):
    def setUp(self):
        super().setUp()
        self.controlar("sessao", {"token": TOKEN})
        self.controlar("financeiro", {"hoje": "2026-04-02", "meses": {"2026-03": {
            "pode_acertar": True, "mes_fechado": True,
            "profissionais": [{"id": "p-1", "nome": "Helena", "acerto": None}],
            "linhas": [
                linha("c-1"),
                linha("c-2", cobranca_id="cb-m", cobranca_sessoes=2, mensalidade=True, status="falta"),
                linha("c-3", cobranca_id="cb-m", cobranca_sessoes=2, mensalidade=True),
                linha("c-4", forma="convenio", convenio="Vida", situacao="convenio"),
            ],
        }}})

    def mudar(self, consulta_id, campo, valor):
        return self.pedir("POST", f"/api/v1/financeiro/linhas/{consulta_id}", {"campo": campo, "valor": valor}, TOKEN)

    def mes(self, mes="2026-03"):
        resposta = self.pedir("GET", f"/api/v1/financeiro?mes={mes}", token=TOKEN)
        self.assertEqual(resposta.status, 200, resposta.corpo)
        return resposta.json()

    def test_month_totals_follow_the_lines_and_an_unset_month_is_empty(self):
        self.assertEqual(self.mes()["total"], {"sessoes": 3, "faltas": 1, "taxa_faltas": 25.0, "valor": 400,
                                               "recebido": 0, "em_aberto": 300})
        vazio = self.mes("1999-12")
        self.assertEqual((vazio["mes"], vazio["linhas"], vazio["profissionais"]), ("1999-12", [], []))
        self.assertEqual(self.pedir("GET", "/api/v1/financeiro?mes=2026-3", token=TOKEN).status, 400)
        self.assertEqual(self.pedir("GET", "/api/v1/financeiro?mes=2026-03").status, 401)

    def test_an_amount_is_split_again_and_the_month_follows(self):
        resposta = self.mudar("c-1", "valor", 1234.56)
        self.assertEqual(resposta.status, 200, resposta.corpo)
        [nova] = resposta.json()["linhas"]
        self.assertEqual((nova["valor"], nova["valor_clinica"], nova["valor_profissional"]), (1234.56, 370.37, 864.19))
        self.assertNotIn("aviso", resposta.json())
        self.assertEqual(self.mes()["total"]["valor"], 1534.56)

    def test_paying_one_session_of_a_charge_pays_all_of_them(self):
        resposta = self.mudar("c-2", "pagamento", "paga").json()
        self.assertEqual([(l["consulta_id"], l["situacao"], l["pago_em"]) for l in resposta["linhas"]],
                         [("c-2", "paga", "2026-04-02"), ("c-3", "paga", "2026-04-02")])
        self.assertEqual(resposta["aviso"], "A cobrança tem 2 sessões: todas foram atualizadas.")
        self.assertEqual(self.mudar("c-2", "pago_em", "2026-03-30").status, 200)
        self.assertEqual(self.mes()["total"]["recebido"], 200)

    def test_refusals(self):
        casos = [
            ("c-4", "valor", 50, 422), ("c-4", "pagamento", "paga", 422), ("c-3", "valor", 50, 422),
            ("c-1", "pago_em", "2026-03-30", 422), ("c-1", "valor", 100000.01, 400), ("c-1", "valor", "150", 400),
            ("c-1", "valor", True, 400), ("c-1", "pagamento", "atrasada", 400), ("c-1", "atendimento", "realizado", 400),
            ("c-1", "paciente", "x", 400), ("c-9", "valor", 1, 404),
        ]
        for consulta_id, campo, valor, status in casos:
            with self.subTest(consulta_id=consulta_id, campo=campo, valor=valor):
                resposta = self.mudar(consulta_id, campo, valor)
                self.assertEqual(resposta.status, status, resposta.corpo)
                self.assertTrue(resposta.json()["mensagem"])
        self.assertEqual(self.mes()["total"]["valor"], 400)

    def test_settlement_is_recorded_today_and_undone(self):
        for feito, esperado in ((True, {"pago_em": "2026-04-02"}), (False, None)):
            corpo = {"profissional_id": "p-1", "mes": "2026-03", "feito": feito}
            self.assertEqual(self.pedir("POST", "/api/v1/financeiro/acerto", corpo, TOKEN).status, 200)
            self.assertEqual(self.mes()["profissionais"][0]["acerto"], esperado)
        corpo = {"profissional_id": "p-9", "mes": "2026-03", "feito": True}
        self.assertEqual(self.pedir("POST", "/api/v1/financeiro/acerto", corpo, TOKEN).status, 404)

    def test_export_names_the_file_and_writes_initials_unless_asked(self):
        for nomes, paciente in ((False, "M. S. L."), (True, "Maria de Souza Lima")):
            resposta = self.pedir("POST", "/api/v1/financeiro/exportar", {"mes": "2026-03", "nomes": nomes}, TOKEN)
            self.assertEqual(resposta.status, 200)
            self.assertEqual(dict(resposta.cabecalhos)["Content-Disposition"], 'attachment; filename="financeiro-2026-03.csv"')
            linhas = list(csv.reader(io.StringIO(resposta.corpo.decode("utf-8")), delimiter=";"))
            self.assertEqual(linhas[0][:3], ["Data", "Hora", "Paciente"])
            self.assertEqual({l[2] for l in linhas[1:]}, {paciente})
            self.assertEqual(linhas[1][4], "100,00")


if __name__ == "__main__":
    unittest.main()
