"""The vault's encrypted formats, checked with an implementation other than ours.

The password file and the encrypted file form are opened and made here with Debian's
python3-nacl (libsodium) and python3-argon2, from the documented layout alone; the core's side
runs through the test program cofre-cripto. Run with /usr/bin/python3;
COFRE_BUILD names the build folder.
"""
import base64
import json
import os
import pathlib
import re
import secrets
import subprocess
import tempfile
import unittest

from argon2.low_level import Type, hash_secret_raw
from nacl.bindings import (crypto_aead_xchacha20poly1305_ietf_decrypt,
                           crypto_aead_xchacha20poly1305_ietf_encrypt)

RAIZ = pathlib.Path(__file__).resolve().parents[2]
CRIPTO = pathlib.Path(os.environ.get("COFRE_BUILD", RAIZ / "build")) / "cofre-cripto"
ROTEAR = pathlib.Path(os.environ.get("COFRE_BUILD", RAIZ / "build")) / "cofre-rotear"


def rotear_linhas(ambiente, *pedidos):
    """Sends (command, arguments) pairs to one cofre-rotear process; its replies, in order."""
    linhas = "".join(json.dumps({"comando": c, "args": a}) + "\n" for c, a in pedidos)
    r = subprocess.run([str(ROTEAR), "--linhas"], input=linhas.encode(), capture_output=True, env=ambiente, timeout=120)
    if r.returncode != 0:
        raise AssertionError(r.stderr.decode("utf-8", "replace"))
    return [json.loads(linha) for linha in r.stdout.decode().splitlines()]


MAGICA = b"QNCOFRE1"
ALFABETO = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789"
ARQUIVO_DE_SENHA = ".cofre-trancado.json"


def derivar(segredo, sal, kdf):
    return hash_secret_raw(segredo.encode("utf-8"), sal, time_cost=kdf["t"], memory_cost=kdf["m_kib"],
                           parallelism=kdf["p"], hash_len=32, type=Type.ID, version=19)


def selar(chave, texto, nonce=None):
    nonce = nonce if nonce is not None else secrets.token_bytes(24)
    return MAGICA + nonce + crypto_aead_xchacha20poly1305_ietf_encrypt(texto, None, nonce, chave)


def abrir(chave, guardado):
    assert len(guardado) >= 48 and guardado[:8] == MAGICA, "not in the encrypted form"
    return crypto_aead_xchacha20poly1305_ietf_decrypt(guardado[32:], None, guardado[8:32], chave)


def normalizar(codigo):
    return "".join(c.upper() for c in codigo if c.isascii() and c.isalnum())


def desembrulhar(cabecalho, segredo, sal_chave, embrulho_chave):
    derivada = derivar(segredo, base64.b64decode(cabecalho[sal_chave], validate=True), cabecalho["kdf"])
    return abrir(derivada, base64.b64decode(cabecalho[embrulho_chave], validate=True))


