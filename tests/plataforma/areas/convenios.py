"""Health-plan billing: attendances outside any batch, batches and their items, with the steps of
a batch (sent, paid with denials, appeals) enforced as the platform does.

Routes (each with a session, else 401), under /api/v1/financeiro/faturamento:
    GET    ""                        {responsavel, pendentes, lotes}
    POST   /lotes                    {convenio_id, competencia, profissional_id}: the pending rows
                                     of that plan and month (and professional, unless null) become
                                     a batch; answers {id}; none pending is 404
    GET    /lotes/<id>               {lote, itens}
    PUT    /lotes/<id>/envio         {enviado_em, protocolo} (expected payment 30 days later), or
                                     {enviado_em: null} to undo; a paid batch is 409
    DELETE /lotes/<id>               only while not sent (409); its attendances are pending again
    PUT    /lotes/<id>/pagamento     {pago_em, valor_pago, glosas: [{item_id, valor_glosa, motivo}]}
                                     only for a sent, unpaid batch (409)
    DELETE /lotes/<id>/pagamento     only for a paid batch (409); its items wait again
    PUT    /itens/<id>               {situacao}: glosado -> recurso, recurso -> recuperado | perdido

Control, /__controle/convenios:
    POST  {responsavel?, pendentes?: [row, ...], lotes?: [batch with "itens": [item, ...]]}
          replaces what is given. A pending row is {competencia, convenio_id, convenio,
          profissional_id, profissional, itens, valor} and may carry "atendimentos" (the items it
          becomes, {id, dia, hora, paciente, carteirinha, valor}); without them its `itens`
          attendances share `valor` equally. A batch carries convenio_id and profissional_id too.
    GET   {responsavel, pendentes, lotes: [batch with its itens]}, as they are now
"""
import copy
import datetime
import re
import threading

from areas import Recusa

RAIZ = "/api/v1/financeiro/faturamento"
DATA = re.compile(r"\d{4}-\d{2}-\d{2}")
NAO_ACHADO = {"mensagem": "Lote não encontrado."}


def centavos(valor):
    return round(valor + 0.0, 2)


def data(valor, nome):
    if not isinstance(valor, str) or not DATA.fullmatch(valor):
        raise Recusa(f"{nome} deve ser uma data AAAA-MM-DD.")
    try:
        datetime.date.fromisoformat(valor)
    except ValueError:
        raise Recusa(f"{nome} não é uma data que existe.") from None
    return valor


def numero(valor, nome):
    if isinstance(valor, bool) or not isinstance(valor, (int, float)) or valor < 0:
        raise Recusa(f"{nome} deve ser um número a partir de zero.")
    return valor


def objeto(pedido):
    corpo = pedido.json()
    if not isinstance(corpo, dict):
        raise Recusa("O corpo deve ser um objeto JSON.")
    return corpo


