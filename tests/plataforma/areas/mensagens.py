"""Each professional's automatic messages ("Mensagens").

Routes, each with a session (else 401):
    GET /api/v1/profissionais/<id>/mensagens   the list of that professional's kinds (404 when
                                               the professional has none set)
    PUT /api/v1/profissionais/<id>/mensagens   {tipo, ligado, antecedencia_h, modelo_texto}
The approval follows who sends it. The professional themself (the control's `proprio`) approves:
the text, hours and on/off are stored and `aprovado_em` becomes now. Anyone else proposes: the
text and hours are stored, `aprovado_em` becomes null and on/off stays as it was. A changed text
raises `modelo_versao` by one either way. An unknown `tipo` is 404; a text longer than 700
characters, hours outside 0 to 168 (null allowed) or members of the wrong type are 400.

Control /__controle/mensagens:
    POST {"proprio": id?, "mensagens": {id: [entry, ...]}?}   replaces what is given
    GET  {"proprio", "mensagens", "gravados": [{"profissional", "corpo"}, ...]}
"""
import datetime
import json
import re
import threading

from . import Recusa

CAMINHO = re.compile(r"/api/v1/profissionais/([^/]+)/mensagens")
NAO_ENCONTRADO = {"mensagem": "Profissional não encontrado."}
TIPO_DESCONHECIDO = {"mensagem": "Tipo de mensagem desconhecido."}


def ler_alteracao(corpo):
    if not isinstance(corpo, dict):
        raise Recusa("A mensagem vai num objeto JSON.")
    tipo, ligado, horas, texto = (corpo.get(n) for n in ("tipo", "ligado", "antecedencia_h", "modelo_texto"))
    if not isinstance(tipo, str) or not isinstance(ligado, bool) or not isinstance(texto, str):
        raise Recusa("tipo, ligado e modelo_texto são obrigatórios.")
    if horas is not None and (isinstance(horas, bool) or not isinstance(horas, int) or not 0 <= horas <= 168):
        raise Recusa("antecedencia_h vai de 0 a 168 horas.")
    if len(texto) > 700:
        raise Recusa("O texto passa de 700 caracteres.")
    return tipo, ligado, horas, texto


class Area:
    nome = "mensagens"

    def __init__(self):
        self.trava = threading.Lock()
        self.proprio = None
        self.mensagens = {}
        self.gravados = []

    def atender(self, pedido):
        achado = CAMINHO.fullmatch(pedido.caminho)
        if not achado:
            return False
        if pedido.command not in ("GET", "PUT"):
            pedido.enviar_json(405, {"mensagem": "Método não aceito."})
            return True
        if not pedido.com_sessao():
            return True
        profissional = achado.group(1)
        with self.trava:
            lista = self.mensagens.get(profissional)
            if lista is None:
                pedido.enviar_json(404, NAO_ENCONTRADO)
                return True
            if pedido.command == "GET":
                pedido.enviar_json(200, lista)
                return True
            corpo = pedido.json()
            tipo, ligado, horas, texto = ler_alteracao(corpo)
            entrada = next((m for m in lista if m.get("tipo") == tipo), None)
            if entrada is None:
                pedido.enviar_json(404, TIPO_DESCONHECIDO)
                return True
            self.gravados.append({"profissional": profissional, "corpo": corpo})
            if texto != entrada.get("modelo_texto"):
                entrada["modelo_versao"] = entrada.get("modelo_versao", 0) + 1
            entrada["modelo_texto"] = texto
            entrada["antecedencia_h"] = horas
            if profissional == self.proprio:
                entrada["ligado"] = ligado
                entrada["aprovado_em"] = datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds")
            else:
                entrada["aprovado_em"] = None
        pedido.enviar_json(200, {})
        return True

    def controlar(self, pedido):
        if pedido.command == "GET":
            with self.trava:
                estado = json.loads(json.dumps({"proprio": self.proprio, "mensagens": self.mensagens, "gravados": self.gravados}))
            pedido.enviar_json(200, estado)
            return
        valor = pedido.json()
        if not isinstance(valor, dict):
            raise Recusa("Esperava {proprio?, mensagens?}.")
        mensagens = valor.get("mensagens")
        if mensagens is not None and not (isinstance(mensagens, dict) and all(isinstance(l, list) for l in mensagens.values())):
            raise Recusa("mensagens vai num objeto {id: [mensagem, ...]}.")
        with self.trava:
            if "proprio" in valor:
                self.proprio = valor["proprio"]
            if mensagens is not None:
                self.mensagens = mensagens
        pedido.enviar_json(200, {})
