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
            jose + "Sessões/2024-03-01 2/foto tâmara.png"]))
        self.assertEqual(caminhos("jabuticaba"), [])  # that folder's name is refused: skipped
        self.assertEqual(caminhos("ΣΑΣ"), ["Pacientes/ΣΑΣ (2023-05)/nota.md"])
        self.assertEqual(caminhos("σας"), [])  # the final sigma is a letter of its own


if __name__ == "__main__":
    unittest.main()
