"""The finance screen's routes: the month, the settlements, the CSV export, the spreadsheet's edits.

With a session (else 401):
    GET  /api/v1/financeiro?mes=<aaaa-mm>        the month as set; a month never set is empty
    POST /api/v1/financeiro/acerto {profissional_id, mes, feito}   records (today) or undoes the
         settlement of that professional in that month -> 200 {}
    POST /api/v1/financeiro/exportar {mes, nomes}   the month's lines as CSV (";"), patients as
         initials unless `nomes`, with content-disposition attachment "financeiro-<mes>.csv"
    POST /api/v1/financeiro/linhas/<consulta_id> {campo, valor}   changes one attendance:
         atendimento "realizada" | "falta"; valor 0..100000 (only a private line outside a monthly
         fee, neither paid nor waived); pagamento "paga" | "aberta" | "isenta" (private lines;
         every line of the same charge follows); pago_em YYYY-MM-DD (paid lines). The split is
         recomputed (the clinic keeps `percentual_clinica` of the month, default 30%) and the
         month's totals follow. Answers {linhas: the lines changed, aviso?} after `atraso` seconds.
Malformed requests are 400 {mensagem}; a refused change is 422 {mensagem}; an unknown line 404.

Control, /__controle/financeiro:
    POST {meses?: {mes: month reply}, atraso?: seconds, hoje?: YYYY-MM-DD}: each member given
         replaces what was set (a month's totals are recomputed from its lines when it has any)
    GET  {meses, hoje}: everything as it is now
"""
import copy
import csv
import datetime
import io
import re
import threading
import time

from areas import Recusa

MES = re.compile(r"\d{4}-\d{2}")
DATA = re.compile(r"\d{4}-\d{2}-\d{2}")
LINHA = re.compile(r"/api/v1/financeiro/linhas/([^/]+)")
SITUACOES_DO_USUARIO = {"paga", "aberta", "isenta"}


def mes_vazio(mes):
    return {
        "mes": mes,
        "total": {"sessoes": 0, "faltas": 0, "taxa_faltas": 0, "valor": 0, "recebido": 0, "em_aberto": 0},
        "profissionais": [],
        "pode_acertar": False,
        "mes_fechado": False,
        "convenios": [],
        "linhas": [],
    }


def centavos(valor):
    return round(valor + 0.0, 2)


def iniciais(nome):
    palavras = [p for p in nome.split() if len(p) > 2 or p[0].isupper()]
    return " ".join(p[0].upper() + "." for p in palavras)


