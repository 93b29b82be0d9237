"""Working hours, blocks and rules of the professionals.

With a session (else 401), under /api/v1:

    GET  /profissionais/<id>/expediente  {"blocos": [...], "profissional": {"id", "duracao_padrao_min"}}
    PUT  /profissionais/<id>/expediente  {"duracao_padrao_min": 10..240, "blocos": [{"dia_semana" 0..6,
                                         "hora_inicio", "hora_fim" (HH:MM, end after start),
                                         "modalidade" presencial|online}]}: replaces both; {} back
    GET  /bloqueios?de=YYYY-MM-DD        the blocks ending on that day or later, by start
    DELETE /bloqueios/<id>               {} (404 for an unknown one)
    POST /bloqueios/previa               a new block (below): the consultations inside its period
                                         [{"id", "inicio", "paciente", "profissional"}], by start
    POST /bloqueios                      the same block: stored; with "consultas" "desmarcar" those
                                         consultations go; {"desmarcadas", "afetadas"}
    GET  /profissionais/<id>/regras      the rules record
    PUT  /profissionais/<id>/regras      the whole record, checked (antecedence 0..336, monthly
                                         limit 0..10, known policy and link mode, a value not
                                         below 0); {} back

A new block: {"profissional_id" (null: whole clinic), "inicio", "fim" (YYYY-MM-DDTHH:MM, end
after start), "tipo" ferias|feriado|pessoal|outro, "motivo_interno" (text or null), "consultas"
manter|desmarcar}. A consultation is inside when it starts in [inicio, fim) and belongs to that
professional (any, for the whole clinic). Bad input is 400 {"mensagem": ...}.

Control, /__controle/expediente:
    POST {"expedientes": {id: {"blocos", "duracao_padrao_min"}}, "regras": {id: record},
          "bloqueios": [...], "consultas": [{"id", "inicio", "paciente", "profissional_id",
          "profissional"}], "nomes": {id: the name a block shows}}   each member optional,
          replaced whole
    GET  the same, as they are now
"""
import copy
import re
import threading
import uuid

from . import Recusa

HORA = re.compile(r"([01][0-9]|2[0-3]):[0-5][0-9]")
DATA_HORA = re.compile(r"[0-9]{4}-[0-9]{2}-[0-9]{2}T([01][0-9]|2[0-3]):[0-5][0-9]")
DATA = re.compile(r"[0-9]{4}-[0-9]{2}-[0-9]{2}")
EXPEDIENTE = re.compile(r"/api/v1/profissionais/([^/]+)/expediente")
REGRAS = re.compile(r"/api/v1/profissionais/([^/]+)/regras")
BLOQUEIO = re.compile(r"/api/v1/bloqueios/([^/]+)")

REGRAS_PADRAO = {
    "politica_remarcacao": "livre",
    "remarcacao_antecedencia_h": 24,
    "remarcacao_limite_mes": 2,
    "modo_link_online": "profissional_envia",
    "link_online_fixo": None,
    "aceita_novos_pacientes": True,
    "atende_menores": False,
    "mostrar_registro_conselho": True,
    "valor_padrao_sessao": None,
}


def inteiro(valor):
    return isinstance(valor, int) and not isinstance(valor, bool)


def checar_blocos(blocos):
    if not isinstance(blocos, list):
        raise Recusa("Os horários vão numa lista.")
    for bloco in blocos:
        if not isinstance(bloco, dict) or not inteiro(bloco.get("dia_semana")) or not 0 <= bloco["dia_semana"] <= 6:
            raise Recusa("Dia da semana inválido.")
        inicio, fim = bloco.get("hora_inicio"), bloco.get("hora_fim")
        if not all(isinstance(h, str) and HORA.fullmatch(h) for h in (inicio, fim)):
            raise Recusa("Horário inválido.")
        if fim <= inicio:
            raise Recusa("Um horário termina antes de começar.")
        if bloco.get("modalidade") not in ("presencial", "online"):
            raise Recusa("Modalidade inválida.")


