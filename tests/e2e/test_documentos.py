"""Patients, documents, PDFs, versions, renaming and deleting end to end through cofre-rotear, with the
real desktop trash (a throw-away XDG_DATA_HOME per test) and a stand-in file manager on the
private session bus.

Run with the system's Python inside tests/e2e/com_sessao.sh; COFRE_BUILD names the build folder.
"""
import base64
import datetime
import filecmp
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

RAIZ = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(RAIZ / "tests" / "e2e"))
from test_formato_cofre import MAGICA, rotear_linhas  # noqa: E402

ROTEAR = pathlib.Path(os.environ.get("COFRE_BUILD", RAIZ / "build")) / "cofre-rotear"
DOURADOS = RAIZ / "tests" / "e2e" / "dourados"
FUSO = "America/Sao_Paulo"  # -03:00 all year since 2019
COM_DOCUMENTOS = ("A pasta tem documentos. Apague os documentos antes (documentos de atendimento devem ser "
                  "guardados por no mínimo 5 anos).")


def nanos(rfc3339):
    """The moment of an RFC 3339 text in nanoseconds since the epoch, read by Python alone."""
    base, _, resto = rfc3339.partition(".")
    fracao = ""
    if resto:
        digitos = len(resto) - len(resto.lstrip("0123456789"))
        fracao, base = resto[:digitos], base + resto[digitos:]
    segundos = int(datetime.datetime.fromisoformat(base).timestamp())
    return segundos * 10**9 + int((fracao + "000000000")[:9])


