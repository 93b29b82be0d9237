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


if __name__ == "__main__":
    unittest.main()
