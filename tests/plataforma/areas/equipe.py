"""The clinic's people and what each may see of the agendas ("Equipe").

Routes, each with a session (else 401):
    GET   /api/v1/equipe                    {"pessoas": [...], "profissionais_sem_login": [...]}
    POST  /api/v1/equipe                    {nome, email, telefone, papel,
                                            profissional_existente_id, profissional_novo}: a new
                                            active person without a password, with an invitation
                                            waiting; answers {link, expira_em}
    POST  /api/v1/equipe/<id>/convite       (active, no password) a new invitation, {link, expira_em}
    POST  /api/v1/equipe/<id>/senha         (active, with a password) {link}
    PATCH /api/v1/equipe/<id>               {papel, ativo, telefone}
    PUT   /api/v1/equipe/<id>/permissoes    {permissoes: [{escopo, escopo_id, nivel}, ...]}
A professional is tied either to one of `profissionais_sem_login` (which leaves that list) or to
a new one made from `profissional_novo`; other roles must send both as null. An e-mail already
in the team is 409, an unknown person 404, a link the person's state does not allow 409, a
malformed body 400. Invitations last 7 days; every link is new and random.

Control /__controle/equipe:
    POST {"pessoas": [...]?, "profissionais_sem_login": [...]?}   replaces what is given
    GET  {"pessoas", "profissionais_sem_login", "links": [{"pessoa", "tipo", "link"}],
          "gravados": [{"metodo", "caminho", "corpo"}]}
"""
import datetime
import json
import re
import secrets
import threading

from . import Recusa

PESSOA = re.compile(r"/api/v1/equipe/([^/]+)(/convite|/senha|/permissoes)?")
PAPEIS = ("responsavel", "profissional", "recepcao")
DESCONHECIDA = {"mensagem": "Pessoa não encontrada."}
METODOS = {None: "PATCH", "/convite": "POST", "/senha": "POST", "/permissoes": "PUT"}


def texto_ou_nulo(corpo, nome):
    valor = corpo.get(nome)
    if valor is not None and not isinstance(valor, str):
        raise Recusa(f"{nome} vai como texto ou null.")
    return valor


def ler_permissoes(corpo):
    lista = corpo.get("permissoes") if isinstance(corpo, dict) else None
    if not isinstance(lista, list):
        raise Recusa("Esperava {permissoes: [...]}.")
    for p in lista:
        ok = (
            isinstance(p, dict)
            and set(p) == {"escopo", "escopo_id", "nivel"}
            and isinstance(p["nivel"], int) and not isinstance(p["nivel"], bool) and 0 <= p["nivel"] <= 3
            and ((p["escopo"] == "clinica" and p["escopo_id"] is None) or (p["escopo"] == "profissional" and isinstance(p["escopo_id"], str)))
        )
        if not ok:
            raise Recusa("Permissão malformada.")
    return lista


