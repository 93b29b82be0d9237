"""The clinic's record and each professional's record for documents ("Dados cadastrais").

Routes, each with a session (else 401):
    GET /api/v1/clinica                       the clinic's record
    PUT /api/v1/clinica                       a JSON object: becomes the record whole
    GET /api/v1/profissionais/<id>/dados      that professional's record (404 when unknown)
    PUT /api/v1/profissionais/<id>/dados      as the clinic's PUT
The platform decides who may edit: `pode_editar` of the stored record stays as it was whatever
the PUT says, and while it is false a PUT is refused with 403. A PUT whose body is not an
object is 400. Every accepted PUT is kept, body and all, in order.

Control /__controle/dados:
    POST {"clinica": record?, "profissionais": {id: record}?}   replaces what is given
    GET  {"clinica", "profissionais", "gravados": [{"caminho", "corpo"}, ...]}
"""
import json
import re
import threading

from . import Recusa

PROFISSIONAL = re.compile(r"/api/v1/profissionais/([^/]+)/dados")
SEM_PERMISSAO = {"mensagem": "Você não pode mudar estes dados."}
NAO_ENCONTRADO = {"mensagem": "Profissional não encontrado."}


class Area:
    nome = "dados"

    def __init__(self):
        self.trava = threading.Lock()
        self.clinica = {"nome": "", "pode_editar": True}
        self.profissionais = {}
        self.gravados = []

    def atender(self, pedido):
        caminho = pedido.caminho
        achado = PROFISSIONAL.fullmatch(caminho)
        if caminho != "/api/v1/clinica" and not achado:
            return False
        if pedido.command not in ("GET", "PUT"):
            pedido.enviar_json(405, {"mensagem": "Método não aceito."})
            return True
        if not pedido.com_sessao():
            return True
        with self.trava:
            if achado:
                atual = self.profissionais.get(achado.group(1))
                if atual is None:
                    pedido.enviar_json(404, NAO_ENCONTRADO)
                    return True
            else:
                atual = self.clinica
            if pedido.command == "GET":
                pedido.enviar_json(200, atual)
                return True
            novo = pedido.json()
            if not isinstance(novo, dict):
                raise Recusa("Os dados vão num objeto JSON.")
            if atual.get("pode_editar") is False:
                pedido.enviar_json(403, SEM_PERMISSAO)
                return True
            self.gravados.append({"caminho": caminho, "corpo": novo})
            guardado = {**novo, "pode_editar": atual.get("pode_editar", True)}
            if achado:
                self.profissionais[achado.group(1)] = guardado
            else:
                self.clinica = guardado
        pedido.enviar_json(200, {})
        return True

    def controlar(self, pedido):
        if pedido.command == "GET":
            with self.trava:
                estado = json.loads(json.dumps({"clinica": self.clinica, "profissionais": self.profissionais, "gravados": self.gravados}))
            pedido.enviar_json(200, estado)
            return
        valor = pedido.json()
        if not isinstance(valor, dict):
            raise Recusa("Esperava {clinica?, profissionais?}.")
        clinica, profissionais = valor.get("clinica"), valor.get("profissionais")
        if clinica is not None and not isinstance(clinica, dict):
            raise Recusa("clinica vai num objeto.")
        if profissionais is not None and not (isinstance(profissionais, dict) and all(isinstance(r, dict) for r in profissionais.values())):
            raise Recusa("profissionais vai num objeto {id: dados}.")
        with self.trava:
            if clinica is not None:
                self.clinica = clinica
            if profissionais is not None:
                self.profissionais = profissionais
        pedido.enviar_json(200, {})