def checar_regras(regras):
    if not isinstance(regras, dict):
        raise Recusa("As regras vão num objeto.")
    if regras.get("politica_remarcacao") not in ("livre", "com_aprovacao", "so_profissional"):
        raise Recusa("Política de remarcação inválida.")
    if regras.get("modo_link_online") not in ("profissional_envia", "link_fixo", "google_calendar"):
        raise Recusa("Modo de link inválido.")
    for chave, maximo in (("remarcacao_antecedencia_h", 336), ("remarcacao_limite_mes", 10)):
        valor = regras.get(chave)
        if valor is not None and (not inteiro(valor) or not 0 <= valor <= maximo):
            raise Recusa(f"{chave} fora do limite.")
    valor = regras.get("valor_padrao_sessao")
    if valor is not None and (isinstance(valor, bool) or not isinstance(valor, (int, float)) or valor < 0):
        raise Recusa("Valor da sessão inválido.")
    for chave in ("aceita_novos_pacientes", "atende_menores", "mostrar_registro_conselho"):
        if not isinstance(regras.get(chave), bool):
            raise Recusa(f"{chave} precisa ser verdadeiro ou falso.")


def ler_bloqueio(corpo):
    if not isinstance(corpo, dict):
        raise Recusa("O bloqueio vai num objeto.")
    inicio, fim = corpo.get("inicio"), corpo.get("fim")
    if not all(isinstance(v, str) and DATA_HORA.fullmatch(v) for v in (inicio, fim)):
        raise Recusa("Data ou hora inválida.")
    if fim <= inicio:
        raise Recusa("O fim do bloqueio precisa vir depois do início.")
    if corpo.get("tipo") not in ("ferias", "feriado", "pessoal", "outro"):
        raise Recusa("Tipo de bloqueio inválido.")
    if corpo.get("consultas") not in ("manter", "desmarcar"):
        raise Recusa("O que fazer com as consultas?")
    motivo = corpo.get("motivo_interno")
    if motivo is not None and (not isinstance(motivo, str) or len(motivo) > 200):
        raise Recusa("Anotação inválida.")
    profissional = corpo.get("profissional_id")
    if profissional is not None and not isinstance(profissional, str):
        raise Recusa("Profissional inválido.")
    return corpo


