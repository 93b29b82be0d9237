"""Sessions and images through cofre-rotear: the real router, settings file and file system.

The `destino` header of a pasted image is encoded by JavaScript's own encodeURIComponent (run
with node), as the front end encodes it; stored and read-back images are compared with cmp.
Run inside tests/e2e/com_sessao.sh; COFRE_BUILD names the build folder that holds cofre-rotear.
"""
import base64
import json
import os
import pathlib
import re
import subprocess
import tempfile
import unittest

RAIZ = pathlib.Path(__file__).resolve().parents[2]
ROTEAR = pathlib.Path(os.environ.get("COFRE_BUILD", RAIZ / "build")) / "cofre-rotear"
PNG = bytes.fromhex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d4944415478da63f8"
                    "ffff3f0005fe02fea7d6a4a40000000049454e44ae426082")


def encode_uri_component(texto):
    r = subprocess.run(["node", "-e", "process.stdout.write(encodeURIComponent(require('fs').readFileSync(0,'utf8')))"],
                       input=texto.encode(), capture_output=True, check=True, timeout=60)
    return r.stdout.decode("ascii")


class SessoesEImagens(unittest.TestCase):
    def setUp(self):
        self.pasta = tempfile.TemporaryDirectory()
        self.raiz = pathlib.Path(self.pasta.name)
        self.cofre = self.raiz / "Cofre"
        (self.cofre / "Pacientes" / "Ana Souza (2024-05)").mkdir(parents=True)
        self.registro = self.raiz / "dialogos.txt"
        self.ambiente = dict(os.environ, XDG_CONFIG_HOME=str(self.raiz / "config"), COFRE_ROTEAR_PASTA=str(self.cofre),
                             COFRE_ROTEAR_REGISTRO=str(self.registro))
        self.assertEqual(self.rotear("escolher_pasta"), str(self.cofre))

    def tearDown(self):
        self.pasta.cleanup()

    def linhas(self, *pedidos):
        entrada = "".join(json.dumps(p) + "\n" for p in pedidos)
        r = subprocess.run([str(ROTEAR), "--linhas"], input=entrada, capture_output=True, text=True, env=self.ambiente,
                           timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        return [json.loads(linha) for linha in r.stdout.splitlines()]

    def rotear(self, comando, args=None):
        [resposta] = self.linhas({"comando": comando, "args": args or {}})
        self.assertIn("ok", resposta, resposta)
        return resposta["ok"]

    def cmp(self, a, b):
        return subprocess.run(["cmp", str(a), str(b)], capture_output=True).returncode == 0

    def test_pasted_image_into_a_folder_named_with_every_kind_of_character(self):
        # Printable ASCII but the two separators, control characters, and two-, three- and
        # four-byte UTF-8 characters: each byte must come back through the percent-encoding.
        ascii_visivel = "".join(chr(c) for c in range(0x20, 0x7F) if chr(c) not in "/\\")
        nome = "José " + ascii_visivel + "\x01\x09\x1f\x7f" + "ção€😀 (2024-05)"
        destino = "Pacientes/" + nome + "/anexos"
        (self.cofre / "Pacientes" / nome).mkdir()
        cabecalho = encode_uri_component(destino)
        self.assertTrue(all(c in "%-_.!~*'()" or c.isalnum() for c in cabecalho))
        original = self.raiz / "original.png"
        original.write_bytes(PNG)
        [colada, lida] = self.linhas(
            {"comando": "colar_imagem", "corpo": base64.b64encode(PNG).decode(), "cabecalhos": {"destino": cabecalho}},
            {"comando": "ler_imagem", "args": {"caminho": "Pacientes/Ana Souza (2024-05)/nao-existe.png"}})
        self.assertIn("ok", colada, colada)
        self.assertRegex(colada["ok"], "^" + re.escape(destino) + r"/Imagem \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.png$")
        guardada = self.cofre / colada["ok"]
        self.assertTrue(self.cmp(original, guardada))
        self.assertIn("erro", lida)

        r = subprocess.run([str(ROTEAR), "ler_imagem", json.dumps({"caminho": colada["ok"]})], capture_output=True,
                           env=self.ambiente, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        devolvida = self.raiz / "devolvida.png"
        devolvida.write_bytes(r.stdout)
        self.assertTrue(self.cmp(original, devolvida))

    def test_import_through_the_open_files_dialog(self):
        origem = self.raiz / "origem"
        origem.mkdir()
        (origem / "foto.jpeg").write_bytes(b"\xff\xd8\xff\xe0resto")
        (origem / "scan.JPG").write_bytes(PNG)
        (origem / "texto.png").write_bytes(b"nada de imagem")
        (origem / "depois.png").write_bytes(PNG)
        sessao = self.rotear("nova_sessao", {"pasta": "Pacientes/Ana Souza (2024-05)", "data": "2024-05-01"})
        self.ambiente["COFRE_ROTEAR_ARQUIVOS"] = "\n".join(str(origem / n) for n in ("foto.jpeg", "scan.JPG"))
        self.assertEqual(self.rotear("importar_imagens", {"destino": sessao}), [sessao + "/foto.jpg", sessao + "/scan.png"])
        self.assertTrue(self.cmp(origem / "scan.JPG", self.cofre / sessao / "scan.png"))
        self.ambiente["COFRE_ROTEAR_ARQUIVOS"] = "\n".join(str(origem / n) for n in ("depois.png", "texto.png", "foto.jpeg"))
        [resposta] = self.linhas({"comando": "importar_imagens", "args": {"destino": sessao}})
        self.assertEqual(resposta, {"erro": "O arquivo não é uma imagem PNG, JPG, GIF ou WebP."})
        self.assertEqual(sorted(p.name for p in (self.cofre / sessao).iterdir()),
                         ["depois.png", "foto.jpg", "scan.png"])
        self.assertEqual(self.registro.read_text(encoding="utf-8").splitlines()[-2:], [
            "escolher_arquivos: Escolha as imagens | Imagens: *.[pP][nN][gG] *.[jJ][pP][gG] *.[jJ][pP][eE][gG] "
            "*.[wW][eE][bB][pP] *.[gG][iI][fF]"] * 2)

    def test_a_session_from_creation_to_deletion(self):
        pasta = "Pacientes/Ana Souza (2024-05)"
        primeira = self.rotear("nova_sessao", {"pasta": pasta, "data": "2024-05-01"})
        segunda = self.rotear("nova_sessao", {"pasta": pasta, "data": "2024-05-01"})
        self.assertEqual((primeira, segunda), (pasta + "/Sessões/2024-05-01", pasta + "/Sessões/2024-05-01 2"))
        nota = self.rotear("nota_da_sessao", {"sessao": segunda, "tipo": "evolucao"})
        self.assertEqual(nota, segunda + "/Evolução.md")
        self.assertEqual((self.cofre / nota).read_bytes(), "# Evolução · 01/05/2024\n\n".encode())
        sessoes = self.rotear("sessoes", {"pasta": pasta})
        self.assertEqual([(s["caminho"], s["data"], s["rotulo"], [i["nome"] for i in s["itens"]]) for s in sessoes],
                         [(segunda, "2024-05-01", "2", ["Evolução.md"]), (primeira, "2024-05-01", "", [])])
        item = sessoes[0]["itens"][0]
        quando = subprocess.run(["date", "-d", item["alterado_em"], "+%s"], capture_output=True, text=True,
                                check=True).stdout.strip()
        self.assertEqual(int(quando), int((self.cofre / nota).stat().st_mtime))
        self.assertEqual(self.linhas({"comando": "apagar_sessao", "args": {"sessao": segunda}}),
                         [{"erro": "A sessão tem arquivos. Apague os arquivos antes."}])
        self.assertIsNone(self.rotear("apagar_sessao", {"sessao": primeira}))
        self.assertFalse((self.cofre / primeira).exists())
        # The search finds the note's date and its accented word typed without accents.
        achados = self.rotear("buscar", {"termo": "evolucao"})
        self.assertEqual([(a["caminho"], a["data"], a["tipo"], a["no_titulo"]) for a in achados],
                         [(nota, "2024-05-01", "evolucao", True)])


if __name__ == "__main__":
    unittest.main()
