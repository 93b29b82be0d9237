"""Charges, payment reminders, tax receipts, the payment receipt and the charge settings.

Routes (under /api/v1, each with a session, else 401; an unknown id is 404):

    GET    /cobrancas?situacao=abertas|pagas[&profissional=<id>]   {totais, cobrancas}
    POST   /cobrancas/<id>/pagar        (body {}) an open charge becomes paid today, with the next
                                        receipt number
    POST   /cobrancas/<id>/reabrir      (no body) a paid charge is open again
    POST   /cobrancas/<id>/isentar      (no body) an open charge leaves the lists
    GET    /cobrancas/<id>/lembrete     the reminder preview set for that charge (else one that
                                        may be queued)
    POST   /cobrancas/<id>/lembrete     (no body) queues a manual reminder (listed by /envios)
    POST   /cobrancas/mensalidades      {profissional_id, mes}: creates the monthly fees set for
                                        that professional and month not created yet; {criadas}
    GET    /envios[?profissional=<id>]  the reminders, oldest first
    GET    /cobrancas/recibos[?profissional=<id>]   the pending-receipt rows set
    GET    /cobrancas/receita-saude?profissional=&mes=   the month's file summary set (else empty)
    POST   /cobrancas/receita-saude     {profissional, mes}: the month's file set, as text/csv with
                                        content-disposition attachment; filename="...". Its
                                        payments then count as exported.
    POST   /cobrancas/recibos           {profissional, mes, emitidos: true}: the exported payments
                                        are marked as issued; {alteradas}
    POST   /cobrancas/recibos/importar  {profissional, conteudo (non-empty text)[, aplicar: true]}:
                                        the import result set, `aplicado` as asked; applying
                                        stores the matches' numbers on the charges
    GET    /cobrancas/<id>/comprovante  the payment receipt set for that charge
    GET    /profissionais/<id>/cobranca the settings set (else not configured, defaults)
    PUT    /profissionais/<id>/cobranca {politica, valor_padrao_sessao, documento_fiscal, formas}:
                                        stored; the professional counts as configured
    GET    /mercado-pago/contas         {disponivel, contas}
    POST   /mercado-pago/conectar       {profissional}: {url} (the address set)
    DELETE /mercado-pago/contas/<professional id>   removes that account

Control, /__controle/cobrancas:

    POST   any of {cobrancas, envios, previas: {charge id: preview}, recibos, receita_saude:
           {"<professional>|<mes>": summary}, arquivos: {"<professional>|<mes>": {nome,
           conteudo_base64}}, importacao: {lidas, casadas, sem_par}, comprovantes: {charge id:
           receipt}, configuracoes: {professional id: settings}, contas: {disponivel, contas},
           mensalidades: [charges], url_conectar, hoje}: replaces those members
    GET    the state as it is now (after the writes)
"""
import base64
import copy
import datetime
import re
import threading
import urllib.parse

from areas import Recusa

PREFIXO = "/api/v1"
NAO_ENCONTRADA = {"mensagem": "Cobrança não encontrada."}
DESCONHECIDA = {"mensagem": "Rota desconhecida."}

POLITICA_PADRAO = {
    "ligado": False,
    "modo": "por_sessao",
    "valor_mensal": None,
    "dias_vencimento": 0,
    "regua_dias": [0, 3],
    "cobra_falta": False,
    "mostrar_valor": True,
}


def somar(valores):
    # Cents, so that a sum of amounts is the amount a person would write.
    return round(sum(round(v * 100) for v in valores)) / 100