class Documentos(unittest.TestCase):
    def setUp(self):
        self.pasta = tempfile.TemporaryDirectory()
        raiz = pathlib.Path(self.pasta.name)
        self.cofre = raiz / "Cofre"
        self.cofre.mkdir()
        self.dados = raiz / "dados"
        self.ambiente = dict(os.environ, XDG_CONFIG_HOME=str(raiz / "config"), XDG_DATA_HOME=str(self.dados),
                             COFRE_ROTEAR_PASTA=str(self.cofre), TZ=FUSO)
        self.assertEqual(self.ok("escolher_pasta"), str(self.cofre))

    def tearDown(self):
        self.pasta.cleanup()

    def rotear(self, comando, args=None):
        linha = [str(ROTEAR), comando] + ([json.dumps(args)] if args is not None else [])
        return subprocess.run(linha, capture_output=True, text=True, env=self.ambiente, timeout=60)

    def ok(self, comando, args=None):
        r = self.rotear(comando, args)
        self.assertEqual(r.returncode, 0, f"{comando}: {r.stderr}")
        return json.loads(r.stdout)

    def erro(self, comando, args=None):
        r = self.rotear(comando, args)
        self.assertEqual(r.returncode, 1, f"{comando} answered {r.stdout}")
        return r.stderr.strip()

    def date(self, *args):
        return subprocess.run(["date", *args], capture_output=True, text=True, check=True,
                              env=self.ambiente).stdout.strip()

    def envelhecer_historico(self, documento, segundos=700):
        """Dates every entry of a document's history back, so that the next changed save keeps a version."""
        for entrada in (self.cofre / ".historico" / documento).iterdir():
            instante = entrada.lstat().st_mtime_ns - segundos * 10**9
            os.utime(entrada, ns=(instante, instante), follow_symlinks=False)

    def lixo(self):
        """Each item in the desktop trash: its original path and the path it has in the trash."""
        itens = {}
        for info in (self.dados / "Trash" / "info").glob("*.trashinfo"):
            linhas = dict(l.split("=", 1) for l in info.read_text(encoding="utf-8").splitlines() if "=" in l)
            original = urllib.parse.unquote(linhas["Path"])
            itens[original] = self.dados / "Trash" / "files" / info.name[:-len(".trashinfo")]
        return itens

    def test_a_document_from_creation_to_the_trash(self):
        mes, hoje = self.date("+%Y-%m"), self.date("+%F")
        paciente = self.ok("criar_paciente", {"nome": "Ana Souza"})
        self.assertEqual(paciente, f"Pacientes/Ana Souza ({mes})")
        doc = self.ok("novo_documento", {"pasta": paciente, "titulo": "  Anamnese  "})
        self.assertEqual(doc, f"{paciente}/{hoje} Anamnese.md")
        self.assertEqual(self.ok("ler_documento", {"caminho": doc}), "# Anamnese\n\n")
        self.assertEqual(self.ok("versoes", {"caminho": doc}), [])

        textos = ["# Anamnese\n\nQueixa principal.\n", "# Anamnese\n\nQueixa principal: insônia.\n",
                  "# Anamnese\n\nQueixa principal: insônia há 3 meses.\n"]
        for i, texto in enumerate(textos):
            self.assertIsNone(self.ok("salvar_documento", {"caminho": doc, "conteudo": texto}))
            self.assertIsNone(self.ok("salvar_documento", {"caminho": doc, "conteudo": texto}), "unchanged")
            self.assertEqual(len(self.ok("versoes", {"caminho": doc})), i + 1)
            self.envelhecer_historico(doc)
        self.assertEqual(self.ok("ler_documento", {"caminho": doc}), textos[2])
        versoes = self.ok("versoes", {"caminho": doc})
        ids = [v["id"] for v in versoes]
        self.assertEqual(ids, sorted(ids, reverse=True))
        for v in versoes:
            self.assertEqual(list(v), ["id", "quando"])
            self.assertRegex(v["id"], r"^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d( \d+)?\.md$")
        lidas = sorted(self.ok("ler_versao", {"caminho": doc, "id": i}) for i in ids)
        self.assertEqual(lidas, sorted(["# Anamnese\n\n", textos[0], textos[1]]))

        novo = self.ok("renomear_documento", {"caminho": doc, "titulo": "Anamnese inicial"})
        self.assertEqual(novo, f"{paciente}/{hoje} Anamnese inicial.md")
        self.assertEqual(self.ok("versoes", {"caminho": novo}), versoes)
        self.assertEqual(self.ok("versoes", {"caminho": doc}), [])
        listados = self.ok("documentos", {"pasta": paciente})
        self.assertEqual([(d["caminho"], d["nome"], d["tipo"]) for d in listados],
                         [(novo, f"{hoje} Anamnese inicial.md", "md")])

        self.assertEqual(self.erro("apagar_pasta", {"pasta": paciente}), COM_DOCUMENTOS)
        self.assertIsNone(self.ok("apagar_documento", {"caminho": novo}))
        lixo = self.lixo()
        no_lixo = lixo[str(self.cofre / novo)]
        self.assertEqual(no_lixo.read_text(encoding="utf-8"), textos[2])
        historico = lixo[str(self.cofre / ".historico" / novo)]
        self.assertEqual(sorted(p.name for p in historico.iterdir()), sorted(ids))
        self.assertFalse((self.cofre / novo).exists())
        self.assertFalse((self.cofre / ".historico" / novo).exists())
        self.assertFalse((self.cofre / ".lixeira").exists())

        self.assertIsNone(self.ok("apagar_pasta", {"pasta": paciente}))
        self.assertTrue(self.lixo()[str(self.cofre / paciente)].joinpath(".cofre.json").is_file())
        self.assertEqual(self.ok("pacientes_cofre"), [])

    def test_long_titles_make_names_that_are_saved_and_deleted(self):
        """Eighty characters of three and of four bytes: the names leave room for the month and for
        ".salvando", so the document is saved under each, and deleting it loses nothing."""
        mes, hoje = self.date("+%Y-%m"), self.date("+%F")
        paciente = self.ok("criar_paciente", {"nome": "😀" * 80})
        self.assertEqual(paciente, f"Pacientes/{'😀' * 61} ({mes})")
        doc = self.ok("novo_documento", {"pasta": paciente, "titulo": "Anamnese"})
        for titulo, nome in [("—" * 80, "—" * 77), ("😀" * 80, "😀" * 58)]:
            doc = self.ok("renomear_documento", {"caminho": doc, "titulo": titulo})
            self.assertEqual(doc, f"{paciente}/{hoje} {nome}.md")
            self.assertIsNone(self.ok("salvar_documento", {"caminho": doc, "conteudo": titulo}))
            self.assertEqual(sorted(os.listdir(self.cofre / paciente)), sorted([".cofre.json", f"{hoje} {nome}.md"]))
            self.assertEqual((self.cofre / doc).read_text(encoding="utf-8"), titulo)

        self.assertIsNone(self.ok("apagar_documento", {"caminho": doc}))
        self.assertFalse((self.cofre / doc).exists())
        # The desktop trash may refuse a name this long; the vault's own bin then keeps it.
        guardados = [self.lixo().get(str(self.cofre / doc))] + list((self.cofre / ".lixeira").glob(f"*/{doc}"))
        self.assertEqual([p.read_text(encoding="utf-8") for p in guardados if p], ["😀" * 80])

    def test_refused_by_the_trash_the_document_lands_in_the_vaults_bin(self):
        # A file where the trash would be: the desktop trash cannot take anything.
        self.dados.write_text("não é uma pasta", encoding="utf-8")
        pasta = self.cofre / "Pacientes" / "Ana"
        versao = self.cofre / ".historico" / "Pacientes" / "Ana" / "2024-05-02 Anamnese.md" / "2024-05-01_10-00-00.md"
        versao.parent.mkdir(parents=True)
        pasta.mkdir()
        (pasta / "2024-05-02 Anamnese.md").write_bytes(b"texto \xc3\xa7 com bytes \x00\x01")
        versao.write_bytes(b"vers\xc3\xa3o antiga")
        copias = pathlib.Path(self.pasta.name, "copias")
        copias.mkdir()
        (copias / "doc").write_bytes((pasta / "2024-05-02 Anamnese.md").read_bytes())
        (copias / "versao").write_bytes(versao.read_bytes())

        antes = int(self.date("+%s"))
        self.assertIsNone(self.ok("apagar_documento", {"caminho": "Pacientes/Ana/2024-05-02 Anamnese.md"}))
        depois = int(self.date("+%s"))
        # The document and its history are two moves, each under the moment it was made: on a busy
        # machine a second may pass between them.
        carimbos = sorted((self.cofre / ".lixeira").iterdir())
        self.assertIn(len(carimbos), (1, 2))
        for carimbo in carimbos:
            lido = int(self.date("-d", carimbo.name[:10] + " " + carimbo.name[11:].replace("-", ":"), "+%s"))
            self.assertTrue(antes <= lido <= depois, carimbo.name)
        self.assertTrue(filecmp.cmp(copias / "doc", carimbos[0] / "Pacientes/Ana/2024-05-02 Anamnese.md", shallow=False))
        self.assertTrue(filecmp.cmp(copias / "versao", carimbos[-1] / ".historico/Pacientes/Ana/2024-05-02 Anamnese.md"
                                    / "2024-05-01_10-00-00.md", shallow=False))
        self.assertFalse((pasta / "2024-05-02 Anamnese.md").exists())

    def test_versions_and_documents_match_their_golden_replies(self):
        ana = self.cofre / "Pacientes" / "Ana"
        arquivos = {
            "2024-05-02 Anamnese.md": "2024-05-02T14:30:00.123456700-03:00",
            "Laudo.PDF": "2024-06-10T09:00:00-03:00",
            "Contrato.md": "2023-12-31T23:59:59.000001-03:00",
            "Outros/2023-01-10 Relatório.md": "2023-01-10T08:15:30.5-03:00",
            "foto.png": None, ".cofre.json": None, "anexos/x.pdf": None, "Sessões/2024-05-02/Evolução.md": None,
            "notas.txt": None,
        }
        for nome, quando in arquivos.items():
            (ana / nome).parent.mkdir(parents=True, exist_ok=True)
            (ana / nome).write_text("x", encoding="utf-8")
            if quando:
                os.utime(ana / nome, ns=(nanos(quando), nanos(quando)))
        historico = self.cofre / ".historico" / "Pacientes" / "Ana" / "2024-05-02 Anamnese.md"
        historico.mkdir(parents=True)
        for nome in ("2024-05-02_14-30-00.md", "notas.txt", "x.MD", "2024-06-01_09-00-00.md", "a_b_c.md",
                     "2024-05-02.md"):
            (historico / nome).write_text(nome, encoding="utf-8")

        for comando, args, dourado in (("documentos", {"pasta": "Pacientes/Ana"}, "documentos.json"),
                                       ("versoes", {"caminho": "Pacientes/Ana/2024-05-02 Anamnese.md"},
                                        "versoes.json")):
            with self.subTest(comando=comando):
                r = self.rotear(comando, args)
                self.assertEqual(r.returncode, 0, r.stderr)
                esperado = json.loads((DOURADOS / dourado).read_text(encoding="utf-8"))
                self.assertEqual(r.stdout.strip(), json.dumps(esperado, ensure_ascii=False, separators=(",", ":")))

        # Every time text reads back, with the system's own reader, as the file's last write.
        for entrada in self.ok("documentos", {"pasta": "Pacientes/Ana"}):
            with self.subTest(nome=entrada["nome"]):
                lido = self.date("-d", entrada["alterado_em"], "+%s%N")
                self.assertEqual(int(lido), (self.cofre / entrada["caminho"]).stat().st_mtime_ns)

    def test_a_pdf_of_a_protected_vault_reads_back_as_its_original_bytes(self):
        original = pathlib.Path(self.pasta.name, "original.pdf")
        original.write_bytes(b"%PDF-1.7\n" + bytes(range(256)) * 40 + b"\n%%EOF\n")
        ana = self.cofre / "Pacientes" / "Ana (2024-05)"
        ana.mkdir(parents=True)
        (ana / "Exame.PDF").write_bytes(original.read_bytes())
        (ana / "Exame.pdfx").write_bytes(original.read_bytes())
        respostas = rotear_linhas(self.ambiente, ("escolher_pasta", {}),
                                  ("proteger_com_senha", {"senha": "senha do pdf 2024"}),
                                  ("pacientes_cofre", {}))
        self.assertEqual([r.keys() for r in respostas], [{"ok"}] * 3, respostas)
        pasta = respostas[2]["ok"][0]["caminho"]  # the folder's neutral name once protected
        guardado = self.cofre / pasta / "Exame.PDF"
        self.assertTrue(guardado.read_bytes().startswith(MAGICA))
        lidas = rotear_linhas(self.ambiente, ("abrir_cofre", {"senha": "senha do pdf 2024"}),
                              ("ler_pdf", {"caminho": pasta + "/Exame.PDF"}),
                              ("ler_pdf", {"caminho": pasta + "/Exame.pdfx"}))
        self.assertEqual(lidas[2], {"erro": "Não é um PDF."})
        lido = pathlib.Path(self.pasta.name, "lido.pdf")
        lido.write_bytes(base64.b64decode(lidas[1]["bytes"]))
        self.assertEqual(subprocess.run(["cmp", str(original), str(lido)]).returncode, 0)
        # A new process starts locked: the sealed file is not handed out.
        self.assertEqual(self.erro("ler_pdf", {"caminho": pasta + "/Exame.PDF"}),
                         "O cofre está trancado. Digite a senha para abrir.")

    def test_show_in_folder_asks_the_file_manager_on_the_bus(self):
        registro = pathlib.Path(self.pasta.name, "mostrados.jsonl")
        servico = subprocess.Popen(["/usr/bin/python3", str(RAIZ / "tests" / "e2e" / "gerenciador_falso.py"),
                                    str(registro)], stdout=subprocess.PIPE, text=True)
        try:
            self.assertEqual(servico.stdout.readline().strip(), "pronto")
            doc = self.cofre / "Pacientes" / "Ana (2024-05)" / "2024-05-02 Anamnese #1 ção.md"
            doc.parent.mkdir(parents=True)
            doc.write_text("x", encoding="utf-8")
            self.assertIsNone(self.ok("mostrar_na_pasta", {"caminho": "Pacientes/Ana (2024-05)/2024-05-02 Anamnese #1 ção.md"}))
            pedidos = [json.loads(l) for l in registro.read_text(encoding="utf-8").splitlines()]
            self.assertEqual(len(pedidos), 1)
            (uri,) = pedidos[0]["uris"]
            partes = urllib.parse.urlsplit(uri)
            self.assertEqual((partes.scheme, partes.netloc), ("file", ""))
            self.assertEqual(urllib.parse.unquote(partes.path), str(doc))
            self.assertTrue(self.erro("mostrar_na_pasta", {"caminho": "Pacientes/Nada.md"}).startswith("O item não existe"))
            self.assertEqual(self.erro("mostrar_na_pasta", {"caminho": "../fora"}), "Caminho não permitido.")
        finally:
            servico.terminate()
            servico.wait(timeout=30)
            servico.stdout.close()


if __name__ == "__main__":
    unittest.main()
