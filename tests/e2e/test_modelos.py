"""Templates through cofre-rotear against the fake platform, with the real settings file and
credential store: the package kept in the vault byte for byte as Python's own JSON writer lays it
out, what a failed fetch leaves alone, which requests go out for a template's fill data and which
never do, every notice, and the filled document.

Run inside tests/e2e/com_sessao.sh (private bus, throw-away keyring); COFRE_BUILD names the build
folder that holds cofre-rotear.
"""
import datetime
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import plataforma_no_teste  # noqa: E402
from plataforma_no_teste import ROTEAR, SERVICO, PlataformaFalsa  # noqa: E402

PROPRIO = "5d0f7c1e-8a42-4b6e-9c3d-2f1a7e9b4c60"
OUTRO = "0B5E9A2C-1D3F-4E6A-8B7C-9D0E1F2A3B4C"
PACIENTE = "7f3e2d1c-0b9a-4876-a5b4-c3d2e1f0a9b8"

NAO_LIGADA = ("Esta pasta não está ligada a um paciente do painel. Use \"Ligar ao painel\" na pasta do paciente "
              "para os dados entrarem sozinhos.")
SEM_LOGIN = "Sem login no painel: entre com a conta do painel para os dados entrarem sozinhos."
SEM_PROFISSIONAL = "Escolha na engrenagem (⚙) em nome de qual profissional os documentos são feitos."
PREENCHA = " Preencha os campos destacados."
TRANCADO = "O cofre está trancado. Digite a senha para abrir."

MODELO = {"id": "dec", "titulo": "Declaração: comparecimento", "base": "Declarações", "nota": "",
          "texto": "# Declaração\n\n{{paciente.nome}} esteve aqui em {{ hoje }}.\n\n{{clinica.cidade\\_data}}\n"
                   "{{profissional.nome}} — {{escola: nome da escola}}\n"}
SO_ESPACOS = ("# Declaração\n\n==[preencher: nome do paciente]== esteve aqui em ==[preencher: data]==.\n\n"
              "==[preencher: cidade e data]==\n==[preencher: seu nome]== — ==[preencher: nome da escola]==\n")


def compacto(valor):
    return json.dumps(valor, ensure_ascii=False, separators=(",", ":"))


def usuario(papel, profissional_id=None):
    acesso = {"clinica_nome": "Clínica", "papel": papel}
    if profissional_id is not None:
        acesso["profissional_id"] = profissional_id
    return {"login": {"nome": "Quem", "email": "q@x"}, "acesso": acesso}


def como_modelo(elemento):
    """A package element as the cache file and the list hold it: every key, in order."""
    return {chave: elemento.get(chave, "") for chave in ("id", "titulo", "base", "nota", "texto")}


