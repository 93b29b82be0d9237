"""The search through cofre-rotear against a second implementation written from the search's
rules alone (busca_referencia.py), on a generated vault with hand-made awkward files added:
every hit, its order, titles, kinds, dates, flags and snippets must agree.

Run inside tests/e2e/com_sessao.sh; COFRE_BUILD names the build folder that holds cofre-rotear.
"""
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

AQUI = pathlib.Path(__file__).resolve().parent
RAIZ = AQUI.parents[1]
ROTEAR = pathlib.Path(os.environ.get("COFRE_BUILD", RAIZ / "build")) / "cofre-rotear"
sys.path.insert(0, str(AQUI))
import busca_referencia  # noqa: E402

CONSULTAS = [
    "tamara", "TÂMARA escondida", "jabuticaba", "ansiedade", "Ansiedade sono", "sessao", "SESSÃO", "acao", "coracao", "a b", "a", "relatorio ana", "bruno",
    "evolucao 2021", "pânico crise", "tarefa técnica", "σας", "ΣΑΣ", "diafragmatica", "texto", "antecedente", "negrito",
    "relatorio_final", "relatorio final", "foto", "exame 2023", "davi", "anotação", "e\u0301", "xyzzy", "(2024",
    "Encerrados", "ï", "memória infância mãe",
]


def escrever(caminho, dados):
    caminho.parent.mkdir(parents=True, exist_ok=True)
    caminho.write_bytes(dados if isinstance(dados, bytes) else dados.encode())


