"""The agenda's routes: the week's data, free times, marking and changing consultations.

With a session (else 401):
    GET   /api/v1/agenda?de=&ate=&profissionais=a,b   {fuso, expediente, bloqueios, consultas} of
          those professionals in those days; a professional seen at level 1 comes without the
          patient and with pode_editar false; cancelled consultations are left out
    GET   /api/v1/horarios-livres?profissional=&de=&ate=   that professional's free times in the days
    POST  /api/v1/consultas {profissional_id, paciente_id, inicio, duracao_min?, modalidade, forcar}
          -> 201 {id}; without forcar, a time inside a block is 409 {erro: "horario_bloqueado"}
          and one outside the working hours 409 {erro: "fora_do_expediente"}
    PATCH /api/v1/consultas/<id> {acao: "status", status} or {acao: "remarcar", inicio, forcar},
          with the same refusals for the new time -> 200 {}
Malformed requests are 400 {mensagem}; a professional below level 3 is 403.

Control, /__controle/agenda:
    POST  {fuso?, expediente?, bloqueios?, consultas?, livres?: {professional: [{inicio,
          modalidade}]}, niveis?: {professional: level}, pacientes?: {id: name},
          duracao_padrao?: minutes}: each member given replaces what was set
    GET   everything as it is now (consultations after the writes)
"""
import datetime
import json
import re
import threading
import urllib.parse

from areas import Recusa

DATA = re.compile(r"\d{4}-\d{2}-\d{2}")
DATA_HORA = re.compile(r"\d{4}-\d{2}-\d{2}T\d{2}:\d{2}")
CONSULTA = re.compile(r"/api/v1/consultas/([^/]+)")
STATUS = {"agendada", "confirmada", "realizada", "falta", "cancelada_paciente", "cancelada_profissional"}
CANCELADAS = {"cancelada_paciente", "cancelada_profissional"}
MODALIDADES = {"presencial", "online"}
BLOQUEADO = {"erro": "horario_bloqueado", "mensagem": "Esse horário está bloqueado na agenda."}
FORA = {"erro": "fora_do_expediente", "mensagem": "Esse horário fica fora do expediente do profissional."}
SEM_PERMISSAO = {"mensagem": "Você não pode mudar a agenda desse profissional."}


def instante(texto):
    return datetime.datetime.strptime(texto[:16], "%Y-%m-%dT%H:%M")


def data_valida(texto):
    if not isinstance(texto, str) or not DATA.fullmatch(texto):
        return False
    try:
        datetime.date.fromisoformat(texto)
    except ValueError:
        return False
    return True


def data_hora_valida(texto):
    if not isinstance(texto, str) or not DATA_HORA.fullmatch(texto):
        return False
    try:
        instante(texto)
    except ValueError:
        return False
    return True


def consultas_do_pedido(pedido):
    """The query as a dict; a name given twice is refused rather than silently picked."""
    membros = urllib.parse.parse_qsl(pedido.consulta, keep_blank_values=True)
    nomes = [nome for nome, _ in membros]
    if len(nomes) != len(set(nomes)):
        raise Recusa("Consulta inválida.")
    return dict(membros)


