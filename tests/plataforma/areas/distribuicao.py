"""The distribution of new patients: the rule, each professional's intake filters, the
simulation of who would be offered, and the queue of patients waiting for the staff.

Routes (each with a session, else 401):
    GET  /api/v1/distribuicao                       {modo, profissionais, convenios, triagens}
    PUT  /api/v1/distribuicao                       {modo}: one of the four rules
    PUT  /api/v1/distribuicao/profissionais/<id>    the seven intake fields, all of them
    POST /api/v1/distribuicao/simular               {idade, modalidade, convenio_id, turno}: the
                                                    professionals taking new patients under the
                                                    limit whose filters fit, ordered by the rule
                                                    (rodizio: oldest `ultimo_novo_em` first;
                                                    menor_ocupacao: most `livres` first)
    POST /api/v1/distribuicao/triagens/<id>         {acao: "encaminhar", profissional_id} (the
                                                    patient counts as that professional's new
                                                    patient) or {acao: "cancelar"}

Control, /__controle/distribuicao:
    POST  {modo?, profissionais?, convenios?, triagens?} replaces what is given; a professional
          may carry `livres` and `ultimo_novo_em`, which only the simulation reads
    GET   the same, as it is now, and `encaminhados`: [{triagem, profissional_id}]
"""
import copy
import threading

from areas import Recusa

RAIZ = "/api/v1/distribuicao"
MODOS = ("compatibilidade", "rodizio", "menor_ocupacao", "triagem")
PUBLICOS = ("id", "nome", "especialidade", "aceita_novos_pacientes", "novos_mes", "limite_novos_mes", "idade_minima",
            "idade_maxima", "atende_menores", "atende_particular", "convenios_aceitos")


def objeto(pedido):
    corpo = pedido.json()
    if not isinstance(corpo, dict):
        raise Recusa("O corpo deve ser um objeto JSON.")
    return corpo


def inteiro_ou_nulo(corpo, nome):
    valor = corpo.get(nome)
    if valor is not None and (isinstance(valor, bool) or not isinstance(valor, int) or valor < 0):
        raise Recusa(f"{nome} deve ser um número inteiro a partir de zero, ou null.")
    return valor


def booleano(corpo, nome):
    if not isinstance(corpo.get(nome), bool):
        raise Recusa(f"{nome} deve ser true ou false.")
    return corpo[nome]


def atende(p, pedido):
    if not p.get("aceita_novos_pacientes"):
        return False
    limite = p.get("limite_novos_mes")
    if limite is not None and p.get("novos_mes", 0) >= limite:
        return False
    idade = pedido["idade"]
    if idade is not None:
        minima = p.get("idade_minima")
        if minima is None and not p.get("atende_menores"):
            minima = 18
        if minima is not None and idade < minima:
            return False
        if p.get("idade_maxima") is not None and idade > p["idade_maxima"]:
            return False
    if pedido["convenio_id"] is None:
        return bool(p.get("atende_particular"))
    return pedido["convenio_id"] in (p.get("convenios_aceitos") or [])


