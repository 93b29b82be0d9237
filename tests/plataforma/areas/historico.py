"""The clinic's audit log ("Histórico").

Route, with a session (else 401):
    GET /api/v1/auditoria?limite=<1-1000>[&tabela=<kind>]   the entries, newest first as seeded,
                                                            of that kind only when given, at
                                                            most `limite` of them
A missing or malformed `limite` is 400.

Control /__controle/historico:
    POST [entry, ...]   the entries, in the order answered
"""
import threading

from . import Recusa


class Area:
    nome = "historico"

    def __init__(self):
        self.trava = threading.Lock()
        self.entradas = []

    def atender(self, pedido):
        if pedido.caminho != "/api/v1/auditoria":
            return False
        if pedido.command != "GET":
            pedido.enviar_json(405, {"mensagem": "Método não aceito."})
            return True
        if not pedido.com_sessao():
            return True
        consultas = pedido.consultas()
        limite = consultas.get("limite", "")
        if not limite.isdigit() or not 1 <= int(limite) <= 1000:
            raise Recusa("limite vai de 1 a 1000.")
        tabela = consultas.get("tabela")
        with self.trava:
            entradas = [e for e in self.entradas if tabela is None or e.get("tabela") == tabela]
        pedido.enviar_json(200, entradas[: int(limite)])
        return True

    def controlar(self, pedido):
        valor = pedido.json()
        if pedido.command != "POST" or not isinstance(valor, list):
            raise Recusa("Esperava a lista de entradas.")
        with self.trava:
            self.entradas = valor
        pedido.enviar_json(200, {})
