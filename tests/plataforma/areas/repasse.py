"""Split rules and the clinic's health plans.

Routes (each with a session, else 401; writes need `pode_editar`, else 403):
    GET    /api/v1/financeiro/regras          {regras, pode_editar, convenios}
    POST   /api/v1/financeiro/regras          {profissional_id, convenio_id | null, tipo, valor,
                                              vigencia_inicio}: the professional's open rule of
                                              the same scope that started earlier ends the day
                                              before
    DELETE /api/v1/financeiro/regras/<id>     ends an open rule today
    POST   /api/v1/financeiro/convenios       {nome, valor_pago_sessao | null}

Control, /__controle/repasse:
    POST  {regras?, pode_editar?, convenios?, profissionais?: {id: name}} replaces what is given
    GET   the same, as it is now
"""
import copy
import datetime
import re
import threading

from areas import Recusa

REGRAS = "/api/v1/financeiro/regras"
CONVENIOS = "/api/v1/financeiro/convenios"
TIPOS = ("percentual", "valor_fixo_sessao", "aluguel_sala_mensal")
DATA = re.compile(r"\d{4}-\d{2}-\d{2}")


def objeto(pedido):
    corpo = pedido.json()
    if not isinstance(corpo, dict):
        raise Recusa("O corpo deve ser um objeto JSON.")
    return corpo


def numero_ou_nulo(valor, nome):
    if valor is None:
        return None
    if isinstance(valor, bool) or not isinstance(valor, (int, float)) or valor < 0:
        raise Recusa(f"{nome} deve ser um número a partir de zero.")
    return valor


class Area:
    nome = "repasse"

    def __init__(self):
        self.trava = threading.Lock()
        self.regras = []
        self.pode_editar = True
        self.convenios = []
        self.profissionais = {}
        self.proximo = 1

    def novo_id(self, prefixo):
        self.proximo += 1
        return f"{prefixo}-{self.proximo}"

    def atender(self, pedido):
        caminho, metodo = pedido.caminho, pedido.command
        if caminho not in (REGRAS, CONVENIOS) and not caminho.startswith(REGRAS + "/"):
            return False
        if not pedido.com_sessao():
            return True
        with self.trava:
            if caminho == REGRAS and metodo == "GET":
                pedido.enviar_json(200, {"regras": self.regras, "pode_editar": self.pode_editar, "convenios": self.convenios})
            elif metodo not in ("POST", "DELETE") or (caminho == CONVENIOS and metodo != "POST") or (caminho == REGRAS and metodo != "POST"):
                pedido.enviar_json(404, {"mensagem": "Rota desconhecida."})
            elif not self.pode_editar:
                pedido.enviar_json(403, {"mensagem": "Você não pode mudar as regras de repasse."})
            elif caminho == REGRAS:
                self.nova_regra(pedido)
            elif caminho == CONVENIOS:
                self.novo_convenio(pedido)
            else:
                self.encerrar(pedido, caminho[len(REGRAS) + 1:])
        return True

    def nova_regra(self, pedido):
        corpo = objeto(pedido)
        profissional = corpo.get("profissional_id")
        if profissional not in self.profissionais:
            raise Recusa("Profissional desconhecido.")
        tipo = corpo.get("tipo")
        if tipo not in TIPOS:
            raise Recusa("Tipo de regra desconhecido.")
        convenio_id = corpo.get("convenio_id")
        convenio = None
        if convenio_id is not None:
            if tipo == "aluguel_sala_mensal":
                raise Recusa("O aluguel de sala vale para todos os atendimentos.")
            convenio = next((c["nome"] for c in self.convenios if c["id"] == convenio_id), None)
            if convenio is None:
                raise Recusa("Convênio desconhecido.")
        valor = numero_ou_nulo(corpo.get("valor"), "valor")
        if valor is None:
            raise Recusa("Informe o valor.")
        if tipo == "percentual" and valor > 100:
            raise Recusa("O percentual vai até 100.")
        inicio = corpo.get("vigencia_inicio")
        if not isinstance(inicio, str) or not DATA.fullmatch(inicio):
            raise Recusa("vigencia_inicio deve ser uma data AAAA-MM-DD.")
        try:
            dia_anterior = (datetime.date.fromisoformat(inicio) - datetime.timedelta(days=1)).isoformat()
        except ValueError:
            raise Recusa("vigencia_inicio não é uma data que existe.") from None
        nome = self.profissionais[profissional]
        for regra in self.regras:
            if regra["profissional"] == nome and regra["convenio"] == convenio and regra["vigencia_fim"] is None and regra["vigencia_inicio"] < inicio:
                regra["vigencia_fim"] = dia_anterior
        self.regras.append({
            "id": self.novo_id("regra"), "profissional": nome, "convenio": convenio, "tipo": tipo, "valor": valor,
            "vigencia_inicio": inicio, "vigencia_fim": None,
        })
        pedido.enviar_json(201, {})

    def encerrar(self, pedido, identificador):
        regra = next((r for r in self.regras if str(r["id"]) == identificador), None)
        if regra is None:
            pedido.enviar_json(404, {"mensagem": "Regra não encontrada."})
            return
        if regra["vigencia_fim"] is None:
            regra["vigencia_fim"] = datetime.date.today().isoformat()
        pedido.enviar_json(200, {})

    def novo_convenio(self, pedido):
        corpo = objeto(pedido)
        nome = corpo.get("nome")
        if not isinstance(nome, str) or len(nome.strip()) < 2:
            raise Recusa("O nome do convênio precisa de pelo menos 2 letras.")
        valor = numero_ou_nulo(corpo.get("valor_pago_sessao"), "valor_pago_sessao")
        self.convenios.append({"id": self.novo_id("convenio"), "nome": nome.strip(), "valor_pago_sessao": valor})
        pedido.enviar_json(201, {})

    def controlar(self, pedido):
        if pedido.command == "GET":
            with self.trava:
                pedido.enviar_json(200, {"regras": self.regras, "pode_editar": self.pode_editar, "convenios": self.convenios, "profissionais": self.profissionais})
            return
        corpo = objeto(pedido)
        with self.trava:
            for nome, tipo in (("regras", list), ("convenios", list), ("profissionais", dict)):
                if nome in corpo:
                    if not isinstance(corpo[nome], tipo):
                        raise Recusa(f"{nome} tem o tipo errado.")
                    setattr(self, nome, copy.deepcopy(corpo[nome]))
            if "pode_editar" in corpo:
                self.pode_editar = bool(corpo["pode_editar"])
        pedido.enviar_json(200, {})