class FormatoCofre(unittest.TestCase):
    def setUp(self):
        self.pasta_temporaria = tempfile.TemporaryDirectory()
        self.cofre = pathlib.Path(self.pasta_temporaria.name)
        (self.cofre / "Pacientes" / "Ana (2024-05)").mkdir(parents=True)

    def tearDown(self):
        self.pasta_temporaria.cleanup()

    def cripto(self, *args, entrada=b""):
        r = subprocess.run([str(CRIPTO), args[0], str(self.cofre), *args[1:]], input=entrada,
                           capture_output=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr.decode("utf-8", "replace"))
        return r.stdout

    def cabecalho(self):
        return json.loads((self.cofre / ARQUIVO_DE_SENHA).read_text(encoding="utf-8"))

    def test_password_file_made_by_the_core_opens_with_the_password_and_the_code(self):
        senha = "correta cavalo bateria grampo ção"
        codigo = self.cripto("proteger", entrada=senha.encode()).decode().strip()
        self.assertRegex(codigo, r"^([A-HJ-NP-Z2-9]{4}-){5}[A-HJ-NP-Z2-9]{4}$")

        cabecalho = self.cabecalho()
        self.assertEqual(list(cabecalho), ["versao", "kdf", "sal_senha", "chave_pela_senha", "sal_recuperacao",
                                           "chave_pela_recuperacao"])
        self.assertEqual(cabecalho["versao"], 1)
        self.assertEqual(cabecalho["kdf"], {"m_kib": 65536, "t": 3, "p": 1})
        for sal in ("sal_senha", "sal_recuperacao"):
            self.assertEqual(len(base64.b64decode(cabecalho[sal], validate=True)), 16)
            self.assertTrue(cabecalho[sal].endswith("==") and len(cabecalho[sal]) == 24)
        for embrulho in ("chave_pela_senha", "chave_pela_recuperacao"):
            self.assertEqual(len(cabecalho[embrulho]), 108)
            self.assertTrue(cabecalho[embrulho].endswith("=") and not cabecalho[embrulho].endswith("=="))

        pela_senha = desembrulhar(cabecalho, senha, "sal_senha", "chave_pela_senha")
        pelo_codigo = desembrulhar(cabecalho, normalizar(codigo), "sal_recuperacao", "chave_pela_recuperacao")
        self.assertEqual(len(pela_senha), 32)
        self.assertEqual(pela_senha, pelo_codigo)

        # A vault file the core seals opens here under that key.
        texto = "Evolução: paciente relata melhora.\n".encode()
        self.cripto("gravar", "Pacientes/Ana (2024-05)/x.md", entrada=senha.encode() + b"\n" + texto)
        guardado = (self.cofre / "Pacientes" / "Ana (2024-05)" / "x.md").read_bytes()
        self.assertEqual(len(guardado), len(texto) + 48)
        self.assertEqual(abrir(pela_senha, guardado), texto)

    def test_golden_password_file_from_a_fixed_random_stream(self):
        senha = "senha correta e longa"
        codigo = self.cripto("proteger-fixo", entrada=senha.encode()).decode().strip()
        fluxo = bytes(i % 256 for i in range(1024))
        chave_dados, bytes_codigo = fluxo[0:32], fluxo[32:56]
        sal_senha, sal_recuperacao = fluxo[56:72], fluxo[72:88]
        nonce_senha, nonce_codigo = fluxo[88:112], fluxo[112:136]
        esperado_codigo = "-".join("".join(ALFABETO[b & 31] for b in bytes_codigo[i:i + 4]) for i in range(0, 24, 4))
        self.assertEqual(codigo, esperado_codigo)
        kdf = {"m_kib": 65536, "t": 3, "p": 1}
        registro = {
            "versao": 1,
            "kdf": kdf,
            "sal_senha": base64.b64encode(sal_senha).decode(),
            "chave_pela_senha": base64.b64encode(
                selar(derivar(senha, sal_senha, kdf), chave_dados, nonce_senha)).decode(),
            "sal_recuperacao": base64.b64encode(sal_recuperacao).decode(),
            "chave_pela_recuperacao": base64.b64encode(
                selar(derivar(normalizar(codigo), sal_recuperacao, kdf), chave_dados, nonce_codigo)).decode(),
        }
        esperado = json.dumps(registro, indent=2, ensure_ascii=False).encode("utf-8")
        self.assertEqual((self.cofre / ARQUIVO_DE_SENHA).read_bytes(), esperado)

    def test_files_sealed_here_open_in_the_core_and_other_parameters_are_honoured(self):
        # A password file made here, with two lanes and parameters other than the default.
        kdf = {"m_kib": 32768, "t": 2, "p": 2}
        chave_dados = secrets.token_bytes(32)
        senha, codigo = "senha feita em Python", "HJKL-MNPQ-RSTU-VWXY-Z234-5678"
        sal_senha, sal_recuperacao = secrets.token_bytes(16), secrets.token_bytes(16)
        registro = {
            "versao": 1,
            "kdf": kdf,
            "sal_senha": base64.b64encode(sal_senha).decode(),
            "chave_pela_senha": base64.b64encode(selar(derivar(senha, sal_senha, kdf), chave_dados)).decode(),
            "sal_recuperacao": base64.b64encode(sal_recuperacao).decode(),
            "chave_pela_recuperacao": base64.b64encode(
                selar(derivar(normalizar(codigo), sal_recuperacao, kdf), chave_dados)).decode(),
        }
        (self.cofre / ARQUIVO_DE_SENHA).write_text(json.dumps(registro, indent=2), encoding="utf-8")

        pasta = self.cofre / "Pacientes" / "Ana (2024-05)"
        texto = "Anamnese selada fora do núcleo.".encode() + bytes(range(256))
        (pasta / "a.md").write_bytes(selar(chave_dados, texto))
        (pasta / "vazio.md").write_bytes(selar(chave_dados, b""))
        self.assertEqual(self.cripto("ler", "Pacientes/Ana (2024-05)/a.md", entrada=senha.encode()), texto)
        self.assertEqual(self.cripto("ler", "Pacientes/Ana (2024-05)/vazio.md", entrada=senha.encode()), b"")
        self.assertEqual(self.cripto("ler-codigo", "Pacientes/Ana (2024-05)/a.md",
                                     entrada=b"hjkl mnpq rstu vwxy z234 5678"), texto)

        # A change of password keeps the parameters and the recovery half.
        self.cripto("trocar-senha", entrada=(senha + "\nnova senha de teste\n").encode())
        depois = self.cabecalho()
        self.assertEqual(depois["kdf"], kdf)
        self.assertEqual(depois["sal_recuperacao"], registro["sal_recuperacao"])
        self.assertEqual(depois["chave_pela_recuperacao"], registro["chave_pela_recuperacao"])
        self.assertNotEqual(depois["sal_senha"], registro["sal_senha"])
        self.assertEqual(desembrulhar(depois, "nova senha de teste", "sal_senha", "chave_pela_senha"), chave_dados)

        # A wrong password opens nothing.
        r = subprocess.run([str(CRIPTO), "ler", str(self.cofre), "Pacientes/Ana (2024-05)/a.md"],
                           input=senha.encode(), capture_output=True, timeout=120)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.decode().strip(), "Senha incorreta.")

    def test_versions_in_a_protected_vault_open_here_while_templates_stay_plain(self):
        senha = "senha das versões"
        self.cripto("proteger", entrada=senha.encode())
        chave = desembrulhar(self.cabecalho(), senha, "sal_senha", "chave_pela_senha")
        (self.cofre / "Modelos" / "Meus modelos").mkdir(parents=True)
        primeiro, segundo = "Queixa: insônia.\n".encode(), "Queixa: insônia há 3 meses.\n".encode()
        doc, modelo = "Pacientes/Ana (2024-05)/2024-05-02 Anamnese.md", "Modelos/Meus modelos/Recibo.md"
        for caminho in (doc, modelo):
            with self.subTest(caminho=caminho):
                self.cripto("salvar", caminho, entrada=senha.encode() + b"\n" + primeiro)
                self.cripto("salvar", caminho, entrada=senha.encode() + b"\n" + segundo)
                versoes = list((self.cofre / ".historico" / caminho).iterdir())
                self.assertEqual(len(versoes), 1)
                self.assertRegex(versoes[0].name, r"^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.md$")
                self.assertEqual(abrir(chave, versoes[0].read_bytes()), primeiro)
        self.assertEqual(abrir(chave, (self.cofre / doc).read_bytes()), segundo)
        self.assertEqual((self.cofre / modelo).read_bytes(), segundo, "a template stays plain")