class Area:
    nome = "convenios"

    def __init__(self):
        self.trava = threading.Lock()
        self.responsavel = False
        self.pendentes = []
        self.lotes = []
        self.proximo = 1

    # --- helpers ---

    def novo_id(self, prefixo):
        self.proximo += 1
        return f"{prefixo}-{self.proximo}"

    def lote(self, identificador):
        return next((l for l in self.lotes if str(l["id"]) == identificador), None)

    @staticmethod
    def resumo(lote):
        itens = lote["itens"]
        negados = [i for i in itens if i.get("situacao") in ("glosado", "recurso", "perdido")]
        return {
            "id": lote["id"],
            "competencia": lote["competencia"],
            "convenio": lote["convenio"],
            "profissional": lote.get("profissional"),
            "itens": len(itens),
            "valor": centavos(sum(i["valor"] for i in itens)),
            "valor_pago": lote.get("valor_pago"),
            "enviado_em": lote.get("enviado_em"),
            "previsto_em": lote.get("previsto_em"),
            "pago_em": lote.get("pago_em"),
            "glosado": centavos(sum(i.get("valor_glosa") or 0 for i in negados)),
            "em_recurso": sum(1 for i in itens if i.get("situacao") == "recurso"),
        }

    @staticmethod
    def detalhe(lote):
        campos = ("id", "convenio", "competencia", "profissional", "enviado_em", "protocolo", "previsto_em", "pago_em", "valor_pago")
        itens = [
            {
                "id": i["id"], "dia": i["dia"], "hora": i["hora"], "paciente": i.get("paciente"),
                "carteirinha": i.get("carteirinha"), "profissional": i.get("profissional"), "valor": i["valor"],
                "situacao": i.get("situacao", "aguardando"), "valor_glosa": i.get("valor_glosa"),
                "motivo_glosa": i.get("motivo_glosa"), "recurso_em": i.get("recurso_em"),
            }
            for i in lote["itens"]
        ]
        return {"lote": {c: lote.get(c) for c in campos}, "itens": itens}

    def itens_da_linha(self, linha):
        if isinstance(linha.get("atendimentos"), list):
            return [dict(a, profissional=a.get("profissional", linha.get("profissional"))) for a in linha["atendimentos"]]
        quantos = max(int(linha.get("itens", 1)), 1)
        cada = centavos(linha["valor"] / quantos)
        return [
            {"id": self.novo_id("item"), "dia": f"{linha['competencia']}-{n + 1:02d}", "hora": "09:00", "paciente": None,
             "carteirinha": None, "profissional": linha.get("profissional"), "valor": cada}
            for n in range(quantos)
        ]

    # --- platform routes ---

    def atender(self, pedido):
        caminho = pedido.caminho
        if caminho != RAIZ and not caminho.startswith(RAIZ + "/"):
            return False
        if not pedido.com_sessao():
            return True
        resto = caminho[len(RAIZ):].split("/")[1:]
        metodo = pedido.command
        with self.trava:
            if resto == [] and metodo == "GET":
                pedido.enviar_json(200, {
                    "responsavel": self.responsavel,
                    "pendentes": [{k: v for k, v in l.items() if k != "atendimentos"} for l in self.pendentes],
                    "lotes": [self.resumo(l) for l in self.lotes],
                })
            elif resto == ["lotes"] and metodo == "POST":
                self.montar(pedido)
            elif len(resto) == 2 and resto[0] == "lotes" and metodo in ("GET", "DELETE"):
                lote = self.lote(resto[1])
                if lote is None:
                    pedido.enviar_json(404, NAO_ACHADO)
                elif metodo == "GET":
                    pedido.enviar_json(200, self.detalhe(lote))
                else:
                    self.apagar(pedido, lote)
            elif len(resto) == 3 and resto[0] == "lotes" and (resto[2], metodo) in (("envio", "PUT"), ("pagamento", "PUT"), ("pagamento", "DELETE")):
                lote = self.lote(resto[1])
                if lote is None:
                    pedido.enviar_json(404, NAO_ACHADO)
                elif resto[2] == "envio":
                    self.enviar(pedido, lote)
                elif metodo == "PUT":
                    self.pagar(pedido, lote)
                else:
                    self.desfazer_pagamento(pedido, lote)
            elif len(resto) == 2 and resto[0] == "itens" and metodo == "PUT":
                self.mudar_item(pedido, resto[1])
            else:
                pedido.enviar_json(404, {"mensagem": "Rota desconhecida."})
        return True

    def montar(self, pedido):
        corpo = objeto(pedido)
        convenio, competencia, profissional = corpo.get("convenio_id"), corpo.get("competencia"), corpo.get("profissional_id")
        if not isinstance(convenio, str) or not isinstance(competencia, str) or not (profissional is None or isinstance(profissional, str)):
            raise Recusa("Informe convenio_id, competencia e profissional_id.")
        linhas = [
            l for l in self.pendentes
            if l["convenio_id"] == convenio and l["competencia"] == competencia and (profissional is None or l.get("profissional_id") == profissional)
        ]
        if not linhas:
            pedido.enviar_json(404, {"mensagem": "Nada pendente para esse convênio e mês."})
            return
        itens = [item for l in linhas for item in self.itens_da_linha(l)]
        for item in itens:
            item["situacao"] = "aguardando"
        lote = {
            "id": self.novo_id("lote"), "competencia": competencia, "convenio_id": convenio, "convenio": linhas[0]["convenio"],
            "profissional_id": profissional, "profissional": linhas[0].get("profissional") if profissional else None,
            "enviado_em": None, "protocolo": None, "previsto_em": None, "pago_em": None, "valor_pago": None, "itens": itens,
        }
        self.pendentes = [l for l in self.pendentes if l not in linhas]
        self.lotes.append(lote)
        pedido.enviar_json(201, {"id": lote["id"]})

    def enviar(self, pedido, lote):
        corpo = objeto(pedido)
        if lote.get("pago_em"):
            pedido.enviar_json(409, {"mensagem": "O lote já foi pago."})
            return
        if corpo.get("enviado_em") is None:
            lote.update(enviado_em=None, protocolo=None, previsto_em=None)
        else:
            enviado = data(corpo["enviado_em"], "enviado_em")
            protocolo = corpo.get("protocolo")
            if protocolo is not None and (not isinstance(protocolo, str) or len(protocolo) > 60):
                raise Recusa("O protocolo deve ser um texto de até 60 caracteres.")
            previsto = datetime.date.fromisoformat(enviado) + datetime.timedelta(days=30)
            lote.update(enviado_em=enviado, protocolo=protocolo or None, previsto_em=previsto.isoformat())
        pedido.enviar_json(200, {})

    def apagar(self, pedido, lote):
        if lote.get("enviado_em"):
            pedido.enviar_json(409, {"mensagem": "Desfaça o envio antes de apagar o lote."})
            return
        self.lotes.remove(lote)
        por_profissional = {}
        for item in lote["itens"]:
            por_profissional.setdefault(item.get("profissional"), []).append(item)
        for nome, itens in por_profissional.items():
            self.pendentes.append({
                "competencia": lote["competencia"], "convenio_id": lote["convenio_id"], "convenio": lote["convenio"],
                "profissional_id": lote.get("profissional_id"), "profissional": nome, "itens": len(itens),
                "valor": centavos(sum(i["valor"] for i in itens)),
                "atendimentos": [{k: v for k, v in i.items() if k != "situacao"} for i in itens],
            })
        pedido.enviar_json(200, {})

    def pagar(self, pedido, lote):
        corpo = objeto(pedido)
        if not lote.get("enviado_em") or lote.get("pago_em"):
            pedido.enviar_json(409, {"mensagem": "Só um lote enviado e ainda não pago recebe pagamento."})
            return
        pago_em = data(corpo.get("pago_em"), "pago_em")
        valor_pago = numero(corpo.get("valor_pago"), "valor_pago")
        glosas = corpo.get("glosas")
        if not isinstance(glosas, list):
            raise Recusa("glosas deve ser uma lista.")
        ids = {str(i["id"]) for i in lote["itens"]}
        marcadas = {}
        for glosa in glosas:
            if not isinstance(glosa, dict) or str(glosa.get("item_id")) not in ids:
                raise Recusa("Glosa de um atendimento que não é deste lote.")
            motivo = glosa.get("motivo")
            if motivo is not None and (not isinstance(motivo, str) or len(motivo) > 120):
                raise Recusa("O motivo deve ser um texto de até 120 caracteres.")
            marcadas[str(glosa["item_id"])] = (numero(glosa.get("valor_glosa"), "valor_glosa"), motivo or None)
        for item in lote["itens"]:
            if str(item["id"]) in marcadas:
                valor, motivo = marcadas[str(item["id"])]
                item.update(situacao="glosado", valor_glosa=valor, motivo_glosa=motivo)
            else:
                item.update(situacao="pago", valor_glosa=None, motivo_glosa=None)
        lote.update(pago_em=pago_em, valor_pago=valor_pago)
        pedido.enviar_json(200, {})

    def desfazer_pagamento(self, pedido, lote):
        if not lote.get("pago_em"):
            pedido.enviar_json(409, {"mensagem": "O lote não está pago."})
            return
        for item in lote["itens"]:
            item.update(situacao="aguardando", valor_glosa=None, motivo_glosa=None, recurso_em=None)
        lote.update(pago_em=None, valor_pago=None)
        pedido.enviar_json(200, {})

    def mudar_item(self, pedido, identificador):
        corpo = objeto(pedido)
        item = next((i for l in self.lotes for i in l["itens"] if str(i["id"]) == identificador), None)
        if item is None:
            pedido.enviar_json(404, {"mensagem": "Atendimento não encontrado."})
            return
        nova = corpo.get("situacao")
        permitidas = {"glosado": ("recurso",), "recurso": ("recuperado", "perdido")}
        if nova not in ("recurso", "recuperado", "perdido"):
            raise Recusa("situacao deve ser recurso, recuperado ou perdido.")
        if nova not in permitidas.get(item.get("situacao"), ()):
            pedido.enviar_json(409, {"mensagem": "Esse passo não vale para a situação do atendimento."})
            return
        item["situacao"] = nova
        if nova == "recurso":
            item["recurso_em"] = datetime.date.today().isoformat()
        pedido.enviar_json(200, {})

    # --- control ---

    def controlar(self, pedido):
        if pedido.command == "GET":
            with self.trava:
                pedido.enviar_json(200, {"responsavel": self.responsavel, "pendentes": self.pendentes, "lotes": self.lotes})
            return
        corpo = objeto(pedido)
        with self.trava:
            if "responsavel" in corpo:
                self.responsavel = bool(corpo["responsavel"])
            if "pendentes" in corpo:
                if not isinstance(corpo["pendentes"], list):
                    raise Recusa("pendentes deve ser uma lista.")
                self.pendentes = copy.deepcopy(corpo["pendentes"])
            if "lotes" in corpo:
                if not isinstance(corpo["lotes"], list) or not all(isinstance(l, dict) and isinstance(l.get("itens"), list) for l in corpo["lotes"]):
                    raise Recusa("lotes deve ser uma lista de lotes com seus itens.")
                self.lotes = copy.deepcopy(corpo["lotes"])
        pedido.enviar_json(200, {})
