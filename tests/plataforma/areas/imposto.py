"""The income-tax estimate (Carnê-Leão) of the signed-in professional.

The figures are whatever a test seeds: this stand-in computes no tax. With a session (else 401),
under /api/v1:

    GET    /carne-leao?ano=YYYY          {"ano", "clinica_pj", "meses", "despesas"} of that year
                                         (an empty year when nothing was seeded)
    PUT    /carne-leao/mes/<YYYY-MM-01>  {"ajuste", "inss", "pensao" (numbers), "dependentes" (a
                                         whole number, not below 0)}: stored in that month; {}
    PUT    /carne-leao/mes/<YYYY-MM-01>/darf  {"pago_em": YYYY-MM-DD or null}; {}
    POST   /carne-leao/despesas          {"data", "categoria" (a known one), "valor" (a number
                                         above 0), "descricao" (up to 120)}: added to the year of
                                         its date; {"id"}
    DELETE /carne-leao/despesas/<id>     {} (404 for an unknown one)

An unknown month is 404; bad input is 400 {"mensagem": ...}.

Control, /__controle/imposto:
    POST {"anos": {"2026": {"clinica_pj", "meses", "despesas"}}}   replaced whole
    GET  the same, as it is now
"""
import copy
import re
import threading
import uuid

from . import Recusa

MES = re.compile(r"/api/v1/carne-leao/mes/([0-9]{4}-[0-9]{2}-01)(/darf)?")
DESPESA = re.compile(r"/api/v1/carne-leao/despesas/([^/]+)")
DATA = re.compile(r"[0-9]{4}-[0-9]{2}-[0-9]{2}")
CATEGORIAS = {
    "aluguel", "condominio_iptu", "energia_agua", "internet_telefone", "material_consumo",
    "conselho", "contabilidade", "funcionario", "limpeza_manutencao", "outros",
}


def numero(valor):
    return isinstance(valor, (int, float)) and not isinstance(valor, bool)


class Area:
    nome = "imposto"

    def __init__(self):
        self.trava = threading.Lock()
        self.anos = {}

    def ano(self, ano):
        return self.anos.setdefault(str(ano), {"clinica_pj": False, "meses": [], "despesas": []})

    def atender(self, pedido):
        caminho = pedido.caminho
        if caminho != "/api/v1/carne-leao" and not caminho.startswith("/api/v1/carne-leao/"):
            return False
        if not pedido.com_sessao():
            return True
        metodo = pedido.command
        if caminho == "/api/v1/carne-leao" and metodo == "GET":
            ano = pedido.consultas().get("ano", "")
            if not re.fullmatch(r"[0-9]{4}", ano):
                raise Recusa("Informe o ano.")
            with self.trava:
                pedido.enviar_json(200, {"ano": int(ano), **self.ano(ano)})
        elif MES.fullmatch(caminho) and metodo == "PUT":
            mes, darf = MES.fullmatch(caminho).groups()
            self.mudar_mes(pedido, mes, darf is not None)
        elif caminho == "/api/v1/carne-leao/despesas" and metodo == "POST":
            self.lancar(pedido)
        elif DESPESA.fullmatch(caminho) and metodo == "DELETE":
            identificador = DESPESA.fullmatch(caminho).group(1)
            with self.trava:
                for dados in self.anos.values():
                    antes = len(dados["despesas"])
                    dados["despesas"] = [d for d in dados["despesas"] if d.get("id") != identificador]
                    if len(dados["despesas"]) < antes:
                        pedido.enviar_json(200, {})
                        return
            pedido.enviar_json(404, {"mensagem": "Despesa não encontrada."})
        else:
            pedido.enviar_json(404, {"mensagem": "Rota desconhecida."})
        return True

    def mudar_mes(self, pedido, mes, darf):
        corpo = pedido.json()
        if not isinstance(corpo, dict):
            raise Recusa("O pedido vai num objeto.")
        if darf:
            pago = corpo.get("pago_em", "ausente")
            if pago is not None and not (isinstance(pago, str) and DATA.fullmatch(pago)):
                raise Recusa("Data de pagamento inválida.")
            mudanca = {"darf_pago_em": pago}
        else:
            if not all(numero(corpo.get(c)) for c in ("ajuste", "inss", "pensao")):
                raise Recusa("Valores inválidos.")
            dependentes = corpo.get("dependentes")
            if not isinstance(dependentes, int) or isinstance(dependentes, bool) or dependentes < 0:
                raise Recusa("Número de dependentes inválido.")
            mudanca = {c: corpo[c] for c in ("ajuste", "inss", "pensao", "dependentes")}
        with self.trava:
            alvo = next((m for m in self.ano(mes[:4])["meses"] if m.get("mes") == mes), None)
            if alvo is not None:
                alvo.update(mudanca)
        if alvo is None:
            pedido.enviar_json(404, {"mensagem": "Mês não encontrado."})
        else:
            pedido.enviar_json(200, {})

    def lancar(self, pedido):
        corpo = pedido.json()
        if not isinstance(corpo, dict):
            raise Recusa("A despesa vai num objeto.")
        data, valor, descricao = corpo.get("data"), corpo.get("valor"), corpo.get("descricao") or ""
        if not isinstance(data, str) or not DATA.fullmatch(data):
            raise Recusa("Data inválida.")
        if corpo.get("categoria") not in CATEGORIAS:
            raise Recusa("Tipo de despesa inválido.")
        if not numero(valor) or valor <= 0:
            raise Recusa("Informe um valor maior que zero.")
        if not isinstance(descricao, str) or len(descricao) > 120:
            raise Recusa("Descrição longa demais.")
        despesa = {"id": str(uuid.uuid4()), "data": data, "categoria": corpo["categoria"], "descricao": descricao, "valor": valor}
        with self.trava:
            lista = self.ano(data[:4])["despesas"]
            lista.append(despesa)
            lista.sort(key=lambda d: d["data"])
        pedido.enviar_json(200, {"id": despesa["id"]})

    def controlar(self, pedido):
        if pedido.command == "GET":
            with self.trava:
                pedido.enviar_json(200, {"anos": copy.deepcopy(self.anos)})
            return
        corpo = pedido.json()
        if not isinstance(corpo, dict) or not isinstance(corpo.get("anos", {}), dict):
            raise Recusa('O controle do imposto vai num objeto: {"anos": {...}}.')
        with self.trava:
            self.anos = copy.deepcopy(corpo.get("anos", {}))
        pedido.enviar_json(200, {})
