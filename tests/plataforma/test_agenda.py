"""The fake platform's agenda routes over real sockets: the refusals a client may overrule with
`forcar`, what an access seeing only busy times receives, and lists that follow the writes."""
import json
import pathlib
import sys
import unittest
import urllib.error
import urllib.request

PASTA = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(PASTA))
from plataforma_falsa import PlataformaFalsa  # noqa: E402

TOKEN = "sessao-da-agenda"
# Monday 2 March 2026 and its Wednesday.
SEGUNDA, QUARTA = "2026-03-02", "2026-03-04"


class Agenda(unittest.TestCase):
    def setUp(self):
        self.plataforma = PlataformaFalsa().iniciar()
        self.addCleanup(self.plataforma.parar)
        self.pedir("POST", "/__controle/sessao", {"token": TOKEN})
        self.pedir("POST", "/__controle/agenda", {
            "expediente": [{"profissional_id": "p1", "dia_semana": 1, "hora_inicio": "08:00", "hora_fim": "12:00"}],
            "bloqueios": [{"id": "b1", "profissional_id": None, "inicio": f"{SEGUNDA}T10:00", "fim": f"{SEGUNDA}T11:00", "tipo": "feriado"}],
            "niveis": {"p2": 1},
            "pacientes": {"x": "Ana Souza"},
            "consultas": [{
                "id": "c2", "profissional_id": "p2", "paciente": {"id": "y", "nome": "Bia"}, "inicio": f"{SEGUNDA}T09:00",
                "fim": f"{SEGUNDA}T09:50", "status": "agendada", "modalidade": "presencial", "origem": "painel",
                "pedido_aberto": False, "pode_editar": True,
            }],
        })

    def pedir(self, metodo, alvo, corpo=None, token=TOKEN):
        pedido = urllib.request.Request(self.plataforma.endereco + alvo, method=metodo,
                                        data=None if corpo is None else json.dumps(corpo).encode("utf-8"))
        if token:
            pedido.add_header("Authorization", "Bearer " + token)
        try:
            with urllib.request.urlopen(pedido, timeout=30) as resposta:
                return resposta.status, json.loads(resposta.read() or b"null")
        except urllib.error.HTTPError as erro:
            return erro.code, json.loads(erro.read() or b"null")

    def marcar(self, inicio, forcar=False, profissional="p1", **mais):
        return self.pedir("POST", "/api/v1/consultas", {
            "profissional_id": profissional, "paciente_id": "x", "inicio": inicio,
            "modalidade": "presencial", "forcar": forcar, **mais})

    def test_refusals_that_forcar_overrules(self):
        casos = [
            ("inside the working hours", f"{SEGUNDA}T08:00", False, {}, 201, None),
            ("ending after them", f"{SEGUNDA}T11:30", False, {}, 409, "fora_do_expediente"),
            ("a day without working hours", f"{QUARTA}T09:00", False, {}, 409, "fora_do_expediente"),
            ("overlapping a block of the whole clinic", f"{SEGUNDA}T09:30", False, {}, 409, "horario_bloqueado"),
            ("the same, insisting", f"{SEGUNDA}T09:30", True, {}, 201, None),
            ("a duration of 241 minutes", f"{SEGUNDA}T08:00", True, {"duracao_min": 241}, 400, None),
        ]
        for nome, inicio, forcar, mais, status, erro in casos:
            with self.subTest(nome):
                recebido, corpo = self.marcar(inicio, forcar, **mais)
                self.assertEqual(recebido, status, corpo)
                if erro:
                    self.assertEqual(corpo["erro"], erro)
                    self.assertTrue(corpo["mensagem"])

    def test_a_busy_only_professional_comes_without_patients_and_cannot_be_changed(self):
        status, agenda = self.pedir("GET", f"/api/v1/agenda?de={SEGUNDA}&ate={SEGUNDA}&profissionais=p1%2Cp2")
        self.assertEqual(status, 200)
        self.assertEqual([(c["id"], c["paciente"], c["pode_editar"]) for c in agenda["consultas"]], [("c2", None, False)])
        self.assertEqual(self.marcar(f"{SEGUNDA}T08:00", True, "p2")[0], 403)
        self.assertEqual(self.pedir("PATCH", "/api/v1/consultas/c2", {"acao": "status", "status": "falta"})[0], 403)
        self.assertEqual(self.pedir("GET", f"/api/v1/agenda?de={SEGUNDA}&ate={SEGUNDA}&profissionais=p1", token=None)[0], 401)

    def test_the_agenda_follows_marking_rescheduling_and_cancelling(self):
        _, criada = self.marcar(f"{SEGUNDA}T08:00", duracao_min=30)
        caminho = f"/api/v1/consultas/{criada['id']}"
        self.assertEqual(self.pedir("PATCH", caminho, {"acao": "remarcar", "inicio": f"{SEGUNDA}T11:40", "forcar": False})[1]["erro"],
                         "fora_do_expediente")
        self.assertEqual(self.pedir("PATCH", caminho, {"acao": "remarcar", "inicio": f"{SEGUNDA}T11:30", "forcar": False}), (200, {}))
        _, agenda = self.pedir("GET", f"/api/v1/agenda?de={SEGUNDA}&ate={QUARTA}&profissionais=p1")
        [consulta] = agenda["consultas"]
        # The duration is kept; the name is the platform's.
        self.assertEqual((consulta["inicio"], consulta["fim"], consulta["paciente"]["nome"], consulta["status"]),
                         (f"{SEGUNDA}T11:30", f"{SEGUNDA}T12:00", "Ana Souza", "agendada"))
        self.pedir("PATCH", caminho, {"acao": "status", "status": "cancelada_profissional"})
        self.assertEqual(self.pedir("GET", f"/api/v1/agenda?de={SEGUNDA}&ate={QUARTA}&profissionais=p1")[1]["consultas"], [])

    def test_free_times_of_the_days_asked(self):
        livres = [{"inicio": f"{SEGUNDA}T08:00", "modalidade": "presencial"}, {"inicio": f"{QUARTA}T09:00", "modalidade": "online"}]
        self.pedir("POST", "/__controle/agenda", {"livres": {"p1": livres}})
        self.assertEqual(self.pedir("GET", f"/api/v1/horarios-livres?profissional=p1&de={QUARTA}&ate={QUARTA}"), (200, livres[1:]))
        self.assertEqual(self.pedir("GET", f"/api/v1/horarios-livres?profissional=p1&de={QUARTA}")[0], 400)


if __name__ == "__main__":
    unittest.main()