class Busca(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pasta = tempfile.TemporaryDirectory()
        cls.cofre = pathlib.Path(cls.pasta.name, "Cofre")
        subprocess.run([sys.executable, str(RAIZ / "bench" / "gerar_cofre.py"), str(cls.cofre), "--pacientes", "24",
                        "--documentos", "420", "--semente", "11"], check=True, timeout=120)
        p = cls.cofre / "Pacientes"
        escrever(p / "José Araújo (2024-02)" / "2024-02-10 Avaliação.md",
                 "# Avaliação\n\nAÇÃO e Ação; coração **forte**, TÂMARA.\n\n![foto](anexos/x.png) texto depois.")
        escrever(p / "José Araújo (2024-02)" / "anexos" / "tâmara.md", "tâmara escondida")
        escrever(p / "José Araújo (2024-02)" / ".oculta" / "tâmara.md", "tâmara escondida")
        escrever(p / "José Araújo (2024-02)" / "Sessões" / "2024-03-01 2" / "sub" / "Evolução.md",
                 "Sessão longa. " * 30 + "tâmara no fim")
        escrever(p / "José Araújo (2024-02)" / "Sessões" / "2024-03-01 2" / "foto tâmara.png", b"\x89PNG")
        escrever(p / "José Araújo (2024-02)" / "Relatório final.MD", "não lido: tâmara")
        escrever(p / "José Araújo (2024-02)" / "ante.md", "ante![x](y)cedente e relatorio_final")
        escrever(p / "José Araújo (2024-02)" / "marcas.md", "# T\n\n**negrito** `código` | tabela > citação \\ barra")
        escrever(p / "José Araújo (2024-02)" / "inválido.md", b"sessao \xff\xfe")
        escrever(p / "José Araújo (2024-02)" / "selado.md", b"QNCOFRE1" + bytes(40) + "sessão".encode())
        escrever(p / "José Araújo (2024-02)" / "combinado.md", "cafe\u0301 com acento combinado")
        escrever(p / "B:Bruno (2024-01)" / "2024-01-05 Anamnese.md", "ansiedade e sessão; jabuticaba")
        escrever(p / "ΣΑΣ (2023-05)" / "nota.md", "ansiedade")
        escrever(cls.cofre / "Encerrados" / "Ïvo (2020-01)" / "2020-01-02 Alta.md", "Alta após a sessão final.")
        (p / "José Araújo (2024-02)" / "Sessões" / "2024-03-01 2" / "sub" / "volta").symlink_to(
            p / "José Araújo (2024-02)")
        # A folder on another disk, reached through a link, is searched like the patient's own.
        fora = pathlib.Path(cls.pasta.name, "fora")
        escrever(fora / "2024-04-01 Laudo externo.md", "tâmara trazida de fora")
        (p / "José Araújo (2024-02)" / "externo").symlink_to(fora)
        cls.ambiente = dict(os.environ, XDG_CONFIG_HOME=str(pathlib.Path(cls.pasta.name, "config")),
                            COFRE_ROTEAR_PASTA=str(cls.cofre))
        r = subprocess.run([str(ROTEAR), "escolher_pasta"], capture_output=True, text=True, env=cls.ambiente,
                           timeout=60)
        assert r.returncode == 0, r.stderr

    @classmethod
    def tearDownClass(cls):
        cls.pasta.cleanup()

    def test_every_query_answers_as_the_reference_does(self):
        linhas = "".join(json.dumps({"comando": "buscar", "args": {"termo": c}}) + "\n" for c in CONSULTAS)
        r = subprocess.run([str(ROTEAR), "--linhas"], input=linhas, capture_output=True, text=True, env=self.ambiente,
                           timeout=300)
        self.assertEqual(r.returncode, 0, r.stderr)
        respostas = [json.loads(linha) for linha in r.stdout.splitlines()]
        self.assertEqual(len(respostas), len(CONSULTAS))
        referencia = busca_referencia.Cofre(self.cofre)
        achados = 0
        for consulta, resposta in zip(CONSULTAS, respostas):
            with self.subTest(consulta=consulta):
                self.assertIn("ok", resposta, resposta)
                self.assertEqual(resposta["ok"], referencia.buscar(consulta))
                achados += len(resposta["ok"])
        self.assertGreater(achados, 1000)  # the queries did find things to compare

    def test_the_awkward_files_are_where_they_should_be(self):
        def caminhos(consulta):
            r = subprocess.run([str(ROTEAR), "buscar", json.dumps({"termo": consulta})], capture_output=True,
                               text=True, env=self.ambiente, timeout=60)
            self.assertEqual(r.returncode, 0, r.stderr)
            return [a["caminho"] for a in json.loads(r.stdout)]
        jose = "Pacientes/José Araújo (2024-02)/"
        self.assertEqual(sorted(caminhos("tamara")), sorted([
            jose + "2024-02-10 Avaliação.md", jose + "Sessões/2024-03-01 2/sub/Evolução.md",
            jose + "Sessões/2024-03-01 2/foto tâmara.png", jose + "externo/2024-04-01 Laudo externo.md"]))
        self.assertEqual(caminhos("jabuticaba"), [])  # that folder's name is refused: skipped
        self.assertEqual(caminhos("ΣΑΣ"), ["Pacientes/ΣΑΣ (2023-05)/nota.md"])
        self.assertEqual(caminhos("σας"), [])  # the final sigma is a letter of its own


class BuscaProtegida(unittest.TestCase):
    """A copy of a generated vault protected by the program itself answers every query with the
    same hits, in the same order, as the plain vault; only the paths (neutral folder names) and
    the patients' display names (their names without the month) differ."""

    # No digits: a month in a plain folder's name is part of the patient's name there, and not in
    # the protected copy, where the name comes from the record.
    CONSULTAS = ["ansiedade sono", "tarefa técnica", "diafragmatica", "evolucao", "Souza", "pânico crise",
                 "anamnese", "foto", "exame", "memória infância mãe", "encerrados", "xyzzy"]

    def setUp(self):
        self.pasta = tempfile.TemporaryDirectory()
        raiz = pathlib.Path(self.pasta.name)
        self.plano, self.protegido = raiz / "Plano", raiz / "Protegido"
        # Few documents, so that no query reaches the cut at 200, where hits of equal rank may be
        # chosen differently when two patients' names tie in one vault and not in the other.
        subprocess.run([sys.executable, str(RAIZ / "bench" / "gerar_cofre.py"), str(self.plano), "--pacientes", "30",
                        "--documentos", "160", "--semente", "5"], check=True, timeout=120)
        subprocess.run(["cp", "-a", str(self.plano), str(self.protegido)], check=True)
        self.ambiente = dict(os.environ, XDG_CONFIG_HOME=str(raiz / "config"))

    def tearDown(self):
        self.pasta.cleanup()

    def linhas(self, pasta, pedidos):
        ambiente = dict(self.ambiente, COFRE_ROTEAR_PASTA=str(pasta))
        entrada = "".join(json.dumps(p) + "\n" for p in [{"comando": "escolher_pasta"}] + pedidos)
        r = subprocess.run([str(ROTEAR), "--linhas"], input=entrada, capture_output=True, text=True, env=ambiente,
                           timeout=600)
        self.assertEqual(r.returncode, 0, r.stderr)
        respostas = [json.loads(linha) for linha in r.stdout.splitlines()]
        self.assertEqual(respostas[0], {"ok": str(pasta)})
        return respostas[1:]

    def test_the_protected_copy_answers_like_the_plain_vault(self):
        buscas = [{"comando": "buscar", "args": {"termo": c}} for c in self.CONSULTAS]
        planas = self.linhas(self.plano, buscas)
        protegidas = self.linhas(self.protegido, [{"comando": "proteger_com_senha", "args": {"senha": "senha da busca"}},
                                                  {"comando": "pacientes_cofre"}] + buscas)
        self.assertIn("ok", protegidas[0], protegidas[0])
        self.assertTrue((self.protegido / ".cofre-trancado.json").is_file())
        # Each neutral folder's readable path: its record's name and the month of its own name.
        legivel = {}
        for paciente in protegidas[1]["ok"]:
            area, neutro = paciente["caminho"].split("/", 1)
            self.assertTrue(neutro.startswith("Paciente "), neutro)
            legivel[paciente["caminho"]] = (area + "/" + paciente["nome"] + neutro[13:], paciente["nome"])
        achados = 0
        for consulta, plana, protegida in zip(self.CONSULTAS, planas, protegidas[2:]):
            with self.subTest(consulta=consulta):
                self.assertIn("ok", protegida, protegida)
                self.assertLess(len(plana["ok"]), 200)
                for hit in protegida["ok"]:
                    pasta, nome = legivel[hit["pasta"]]
                    self.assertEqual(hit["paciente"], nome)
                    self.assertNotEqual(hit["caminho"], pasta + hit["caminho"][len(hit["pasta"]):])
                    hit.update(caminho=pasta + hit["caminho"][len(hit["pasta"]):], pasta=pasta,
                               paciente=pasta.split("/", 1)[1])
                self.assertEqual(protegida["ok"], plana["ok"])
                achados += len(plana["ok"])
        self.assertGreater(achados, 100)


if __name__ == "__main__":
    unittest.main()
