"""What the patient screens read besides the patients themselves: the clinic's health plans.

GET /api/v1/financeiro/convenios (with a session, else 401) answers the list set through
POST /__controle/pacientes_planos {"convenios": [{"id", "nome"}, ...]} (default: none). (The
control route /__controle/pacientes is the server's own: the patient list.)"""
import copy
import threading

from . import Recusa


class Area:
    nome = "pacientes_planos"

    def __init__(self):
        self.trava = threading.Lock()
        self.convenios = []

    def atender(self, pedido):
        if (pedido.command, pedido.caminho) != ("GET", "/api/v1/financeiro/convenios"):
            return False
        if pedido.com_sessao():
            with self.trava:
                valor = copy.deepcopy(self.convenios)
            pedido.enviar_json(200, valor)
        return True

    def controlar(self, pedido):
        corpo = pedido.json() if pedido.command == "POST" else None
        if not isinstance(corpo, dict) or not isinstance(corpo.get("convenios"), list):
            raise Recusa('Esperava {"convenios": [...]}.')
        with self.trava:
            self.convenios = copy.deepcopy(corpo["convenios"])
        pedido.enviar_json(200, {})