class Area:
    nome = "financeiro"

    def __init__(self):
        self.trava = threading.Lock()
        self.meses = {}
        self.atraso = 0
        self.hoje = None

    # --- Platform routes ---

    def atender(self, pedido):
        rota = (pedido.command, pedido.caminho)
        linha = LINHA.fullmatch(pedido.caminho)
        if rota not in (("GET", "/api/v1/financeiro"), ("POST", "/api/v1/financeiro/acerto"),
                        ("POST", "/api/v1/financeiro/exportar")) and not (linha and pedido.command == "POST"):
            return False
        if not pedido.com_sessao():
            return True
        if rota[1] == "/api/v1/financeiro":
            mes = pedido.consultas().get("mes", "")
            if not MES.fullmatch(mes):
                raise Recusa("Mês inválido.")
            with self.trava:
                resposta = copy.deepcopy(self.meses.get(mes) or mes_vazio(mes))
            pedido.enviar_json(200, resposta)
        elif rota[1] == "/api/v1/financeiro/acerto":
            self.acertar(pedido)
        elif rota[1] == "/api/v1/financeiro/exportar":
            self.exportar(pedido)
        else:
            self.mudar_linha(pedido, linha.group(1))
        return True

    def corpo_objeto(self, pedido):
        corpo = pedido.json()
        if isinstance(corpo, Recusa):
            raise corpo
        if not isinstance(corpo, dict):
            raise Recusa("O corpo vai num objeto JSON.")
        return corpo

    def dia_de_hoje(self):
        return self.hoje or datetime.date.today().isoformat()

    def acertar(self, pedido):
        corpo = self.corpo_objeto(pedido)
        mes, feito = corpo.get("mes"), corpo.get("feito")
        if not isinstance(mes, str) or not MES.fullmatch(mes) or not isinstance(feito, bool):
            raise Recusa("Envie profissional_id, mes e feito.")
        with self.trava:
            dados = self.meses.get(mes)
            profissional = next((p for p in (dados or {}).get("profissionais", [])
                                 if p.get("id") == corpo.get("profissional_id")), None)
            if profissional is None:
                pedido.enviar_json(404, {"mensagem": "Profissional não encontrado neste mês."})
                return
            if not dados.get("pode_acertar"):
                pedido.enviar_json(403, {"mensagem": "Você não pode registrar o acerto."})
                return
            profissional["acerto"] = {"pago_em": self.dia_de_hoje()} if feito else None
        pedido.enviar_json(200, {})

    def exportar(self, pedido):
        corpo = self.corpo_objeto(pedido)
        mes, nomes = corpo.get("mes"), corpo.get("nomes")
        if not isinstance(mes, str) or not MES.fullmatch(mes) or not isinstance(nomes, bool):
            raise Recusa("Envie mes e nomes.")
        with self.trava:
            linhas = copy.deepcopy((self.meses.get(mes) or mes_vazio(mes))["linhas"])
        saida = io.StringIO()
        escritor = csv.writer(saida, delimiter=";", lineterminator="\r\n")
        escritor.writerow(["Data", "Hora", "Paciente", "Atendimento", "Valor", "Pagamento"])
        for l in linhas:
            paciente = l["paciente"] if nomes else iniciais(l["paciente"])
            escritor.writerow([l["dia"], l["hora"], paciente, l["status"], f'{l["valor"]:.2f}'.replace(".", ","),
                               l["situacao"]])
        pedido.enviar(200, saida.getvalue().encode("utf-8"), "text/csv; charset=utf-8",
                      [("Content-Disposition", f'attachment; filename="financeiro-{mes}.csv"')])

    def mudar_linha(self, pedido, consulta_id):
        corpo = self.corpo_objeto(pedido)
        campo, valor = corpo.get("campo"), corpo.get("valor")
        with self.trava:
            atraso = self.atraso
        if atraso:
            time.sleep(atraso)
        with self.trava:
            achado = next(((d, l) for d in self.meses.values() for l in d["linhas"]
                           if l["consulta_id"] == consulta_id), None)
            if achado is None:
                pedido.enviar_json(404, {"mensagem": "Atendimento não encontrado."})
                return
            dados, linha = achado
            recusa = self.aplicar(dados, linha, campo, valor)
            if recusa:
                pedido.enviar_json(422 if recusa[0] == "recusa" else 400, {"mensagem": recusa[1]})
                return
            mudadas = [linha]
            if campo == "pagamento" and linha.get("cobranca_id"):
                for outra in dados["linhas"]:
                    if outra is not linha and outra.get("cobranca_id") == linha["cobranca_id"]:
                        outra["situacao"], outra["pago_em"] = linha["situacao"], linha["pago_em"]
                        mudadas.append(outra)
            recalcular(dados)
            resposta = {"linhas": copy.deepcopy(mudadas)}
            if len(mudadas) > 1:
                resposta["aviso"] = f"A cobrança tem {len(mudadas)} sessões: todas foram atualizadas."
        pedido.enviar_json(200, resposta)

    def aplicar(self, dados, linha, campo, valor):
        """Changes the line; a (kind, sentence) pair when the change is refused."""
        particular = linha.get("forma") == "particular"
        if campo == "atendimento":
            if valor not in ("realizada", "falta"):
                return ("malformado", "Atendimento inválido.")
            linha["status"] = valor
        elif campo == "valor":
            if isinstance(valor, bool) or not isinstance(valor, (int, float)) or not 0 <= valor <= 100000:
                return ("malformado", "Valor inválido.")
            if (not particular or linha.get("mensalidade") or (linha.get("cobranca_sessoes") or 1) > 1
                    or linha.get("situacao") in ("paga", "isenta")):
                return ("recusa", "O valor deste atendimento não pode ser mudado.")
            linha["valor"] = centavos(valor)
        elif campo == "pagamento":
            if valor not in SITUACOES_DO_USUARIO:
                return ("malformado", "Pagamento inválido.")
            if not particular:
                return ("recusa", "No convênio quem paga é o plano.")
            linha["situacao"] = valor
            linha["pago_em"] = (linha.get("pago_em") or self.dia_de_hoje()) if valor == "paga" else None
        elif campo == "pago_em":
            if not isinstance(valor, str) or not DATA.fullmatch(valor):
                return ("malformado", "Data inválida.")
            if linha.get("situacao") != "paga":
                return ("recusa", "O atendimento não está pago.")
            linha["pago_em"] = valor
        else:
            return ("malformado", "Campo desconhecido.")
        percentual = dados.get("percentual_clinica", 30)
        linha["valor_clinica"] = centavos(linha["valor"] * percentual / 100)
        linha["valor_profissional"] = centavos(linha["valor"] - linha["valor_clinica"])
        return None

    # --- Control ---

    def controlar(self, pedido):
        if pedido.command == "GET":
            with self.trava:
                pedido.enviar_json(200, {"meses": copy.deepcopy(self.meses), "hoje": self.hoje})
            return
        corpo = self.corpo_objeto(pedido)
        meses = corpo.get("meses", {})
        if not isinstance(meses, dict) or not all(MES.fullmatch(m) and isinstance(d, dict) for m, d in meses.items()):
            raise Recusa("meses vai como {aaaa-mm: resposta do mês}.")
        with self.trava:
            for mes, dados in meses.items():
                novo = {**mes_vazio(mes), **copy.deepcopy(dados), "mes": mes}
                if novo["linhas"]:
                    recalcular(novo)
                self.meses[mes] = novo
            if "atraso" in corpo:
                self.atraso = float(corpo["atraso"])
            if "hoje" in corpo:
                self.hoje = corpo["hoje"]
        pedido.enviar_json(200, {})


def recalcular(dados):
    """The month's totals from its lines."""
    linhas = dados["linhas"]
    sessoes = sum(1 for l in linhas if l["status"] == "realizada")
    faltas = sum(1 for l in linhas if l["status"] == "falta")
    valor = centavos(sum(l["valor"] for l in linhas))
    recebido = centavos(sum(l["valor"] for l in linhas if l["situacao"] == "paga"))
    em_aberto = centavos(sum(l["valor"] for l in linhas if l["situacao"] in ("aberta", "atrasada")))
    taxa = round(100 * faltas / (sessoes + faltas), 1) if sessoes + faltas else 0
    dados["total"] = {"sessoes": sessoes, "faltas": faltas, "taxa_faltas": taxa, "valor": valor,
                      "recebido": recebido, "em_aberto": em_aberto}
