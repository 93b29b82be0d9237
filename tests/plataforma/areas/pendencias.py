"""Pending items: alerts, requests to reschedule, the waiting list and the triage count.

Routes, each with a session (else 401):
    GET    /api/v1/pendencias                 {"triagens", "alertas", "pedidos", "espera"}
    POST   /api/v1/alertas/<id>/tratar        no body; the alert leaves the list; {}
    POST   /api/v1/pedidos/<id>/responder     {"aceitar": true, "horario": <index of sugeridos>}
                                              or {"aceitar": false}; the request leaves the list
                                              and the answer is kept; {}
    POST   /api/v1/lista-espera               {"paciente_id", "profissional_id" (or null),
                                              "preferencia" (text of at most 120 characters, or
                                              null)}; 201 {"id"}
    DELETE /api/v1/lista-espera/<id>          the entry leaves the list; {}
An unknown id is 404; a malformed body is 400 (not JSON) or 422 (with the platform's sentence).

Control, /__controle/pendencias:
    POST {"triagens"?, "alertas"?, "pedidos"?, "espera"?, "pacientes"?, "profissionais"?}
         replaces the members given. "pacientes" {id: {"nome", "telefone"}} and "profissionais"
         {id: name} are what a new waiting-list entry shows for its ids.
    GET  the state as it is now, with "respostas": [{"pedido", "aceitar", "horario"?}] in order.
"""
import copy
import datetime
import json
import re
import threading
import uuid

from . import Recusa

TRATAR = re.compile(r"/api/v1/alertas/([^/]+)/tratar")
RESPONDER = re.compile(r"/api/v1/pedidos/([^/]+)/responder")
ENTRADA = re.compile(r"/api/v1/lista-espera/([^/]+)")
NAO_ENCONTRADO = {"mensagem": "Não encontrado."}


# The platform's wall clock: the clinics' time zone, three hours behind UTC all year.
FUSO = datetime.timezone(datetime.timedelta(hours=-3))


def agora():
    return datetime.datetime.now(FUSO).replace(tzinfo=None).isoformat(timespec="seconds")


