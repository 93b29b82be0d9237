"""The fake platform's two-factor endpoints: its TOTP against RFC 6238's own test vectors, and the
enable, verify, recovery-code and password routes over a real socket."""
import base64
import json
import pathlib
import sys
import time
import unittest
import urllib.error
import urllib.request

PASTA = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(PASTA))
from plataforma_falsa import PlataformaFalsa  # noqa: E402
from areas.seguranca import SENHA_PADRAO, totp  # noqa: E402

# RFC 6238, Appendix B: the SHA-1 key "12345678901234567890", eight digits.
CHAVE_RFC = base64.b32encode(b"12345678901234567890").decode("ascii")
VETORES = [(59, "94287082"), (1111111109, "07081804"), (1111111111, "14050471"),
           (1234567890, "89005924"), (2000000000, "69279037"), (20000000000, "65353130")]


class Totp(unittest.TestCase):
    def test_vetores_da_rfc(self):
        for instante, esperado in VETORES:
            with self.subTest(instante=instante):
                self.assertEqual(totp(CHAVE_RFC, instante, digitos=8), esperado)


class Rotas(unittest.TestCase):
    def setUp(self):
        self.plataforma = PlataformaFalsa().iniciar()
        self.addCleanup(self.plataforma.parar)
        self.pedir("POST", "/__controle/sessao", {"token": "t"})

    def pedir(self, metodo, caminho, corpo=None, token="t"):
        dados = None if corpo is None else json.dumps(corpo).encode()
        cabecalhos = {"Content-Type": "application/json", "Authorization": f"Bearer {token}"}
        pedido = urllib.request.Request(self.plataforma.endereco + caminho, dados, cabecalhos, method=metodo)
        try:
            with urllib.request.urlopen(pedido) as resposta:
                return resposta.status, json.loads(resposta.read() or b"null")
        except urllib.error.HTTPError as erro:
            return erro.code, json.loads(erro.read() or b"null")

    def test_ativar_com_um_codigo_do_instante(self):
        self.assertEqual(self.pedir("POST", "/api/auth/two-factor/enable", {"password": "errada"}),
                         (400, {"code": "INVALID_PASSWORD", "message": "Invalid password"}))
        self.assertEqual(self.pedir("POST", "/api/auth/two-factor/enable", {"password": SENHA_PADRAO}, token="outro")[0], 401)
        status, ativacao = self.pedir("POST", "/api/auth/two-factor/enable", {"password": SENHA_PADRAO})
        self.assertEqual((status, ativacao["method"], len(ativacao["backupCodes"])), (200, "totp", 10))
        chave = ativacao["totpURI"].split("secret=")[1].split("&")[0]
        errado = str((int(totp(chave, time.time())) + 1) % 1_000_000).zfill(6)
        antes = time.time()
        self.assertEqual(self.pedir("POST", "/api/auth/two-factor/verify-totp", {"code": errado})[1]["code"], "INVALID_CODE")
        depois = time.time()
        self.assertEqual(self.pedir("POST", "/api/auth/two-factor/verify-totp", {"code": totp(chave, time.time())})[0], 200)
        estado = self.pedir("GET", "/__controle/seguranca")[1]
        self.assertEqual((estado["ativo"], estado["segredo"]), (True, chave))
        [recusado] = estado["codigos_recusados"]
        self.assertEqual(recusado["codigo"], errado)
        self.assertTrue(antes <= recusado["instante"] <= depois)

    def test_codigos_novos_e_senha(self):
        self.assertEqual(self.pedir("POST", "/api/auth/two-factor/generate-backup-codes", {"password": SENHA_PADRAO})[0], 400)
        self.pedir("POST", "/__controle/seguranca", {"ativo": True})
        status, novos = self.pedir("POST", "/api/auth/two-factor/generate-backup-codes", {"password": SENHA_PADRAO})
        self.assertEqual((status, len(novos["backupCodes"])), (200, 10))
        curta = {"currentPassword": SENHA_PADRAO, "newPassword": "123456789", "revokeOtherSessions": True}
        self.assertEqual(self.pedir("POST", "/api/auth/change-password", curta)[1]["code"], "PASSWORD_TOO_SHORT")
        self.assertEqual(self.pedir("POST", "/api/auth/change-password", {**curta, "newPassword": "1234567890"})[0], 200)
        self.assertEqual(self.pedir("GET", "/__controle/seguranca")[1]["senha"], "1234567890")


if __name__ == "__main__":
    unittest.main()
