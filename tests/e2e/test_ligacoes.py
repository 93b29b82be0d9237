"""Links in a vault: every command sees the same documents, and protection seals them all.

A patient folder, a document and a whole area are each reached through a link, to a place
inside the vault and to one outside it; a link that loops back is there too. Through the real
router (cofre-rotear), the patient list, the document and session listings, the search and the
single-path read must agree on the documents; protecting must seal every one of them, as an
independent walk here finds them (following links) and python3-nacl opens them; opening and
removing the password must give the same documents back. Run with /usr/bin/python3; COFRE_BUILD
names the build folder.

Each layout derives five keys with the program's own settings (Argon2id, 64 MiB, three passes):
two when protecting (the password and the recovery code), one here to open what was sealed, one
when opening and one when removing the password. What each command sees is asked of one process,
so the opened vault is opened once, as the program opens it once for all its windows.
"""
import collections
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from test_formato_cofre import ARQUIVO_DE_SENHA, MAGICA, ROTEAR, abrir, desembrulhar, rotear_linhas  # noqa: E402

SENHA = "senha das ligações 2024"
DOCUMENTO = (".md", ".pdf", ".png", ".jpg", ".jpeg", ".webp", ".gif")


def escrever(caminho, texto):
    caminho.parent.mkdir(parents=True, exist_ok=True)
    caminho.write_text(texto, encoding="utf-8")


def paciente(pasta, nome):
    """A patient's three documents (one of them in a session), each text naming where it was made."""
    escrever(pasta / "2024-05-02 Anamnese.md", f"Anamnese de {nome}: alvo")
    escrever(pasta / "Outros" / "2024-04-01 Carta.md", f"Carta de {nome}: alvo")
    escrever(pasta / "Sessões" / "2024-05-09" / "Evolução.md", f"Evolução de {nome}: alvo")
    return [f"Anamnese de {nome}: alvo", f"Carta de {nome}: alvo", f"Evolução de {nome}: alvo"]


# Each layout builds a vault (`cofre`) and a folder outside it (`fora`), and answers the texts of
# the documents every command must see, one entry per path that reaches a document.
def paciente_fora(cofre, fora):
    textos = paciente(fora / "Ana", "Ana")
    (cofre / "Pacientes").mkdir(parents=True)
    (cofre / "Pacientes" / "Ana (2024-05)").symlink_to(fora / "Ana")
    return textos


def paciente_dentro(cofre, fora):
    textos = paciente(cofre / "Arquivo" / "Bia", "Bia")
    (cofre / "Pacientes").mkdir(parents=True)
    (cofre / "Pacientes" / "Bia (2024-06)").symlink_to(cofre / "Arquivo" / "Bia")
    return textos


def documento_fora(cofre, fora):
    textos = paciente(cofre / "Pacientes" / "Caio (2024-01)", "Caio")
    escrever(fora / "laudo.md", "Laudo externo: alvo")
    (cofre / "Pacientes" / "Caio (2024-01)" / "Laudo.md").symlink_to(fora / "laudo.md")
    return textos + ["Laudo externo: alvo"]


def documento_dentro(cofre, fora):
    textos = paciente(cofre / "Pacientes" / "Davi (2024-02)", "Davi")
    (cofre / "Pacientes" / "Davi (2024-02)" / "Cópia.md").symlink_to("2024-05-02 Anamnese.md")
    return textos + [textos[0]]


def area_fora(cofre, fora):
    textos = paciente(fora / "Pacientes" / "Eva (2023-11)", "Eva")
    textos += paciente(fora / "Pacientes" / "Ivo (2022-08)", "Ivo")
    cofre.mkdir()
    (cofre / "Pacientes").symlink_to(fora / "Pacientes")
    return textos


def area_dentro(cofre, fora):
    textos = paciente(cofre / "Dados" / "Pacientes" / "Lia (2024-03)", "Lia")
    textos += paciente(cofre / "Encerrados" / "Rui (2020-01)", "Rui")
    (cofre / "Pacientes").symlink_to("Dados/Pacientes")
    return textos


def laco(cofre, fora):
    pasta = cofre / "Pacientes" / "Noé (2024-05)"
    textos = paciente(pasta, "Noé")
    (pasta / "volta").symlink_to(".")
    (pasta / "Sessões" / "2024-05-09" / "acima").symlink_to("../..")
    (pasta / "Outros" / "ciclo").symlink_to(pasta / "Outros")
    return textos


CASOS = [paciente_fora, paciente_dentro, documento_fora, documento_dentro, area_fora, area_dentro, laco]


def arquivos_alcancados(cofre):
    """Every document-kind file and record under the three areas, links followed, each folder once."""
    vistas, achados = set(), {}

    def andar(pasta, relativo):
        try:
            atributos = os.stat(pasta)
            entradas = sorted(os.scandir(pasta), key=lambda e: e.name)
        except OSError:
            return
        if (atributos.st_dev, atributos.st_ino) in vistas:
            return
        vistas.add((atributos.st_dev, atributos.st_ino))
        for entrada in entradas:
            try:
                if entrada.is_dir():
                    andar(entrada.path, f"{relativo}/{entrada.name}")
                elif entrada.is_file() and (entrada.name == ".cofre.json" or entrada.name.lower().endswith(DOCUMENTO)):
                    achados[f"{relativo}/{entrada.name}"] = pathlib.Path(entrada.path).read_bytes()
            except OSError:
                continue

    vistas.add((os.stat(cofre).st_dev, os.stat(cofre).st_ino))
    for area in ("Pacientes", "Encerrados", ".historico"):
        andar(cofre / area, area)
    return achados