class ModelosPeloRoteador(unittest.TestCase):
    def setUp(self):
        self.pasta = tempfile.TemporaryDirectory()
        self.addCleanup(self.pasta.cleanup)
        self.cofre = pathlib.Path(self.pasta.name, "Cofre")
        for parte in ("Pacientes", "Encerrados", "Modelos/Meus modelos"):
            (self.cofre / parte).mkdir(parents=True)
        # The program's own request deadline: every request here must be answered, and none
        # waits for a deadline to end (a platform that does not answer closes at once).
        self.ambiente = dict(os.environ, XDG_CONFIG_HOME=self.pasta.name)
        self.plataforma = PlataformaFalsa().iniciar()
        self.addCleanup(self.plataforma.parar)
        self.servidor = self.plataforma.endereco
        self.ajustar()

    def tearDown(self):
        subprocess.run(["secret-tool", "clear", "service", SERVICO], check=False)

    # --- helpers -----------------------------------------------------------------------------

    def ajustar(self, **campos):
        plataforma_no_teste.escrever_config(self.pasta.name, pasta_cofre=str(self.cofre), servidor=self.servidor,
                                            **campos)

    def rotear(self, comando, argumentos=None):
        linha = [str(ROTEAR), comando]
        if argumentos is not None:
            linha.append(json.dumps(argumentos, ensure_ascii=False))
        r = subprocess.run(linha, capture_output=True, encoding="utf-8", env=self.ambiente, timeout=60)
        return (0, r.stdout.rstrip("\n")) if r.returncode == 0 else (r.returncode, r.stderr.rstrip("\n"))

    def valor(self, comando, argumentos=None):
        codigo, saida = self.rotear(comando, argumentos)
        self.assertEqual(codigo, 0, saida)
        return json.loads(saida)

    def controlar(self, caminho, corpo=None):
        return plataforma_no_teste.controlar(self.servidor, caminho, corpo)

    def enfileirar(self, caminho, **resposta):
        self.controlar("resposta", dict(resposta, caminho=caminho, metodo="GET", vezes=1))

    def alvos(self):
        """The requests since the last call, as (target, bearer headers)."""
        pedidos = []
        for pedido in self.controlar("registro"):
            autorizacoes = [v for n, v in pedido["cabecalhos"] if n.lower() == "authorization"]
            pedidos.append((pedido["alvo"], autorizacoes))
        self.controlar("registro/limpar", {})
        return pedidos

    def entrar(self, token="tok-modelos"):
        plataforma_no_teste.guardar_token(self.servidor, token)
        self.controlar("sessao", {"token": token})
        self.controlar("registro/limpar", {})

    def pacote_no_cofre(self):
        """Every file of the package folder: name → (bytes, inode), so that a file rewritten with
        the same bytes shows too."""
        pasta = self.cofre / "Modelos" / "Quintara"
        return {p.name: (p.read_bytes(), p.stat().st_ino) for p in sorted(pasta.iterdir())}

    def paciente(self, paciente_id=None):
        argumentos = {"nome": "Ana Souza"} if paciente_id is None else {"nome": "Ana Souza", "pacienteId": paciente_id}
        return self.valor("criar_paciente", argumentos)

    # --- the package -------------------------------------------------------------------------

    def test_o_cache_e_o_que_o_json_do_python_escreve(self):
        estranho = "aspas \" barra \\ e / \b\f\n\r\t \u0000\u0001\u001f\u007f \u00e9\u2028\u2029 😀 \U0001d11e"
        pacote = {"modelos": [
            {"titulo": "Atestado", "id": "a1", "texto": "Atesto que {{paciente.nome}}…", "extra": [1, None]},
            {"id": "r2", "titulo": "Recibo?", "base": "Financeiro", "nota": estranho, "texto": estranho},
            {"id": "r3", "titulo": "Recibo", "texto": ""},
            {"id": "v4", "titulo": ""},
        ], "versao": "2026.12", "outro": {"x": 1}}
        self.controlar("modelos", pacote)
        self.entrar()
        (self.cofre / "Modelos" / "Meus modelos" / "Meu.md").write_text("meu", encoding="utf-8")

        lista = self.valor("modelos")
        modelos = [como_modelo(m) for m in pacote["modelos"]]
        self.assertEqual(lista, modelos + [{"id": "meu:Meu", "titulo": "Meu", "base": "Meus modelos", "nota": "",
                                            "texto": "meu"}])
        self.assertEqual(self.alvos(), [("/api/v1/app/modelos", ["Bearer tok-modelos"])])
        esperado = json.dumps({"versao": "2026.12", "modelos": modelos}, indent=2, ensure_ascii=False).encode("utf-8")
        arquivos = {nome: bytes_ for nome, (bytes_, _) in self.pacote_no_cofre().items()}
        self.assertEqual(arquivos, {
            ".modelos.json": esperado,
            "Atestado.md": "Atesto que {{paciente.nome}}…".encode("utf-8"),
            "Recibo.md": b"",  # the later of two titles that clean to one name
            "Sem nome.md": b"",
        })

        # An empty object is a package too: no templates, and the old files stay.
        self.controlar("modelos", {})
        self.assertEqual(self.valor("modelos")[0]["id"], "meu:Meu")
        vazio = json.dumps({"versao": "", "modelos": []}, indent=2, ensure_ascii=False).encode("utf-8")
        arquivos = self.pacote_no_cofre()
        self.assertEqual(arquivos[".modelos.json"][0], vazio)
        self.assertEqual(sorted(arquivos), [".modelos.json", "Atestado.md", "Recibo.md", "Sem nome.md"])

    def test_sem_sessao_nada_e_pedido(self):
        self.controlar("modelos", {"modelos": [{"id": "a", "titulo": "A"}]})
        self.assertEqual(self.valor("modelos"), [])
        self.assertEqual(self.alvos(), [])
        self.assertFalse((self.cofre / "Modelos" / "Quintara").exists())

    def test_uma_busca_que_falha_deixa_o_pacote_como_estava(self):
        pacote = {"versao": "1", "modelos": [MODELO]}
        self.controlar("modelos", pacote)
        self.entrar()
        self.assertEqual(self.valor("modelos"), [MODELO])
        self.alvos()
        antes = self.pacote_no_cofre()
        casos = [
            ("401", {"status": 401, "corpo": '{"mensagem": "Sessão expirada."}'}),
            ("500", {"status": 500, "corpo": '{"mensagem": "Manutenção."}', "tipo": "application/json"}),
            ("chave repetida", {"corpo": '{"versao": "2", "modelos": [{"id": "a", "titulo": "A", "id": "b"}]}'}),
            ("versao repetida", {"corpo": '{"versao": "2", "versao": "3", "modelos": []}'}),
            ("texto numérico", {"corpo": '{"modelos": [{"id": "a", "titulo": "A", "texto": 3}]}'}),
            ("texto depois", {"corpo": '{"versao": "2", "modelos": []} x'}),
            ("sem titulo", {"corpo": '{"modelos": [{"id": "a", "titulo": "A"}, {"id": "b"}]}'}),
            ("sem id", {"corpo": '{"modelos": [{"titulo": "B"}]}'}),
            ("lista", {"corpo": '[{"id": "a", "titulo": "A"}]'}),
            ("nulo", {"corpo": "null"}),
            ("vazio", {"corpo": ""}),
            ("corpo cortado", {"corpo": '{"versao": "2", "modelos": []}', "fechar_apos_cabecalho": True}),
        ]
        for nome, resposta in casos:
            with self.subTest(nome):
                self.enfileirar("/api/v1/app/modelos", **resposta)
                self.assertEqual(self.rotear("modelos"), (0, compacto([MODELO])))
                self.assertEqual(self.alvos(), [("/api/v1/app/modelos", ["Bearer tok-modelos"])])
                self.assertEqual(self.pacote_no_cofre(), antes)
                if nome == "401":  # the token went with it: sign in again
                    self.assertIsNone(plataforma_no_teste.token_guardado(self.servidor))
                    self.entrar()
        self.plataforma.parar()  # nobody answers
        self.assertEqual(self.rotear("modelos"), (0, compacto([MODELO])))
        self.assertEqual(self.pacote_no_cofre(), antes)

    # --- fill data: notices and requests -----------------------------------------------------

    def test_cada_aviso_faz_o_documento_so_com_espacos_a_preencher(self):
        self.controlar("modelos", {"modelos": [MODELO]})
        self.entrar()
        self.valor("modelos")
        cabecalho = f"/api/v1/app/cabecalho/{PACIENTE}"
        casos = [
            # (cause, patient id of the folder, user, setting, answers to queue, notice, requests)
            ("pasta sem ligação", None, usuario("profissional", PROPRIO), None, [], NAO_LIGADA, []),
            ("sem sessão", PACIENTE, usuario("profissional", PROPRIO), None, ["sair"], SEM_LOGIN, []),
            ("usuário 401", PACIENTE, usuario("profissional", PROPRIO), None,
             [("/api/v1/eu", {"status": 401})], SEM_LOGIN, ["/api/v1/eu"]),
            ("usuário falha", PACIENTE, usuario("profissional", PROPRIO), None,
             [("/api/v1/eu", {"status": 503, "corpo": '{"mensagem": "Painel em manutenção."}'})],
             "Painel em manutenção." + PREENCHA, ["/api/v1/eu"]),
            ("sem profissional", PACIENTE, usuario("responsavel"), None, [], SEM_PROFISSIONAL, ["/api/v1/eu"]),
            ("profissional sem id", PACIENTE, usuario("profissional"), OUTRO, [], SEM_PROFISSIONAL, ["/api/v1/eu"]),
            ("paciente inválido", "7f3e/../eu", usuario("profissional", PROPRIO), None, [],
             "Código inválido." + PREENCHA, ["/api/v1/eu"]),
            ("profissional inválido", PACIENTE, usuario("responsavel"), "p/../eu", [],
             "Código inválido." + PREENCHA, ["/api/v1/eu"]),
            ("dados 401", PACIENTE, usuario("profissional", PROPRIO), None, [(cabecalho, {"status": 401})],
             SEM_LOGIN, ["/api/v1/eu", cabecalho]),
            ("dados falham", PACIENTE, usuario("profissional", PROPRIO), None, [],  # nothing set: 404
             "Paciente não encontrado." + PREENCHA, ["/api/v1/eu", cabecalho]),
            ("campos não é objeto", PACIENTE, usuario("profissional", PROPRIO), None,
             [(cabecalho, {"corpo": '{"campos": ["x"]}'})],
             "invalid type: sequence, expected a map of strings and nulls." + PREENCHA, ["/api/v1/eu", cabecalho]),
            ("campos com número", PACIENTE, usuario("profissional", PROPRIO), None,
             [(cabecalho, {"corpo": '{"campos": {"paciente.nome": 3}}'})],
             "invalid type: integer `3` at key \"paciente.nome\", expected a map of strings and nulls." + PREENCHA,
             ["/api/v1/eu", cabecalho]),
            ("sem campos", PACIENTE, usuario("profissional", PROPRIO), None, [(cabecalho, {"corpo": "{}"})],
             "invalid type: null, expected a map of strings and nulls." + PREENCHA, ["/api/v1/eu", cabecalho]),
        ]
        for causa, paciente_id, conta, ajuste, respostas, aviso, pedidos in casos:
            with self.subTest(causa):
                self.controlar("usuario", conta)
                self.ajustar(**({} if ajuste is None else {"profissional": ajuste}))
                pasta = self.paciente(paciente_id)
                for comando in ("novo_de_modelo", "dados_para_completar"):
                    self.entrar()  # a 401 of the command before took the token away
                    for resposta in respostas:
                        if resposta == "sair":
                            subprocess.run(["secret-tool", "clear", "service", SERVICO], check=True)
                        else:
                            self.enfileirar(resposta[0], **resposta[1])
                    if comando == "novo_de_modelo":
                        criado = self.valor(comando, {"pasta": pasta, "modeloId": "dec"})
                        self.assertEqual(list(criado), ["caminho", "aviso"])
                        self.assertEqual(criado["aviso"], aviso)
                        self.assertEqual((self.cofre / criado["caminho"]).read_text(encoding="utf-8"), SO_ESPACOS)
                    else:
                        self.assertEqual(self.rotear(comando, {"caminho": pasta + "/x.md"}),
                                         (0, compacto({"pares": [], "aviso": aviso})))
                    self.assertEqual([alvo for alvo, _ in self.alvos()], pedidos, comando)

    def test_nada_e_pedido_com_o_cofre_trancado_ou_um_modelo_que_nao_existe(self):
        self.controlar("modelos", {"modelos": [MODELO]})
        self.entrar()
        self.valor("modelos")
        pasta = self.paciente(PACIENTE)
        self.controlar("cabecalhos", {PACIENTE: {"paciente.nome": "Ana"}})
        self.alvos()
        self.assertEqual(self.rotear("novo_de_modelo", {"pasta": pasta, "modeloId": "nenhum"}),
                         (1, "Modelo não encontrado."))
        self.assertEqual(self.rotear("dados_para_completar", {"caminho": "Modelos/Meus modelos/x.md"}),
                         (1, "Documento fora da pasta de um paciente."))
        (self.cofre / ".cofre-trancado.json").write_text("{}", encoding="utf-8")
        self.assertEqual(self.rotear("novo_de_modelo", {"pasta": pasta, "modeloId": "dec"}), (1, TRANCADO))
        self.assertEqual(self.rotear("dados_para_completar", {"caminho": pasta + "/x.md"}), (1, TRANCADO))
        self.assertEqual(self.alvos(), [])
        self.assertEqual(list((self.cofre / pasta).iterdir()), [self.cofre / pasta / ".cofre.json"])
        # The template list needs no open vault.
        self.assertEqual(self.valor("modelos"), [MODELO])

    def test_um_profissional_e_perguntado_sem_o_parametro(self):
        self.entrar()
        pasta = self.paciente(PACIENTE)
        self.controlar("cabecalhos", {PACIENTE: {}})
        casos = [
            (usuario("profissional", PROPRIO), OUTRO, ""),
            (usuario("responsavel", PROPRIO), OUTRO, f"?profissional={OUTRO}"),
            (usuario("responsavel", PROPRIO), None, f"?profissional={PROPRIO}"),
            (usuario("Profissional", PROPRIO), None, f"?profissional={PROPRIO}"),
        ]
        for conta, ajuste, consulta in casos:
            with self.subTest(papel=conta["acesso"]["papel"], ajuste=ajuste):
                self.controlar("usuario", conta)
                self.ajustar(**({} if ajuste is None else {"profissional": ajuste}))
                self.alvos()
                self.assertEqual(self.rotear("dados_para_completar", {"caminho": pasta + "/Sessões/x.md"}),
                                 (0, compacto({"pares": [], "aviso": None})))
                self.assertEqual(self.alvos(), [("/api/v1/eu", ["Bearer tok-modelos"]),
                                                (f"/api/v1/app/cabecalho/{PACIENTE}{consulta}", ["Bearer tok-modelos"])])

    # --- fill data: the filled document ------------------------------------------------------

    def test_o_documento_e_os_pares_com_os_dados_do_painel(self):
        self.controlar("modelos", {"modelos": [MODELO]})
        self.entrar()
        self.valor("modelos")
        pasta = self.paciente(PACIENTE)
        self.controlar("cabecalhos", {PACIENTE: {
            "paciente.nome": "Ana ==Souza==",
            "hoje": " 2 de maio ",
            "data": "1 de maio",
            "clinica.cidade_data": "",
            "profissional.nome": None,
            "escola: nome da escola": "   ",
            "Zeta": "z",
        }})
        criado = self.valor("novo_de_modelo", {"pasta": pasta, "modeloId": "dec"})
        hoje = datetime.date.today().isoformat()
        self.assertEqual(criado, {"caminho": f"{pasta}/{hoje} Declaração comparecimento.md", "aviso": None})
        self.assertEqual((self.cofre / criado["caminho"]).read_text(encoding="utf-8"),
                         "# Declaração\n\n==Ana =Souza=== esteve aqui em == 2 de maio ==.\n\n\n"
                         "==[preencher: seu nome]== — ==   ==\n")
        self.assertEqual(self.rotear("dados_para_completar", {"caminho": criado["caminho"]}), (0, compacto({
            "pares": [["[preencher: Zeta]", "z"], ["[preencher: data]", "1 de maio"],
                      ["[preencher: nome do paciente]", "Ana =Souza="]],
            "aviso": None})))
        # A second document from the same template gets the next free name.
        self.assertEqual(self.valor("novo_de_modelo", {"pasta": pasta, "modeloId": "dec"})["caminho"],
                         f"{pasta}/{hoje} Declaração comparecimento 2.md")


if __name__ == "__main__":
    unittest.main()