class Area:
    nome = "agenda"

    def __init__(self):
        self.trava = threading.Lock()
        self.fuso = "America/Fortaleza"
        self.expediente = []
        self.bloqueios = []
        self.consultas = []
        self.livres = {}
        self.niveis = {}
        self.pacientes = {}
        self.duracao_padrao = 50
        self.proximo = 1

    # --- Platform routes ---

    def atender(self, pedido):
        caminho, metodo = pedido.caminho, pedido.command
        conhecida = (
            (metodo == "GET" and caminho in ("/api/v1/agenda", "/api/v1/horarios-livres"))
            or (metodo == "POST" and caminho == "/api/v1/consultas")
            or (metodo == "PATCH" and CONSULTA.fullmatch(caminho))
        )
        if not conhecida:
            return False
        if not pedido.com_sessao():
            return True
        with self.trava:
            if caminho == "/api/v1/agenda":
                status, valor = self.agenda(consultas_do_pedido(pedido))
            elif caminho == "/api/v1/horarios-livres":
                status, valor = self.horarios_livres(consultas_do_pedido(pedido))
            elif metodo == "POST":
                status, valor = self.marcar(self.objeto(pedido))
            else:
                status, valor = self.mudar(urllib.parse.unquote(CONSULTA.fullmatch(caminho).group(1)), self.objeto(pedido))
        pedido.enviar_json(status, valor)
        return True

    @staticmethod
    def objeto(pedido):
        corpo = pedido.json()
        if not isinstance(corpo, dict):
            raise Recusa("O corpo deve ser um objeto JSON.")
        return corpo

    def nivel(self, profissional):
        return self.niveis.get(profissional, 3)

    def agenda(self, consulta):
        de, ate, ids = consulta.get("de"), consulta.get("ate"), consulta.get("profissionais", "")
        if not data_valida(de) or not data_valida(ate) or not ids:
            raise Recusa("Informe de, ate e profissionais.")
        ids = ids.split(",")
        consultas = []
        for c in self.consultas:
            if c["profissional_id"] in ids and de <= c["inicio"][:10] <= ate and c["status"] not in CANCELADAS:
                c = dict(c)
                if self.nivel(c["profissional_id"]) < 2:
                    c["paciente"] = None
                    c["pode_editar"] = False
                consultas.append(c)
        return 200, {
            "fuso": self.fuso,
            "expediente": [e for e in self.expediente if e["profissional_id"] in ids],
            "bloqueios": [
                b for b in self.bloqueios
                if (b["profissional_id"] is None or b["profissional_id"] in ids)
                and b["inicio"][:10] <= ate and b["fim"][:10] >= de
            ],
            "consultas": consultas,
        }

    def horarios_livres(self, consulta):
        profissional, de, ate = consulta.get("profissional"), consulta.get("de"), consulta.get("ate")
        if not profissional or not data_valida(de) or not data_valida(ate):
            raise Recusa("Informe profissional, de e ate.")
        return 200, [h for h in self.livres.get(profissional, []) if de <= h["inicio"][:10] <= ate]

    def recusa_do_horario(self, profissional, inicio, fim):
        """The refusal for a time inside a block or outside the working hours, else None."""
        for b in self.bloqueios:
            if b["profissional_id"] in (None, profissional) and instante(b["inicio"]) < fim and instante(b["fim"]) > inicio:
                return BLOQUEADO
        dia = (inicio.weekday() + 1) % 7
        for e in self.expediente:
            if e["profissional_id"] != profissional or e["dia_semana"] != dia:
                continue
            comeco = inicio.replace(hour=int(e["hora_inicio"][:2]), minute=int(e["hora_inicio"][3:]))
            termino = inicio.replace(hour=int(e["hora_fim"][:2]), minute=int(e["hora_fim"][3:]))
            if comeco <= inicio and fim <= termino:
                return None
        return FORA

    def marcar(self, corpo):
        profissional, paciente = corpo.get("profissional_id"), corpo.get("paciente_id")
        inicio, duracao = corpo.get("inicio"), corpo.get("duracao_min", self.duracao_padrao)
        forcar, modalidade = corpo.get("forcar"), corpo.get("modalidade")
        if not isinstance(profissional, str) or not profissional or not isinstance(paciente, str) or not paciente:
            raise Recusa("Informe o profissional e o paciente.")
        if not data_hora_valida(inicio):
            raise Recusa("Horário inválido.")
        if isinstance(duracao, bool) or not isinstance(duracao, int) or not 10 <= duracao <= 240:
            raise Recusa("A duração vai de 10 a 240 minutos.")
        if modalidade not in MODALIDADES or not isinstance(forcar, bool):
            raise Recusa("Modalidade ou forcar inválidos.")
        if self.nivel(profissional) < 3:
            return 403, SEM_PERMISSAO
        comeco = instante(inicio)
        fim = comeco + datetime.timedelta(minutes=duracao)
        if not forcar:
            recusa = self.recusa_do_horario(profissional, comeco, fim)
            if recusa is not None:
                return 409, recusa
        identificador = f"consulta-{self.proximo}"
        self.proximo += 1
        self.consultas.append({
            "id": identificador,
            "profissional_id": profissional,
            "paciente": {"id": paciente, "nome": self.pacientes.get(paciente, "Paciente")},
            "inicio": inicio,
            "fim": fim.strftime("%Y-%m-%dT%H:%M"),
            "status": "agendada",
            "modalidade": modalidade,
            "origem": "painel",
            "pedido_aberto": False,
            "pode_editar": True,
        })
        return 201, {"id": identificador}

    def mudar(self, identificador, corpo):
        consulta = next((c for c in self.consultas if c["id"] == identificador), None)
        if consulta is None:
            return 404, {"mensagem": "Consulta não encontrada."}
        if self.nivel(consulta["profissional_id"]) < 3 or not consulta.get("pode_editar", True):
            return 403, SEM_PERMISSAO
        acao = corpo.get("acao")
        if acao == "status":
            if corpo.get("status") not in STATUS:
                raise Recusa("Situação inválida.")
            consulta["status"] = corpo["status"]
            return 200, {}
        if acao != "remarcar":
            raise Recusa("Ação inválida.")
        inicio, forcar = corpo.get("inicio"), corpo.get("forcar")
        if not data_hora_valida(inicio) or not isinstance(forcar, bool):
            raise Recusa("Horário ou forcar inválidos.")
        comeco = instante(inicio)
        fim = comeco + (instante(consulta["fim"]) - instante(consulta["inicio"]))
        if not forcar:
            recusa = self.recusa_do_horario(consulta["profissional_id"], comeco, fim)
            if recusa is not None:
                return 409, recusa
        consulta["inicio"] = inicio
        consulta["fim"] = fim.strftime("%Y-%m-%dT%H:%M")
        return 200, {}

    # --- Control ---

    def controlar(self, pedido):
        if pedido.command == "GET":
            with self.trava:
                estado = {
                    "fuso": self.fuso, "expediente": self.expediente, "bloqueios": self.bloqueios,
                    "consultas": self.consultas, "livres": self.livres, "niveis": self.niveis,
                    "pacientes": self.pacientes, "duracao_padrao": self.duracao_padrao,
                }
                pedido.enviar_json(200, json.loads(json.dumps(estado)))
            return
        if pedido.command != "POST":
            pedido.enviar_json(404, {"mensagem": "Rota desconhecida."})
            return
        corpo = pedido.json()
        if not isinstance(corpo, dict):
            raise Recusa("O corpo deve ser um objeto JSON.")
        tipos = {
            "fuso": str, "expediente": list, "bloqueios": list, "consultas": list,
            "livres": dict, "niveis": dict, "pacientes": dict, "duracao_padrao": int,
        }
        for nome, valor in corpo.items():
            if nome not in tipos or not isinstance(valor, tipos[nome]):
                raise Recusa(f"Membro desconhecido ou de tipo errado: {nome}.")
        with self.trava:
            for nome, valor in corpo.items():
                setattr(self, nome, valor)
        pedido.enviar_json(200, {})