class Area:
    nome = "distribuicao"

    def __init__(self):
        self.trava = threading.Lock()
        self.modo = "compatibilidade"
        self.profissionais = []
        self.convenios = []
        self.triagens = []
        self.encaminhados = []

    def atender(self, pedido):
        caminho, metodo = pedido.caminho, pedido.command
        if caminho != RAIZ and not caminho.startswith(RAIZ + "/"):
            return False
        if not pedido.com_sessao():
            return True
        partes = caminho[len(RAIZ):].split("/")[1:]
        with self.trava:
            if partes == [] and metodo == "GET":
                pedido.enviar_json(200, {
                    "modo": self.modo,
                    "profissionais": [{k: p.get(k) for k in PUBLICOS} for p in self.profissionais],
                    "convenios": self.convenios,
                    "triagens": self.triagens,
                })
            elif partes == [] and metodo == "PUT":
                modo = objeto(pedido).get("modo")
                if modo not in MODOS:
                    raise Recusa("Regra de distribuição desconhecida.")
                self.modo = modo
                pedido.enviar_json(200, {})
            elif len(partes) == 2 and partes[0] == "profissionais" and metodo == "PUT":
                self.filtros(pedido, partes[1])
            elif partes == ["simular"] and metodo == "POST":
                pedido.enviar_json(200, self.simular(objeto(pedido)))
            elif len(partes) == 2 and partes[0] == "triagens" and metodo == "POST":
                self.responder_triagem(pedido, partes[1])
            else:
                pedido.enviar_json(404, {"mensagem": "Rota desconhecida."})
        return True

    def filtros(self, pedido, identificador):
        p = next((p for p in self.profissionais if str(p["id"]) == identificador), None)
        if p is None:
            pedido.enviar_json(404, {"mensagem": "Profissional não encontrado."})
            return
        corpo = objeto(pedido)
        novos = {nome: booleano(corpo, nome) for nome in ("aceita_novos_pacientes", "atende_menores", "atende_particular")}
        novos.update({nome: inteiro_ou_nulo(corpo, nome) for nome in ("limite_novos_mes", "idade_minima", "idade_maxima")})
        aceitos = corpo.get("convenios_aceitos")
        conhecidos = {c["id"] for c in self.convenios}
        if not isinstance(aceitos, list) or any(a not in conhecidos for a in aceitos):
            raise Recusa("convenios_aceitos deve listar convênios cadastrados.")
        if novos["idade_minima"] is not None and novos["idade_maxima"] is not None and novos["idade_minima"] > novos["idade_maxima"]:
            raise Recusa("A idade mínima passa da máxima.")
        novos["convenios_aceitos"] = aceitos
        p.update(novos)
        pedido.enviar_json(200, {})

    def simular(self, corpo):
        pedido = {"idade": inteiro_ou_nulo(corpo, "idade"), "convenio_id": corpo.get("convenio_id")}
        for nome, valores in (("modalidade", ("presencial", "online")), ("turno", ("manha", "tarde", "noite"))):
            if corpo.get(nome) is not None and corpo[nome] not in valores:
                raise Recusa(f"{nome} desconhecido.")
        lista = [p for p in self.profissionais if atende(p, pedido)]
        if self.modo == "rodizio":
            lista.sort(key=lambda p: p.get("ultimo_novo_em") or "")
        elif self.modo == "menor_ocupacao":
            lista.sort(key=lambda p: -(p.get("livres") or 0))
        return [
            {"ordem": n + 1, "profissional_id": p["id"], "nome": p["nome"], "livres": p.get("livres", 0),
             "novos_mes": p.get("novos_mes", 0), "limite": p.get("limite_novos_mes")}
            for n, p in enumerate(lista)
        ]

    def responder_triagem(self, pedido, identificador):
        triagem = next((t for t in self.triagens if str(t["id"]) == identificador), None)
        if triagem is None:
            pedido.enviar_json(404, {"mensagem": "Pedido não encontrado."})
            return
        corpo = objeto(pedido)
        if corpo.get("acao") == "encaminhar":
            p = next((p for p in self.profissionais if p["id"] == corpo.get("profissional_id")), None)
            if p is None:
                raise Recusa("Profissional desconhecido.")
            p["novos_mes"] = p.get("novos_mes", 0) + 1
            self.encaminhados.append({"triagem": triagem["id"], "profissional_id": p["id"]})
        elif corpo.get("acao") != "cancelar":
            raise Recusa("acao deve ser encaminhar ou cancelar.")
        self.triagens.remove(triagem)
        pedido.enviar_json(200, {})

    def controlar(self, pedido):
        if pedido.command == "GET":
            with self.trava:
                pedido.enviar_json(200, {"modo": self.modo, "profissionais": self.profissionais, "convenios": self.convenios,
                                         "triagens": self.triagens, "encaminhados": self.encaminhados})
            return
        corpo = objeto(pedido)
        with self.trava:
            if "modo" in corpo:
                if corpo["modo"] not in MODOS:
                    raise Recusa("Regra de distribuição desconhecida.")
                self.modo = corpo["modo"]
            for nome in ("profissionais", "convenios", "triagens"):
                if nome in corpo:
                    if not isinstance(corpo[nome], list):
                        raise Recusa(f"{nome} deve ser uma lista.")
                    setattr(self, nome, copy.deepcopy(corpo[nome]))
        pedido.enviar_json(200, {})