class Ligacoes(unittest.TestCase):
    def preparar(self, caso):
        pasta = tempfile.TemporaryDirectory()
        self.addCleanup(pasta.cleanup)
        raiz = pathlib.Path(pasta.name)
        self.cofre, fora = raiz / "cofre", raiz / "fora"
        fora.mkdir()
        textos = caso(self.cofre, fora)
        escrever(self.cofre / "LEIA-ME.md", "leia-me")
        self.ambiente = dict(os.environ, XDG_CONFIG_HOME=str(raiz / "config"), COFRE_ROTEAR_PASTA=str(self.cofre))
        self.assertEqual(self.rotear(("escolher_pasta", {})), [{"ok": str(self.cofre)}])
        return collections.Counter(textos)

    def rotear(self, *pedidos):
        return rotear_linhas(self.ambiente, *pedidos)

    def ok(self, respostas):
        for resposta in respostas:
            self.assertIn("ok", resposta, resposta)
        return [resposta["ok"] for resposta in respostas]

    def processo(self):
        """One cofre-rotear --linhas process: pedir(*requests) sends them and answers their replies."""
        processo = subprocess.Popen([str(ROTEAR), "--linhas"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, env=self.ambiente)

        def pedir(*pedidos):
            respostas = []
            for comando, argumentos in pedidos:
                processo.stdin.write((json.dumps({"comando": comando, "args": argumentos}) + "\n").encode())
                processo.stdin.flush()
                linha = processo.stdout.readline()
                self.assertTrue(linha, f"cofre-rotear ended at {comando} (exit {processo.poll()})")
                respostas.append(json.loads(linha))
            return respostas

        return processo, pedir

    def vistos(self, senha=None):
        """What each command sees in one process (which first opens the vault with `senha` when
        given), as texts read back by the single-path read: the listing (the patient folders'
        documents and their sessions' items), the search, and the counts."""
        processo, pedir = self.processo()
        try:
            if senha is not None:
                self.assertEqual(pedir(("abrir_cofre", {"senha": senha})), [{"ok": None}])
            [pacientes] = self.ok(pedir(("pacientes_cofre", {})))
            pedidos = []
            for p in pacientes:
                pedidos += [("documentos", {"pasta": p["caminho"]}), ("sessoes", {"pasta": p["caminho"]})]
            respostas = self.ok(pedir(*pedidos, ("buscar", {"termo": "alvo"})))
            listados = [d["caminho"] for lista in respostas[0:-1:2] for d in lista]
            listados += [i["caminho"] for lista in respostas[1:-1:2] for s in lista for i in s["itens"]]
            achados = [h["caminho"] for h in respostas[-1]]
            leituras = self.ok(pedir(*[("ler_documento", {"caminho": c}) for c in listados + achados]))
        except BaseException:
            processo.kill()
            raise
        finally:
            processo.stdin.close()
            erro = processo.stderr.read()
            codigo = processo.wait(timeout=120)
            processo.stdout.close()
            processo.stderr.close()
        self.assertEqual(codigo, 0, erro.decode("utf-8", "replace"))
        return {
            "listagem": collections.Counter(leituras[:len(listados)]),
            "busca": collections.Counter(leituras[len(listados):]),
            "contagem": sum(p["documentos"] for p in pacientes),
        }

    def conferir(self, esperados, vistos, etapa):
        self.assertEqual(vistos["listagem"], esperados, f"{etapa}: listing")
        self.assertEqual(vistos["busca"], esperados, f"{etapa}: search")
        self.assertEqual(vistos["contagem"], sum(esperados.values()), f"{etapa}: counts")

    def test_every_command_sees_the_same_documents_and_protection_seals_them(self):
        for caso in CASOS:
            with self.subTest(caso=caso.__name__):
                esperados = self.preparar(caso)
                self.conferir(esperados, self.vistos(), "plain")
                antes = arquivos_alcancados(self.cofre)
                self.assertEqual(sum(1 for r in antes if not r.endswith(".cofre.json")), sum(esperados.values()))

                self.assertEqual(self.rotear(("proteger_com_senha", {"senha": SENHA}))[0].keys(), {"ok"})
                cabecalho = json.loads((self.cofre / ARQUIVO_DE_SENHA).read_text(encoding="utf-8"))
                chave = desembrulhar(cabecalho, SENHA, "sal_senha", "chave_pela_senha")
                selados = arquivos_alcancados(self.cofre)
                documentos = collections.Counter()
                for relativo, guardado in selados.items():
                    self.assertTrue(guardado.startswith(MAGICA), f"left plain: {relativo}")
                    if relativo.endswith(".md"):
                        documentos[abrir(chave, guardado).decode()] += 1
                    else:
                        self.assertIn(b'"nome"', abrir(chave, guardado), relativo)
                self.assertEqual(documentos, esperados)
                self.assertEqual((self.cofre / "LEIA-ME.md").read_text(encoding="utf-8"), "leia-me")

                # Another process starts locked; opening with the password shows the same documents.
                self.conferir(esperados, self.vistos(SENHA), "opened")

                self.assertEqual(self.rotear(("remover_senha", {"senha": SENHA})), [{"ok": None}])
                depois = arquivos_alcancados(self.cofre)
                for relativo, conteudo in antes.items():
                    self.assertEqual(depois.pop(relativo), conteudo, relativo)
                self.assertTrue(all(r.endswith("/.cofre.json") for r in depois), sorted(depois))
                self.conferir(esperados, self.vistos(), "removed")


if __name__ == "__main__":
    unittest.main()