# A plain vault as a professional has it: (area, folder, patient's name, record) and the files
# of each folder, the patient's name written into the documents.
PACIENTES = [
    ("Pacientes", "Conceição Araújo (2024-05)", "Conceição Araújo",
     {"paciente_id": "p-101", "criado_em": "2024-05-02T10:00:00-03:00", "encerrado_em": None}),
    ("Pacientes", "João Magalhães", "João Magalhães",
     {"paciente_id": None, "criado_em": "", "encerrado_em": None}),
    ("Pacientes", "Íris Brandão (2023-11)", "Íris Brandão", None),
    ("Encerrados", "Úrsula Nogueira (2021-02)", "Úrsula Nogueira",
     {"paciente_id": None, "criado_em": "2021-02-01T09:00:00-03:00", "encerrado_em": "2022-01-01T09:00:00-03:00"}),
]


def documentos_de(nome):
    texto = f"# Anamnese\n\nPaciente: {nome}. Relata insônia há três meses.\n".encode()
    return {
        "2024-05-02 Anamnese.md": texto,
        "Sessões/2024-05-09/Evolução.md": f"Evolução de {nome}.".encode(),
        "Sessões/2024-05-09/Anotação.md": b"",
        "anexos/foto.PNG": b"\x89PNG\r\n\x1a\n" + nome.encode() + bytes(range(256)),
        "anexos/b.jpg": b"\xff\xd8\xff" + nome.encode(),
        "anexos/c.JPEG": b"\xff\xd8\xff" + nome.encode() * 3,
        "anexos/d.webp": b"RIFF" + nome.encode(),
        "anexos/e.gif": b"GIF89a" + nome.encode(),
        "Exame.pdf": b"%PDF-1.4\n" + nome.encode() + b"\n%%EOF\n",
        "lista.txt": b"nada de nomes aqui",
    }


