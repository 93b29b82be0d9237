"""painel_salvar_arquivo through cofre-rotear from the panel window: the save dialog answers with
$COFRE_ROTEAR_SALVAR (a cancel when unset) and records the proposed name in $COFRE_ROTEAR_REGISTRO.

Run inside tests/e2e/com_sessao.sh; COFRE_BUILD names the build folder that holds cofre-rotear.
"""
import base64
import json
import os
import pathlib
import subprocess
import tempfile
import unittest

RAIZ = pathlib.Path(__file__).resolve().parents[2]
ROTEAR = pathlib.Path(os.environ.get("COFRE_BUILD", RAIZ / "build")) / "cofre-rotear"


class SalvarArquivo(unittest.TestCase):
    def setUp(self):
        pasta = tempfile.TemporaryDirectory()
        self.addCleanup(pasta.cleanup)
        self.raiz = pathlib.Path(pasta.name)
        self.registro = self.raiz / "registro.txt"
        self.ambiente = dict(os.environ, XDG_CONFIG_HOME=str(self.raiz / "config"),
                             XDG_DATA_HOME=str(self.raiz / "dados"), COFRE_ROTEAR_REGISTRO=str(self.registro))
        self.ambiente.pop("COFRE_ROTEAR_SALVAR", None)

    def salvar(self, nome, corpo, destino=None, janela="painel"):
        ambiente = dict(self.ambiente)
        if destino is not None:
            ambiente["COFRE_ROTEAR_SALVAR"] = str(destino)
        args = json.dumps({"nome": nome, "corpo": corpo}, ensure_ascii=False)
        return subprocess.run([str(ROTEAR), "--janela", janela, "painel_salvar_arquivo", args],
                              capture_output=True, text=True, env=ambiente, timeout=60)

    def propostos(self):
        if not self.registro.exists():
            return []
        return [linha.removeprefix("salvar_arquivo: ")
                for linha in self.registro.read_text(encoding="utf-8").splitlines()
                if linha.startswith("salvar_arquivo: ")]

    def test_bad_base64_is_refused_before_any_dialog(self):
        destino = self.raiz / "nunca.bin"
        for corpo in ["QUJD\nREVG", "QUJDRA", "QUJDRA=", "not base64!", " QUJD"]:
            with self.subTest(corpo=corpo):
                r = self.salvar("x.bin", corpo, destino)
                self.assertEqual((r.returncode, r.stderr.strip()), (1, "Arquivo inválido."))
        self.assertEqual(self.propostos(), [])
        self.assertFalse(destino.exists())

    def test_cancel_answers_false_and_writes_nothing(self):
        r = self.salvar("relatório: março/2025.csv", base64.b64encode(b"a;b\n").decode())
        self.assertEqual((r.returncode, r.stdout.strip()), (0, "false"), r.stderr)
        self.assertEqual(self.propostos(), ["relatório março 2025.csv"])
        self.assertEqual(list(self.raiz.glob("*.csv")), [])

    def test_a_long_name_is_proposed_so_that_it_can_be_written(self):
        nome = "😀" * 76 + ".csv"  # eighty characters, 308 bytes
        r = self.salvar(nome, base64.b64encode(b"a;b\n").decode())
        self.assertEqual((r.returncode, r.stdout.strip()), (0, "false"), r.stderr)
        self.assertEqual(self.propostos(), ["😀" * 62 + ".csv"])
        (self.raiz / self.propostos()[0]).write_bytes(b"a;b\n")

    def test_save_writes_the_exact_bytes_and_replaces_an_existing_file(self):
        conteudo = bytes(range(256)) * 40 + b"\x00\r\n\x00"
        fonte = self.raiz / "fonte.bin"
        fonte.write_bytes(conteudo)
        destino = self.raiz / "salvo.xlsx"
        destino.write_bytes(b"x" * 100000)  # longer than the new contents: truncated, not overlaid
        r = self.salvar("", base64.b64encode(conteudo).decode(), destino)
        self.assertEqual((r.returncode, r.stdout.strip()), (0, "true"), r.stderr)
        self.assertEqual(subprocess.run(["cmp", str(fonte), str(destino)]).returncode, 0)
        self.assertEqual(self.propostos(), ["Sem nome"])

        vazio = self.raiz / "vazio.txt"
        r = self.salvar("vazio.txt", "", vazio)
        self.assertEqual((r.returncode, r.stdout.strip()), (0, "true"), r.stderr)
        self.assertEqual(vazio.read_bytes(), b"")

    def test_a_failing_write_answers_the_system_sentence(self):
        casos = [
            (self.raiz / "nao_existe" / "a.bin", "No such file or directory"),
            (self.raiz, "Is a directory"),
        ]
        if os.path.exists("/dev/full"):
            casos.append((pathlib.Path("/dev/full"), "No space left on device"))
        for destino, frase in casos:
            with self.subTest(destino=str(destino)):
                r = self.salvar("a.bin", base64.b64encode(b"conteudo").decode(), destino)
                self.assertEqual((r.returncode, r.stderr.strip()), (1, frase))

    def test_only_the_panel_window_may_save(self):
        for janela in ["main", "doc-1"]:
            with self.subTest(janela=janela):
                r = self.salvar("a.bin", "", self.raiz / "a.bin", janela=janela)
                self.assertEqual(r.returncode, 1)
                self.assertFalse((self.raiz / "a.bin").exists())
        self.assertEqual(self.propostos(), [])


if __name__ == "__main__":
    unittest.main()