class Area:
    nome = "cobrancas"

    def __init__(self):
        self.trava = threading.Lock()
        self.dados = {
            "cobrancas": [],
            "envios": [],
            "previas": {},
            "recibos": [],
            "receita_saude": {},
            "arquivos": {},
            "importacao": {"lidas": 0, "casadas": [], "sem_par": []},
            "comprovantes": {},
            "configuracoes": {},
            "contas": {"disponivel": True, "contas": []},
            "mensalidades": [],
            "url_conectar": "https://auth.mercadopago.com.br/authorization?client_id=1&state=abc",
            "hoje": None,
        }
        self.numero = 100

    # --- control ---

    def controlar(self, pedido):
        if pedido.command == "GET":
            with self.trava:
                pedido.enviar_json(200, copy.deepcopy(self.dados))
            return
        valor = pedido.json()
        if not isinstance(valor, dict) or not set(valor) <= set(self.dados):
            raise Recusa(f"Os membros vão num objeto, entre {sorted(self.dados)}.")
        with self.trava:
            self.dados.update(copy.deepcopy(valor))
        pedido.enviar_json(200, {})

    # --- platform routes ---

    def atender(self, pedido):
        if not pedido.caminho.startswith(PREFIXO + "/"):
            return False
        partes = [urllib.parse.unquote(p) for p in pedido.caminho[len(PREFIXO) + 1:].split("/")]
        rota = self.achar_rota(pedido.command, partes)
        if rota is None:
            return False
        if not pedido.com_sessao():
            return True
        metodo, argumentos = rota
        with self.trava:
            metodo(pedido, *argumentos)
        return True

    def achar_rota(self, verbo, partes):
        fixas = {
            ("GET", ("cobrancas",)): self.listar,
            ("POST", ("cobrancas", "mensalidades")): self.gerar_mensalidades,
            ("GET", ("envios",)): self.listar_envios,
            ("GET", ("cobrancas", "recibos")): self.listar_recibos,
            ("POST", ("cobrancas", "recibos")): self.marcar_emitidos,
            ("POST", ("cobrancas", "recibos", "importar")): self.importar,
            ("GET", ("cobrancas", "receita-saude")): self.resumo_do_mes,
            ("POST", ("cobrancas", "receita-saude")): self.arquivo_do_mes,
            ("GET", ("mercado-pago", "contas")): self.listar_contas,
            ("POST", ("mercado-pago", "conectar")): self.conectar,
        }
        if (verbo, tuple(partes)) in fixas:
            return fixas[(verbo, tuple(partes))], ()
        if len(partes) == 3 and partes[0] == "cobrancas" and partes[1] not in ("recibos", "receita-saude"):
            acoes = {
                ("POST", "pagar"): self.pagar,
                ("POST", "reabrir"): self.reabrir,
                ("POST", "isentar"): self.isentar,
                ("GET", "lembrete"): self.previa,
                ("POST", "lembrete"): self.lembrar,
                ("GET", "comprovante"): self.comprovante,
            }
            if (verbo, partes[2]) in acoes:
                return acoes[(verbo, partes[2])], (partes[1],)
        if len(partes) == 3 and partes[0] == "profissionais" and partes[2] == "cobranca" and verbo in ("GET", "PUT"):
            return (self.ler_configuracao if verbo == "GET" else self.gravar_configuracao), (partes[1],)
        if len(partes) == 3 and partes[:2] == ["mercado-pago", "contas"] and verbo == "DELETE":
            return self.desconectar, (partes[2],)
        return None

    def hoje(self):
        return self.dados["hoje"] or datetime.date.today().isoformat()

    def cobranca(self, pedido, ident, situacao):
        achada = next((c for c in self.dados["cobrancas"] if c["id"] == ident), None)
        if achada is None:
            pedido.enviar_json(404, NAO_ENCONTRADA)
            return None
        if achada.get("situacao", "aberta") != situacao:
            pedido.enviar_json(409, {"mensagem": f"Esta cobrança não está {situacao}."})
            return None
        return achada

    @staticmethod
    def sem_corpo(pedido):
        if pedido.corpo:
            raise Recusa("Este pedido não leva corpo.")

    @staticmethod
    def objeto(pedido):
        valor = pedido.json()
        if not isinstance(valor, dict):
            raise Recusa("O corpo deve ser um objeto JSON.")
        return valor

    # --- charges ---

    def listar(self, pedido):
        consulta = pedido.consultas()
        situacao = {"abertas": "aberta", "pagas": "paga"}.get(consulta.get("situacao"))
        if situacao is None:
            raise Recusa("situacao deve ser abertas ou pagas.")
        profissional = consulta.get("profissional")
        do_profissional = [c for c in self.dados["cobrancas"] if profissional in (None, c["profissional_id"])]
        abertas = [c for c in do_profissional if c.get("situacao", "aberta") == "aberta"]
        mes = self.hoje()[:7]
        totais = {
            "aberto": somar(c["valor"] for c in abertas),
            "atrasado": somar(c["valor"] for c in abertas if c.get("status") == "atrasada"),
            "recebido_mes": somar(
                c["valor"] for c in do_profissional if c.get("situacao") == "paga" and (c.get("pago_em") or "")[:7] == mes
            ),
        }
        lista = [c for c in do_profissional if c.get("situacao", "aberta") == situacao]
        pedido.enviar_json(200, {"totais": totais, "cobrancas": lista})

    def pagar(self, pedido, ident):
        if pedido.json() != {}:
            raise Recusa("O pagamento vai com o objeto vazio.")
        c = self.cobranca(pedido, ident, "aberta")
        if c is not None:
            self.numero += 1
            c.update(situacao="paga", status=None, pago_em=self.hoje(), recibo_numero=str(self.numero), recibo_emitido=False)
            pedido.enviar_json(200, {})

    def reabrir(self, pedido, ident):
        self.sem_corpo(pedido)
        c = self.cobranca(pedido, ident, "paga")
        if c is not None:
            c.update(situacao="aberta", pago_em=None)
            pedido.enviar_json(200, {})

    def isentar(self, pedido, ident):
        self.sem_corpo(pedido)
        c = self.cobranca(pedido, ident, "aberta")
        if c is not None:
            c["situacao"] = "isenta"
            pedido.enviar_json(200, {})

    def previa(self, pedido, ident):
        c = self.cobranca(pedido, ident, "aberta")
        if c is None:
            return
        padrao = {
            "destino": "paciente", "nome": c["paciente"], "telefone": "85999990000", "pode": True, "motivo": None,
            "texto": f"Olá! Há um pagamento em aberto de {c['valor']:.2f}.", "pix": None,
        }
        pedido.enviar_json(200, self.dados["previas"].get(ident, padrao))

    def lembrar(self, pedido, ident):
        self.sem_corpo(pedido)
        c = self.cobranca(pedido, ident, "aberta")
        if c is None:
            return
        if not self.dados["previas"].get(ident, {"pode": True})["pode"]:
            pedido.enviar_json(409, {"mensagem": "Este lembrete não pode sair agora."})
            return
        self.dados["envios"].append({
            "id": f"e-{len(self.dados['envios']) + 1}", "criado_em": f"{self.hoje()}T10:00:00",
            "paciente_id": c["paciente_id"], "paciente": c["paciente"], "profissional_id": c["profissional_id"],
            "destino": "paciente", "telefone": "85999990000", "valor": c["valor"], "origem": "manual", "passo": None,
            "status": "pendente", "erro": None,
        })
        pedido.enviar_json(200, {})

    def gerar_mensalidades(self, pedido):
        corpo = self.objeto(pedido)
        profissional, mes = corpo.get("profissional_id"), corpo.get("mes")
        if not isinstance(profissional, str) or not isinstance(mes, str) or not re.fullmatch(r"\d{4}-\d{2}", mes):
            raise Recusa("profissional_id e mes (AAAA-MM) são obrigatórios.")
        existentes = {c["id"] for c in self.dados["cobrancas"]}
        novas = [
            copy.deepcopy(m) for m in self.dados["mensalidades"]
            if m["profissional_id"] == profissional and m["competencia"] == mes and m["id"] not in existentes
        ]
        self.dados["cobrancas"].extend(novas)
        pedido.enviar_json(200, {"criadas": len(novas)})

    def listar_envios(self, pedido):
        profissional = pedido.consultas().get("profissional")
        pedido.enviar_json(200, [e for e in self.dados["envios"] if profissional in (None, e.get("profissional_id"))])

    # --- tax receipts ---

    def listar_recibos(self, pedido):
        profissional = pedido.consultas().get("profissional")
        pedido.enviar_json(200, [r for r in self.dados["recibos"] if profissional in (None, r["profissional_id"])])

    @staticmethod
    def chave_do_mes(profissional, mes):
        if not isinstance(profissional, str) or not profissional or not isinstance(mes, str) or not re.fullmatch(r"\d{4}-\d{2}", mes):
            raise Recusa("profissional e mes (AAAA-MM) são obrigatórios.")
        return f"{profissional}|{mes}"

    def resumo(self, chave):
        vazio = {"problemas": [], "prontas": [], "total": 0, "ja_exportadas": 0, "ja_emitidas": 0, "prazo": None, "pendentes": []}
        return self.dados["receita_saude"].setdefault(chave, vazio)

    def resumo_do_mes(self, pedido):
        consulta = pedido.consultas()
        pedido.enviar_json(200, self.resumo(self.chave_do_mes(consulta.get("profissional"), consulta.get("mes"))))

    def arquivo_do_mes(self, pedido):
        corpo = self.objeto(pedido)
        chave = self.chave_do_mes(corpo.get("profissional"), corpo.get("mes"))
        resumo = self.resumo(chave)
        if resumo["problemas"] or not resumo["prontas"]:
            pedido.enviar_json(409, {"mensagem": "Não há arquivo para este mês."})
            return
        arquivo = self.dados["arquivos"].get(chave)
        if arquivo is None:
            pedido.enviar_json(404, {"mensagem": "Arquivo não preparado."})
            return
        resumo["ja_exportadas"] = len(resumo["prontas"])
        disposicao = f'attachment; filename="{arquivo["nome"]}"'
        pedido.enviar(200, base64.b64decode(arquivo["conteudo_base64"]), "text/csv; charset=utf-8", [("Content-Disposition", disposicao)])

    def marcar_emitidos(self, pedido):
        corpo = self.objeto(pedido)
        if corpo.get("emitidos") is not True:
            raise Recusa("emitidos deve ser true.")
        resumo = self.resumo(self.chave_do_mes(corpo.get("profissional"), corpo.get("mes")))
        alteradas = resumo["ja_exportadas"]
        resumo.update(ja_emitidas=resumo["ja_emitidas"] + alteradas, ja_exportadas=0, prontas=[], total=0)
        pedido.enviar_json(200, {"alteradas": alteradas})

    def importar(self, pedido):
        corpo = self.objeto(pedido)
        if not isinstance(corpo.get("profissional"), str) or not isinstance(corpo.get("conteudo"), str) or not corpo["conteudo"]:
            raise Recusa("profissional e conteudo são obrigatórios.")
        aplicar = corpo.get("aplicar", False)
        if not isinstance(aplicar, bool):
            raise Recusa("aplicar deve ser true ou false.")
        resultado = copy.deepcopy(self.dados["importacao"])
        if aplicar:
            numeros = {m["cobranca_id"]: m.get("numero") for m in resultado["casadas"]}
            for c in self.dados["cobrancas"]:
                if c["id"] in numeros:
                    c.update(recibo_emitido=True, recibo_receita=numeros[c["id"]])
            for m in self.dados["importacao"]["casadas"]:
                m["ja_tinha"] = True
        resultado["aplicado"] = aplicar
        pedido.enviar_json(200, resultado)

    def comprovante(self, pedido, ident):
        recibo = self.dados["comprovantes"].get(ident)
        if recibo is None:
            pedido.enviar_json(404, {"mensagem": "Comprovante não encontrado."})
        else:
            pedido.enviar_json(200, recibo)

    # --- charge settings and the payment account ---

    def ler_configuracao(self, pedido, profissional):
        padrao = {
            "configurado": False,
            "politica": dict(POLITICA_PADRAO),
            "profissional": {"nome_exibicao": "Profissional", "valor_padrao_sessao": None, "documento_fiscal": None},
            "formas": [],
        }
        pedido.enviar_json(200, self.dados["configuracoes"].setdefault(profissional, padrao))

    def gravar_configuracao(self, pedido, profissional):
        corpo = self.objeto(pedido)
        if set(corpo) != {"politica", "valor_padrao_sessao", "documento_fiscal", "formas"}:
            raise Recusa("Vão politica, valor_padrao_sessao, documento_fiscal e formas.")
        politica, formas = corpo["politica"], corpo["formas"]
        if not isinstance(politica, dict) or not isinstance(formas, list) or len(formas) > 5:
            raise Recusa("politica é um objeto e formas uma lista de até 5.")
        valor = corpo["valor_padrao_sessao"]
        if valor is not None and (isinstance(valor, bool) or not isinstance(valor, (int, float)) or valor < 0):
            raise Recusa("valor_padrao_sessao é um número não negativo ou null.")
        dias = politica.get("dias_vencimento")
        if isinstance(dias, bool) or not isinstance(dias, int) or not 0 <= dias <= 30:
            raise Recusa("dias_vencimento vai de 0 a 30.")
        atual = self.dados["configuracoes"].setdefault(profissional, {
            "profissional": {"nome_exibicao": "Profissional"}, "formas": [],
        })
        numerar = [dict(f, id=f.get("id") or f"f-{profissional}-{i}") for i, f in enumerate(formas)]
        atual.update(configurado=True, politica=politica, formas=numerar)
        atual["profissional"].update(valor_padrao_sessao=valor, documento_fiscal=corpo["documento_fiscal"])
        pedido.enviar_json(200, {})

    def listar_contas(self, pedido):
        pedido.enviar_json(200, self.dados["contas"])

    def conectar(self, pedido):
        corpo = self.objeto(pedido)
        if not isinstance(corpo.get("profissional"), str):
            raise Recusa("profissional é obrigatório.")
        pedido.enviar_json(200, {"url": self.dados["url_conectar"]})

    def desconectar(self, pedido, profissional):
        contas = self.dados["contas"]["contas"]
        restantes = [c for c in contas if c["profissional_id"] != profissional]
        if len(restantes) == len(contas):
            pedido.enviar_json(404, {"mensagem": "Nenhuma conta deste profissional."})
            return
        self.dados["contas"]["contas"] = restantes
        pedido.enviar_json(200, {})
