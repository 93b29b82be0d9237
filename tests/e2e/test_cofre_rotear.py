"""cofre-rotear end to end: the real access check, router, settings file and credential store.

Run inside tests/e2e/com_sessao.sh (private bus, throw-away keyring); COFRE_BUILD names the build
folder that holds cofre-rotear.
"""
import json
import os
import pathlib
import subprocess
import tempfile
import unittest

RAIZ = pathlib.Path(__file__).resolve().parents[2]
ROTEAR = pathlib.Path(os.environ.get("COFRE_BUILD", RAIZ / "build")) / "cofre-rotear"
APLICACAO = json.loads((RAIZ / "config" / "aplicacao.json").read_text(encoding="utf-8"))


class CofreRotear(unittest.TestCase):
    def setUp(self):
        self.pasta = tempfile.TemporaryDirectory()
        self.ambiente = dict(os.environ, XDG_CONFIG_HOME=self.pasta.name)

    def tearDown(self):
        subprocess.run(["secret-tool", "clear", "service", APLICACAO["identificador"]], check=False)
        self.pasta.cleanup()

    def rotear(self, *args, entrada=None):
        return subprocess.run([str(ROTEAR), *args], input=entrada, capture_output=True, text=True,
                              env=self.ambiente, timeout=60)

    def estado(self):
        r = self.rotear("estado")
        self.assertEqual(r.returncode, 0, r.stderr)
        return json.loads(r.stdout)

    def test_estado_prints_the_state_record(self):
        r = self.rotear("estado")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.strip(), json.dumps({
            "pasta_cofre": None, "servidor": APLICACAO["servidor_padrao"], "conectado": False,
            "versao": "0.1.0", "profissional": None, "avisos": True, "senha": "nao",
        }, separators=(",", ":")))

    def test_conectado_follows_the_token_in_the_credential_store(self):
        servico, usuario = APLICACAO["identificador"], APLICACAO["servidor_padrao"]
        subprocess.run(["secret-tool", "store", "--label=sessão de teste", "service", servico, "user", usuario],
                       input="token-de-teste", text=True, check=True, timeout=30)
        self.assertTrue(self.estado()["conectado"])
        subprocess.run(["secret-tool", "clear", "service", servico, "user", usuario], check=True, timeout=30)
        self.assertFalse(self.estado()["conectado"])

    def test_refusals_and_argument_errors_go_to_stderr_with_exit_1(self):
        casos = [
            (["--janela", "painel", "estado"], "Command estado not allowed by ACL"),
            (["--janela", "doc", "estado"], "Command estado not allowed by ACL"),
            (["Estado"], "Command Estado not allowed by ACL"),
            (["painel_http", '{"pedido": {"metodo": "GET", "caminho": "/api/v1/x"}}'],
             "Command painel_http not allowed by ACL"),
            (["definir_avisos", '{"ligado": "true"}'],
             "invalid args `ligado` for command `definir_avisos`: invalid type: string \"true\", expected a boolean"),
            (["pacientes_cofre"], "Escolha a pasta do cofre primeiro."),
            (["definir_servidor", '{"url": "http://exemplo.com"}'],
             "Use um endereço https:// (http só para teste no próprio computador)."),
        ]
        for args, frase in casos:
            with self.subTest(args=args):
                r = self.rotear(*args)
                self.assertEqual((r.returncode, r.stderr.strip(), r.stdout), (1, frase, ""))
        r = self.rotear("--janela", "doc-0123456789abcdef", "estado")
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_locking_asks_only_the_document_windows_to_close(self):
        registro = pathlib.Path(self.pasta.name, "janelas.txt")
        self.ambiente.update(COFRE_ROTEAR_JANELAS="main,doc-0123456789abcdef,painel,Doc-0123456789abcdef,doc",
                             COFRE_ROTEAR_REGISTRO=str(registro))
        r = self.rotear("trancar_agora")
        self.assertEqual((r.returncode, r.stdout.strip()), (0, "null"), r.stderr)
        self.assertEqual(registro.read_text(encoding="utf-8"), "fechar: doc-0123456789abcdef\n")
        self.assertEqual(self.estado()["senha"], "nao")

    def test_choosing_the_vault_folder(self):
        escolhida = pathlib.Path(self.pasta.name, "Meu cofre")
        escolhida.mkdir()
        registro = pathlib.Path(self.pasta.name, "dialogos.txt")
        self.ambiente.update(COFRE_ROTEAR_PASTA=str(escolhida), COFRE_ROTEAR_REGISTRO=str(registro))
        r = self.rotear("escolher_pasta")
        self.assertEqual((r.returncode, json.loads(r.stdout)), (0, str(escolhida)), r.stderr)
        self.assertEqual(registro.read_text(encoding="utf-8"), "escolher_pasta: Onde guardar o cofre?\n")
        self.assertTrue((escolhida / "Modelos" / "Meus modelos").is_dir())
        self.assertTrue((escolhida / "LEIA-ME.md").read_text(encoding="utf-8").startswith("# Ruzud Quintara\n"))
        estado = self.estado()
        self.assertEqual((estado["pasta_cofre"], estado["senha"]), (str(escolhida), "nao"))
        del self.ambiente["COFRE_ROTEAR_PASTA"]
        r = self.rotear("escolher_pasta")
        self.assertEqual((r.returncode, r.stdout.strip()), (0, "null"), r.stderr)

    def test_disk_protection_answers(self):
        r = self.rotear("protecao_disco")
        self.assertEqual(r.returncode, 0, r.stderr)
        resposta = json.loads(r.stdout)
        self.assertEqual(list(resposta), ["estado", "nome", "detalhe"])
        self.assertIn(resposta["estado"], ("ligada", "desligada"))

    def test_lines_keep_order_and_state(self):
        linhas = [
            {"comando": "definir_avisos", "args": {"ligado": False}},
            {"janela": "main", "comando": "estado", "args": {}},
            {"janela": "painel", "comando": "estado"},
            "isto não é JSON",
            {"comando": "colar_imagem", "corpo": "iVBORw0KGgo=", "cabecalhos": {"destino": "Pacientes%2FAna"}},
            {"comando": "versoes", "corpo": "AAE="},
            {"janela": "painel", "comando": "nfse_emitir", "args": {"cobranca": "c"}},
        ]
        entrada = "\n".join(l if isinstance(l, str) else json.dumps(l) for l in linhas) + "\n"
        r = self.rotear("--linhas", entrada=entrada)
        self.assertEqual(r.returncode, 0, r.stderr)
        respostas = [json.loads(l) for l in r.stdout.splitlines()]
        self.assertEqual(len(respostas), len(linhas))
        self.assertEqual(respostas[0], {"ok": None})
        self.assertIs(respostas[1]["ok"]["avisos"], False)
        self.assertEqual(respostas[2], {"erro": "Command estado not allowed by ACL"})
        self.assertIn("erro", respostas[3])
        self.assertEqual(respostas[4], {"erro": "Escolha a pasta do cofre primeiro."})
        self.assertEqual(respostas[5], {"erro": "invalid args `caminho` for command `versoes`: command versoes "
                                                "expected a value for key caminho but the IPC call used a bytes payload"})
        self.assertEqual(respostas[6], {"erro": "Cobrança inválida."})
        config = pathlib.Path(self.pasta.name, APLICACAO["identificador"], "config.json").read_bytes()
        self.assertEqual(config, b'{\n  "pasta_cofre": null,\n  "servidor": null,\n  "profissional": null,\n'
                                 b'  "avisos": false\n}')


if __name__ == "__main__":
    unittest.main()