class Area:
    nome = "expediente"

    def __init__(self):
        self.trava = threading.Lock()
        self.expedientes = {}
        self.regras = {}
        self.bloqueios = []
        self.consultas = []
        self.nomes = {}

    def atender(self, pedido):
        caminho, metodo = pedido.caminho, pedido.command
        rotas = (
            (EXPEDIENTE, self.expediente),
            (REGRAS, self.regras_de),
        )
        for padrao, funcao in rotas:
            achado = padrao.fullmatch(caminho)
            if achado:
                if pedido.com_sessao():
                    funcao(pedido, metodo, achado.group(1))
                return True
        if caminho == "/api/v1/bloqueios" or caminho.startswith("/api/v1/bloqueios/"):
            if pedido.com_sessao():
                self.bloqueios_de(pedido, metodo, caminho)
            return True
        return False

    def expediente(self, pedido, metodo, profissional):
        with self.trava:
            atual = self.expedientes.setdefault(profissional, {"blocos": [], "duracao_padrao_min": 50})
            if metodo == "GET":
                pedido.enviar_json(200, {
                    "blocos": atual["blocos"],
                    "profissional": {"id": profissional, "duracao_padrao_min": atual["duracao_padrao_min"]},
                })
                return
        if metodo != "PUT":
            pedido.enviar_json(405, {"mensagem": "Método não aceito."})
            return
        corpo = pedido.json()
        if not isinstance(corpo, dict):
            raise Recusa("O expediente vai num objeto.")
        duracao = corpo.get("duracao_padrao_min")
        if not inteiro(duracao) or not 10 <= duracao <= 240:
            raise Recusa("A duração da sessão precisa ficar entre 10 e 240 minutos.")
        checar_blocos(corpo.get("blocos"))
        with self.trava:
            self.expedientes[profissional] = {"blocos": corpo["blocos"], "duracao_padrao_min": duracao}
        pedido.enviar_json(200, {})

    def regras_de(self, pedido, metodo, profissional):
        if metodo == "GET":
            with self.trava:
                regras = self.regras.setdefault(profissional, dict(REGRAS_PADRAO))
                pedido.enviar_json(200, regras)
            return
        if metodo != "PUT":
            pedido.enviar_json(405, {"mensagem": "Método não aceito."})
            return
        corpo = pedido.json()
        checar_regras(corpo)
        with self.trava:
            self.regras[profissional] = corpo
        pedido.enviar_json(200, {})

    def dentro(self, bloqueio):
        profissional = bloqueio.get("profissional_id")
        return sorted(
            (c for c in self.consultas
             if bloqueio["inicio"] <= c["inicio"] < bloqueio["fim"]
             and (profissional is None or c.get("profissional_id") == profissional)),
            key=lambda c: c["inicio"],
        )

    def bloqueios_de(self, pedido, metodo, caminho):
        if caminho == "/api/v1/bloqueios" and metodo == "GET":
            de = pedido.consultas().get("de", "")
            if not DATA.fullmatch(de):
                raise Recusa("Informe a data inicial (de).")
            with self.trava:
                lista = sorted((b for b in self.bloqueios if b["fim"][:10] >= de), key=lambda b: b["inicio"])
                pedido.enviar_json(200, lista)
        elif caminho == "/api/v1/bloqueios/previa" and metodo == "POST":
            bloqueio = ler_bloqueio(pedido.json())
            with self.trava:
                achadas = [
                    {"id": c["id"], "inicio": c["inicio"], "paciente": c.get("paciente"), "profissional": c.get("profissional")}
                    for c in self.dentro(bloqueio)
                ]
            pedido.enviar_json(200, achadas)
        elif caminho == "/api/v1/bloqueios" and metodo == "POST":
            bloqueio = ler_bloqueio(pedido.json())
            with self.trava:
                achadas = self.dentro(bloqueio)
                desmarcar = bloqueio["consultas"] == "desmarcar"
                if desmarcar:
                    self.consultas = [c for c in self.consultas if c not in achadas]
                profissional = bloqueio.get("profissional_id")
                self.bloqueios.append({
                    "id": str(uuid.uuid4()),
                    "inicio": bloqueio["inicio"],
                    "fim": bloqueio["fim"],
                    "profissional_id": bloqueio.get("profissional_id"),
                    "profissional": None if profissional is None else self.nomes.get(profissional, profissional),
                    "tipo": bloqueio["tipo"],
                    "motivo_interno": bloqueio.get("motivo_interno"),
                    "pode_editar": True,
                })
            pedido.enviar_json(200, {"desmarcadas": len(achadas) if desmarcar else 0, "afetadas": len(achadas)})
        elif BLOQUEIO.fullmatch(caminho) and metodo == "DELETE":
            identificador = BLOQUEIO.fullmatch(caminho).group(1)
            with self.trava:
                antes = len(self.bloqueios)
                self.bloqueios = [b for b in self.bloqueios if b["id"] != identificador]
                removido = len(self.bloqueios) < antes
            if removido:
                pedido.enviar_json(200, {})
            else:
                pedido.enviar_json(404, {"mensagem": "Bloqueio não encontrado."})
        else:
            pedido.enviar_json(404, {"mensagem": "Rota desconhecida."})

    def controlar(self, pedido):
        if pedido.command == "GET":
            with self.trava:
                pedido.enviar_json(200, {
                    "expedientes": copy.deepcopy(self.expedientes),
                    "regras": copy.deepcopy(self.regras),
                    "bloqueios": copy.deepcopy(self.bloqueios),
                    "consultas": copy.deepcopy(self.consultas),
                    "nomes": copy.deepcopy(self.nomes),
                })
            return
        corpo = pedido.json()
        if not isinstance(corpo, dict):
            raise Recusa("O controle do expediente vai num objeto.")
        with self.trava:
            for chave in ("expedientes", "regras", "bloqueios", "consultas", "nomes"):
                if chave in corpo:
                    setattr(self, chave, copy.deepcopy(corpo[chave]))
        pedido.enviar_json(200, {})
