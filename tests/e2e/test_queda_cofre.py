"""Crash safety of protecting, opening and removing the password, checked from outside.

A child process (cofre-queda) protects, opens, locks and removes the password of a small vault
at random while another of its threads keeps saving documents, and is killed with SIGKILL at a
random moment; then the next opening or removal, through cofre-rotear, must complete, and every
document must hold the last text the child reported as saved (or one it was still saving): nothing
lost, nothing unreadable. Enough other documents lie beside the saved ones that each pass spans
several of its batches, so kills land between batches and inside them. Before each round a leftover of an interrupted write, plain patient text
in "<name>.salvando", is planted in a patient folder: any protection, opening or removal that
finishes deletes it, and after the recovery no ".salvando" is left at all. The seed is printed; COFRE_QUEDA_SEMENTE repeats a run. Run with
/usr/bin/python3 (python3-nacl, python3-argon2); COFRE_BUILD names the build folder.
"""
import base64
import json
import os
import pathlib
import random
import re
import signal
import subprocess
import tempfile
import time
import unittest

from argon2.low_level import Type, hash_secret_raw
from nacl.bindings import crypto_aead_xchacha20poly1305_ietf_decrypt

RAIZ = pathlib.Path(__file__).resolve().parents[2]
CONSTRUCAO = pathlib.Path(os.environ.get("COFRE_BUILD", RAIZ / "build"))
QUEDA, ROTEAR = CONSTRUCAO / "cofre-queda", CONSTRUCAO / "cofre-rotear"
MAGICA = b"QNCOFRE1"
SENHA = "senha da queda 2024"
QUEDAS = 48
DOCUMENTO = re.compile(r"\.(md|pdf|png|jpe?g|webp|gif)$", re.IGNORECASE)
SOBRA = "2024-05-09 Evolução.md.salvando"
ENCHIMENTO = 400  # documents nobody saves, beside those the child keeps saving
PACIENTES = {"Pacientes/Ana Souza (2024-05)": "Ana Souza", "Pacientes/Bruno Lima (2023-12)": "Bruno Lima",
             "Encerrados/Carla Dias (2021-01)": "Carla Dias"}


def chave_da_senha(cofre):
    cabecalho = json.loads((cofre / ".cofre-trancado.json").read_text(encoding="utf-8"))
    kdf = cabecalho["kdf"]
    derivada = hash_secret_raw(SENHA.encode(), base64.b64decode(cabecalho["sal_senha"]), time_cost=kdf["t"],
                               memory_cost=kdf["m_kib"], parallelism=kdf["p"], hash_len=32, type=Type.ID,
                               version=19)
    return abrir(derivada, base64.b64decode(cabecalho["chave_pela_senha"]))


def abrir(chave, guardado):
    return crypto_aead_xchacha20poly1305_ietf_decrypt(guardado[32:], None, guardado[8:32], chave)