class ProtecaoPeloRoteador(unittest.TestCase):
    """Protection through the real router, checked and undone from outside the core."""

    def setUp(self):
        self.pasta_temporaria = tempfile.TemporaryDirectory()
        raiz = pathlib.Path(self.pasta_temporaria.name)
        self.cofre = raiz / "cofre"
        self.ambiente = dict(os.environ, XDG_CONFIG_HOME=str(raiz / "config"), COFRE_ROTEAR_PASTA=str(self.cofre))
        self.originais = {}
        for area, pasta, nome, registro in PACIENTES:
            for relativo, conteudo in documentos_de(nome).items():
                self.escrever(f"{area}/{pasta}/{relativo}", conteudo)
                if relativo.endswith(".md"):
                    versao = f".historico/{area}/{pasta}/{relativo}/2024-05-01_10-00-00.md"
                    self.escrever(versao, b"antes: " + conteudo)
            if registro is not None:
                self.escrever(f"{area}/{pasta}/.cofre.json", json.dumps(registro, indent=2).encode())
        self.escrever("Modelos/Meus modelos/Relatório.md", b"# Relat\xc3\xb3rio\n")
        self.escrever("Modelos/Meus modelos/.cofre.json", b"{}")
        self.escrever("LEIA-ME.md", b"leia-me")

    def tearDown(self):
        self.pasta_temporaria.cleanup()

    def escrever(self, relativo, conteudo):
        caminho = self.cofre / relativo
        caminho.parent.mkdir(parents=True, exist_ok=True)
        caminho.write_bytes(conteudo)
        self.originais[relativo] = conteudo

    def rotear(self, *pedidos):
        return rotear_linhas(self.ambiente, *pedidos)

    def arquivos(self):
        return {str(p.relative_to(self.cofre)): p.read_bytes() for p in self.cofre.rglob("*") if p.is_file()}

    def test_protecting_seals_every_document_and_keeps_each_name_only_in_its_record(self):
        senha = "consultório da Glória 2024"
        respostas = self.rotear(("escolher_pasta", {}), ("proteger_com_senha", {"senha": senha}))
        self.assertEqual(respostas[0], {"ok": str(self.cofre)})
        codigo = respostas[1]["ok"]
        self.assertRegex(codigo, r"^([A-HJ-NP-Z2-9]{4}-){5}[A-HJ-NP-Z2-9]{4}$")

        cabecalho = json.loads((self.cofre / ARQUIVO_DE_SENHA).read_text(encoding="utf-8"))
        self.assertEqual(cabecalho["kdf"], {"m_kib": 65536, "t": 3, "p": 1})
        chave = desembrulhar(cabecalho, senha, "sal_senha", "chave_pela_senha")
        digitado = " ".join(codigo.lower().split("-"))
        self.assertEqual(desembrulhar(cabecalho, normalizar(digitado), "sal_recuperacao", "chave_pela_recuperacao"),
                         chave)

        # Every document-kind file and every record under the two areas and the history is sealed
        # and opens; each folder is neutral, and its record names the patient.
        documento = re.compile(r"\.(md|pdf|png|jpe?g|webp|gif)$", re.IGNORECASE)
        abertos, neutras = {}, {}
        for relativo, guardado in self.arquivos().items():
            if relativo == ARQUIVO_DE_SENHA:
                continue
            if not relativo.split("/")[0] in ("Pacientes", "Encerrados", ".historico"):
                self.assertEqual(guardado, self.originais[relativo], relativo)
                continue
            if not (documento.search(relativo) or relativo.endswith("/.cofre.json")):
                self.assertEqual(guardado, b"nada de nomes aqui", relativo)
                continue
            self.assertTrue(guardado.startswith(MAGICA), relativo)
            abertos[relativo] = abrir(chave, guardado)
            if relativo.endswith("/.cofre.json") and not relativo.startswith(".historico"):
                registro = json.loads(abertos[relativo])
                self.assertRegex(relativo, r"^(Pacientes|Encerrados)/Paciente \d{4} \(\d{4}-\d\d\)/\.cofre\.json$")
                neutras[registro["nome"]] = relativo.rsplit("/", 1)[0]
        self.assertEqual(sorted(neutras), sorted(nome for _, _, nome, _ in PACIENTES))

        for area, pasta, nome, registro in PACIENTES:
            neutra = neutras[nome]
            self.assertTrue(neutra.startswith(area + "/"))
            mes = re.search(r" \((\d{4}-\d\d)\)$", pasta)
            if mes:
                self.assertTrue(neutra.endswith(f" ({mes.group(1)})"), neutra)
            for relativo, conteudo in documentos_de(nome).items():
                if relativo.endswith(".txt"):
                    continue
                self.assertEqual(abertos[f"{neutra}/{relativo}"], conteudo)
                if relativo.endswith(".md"):
                    self.assertEqual(abertos[f".historico/{neutra}/{relativo}/2024-05-01_10-00-00.md"],
                                     b"antes: " + conteudo)
            guardado = json.loads(abertos[f"{neutra}/.cofre.json"])
            for campo in ("paciente_id", "encerrado_em"):
                self.assertEqual(guardado[campo], (registro or {}).get(campo))
            if registro and registro["criado_em"]:
                self.assertEqual(guardado["criado_em"], registro["criado_em"])
            else:
                self.assertRegex(guardado["criado_em"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?[+-]\d\d:\d\d$")

        # The name is nowhere else: not in a path, not in the bytes of any file.
        for _, _, nome, _ in PACIENTES:
            for parte in [nome] + nome.split():
                codificado = parte.encode()
                for caminho in self.cofre.rglob("*"):
                    self.assertNotIn(parte, str(caminho.relative_to(self.cofre)))
                for relativo, guardado in self.arquivos().items():
                    self.assertNotIn(codificado, guardado, relativo)
            self.assertEqual(sum(1 for r, t in abertos.items() if r.endswith("/.cofre.json") and nome.encode() in t), 1)

        # Removing the password, in another process, gives the plain vault back byte for byte, the
        # records with the same values and no name.
        self.assertEqual(self.rotear(("remover_senha", {"senha": senha})), [{"ok": None}])
        self.assertFalse((self.cofre / ARQUIVO_DE_SENHA).exists())
        depois = self.arquivos()
        # A folder that had no month gets the one of its neutral name, the month it was protected in.
        mes = subprocess.run(["date", "+%Y-%m"], capture_output=True, text=True, check=True).stdout.strip()
        for relativo, conteudo in list(self.originais.items()):
            if "/João Magalhães/" in relativo:
                del self.originais[relativo]
                self.originais[relativo.replace("/João Magalhães/", f"/João Magalhães ({mes})/")] = conteudo
        for relativo, conteudo in self.originais.items():
            if relativo.endswith("/.cofre.json") and not relativo.startswith("Modelos"):
                registro = json.loads(depois.pop(relativo))
                self.assertNotIn("nome", registro)
                original = json.loads(conteudo)
                self.assertEqual({k: v for k, v in registro.items() if k != "criado_em" or original[k]},
                                 {k: v for k, v in original.items() if k != "criado_em" or original[k]})
            else:
                self.assertEqual(depois.pop(relativo), conteudo, relativo)
        # What is left: the records made for the folders that had none.
        self.assertEqual(sorted(depois), [f"Pacientes/Íris Brandão (2023-11)/.cofre.json"])
        self.assertEqual(json.loads(depois[f"Pacientes/Íris Brandão (2023-11)/.cofre.json"])["paciente_id"], None)


if __name__ == "__main__":
    unittest.main()
