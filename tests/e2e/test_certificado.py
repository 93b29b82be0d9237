"""The company's A1 certificate through cofre-rotear from the panel window, with the real keyring:
nfse_certificado, nfse_escolher_certificado (the open dialog answers with $COFRE_ROTEAR_ARQUIVOS,
a cancel when unset, and is recorded in $COFRE_ROTEAR_REGISTRO) and nfse_esquecer_certificado.
The certificates are made by tests/nfse/gerar_certificados.sh with the openssl command, which
also reads back what the summaries must say.

Run inside tests/e2e/com_sessao.sh; COFRE_BUILD names the build folder that holds cofre-rotear.
"""
import json
import os
import pathlib
import shutil
import stat
import subprocess
import tempfile
import unittest

RAIZ = pathlib.Path(__file__).resolve().parents[2]
ROTEAR = pathlib.Path(os.environ.get("COFRE_BUILD", RAIZ / "build")) / "cofre-rotear"
APLICACAO = json.loads((RAIZ / "config" / "aplicacao.json").read_text(encoding="utf-8"))
SERVICO_SENHA = APLICACAO["identificador"] + ".nfse"
USUARIO_SENHA = "certificado-a1"
NAO_ABRIU = "Não consegui abrir o certificado. Confira a senha e se o arquivo é o .pfx (ou .p12) do A1."
MESES = {m: i for i, m in enumerate("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split(), 1)}


def validade_pelo_openssl(pem):
    """The notAfter that `openssl x509` reads, as YYYY-MM-DD."""
    saida = subprocess.run(["openssl", "x509", "-noout", "-enddate", "-in", str(pem)], capture_output=True,
                           text=True, check=True).stdout
    mes, dia, _, ano = saida.strip().removeprefix("notAfter=").split()[:4]
    return f"{ano}-{MESES[mes]:02d}-{int(dia):02d}"


def senha_guardada():
    r = subprocess.run(["secret-tool", "lookup", "service", SERVICO_SENHA, "user", USUARIO_SENHA],
                       capture_output=True, timeout=30)
    return r.stdout.decode() if r.returncode == 0 else None


class Certificado(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        pasta = tempfile.TemporaryDirectory()
        cls.addClassCleanup(pasta.cleanup)
        cls.certificados = pathlib.Path(pasta.name) / "certificados"
        subprocess.run([str(RAIZ / "tests" / "nfse" / "gerar_certificados.sh"), str(cls.certificados)],
                       check=True, capture_output=True, timeout=300)

    def setUp(self):
        pasta = tempfile.TemporaryDirectory()
        self.addCleanup(pasta.cleanup)
        self.raiz = pathlib.Path(pasta.name)
        self.registro = self.raiz / "registro.txt"
        self.ambiente = dict(os.environ, XDG_CONFIG_HOME=str(self.raiz / "config"),
                             XDG_DATA_HOME=str(self.raiz / "dados"), COFRE_ROTEAR_REGISTRO=str(self.registro))
        self.ambiente.pop("COFRE_ROTEAR_ARQUIVOS", None)
        self.copia = self.raiz / "config" / APLICACAO["identificador"] / "nfse-certificado.pfx"
        subprocess.run(["secret-tool", "clear", "service", SERVICO_SENHA, "user", USUARIO_SENHA], timeout=30)

    def rotear(self, comando, args=None, arquivo=None, janela="painel"):
        ambiente = dict(self.ambiente)
        if arquivo is not None:
            ambiente["COFRE_ROTEAR_ARQUIVOS"] = str(arquivo)
        linha = [str(ROTEAR), "--janela", janela, comando]
        if args is not None:
            linha.append(json.dumps(args, ensure_ascii=False))
        r = subprocess.run(linha, capture_output=True, text=True, env=ambiente, timeout=60)
        if r.returncode == 0:
            return json.loads(r.stdout)
        return ("erro", r.stderr.strip())

    def escolher(self, senha, arquivo=None):
        return self.rotear("nfse_escolher_certificado", {"senha": senha}, arquivo)

    def dialogos(self):
        if not self.registro.exists():
            return []
        return [linha for linha in self.registro.read_text(encoding="utf-8").splitlines()
                if linha.startswith("abrir_arquivo: ")]

    def resumo_de(self, pem, titular, cnpj):
        return {"titular": titular, "cnpj": cnpj, "validade": validade_pelo_openssl(self.certificados / pem)}

    def test_choose_show_replace_and_forget(self):
        self.assertIsNone(self.rotear("nfse_certificado"))

        # A cancelled dialog changes nothing; the dialog offers .pfx and .p12 in any letter case.
        self.assertIsNone(self.escolher("segredo"))
        self.assertEqual(self.dialogos(), ["abrir_arquivo: Certificado A1: *.[pP][fF][xX] *.[pP]12"])
        self.assertFalse(self.copia.parent.exists())

        # A legacy (RC2-40, 3DES) file under any name: stored byte for byte, private, password in the keyring.
        escolhido = self.raiz / "Certificado Empresa.P12"
        shutil.copyfile(self.certificados / "legado.pfx", escolhido)
        esperado = self.resumo_de("folha.pem", "EMPRESA TESTE LTDA", "11222333000181")
        self.assertEqual(self.escolher("segredo", escolhido), esperado)
        self.assertEqual(subprocess.run(["cmp", str(escolhido), str(self.copia)]).returncode, 0)
        self.assertEqual(stat.S_IMODE(self.copia.stat().st_mode), 0o600)
        self.assertEqual(senha_guardada(), "segredo")
        self.assertEqual(self.rotear("nfse_certificado"), esperado)

        # A wrong password or a file that is no PKCS#12 keeps the earlier pair.
        self.assertEqual(self.escolher("errada", self.certificados / "outra.pfx"), ("erro", NAO_ABRIU))
        self.assertEqual(self.escolher("segredo", self.certificados / "folha.pem"), ("erro", NAO_ABRIU))
        self.assertEqual(self.escolher("", self.certificados / "outra.pfx"), ("erro", NAO_ABRIU))
        self.assertEqual(subprocess.run(["cmp", str(escolhido), str(self.copia)]).returncode, 0)
        self.assertEqual(senha_guardada(), "segredo")
        self.assertEqual(self.rotear("nfse_certificado"), esperado)

        # A replacement, and a file whose password is empty.
        self.assertEqual(self.escolher("segredo", self.certificados / "outra.pfx"),
                         self.resumo_de("outra.pem", "OUTRA EMPRESA LTDA", "44555666000177"))
        self.assertEqual(self.escolher("", self.certificados / "senha_vazia.pfx"), esperado)
        self.assertEqual(senha_guardada(), "")
        self.assertEqual(self.rotear("nfse_certificado"), esperado)

        self.assertIsNone(self.rotear("nfse_esquecer_certificado"))
        self.assertFalse(self.copia.exists())
        self.assertIsNone(senha_guardada())
        self.assertIsNone(self.rotear("nfse_esquecer_certificado"))
        self.assertIsNone(self.rotear("nfse_certificado"))

    def test_either_half_missing_is_no_certificate(self):
        self.assertEqual(self.escolher("sênha çom ü", self.certificados / "senha_acentuada.pfx"),
                         self.resumo_de("folha.pem", "EMPRESA TESTE LTDA", "11222333000181"))
        self.assertEqual(senha_guardada(), "sênha çom ü")
        subprocess.run(["secret-tool", "clear", "service", SERVICO_SENHA, "user", USUARIO_SENHA], check=True,
                       timeout=30)
        self.assertIsNone(self.rotear("nfse_certificado"))

        self.assertIsNotNone(self.escolher("segredo", self.certificados / "moderno.pfx"))
        self.copia.unlink()
        self.assertIsNone(self.rotear("nfse_certificado"))

        # A copy that the stored password no longer opens reports the open failure.
        self.assertIsNotNone(self.escolher("segredo", self.certificados / "moderno.pfx"))
        subprocess.run(["secret-tool", "store", "--label=outra", "service", SERVICO_SENHA, "user", USUARIO_SENHA],
                       input=b"antiga", check=True, timeout=30)
        self.assertEqual(self.rotear("nfse_certificado"), ("erro", NAO_ABRIU))

    def test_only_the_panel_window_may_send_them_and_the_password_is_required(self):
        for comando, args in [("nfse_certificado", {}), ("nfse_escolher_certificado", {"senha": "x"}),
                              ("nfse_esquecer_certificado", {})]:
            with self.subTest(comando=comando):
                resposta = self.rotear(comando, args, self.certificados / "moderno.pfx", janela="main")
                self.assertEqual(resposta[0], "erro")
                self.assertIn("not allowed", resposta[1])
        self.assertEqual(self.rotear("nfse_escolher_certificado", {}, self.certificados / "moderno.pfx"),
                         ("erro", "invalid args `senha` for command `nfse_escolher_certificado`: command "
                                  "nfse_escolher_certificado missing required key senha"))
        self.assertEqual(self.rotear("nfse_escolher_certificado", {"senha": 7}, self.certificados / "moderno.pfx")[0],
                         "erro")
        self.assertEqual(self.dialogos(), [])
        self.assertFalse(self.copia.exists())


if __name__ == "__main__":
    unittest.main()
