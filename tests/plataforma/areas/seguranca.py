"""The account's authentication endpoints that the security screen calls, under /api/auth.

Each wants a session (else 401) and a JSON object body; errors are {"code", "message"}:

    POST /two-factor/enable                {"password"}: a new TOTP key (20 random bytes, base32),
                                           waiting for its first code; {"method": "totp",
                                           "totpURI", "backupCodes": ten codes}
    POST /two-factor/verify-totp           {"code"}: six digits of RFC 6238 (HMAC-SHA1, 30 s,
                                           one step either side) of the waiting key turn
                                           two-factor on; else 401 INVALID_CODE
    POST /two-factor/generate-backup-codes {"password"}: ten new codes replace the old ones
                                           (two-factor must be on); {"status": true, "backupCodes"}
    POST /change-password                  {"currentPassword", "newPassword",
                                           "revokeOtherSessions"}: 400 INVALID_PASSWORD or
                                           PASSWORD_TOO_SHORT (under 10); {"token": null, "user"}
    POST /revoke-sessions                  {}: counted; {"status": true}

A wrong password is 400 INVALID_PASSWORD. POST /sign-out is the server's own.

Control, /__controle/seguranca:
    POST {"senha": text, "ativo": flag}   the account's password and two-factor state
    GET  {"senha", "ativo", "segredo" (the key, or null), "uri" (the last totpURI issued, or
          null), "codigos", "revogacoes",
          "trocas": [{"revokeOtherSessions"}], "codigos_aceitos": [the codes that turned it on],
          "codigos_recusados": [{"codigo", "instante": when it was checked, in Unix seconds}]}
"""
import base64
import hashlib
import hmac
import secrets
import struct
import threading
import time

from . import Recusa

SENHA_PADRAO = "senha do painel 1"
EMAIL = "helena@exemplo.com.br"


def totp(segredo, instante, passo=30, digitos=6):
    """RFC 6238 with HMAC-SHA1 over the base32 key, for the time step of `instante`."""
    chave = base64.b32decode(segredo + "=" * (-len(segredo) % 8))
    contador = struct.pack(">Q", int(instante // passo))
    resumo = hmac.new(chave, contador, hashlib.sha1).digest()
    deslocamento = resumo[-1] & 0x0F
    numero = struct.unpack(">I", resumo[deslocamento:deslocamento + 4])[0] & 0x7FFFFFFF
    return str(numero % 10 ** digitos).zfill(digitos)


def codigos_novos():
    return [f"{secrets.token_hex(3)}-{secrets.token_hex(3)}" for _ in range(10)]


class Area:
    nome = "seguranca"

    def __init__(self):
        self.trava = threading.Lock()
        self.senha = SENHA_PADRAO
        self.ativo = False
        self.segredo = None
        self.esperando = None  # the key issued by enable, before its first code
        self.uri = None
        self.codigos = []
        self.revogacoes = 0
        self.trocas = []
        self.codigos_aceitos = []
        self.codigos_recusados = []

    def atender(self, pedido):
        rotas = {
            "/api/auth/two-factor/enable": self.ativar,
            "/api/auth/two-factor/verify-totp": self.verificar,
            "/api/auth/two-factor/generate-backup-codes": self.gerar_codigos,
            "/api/auth/change-password": self.trocar_senha,
            "/api/auth/revoke-sessions": self.revogar,
        }
        funcao = rotas.get(pedido.caminho)
        if funcao is None:
            return False
        if pedido.command != "POST":
            pedido.enviar_json(404, {"code": "NOT_FOUND", "message": "Not found"})
            return True
        if not pedido.com_sessao():
            return True
        corpo = pedido.json()
        if not isinstance(corpo, dict):
            raise Recusa("O pedido vai num objeto JSON.")
        funcao(pedido, corpo)
        return True

    def senha_errada(self, pedido, senha):
        if senha == self.senha:
            return False
        pedido.enviar_json(400, {"code": "INVALID_PASSWORD", "message": "Invalid password"})
        return True

    def ativar(self, pedido, corpo):
        with self.trava:
            if self.senha_errada(pedido, corpo.get("password")):
                return
            self.esperando = base64.b32encode(secrets.token_bytes(20)).decode("ascii").rstrip("=")
            self.codigos = codigos_novos()
            self.uri = f"otpauth://totp/Quintara:{EMAIL}?secret={self.esperando}&issuer=Quintara&digits=6&period=30"
            pedido.enviar_json(200, {"method": "totp", "totpURI": self.uri, "backupCodes": self.codigos})

    def verificar(self, pedido, corpo):
        codigo = corpo.get("code")
        agora = time.time()
        with self.trava:
            chave = self.esperando or self.segredo
            validos = {totp(chave, agora + passo * 30) for passo in (-1, 0, 1)} if chave else set()
            if not isinstance(codigo, str) or codigo not in validos:
                self.codigos_recusados.append({"codigo": codigo, "instante": agora})
                pedido.enviar_json(401, {"code": "INVALID_CODE", "message": "Invalid code"})
                return
            self.segredo, self.esperando, self.ativo = chave, None, True
            self.codigos_aceitos.append(codigo)
        pedido.enviar_json(200, {"token": "sessao-com-dois-fatores", "user": {"email": EMAIL, "twoFactorEnabled": True}})

    def gerar_codigos(self, pedido, corpo):
        with self.trava:
            if self.senha_errada(pedido, corpo.get("password")):
                return
            if not self.ativo:
                pedido.enviar_json(400, {"code": "TWO_FACTOR_NOT_ENABLED", "message": "Two factor isn't enabled"})
                return
            self.codigos = codigos_novos()
            pedido.enviar_json(200, {"status": True, "backupCodes": self.codigos})

    def trocar_senha(self, pedido, corpo):
        nova = corpo.get("newPassword")
        with self.trava:
            if self.senha_errada(pedido, corpo.get("currentPassword")):
                return
            if not isinstance(nova, str) or len(nova) < 10:
                pedido.enviar_json(400, {"code": "PASSWORD_TOO_SHORT", "message": "Password too short"})
                return
            self.senha = nova
            self.trocas.append({"revokeOtherSessions": corpo.get("revokeOtherSessions")})
        pedido.enviar_json(200, {"token": None, "user": {"email": EMAIL}})

    def revogar(self, pedido, corpo):
        with self.trava:
            self.revogacoes += 1
        pedido.enviar_json(200, {"status": True})

    def controlar(self, pedido):
        if pedido.command == "GET":
            with self.trava:
                pedido.enviar_json(200, {
                    "senha": self.senha,
                    "ativo": self.ativo,
                    "segredo": self.segredo,
                    "uri": self.uri,
                    "codigos": list(self.codigos),
                    "revogacoes": self.revogacoes,
                    "trocas": list(self.trocas),
                    "codigos_aceitos": list(self.codigos_aceitos),
                    "codigos_recusados": list(self.codigos_recusados),
                })
            return
        corpo = pedido.json()
        if not isinstance(corpo, dict):
            raise Recusa("O controle da segurança vai num objeto.")
        with self.trava:
            if "senha" in corpo:
                self.senha = corpo["senha"]
            if "ativo" in corpo:
                self.ativo = bool(corpo["ativo"])
        pedido.enviar_json(200, {})