class QuedaDoCofre(unittest.TestCase):
    def setUp(self):
        self.temporaria = tempfile.TemporaryDirectory()
        raiz = pathlib.Path(self.temporaria.name)
        self.cofre = raiz / "cofre"
        configuracao = raiz / "config" / "br.com.quintara.cofre"
        configuracao.mkdir(parents=True)
        (configuracao / "config.json").write_text(json.dumps({"pasta_cofre": str(self.cofre)}), encoding="utf-8")
        self.ambiente = dict(os.environ, XDG_CONFIG_HOME=str(raiz / "config"))
        # What each document may hold: its last saved text, and those it was still saving.
        self.aceitos = {}
        for i, (pasta, nome) in enumerate(PACIENTES.items()):
            (self.cofre / pasta / "Sessões" / "2024-05-09").mkdir(parents=True)
            (self.cofre / pasta / ".cofre.json").write_text(
                json.dumps({"paciente_id": f"p{i}", "criado_em": "2024-05-01T10:00:00-03:00", "encerrado_em": None}),
                encoding="utf-8")
            for n, relativo in ((3 * i, "doc-{}.md"), (3 * i + 1, "doc-{}.md"), (3 * i + 2, "Sessões/2024-05-09/doc-{}.md")):
                documento = relativo.format(n)
                texto = f"doc-{n}.md de {nome}"
                (self.cofre / pasta / documento).write_text(texto, encoding="utf-8")
                self.aceitos[f"doc-{n}.md"] = {texto}
            versao = self.cofre / ".historico" / pasta / f"doc-{3 * i}.md" / "2024-05-01_10-00-00.md"
            versao.parent.mkdir(parents=True)
            versao.write_text(f"versão de {nome}", encoding="utf-8")
        sessao = self.cofre / "Pacientes/Ana Souza (2024-05)" / "Sessões" / "2024-05-09"
        for k in range(ENCHIMENTO):
            texto = f"anexo {k} de Ana Souza " + "x" * (k % 97)
            (sessao / f"anexo-{k}.md").write_text(texto, encoding="utf-8")
            self.aceitos[f"anexo-{k}.md"] = {texto}
        (self.cofre / "Modelos").mkdir()
        (self.cofre / "Modelos" / "m.md").write_text("modelo", encoding="utf-8")

    def tearDown(self):
        self.temporaria.cleanup()

    def ler_relatorio(self, relatorio, feitos):
        salvando = {}
        texto = relatorio.read_text(encoding="utf-8", errors="replace")
        for linha in texto.split("\n")[:-1]:  # a line cut by the kill has no line break
            tipo, _, resto = linha.partition(" ")
            if tipo in ("feito", "salvo"):
                feitos[resto if tipo == "feito" else "salvar"] = feitos.get(resto if tipo == "feito" else "salvar", 0) + 1
            if tipo == "tentando":
                salvando.setdefault(resto.split(" ")[0], []).append(resto)
            elif tipo == "salvo":
                documento = resto.split(" ")[0]
                self.aceitos[documento] = {resto}
                salvando.pop(documento, None)
        for documento, textos in salvando.items():
            self.aceitos[documento] |= set(textos)

    def sobras(self):
        """The temporary files of interrupted writes in the patient areas and the history."""
        return sorted(str(c.relative_to(self.cofre)) for area in ("Pacientes", "Encerrados", ".historico")
                      for c in (self.cofre / area).rglob("*.salvando") if c.is_file())

    def plantar_sobra(self, sorteio):
        """A crash's leftover: plain text in the temporary file of a write that never renamed it."""
        if any(pathlib.PurePath(s).name == SOBRA for s in self.sobras()):
            return
        pastas = sorted(p for area in ("Pacientes", "Encerrados") for p in (self.cofre / area).iterdir() if p.is_dir())
        (sorteio.choice(pastas) / SOBRA).write_text("Queixa principal: texto simples de uma queda", encoding="utf-8")

    def recuperar(self, operacao):
        pedido = json.dumps({"comando": operacao, "args": {"senha": SENHA}}) + "\n"
        r = subprocess.run([str(ROTEAR), "--linhas"], input=pedido, capture_output=True, text=True,
                           env=self.ambiente, timeout=120)
        return r.stdout.strip() or r.stderr

    def conferir(self, rodada):
        protegido = (self.cofre / ".cofre-trancado.json").exists()
        chave = chave_da_senha(self.cofre) if protegido else None
        documentos, nomes = {}, set()
        for caminho in sorted(self.cofre.rglob("*")):
            relativo = str(caminho.relative_to(self.cofre))
            area = relativo.split("/")[0]
            if not caminho.is_file() or area not in ("Pacientes", "Encerrados", ".historico"):
                continue
            if not (DOCUMENTO.search(relativo) or caminho.name == ".cofre.json"):
                continue
            guardado = caminho.read_bytes()
            self.assertEqual(guardado.startswith(MAGICA), protegido, f"{relativo} (rodada {rodada})")
            texto = abrir(chave, guardado) if protegido else guardado
            if caminho.name.startswith(("doc-", "anexo-")) and area != ".historico":
                self.assertNotIn(caminho.name, documentos, f"{relativo} twice (rodada {rodada})")
                documentos[caminho.name] = texto.decode()
            if caminho.name == ".cofre.json":
                registro = json.loads(texto)
                pasta = str(caminho.parent.relative_to(self.cofre))
                if protegido:
                    self.assertRegex(pasta, r"^(Pacientes|Encerrados)/Paciente \d{4} \(\d{4}-\d\d\)$")
                    nomes.add((pasta.split("/")[0], registro["nome"], pasta[-8:-1]))
                else:
                    self.assertNotIn("nome", registro)
                    nome, mes = pasta.split("/")[1][:-10], pasta[-8:-1]
                    nomes.add((pasta.split("/")[0], nome, mes))
        self.assertEqual(nomes, {(p.split("/")[0], n, p[-8:-1]) for p, n in PACIENTES.items()}, f"rodada {rodada}")
        self.assertEqual(sorted(documentos), sorted(self.aceitos), f"rodada {rodada}")
        for documento, texto in documentos.items():
            self.assertIn(texto, self.aceitos[documento], f"{documento} (rodada {rodada})")

    def test_killed_at_random_moments_loses_nothing(self):
        semente = int(os.environ.get("COFRE_QUEDA_SEMENTE", random.SystemRandom().randrange(2**32)))
        print(f"\ncrash test seed: COFRE_QUEDA_SEMENTE={semente}", flush=True)
        sorteio = random.Random(semente)
        feitos = {}
        for rodada in range(QUEDAS):
            self.plantar_sobra(sorteio)
            relatorio = pathlib.Path(self.temporaria.name) / f"relatorio-{rodada}.txt"
            with relatorio.open("wb") as saida:
                filho = subprocess.Popen([str(QUEDA), str(self.cofre), str(sorteio.randrange(2**31))],
                                         stdin=subprocess.PIPE, stdout=saida, stderr=subprocess.DEVNULL)
                filho.stdin.write((SENHA + "\n").encode())
                filho.stdin.close()
                time.sleep(sorteio.uniform(0.01, 0.3))
                filho.send_signal(signal.SIGKILL)
                filho.wait()
            antes = dict(feitos)
            self.ler_relatorio(relatorio, feitos)
            if any(feitos.get(passo, 0) > antes.get(passo, 0) for passo in ("proteger", "abrir", "remover")):
                self.assertNotIn(SOBRA, [pathlib.PurePath(s).name for s in self.sobras()],
                                 f"a pass finished and left the leftover (rodada {rodada})")
            if (self.cofre / ".cofre-trancado.json").exists():
                operacao = sorteio.choice(["abrir_cofre", "remover_senha"])
                self.assertEqual(self.recuperar(operacao), '{"ok":null}', f"{operacao} (rodada {rodada})")
                feitos["recuperar por " + operacao] = feitos.get("recuperar por " + operacao, 0) + 1
                self.assertEqual(self.sobras(), [], f"after {operacao} (rodada {rodada})")
            self.conferir(rodada)
        print(f"{QUEDAS} kills; finished before them: {json.dumps(feitos, sort_keys=True)}", flush=True)


if __name__ == "__main__":
    unittest.main()