class Area:
    nome = "equipe"

    def __init__(self):
        self.trava = threading.Lock()
        self.pessoas = []
        self.sem_login = []
        self.links = []
        self.gravados = []
        self.contador = 0

    def novo_link(self, pessoa, tipo):
        link = f"https://plataforma.exemplo/{tipo}/{secrets.token_urlsafe(16)}"
        self.links.append({"pessoa": pessoa["id"], "tipo": tipo, "link": link})
        return link

    @staticmethod
    def validade():
        return (datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(days=7)).isoformat(timespec="seconds")

    def atender(self, pedido):
        caminho = pedido.caminho
        achado = PESSOA.fullmatch(caminho)
        if caminho != "/api/v1/equipe" and not achado:
            return False
        if not pedido.com_sessao():
            return True
        metodo = pedido.command
        with self.trava:
            if not achado:
                if metodo == "GET":
                    pedido.enviar_json(200, {"pessoas": self.pessoas, "profissionais_sem_login": self.sem_login})
                elif metodo == "POST":
                    self.criar(pedido)
                else:
                    pedido.enviar_json(405, {"mensagem": "Método não aceito."})
                return True
            ident, acao = achado.groups()
            if metodo != METODOS[acao]:
                pedido.enviar_json(405, {"mensagem": "Método não aceito."})
                return True
            pessoa = next((p for p in self.pessoas if p.get("id") == ident), None)
            if pessoa is None:
                pedido.enviar_json(404, DESCONHECIDA)
                return True
            corpo = pedido.json()
            if acao in ("/convite", "/senha") and corpo is not None:
                raise Recusa("Este pedido não leva corpo.")
            if acao == "/convite":
                if not pessoa.get("ativo") or pessoa.get("tem_login"):
                    pedido.enviar_json(409, {"mensagem": "Esta pessoa não precisa de convite."})
                    return True  # refused: not kept
                pessoa["convite_pendente"] = True
                pedido.enviar_json(200, {"link": self.novo_link(pessoa, "convite"), "expira_em": self.validade()})
            elif acao == "/senha":
                if not pessoa.get("ativo") or not pessoa.get("tem_login"):
                    pedido.enviar_json(409, {"mensagem": "Esta pessoa ainda não tem senha."})
                    return True
                pedido.enviar_json(200, {"link": self.novo_link(pessoa, "senha")})
            elif acao == "/permissoes":
                pessoa["permissoes"] = ler_permissoes(corpo)
                pedido.enviar_json(200, {})
            else:
                self.alterar(pedido, pessoa, corpo)
            self.gravados.append({"metodo": metodo, "caminho": caminho, "corpo": corpo})
        return True

    def alterar(self, pedido, pessoa, corpo):
        if not isinstance(corpo, dict) or corpo.get("papel") not in PAPEIS or not isinstance(corpo.get("ativo"), bool):
            raise Recusa("Esperava {papel, ativo, telefone}.")
        pessoa.update(papel=corpo["papel"], ativo=corpo["ativo"], telefone=texto_ou_nulo(corpo, "telefone"))
        pedido.enviar_json(200, {})

    def criar(self, pedido):
        corpo = pedido.json()
        if not isinstance(corpo, dict):
            raise Recusa("A pessoa vai num objeto JSON.")
        nome, email, papel = corpo.get("nome"), corpo.get("email"), corpo.get("papel")
        if not isinstance(nome, str) or not nome.strip() or not isinstance(email, str) or "@" not in email or papel not in PAPEIS:
            raise Recusa("Nome, e-mail e papel são obrigatórios.")
        telefone = texto_ou_nulo(corpo, "telefone")
        existente, novo = texto_ou_nulo(corpo, "profissional_existente_id"), corpo.get("profissional_novo")
        if novo is not None and not isinstance(novo, dict):
            raise Recusa("profissional_novo vai num objeto ou null.")
        if papel == "profissional" and (existente is None) == (novo is None):
            raise Recusa("Um profissional vem da agenda ou é cadastrado agora, um dos dois.")
        if papel != "profissional" and (existente is not None or novo is not None):
            raise Recusa("Só o papel profissional atende como profissional.")
        if any(p.get("email", "").lower() == email.lower() for p in self.pessoas):
            pedido.enviar_json(409, {"mensagem": "Este e-mail já está na equipe."})
            return
        self.contador += 1
        profissional = None
        if existente is not None:
            da_agenda = next((p for p in self.sem_login if p.get("id") == existente), None)
            if da_agenda is None:
                pedido.enviar_json(404, {"mensagem": "Profissional não encontrado."})
                return
            self.sem_login.remove(da_agenda)
            profissional = {"id": existente, "nome_exibicao": da_agenda.get("nome_exibicao"), "conselho": None, "registro_conselho": None}
        elif novo is not None:
            profissional = {
                "id": f"prof-novo-{self.contador}",
                "nome_exibicao": novo.get("nome_exibicao") or nome,
                "conselho": novo.get("conselho"),
                "registro_conselho": novo.get("registro_conselho"),
            }
        pessoa = {
            "id": f"pessoa-nova-{self.contador}",
            "nome": nome,
            "email": email,
            "telefone": telefone,
            "papel": papel,
            "ativo": True,
            "tem_login": False,
            "convite_pendente": True,
            "profissional": profissional,
            "permissoes": [],
        }
        self.pessoas.append(pessoa)
        self.gravados.append({"metodo": "POST", "caminho": pedido.caminho, "corpo": corpo})
        pedido.enviar_json(200, {"link": self.novo_link(pessoa, "convite"), "expira_em": self.validade()})

    def controlar(self, pedido):
        if pedido.command == "GET":
            with self.trava:
                estado = {"pessoas": self.pessoas, "profissionais_sem_login": self.sem_login, "links": self.links, "gravados": self.gravados}
                estado = json.loads(json.dumps(estado))
            pedido.enviar_json(200, estado)
            return
        valor = pedido.json()
        if not isinstance(valor, dict):
            raise Recusa("Esperava {pessoas?, profissionais_sem_login?}.")
        for nome in ("pessoas", "profissionais_sem_login"):
            if nome in valor and not (isinstance(valor[nome], list) and all(isinstance(x, dict) for x in valor[nome])):
                raise Recusa(f"{nome} vai numa lista de objetos.")
        with self.trava:
            if "pessoas" in valor:
                self.pessoas = valor["pessoas"]
            if "profissionais_sem_login" in valor:
                self.sem_login = valor["profissionais_sem_login"]
        pedido.enviar_json(200, {})