class Area:
    nome = "pendencias"

    def __init__(self):
        self.trava = threading.Lock()
        self.estado = {"triagens": 0, "alertas": [], "pedidos": [], "espera": [], "pacientes": {},
                       "profissionais": {}, "respostas": []}

    # --- Platform routes ---

    def atender(self, pedido):
        rota = (pedido.command, pedido.caminho)
        if rota == ("GET", "/api/v1/pendencias"):
            acao = self.listar
        elif rota == ("POST", "/api/v1/lista-espera"):
            acao = self.esperar
        elif pedido.command == "POST" and TRATAR.fullmatch(pedido.caminho):
            acao = self.tratar
        elif pedido.command == "POST" and RESPONDER.fullmatch(pedido.caminho):
            acao = self.responder
        elif pedido.command == "DELETE" and ENTRADA.fullmatch(pedido.caminho):
            acao = self.tirar
        else:
            return False
        if pedido.com_sessao():
            acao(pedido)
        return True

    def listar(self, pedido):
        with self.trava:
            valor = {chave: copy.deepcopy(self.estado[chave]) for chave in ("triagens", "alertas", "pedidos", "espera")}
        pedido.enviar_json(200, valor)

    def retirar(self, lista, identificador):
        """Takes the element with that id out of a list of the state; None when there is none."""
        for posicao, item in enumerate(self.estado[lista]):
            if isinstance(item, dict) and item.get("id") == identificador:
                return self.estado[lista].pop(posicao)
        return None

    def tratar(self, pedido):
        if pedido.corpo:
            pedido.enviar_json(400, {"mensagem": "Este pedido não leva corpo."})
            return
        with self.trava:
            achado = self.retirar("alertas", TRATAR.fullmatch(pedido.caminho).group(1))
        pedido.enviar_json(200, {}) if achado else pedido.enviar_json(404, NAO_ENCONTRADO)

    def tirar(self, pedido):
        with self.trava:
            achado = self.retirar("espera", ENTRADA.fullmatch(pedido.caminho).group(1))
        pedido.enviar_json(200, {}) if achado else pedido.enviar_json(404, NAO_ENCONTRADO)

    def objeto(self, pedido):
        corpo = pedido.json()  # a malformed body is a Recusa: 400
        if not isinstance(corpo, dict):
            pedido.enviar_json(422, {"mensagem": "O corpo deve ser um objeto."})
            return None
        return corpo

    def responder(self, pedido):
        corpo = self.objeto(pedido)
        if corpo is None:
            return
        identificador = RESPONDER.fullmatch(pedido.caminho).group(1)
        aceitar = corpo.get("aceitar")
        with self.trava:
            alvo = next((p for p in self.estado["pedidos"] if isinstance(p, dict) and p.get("id") == identificador), None)
            if alvo is None:
                pedido.enviar_json(404, NAO_ENCONTRADO)
                return
            sugeridos = alvo.get("sugeridos") or []
            horario = corpo.get("horario")
            if not isinstance(aceitar, bool):
                recusa = "Diga se aceita ou recusa."
            elif aceitar and (not isinstance(horario, int) or isinstance(horario, bool) or not 0 <= horario < len(sugeridos)):
                recusa = "Escolha um dos horários sugeridos."
            elif not alvo.get("pode_responder", True):
                recusa = "Você não pode editar esta agenda."
            else:
                recusa = None
                self.retirar("pedidos", identificador)
                resposta = {"pedido": identificador, "aceitar": aceitar}
                if aceitar:
                    resposta["horario"] = horario
                self.estado["respostas"].append(resposta)
        if recusa:
            pedido.enviar_json(422, {"mensagem": recusa})
        else:
            pedido.enviar_json(200, {})

    def esperar(self, pedido):
        corpo = self.objeto(pedido)
        if corpo is None:
            return
        paciente, profissional, preferencia = corpo.get("paciente_id"), corpo.get("profissional_id"), corpo.get("preferencia")
        if not isinstance(paciente, str) or not paciente:
            recusa = "Falta o paciente."
        elif profissional is not None and not isinstance(profissional, str):
            recusa = "Profissional inválido."
        elif preferencia is not None and (not isinstance(preferencia, str) or len(preferencia) > 120):
            recusa = "A preferência tem no máximo 120 caracteres."
        else:
            recusa = None
        if recusa:
            pedido.enviar_json(422, {"mensagem": recusa})
            return
        with self.trava:
            dados = self.estado["pacientes"].get(paciente) or {}
            entrada = {"id": str(uuid.uuid4()), "paciente": dados.get("nome", "Paciente"), "paciente_id": paciente,
                       "telefone": dados.get("telefone", ""),
                       "profissional": None if profissional is None else self.estado["profissionais"].get(profissional, "Profissional"),
                       "preferencia": preferencia, "criado_em": agora()}
            self.estado["espera"].append(entrada)
        pedido.enviar_json(201, {"id": entrada["id"]})

    # --- Control ---

    def controlar(self, pedido):
        if pedido.command == "GET":
            with self.trava:
                valor = copy.deepcopy(self.estado)
            pedido.enviar_json(200, valor)
            return
        if pedido.command != "POST":
            pedido.enviar_json(404, {"mensagem": "Rota desconhecida."})
            return
        corpo = pedido.json()
        if not isinstance(corpo, dict):
            raise Recusa("O corpo deve ser um objeto JSON.")
        tipos = {"triagens": int, "alertas": list, "pedidos": list, "espera": list, "pacientes": dict, "profissionais": dict}
        for chave, valor in corpo.items():
            if chave not in tipos or not isinstance(valor, tipos[chave]) or isinstance(valor, bool):
                raise Recusa(f"Membro inválido: {chave}.")
        with self.trava:
            self.estado.update(json.loads(json.dumps(corpo)))
        pedido.enviar_json(200, {})
