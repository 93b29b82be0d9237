"""What the tests that drive cofre-rotear against the fake platform share: where the programs are,
the fake's control routes, the settings file, and the session entry in the throw-away keyring.
"""
import json
import os
import pathlib
import subprocess
import sys
import urllib.request

RAIZ = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(RAIZ / "tests" / "plataforma"))
from plataforma_falsa import PlataformaFalsa  # noqa: E402,F401

ROTEAR = pathlib.Path(os.environ.get("COFRE_BUILD", RAIZ / "build")) / "cofre-rotear"
APLICACAO = json.loads((RAIZ / "config" / "aplicacao.json").read_text(encoding="utf-8"))
SERVICO = APLICACAO["identificador"]
ESQUEMA = "org.freedesktop.Secret.Generic"
_SEM_PROXY = urllib.request.build_opener(urllib.request.ProxyHandler({}))


def controlar(servidor, caminho, corpo=None):
    """Reads (no body) or posts to one of the fake platform's control routes; its JSON reply."""
    dados = None if corpo is None else json.dumps(corpo).encode()
    pedido = urllib.request.Request(servidor + "/__controle/" + caminho, data=dados,
                                    headers={"Content-Type": "application/json"})
    with _SEM_PROXY.open(pedido, timeout=30) as resposta:
        return json.loads(resposta.read())


def escrever_config(pasta_config, **campos):
    """Writes the settings file under the XDG_CONFIG_HOME `pasta_config`."""
    pasta = pathlib.Path(pasta_config) / SERVICO
    pasta.mkdir(parents=True, exist_ok=True)
    (pasta / "config.json").write_text(json.dumps(campos), encoding="utf-8")


def guardar_token(servidor, token):
    # With the schema attribute the application's own entries carry, so that its next store
    # replaces this entry instead of adding one beside it.
    subprocess.run(["secret-tool", "store", "--label=sessão de teste", "xdg:schema", ESQUEMA, "service", SERVICO,
                    "user", servidor], input=token, text=True, check=True, timeout=30)


def token_guardado(servidor):
    # Bytes, so that a CR in the token is not folded away by newline translation.
    r = subprocess.run(["secret-tool", "lookup", "service", SERVICO, "user", servidor], capture_output=True, timeout=30)
    return r.stdout.decode("utf-8") if r.returncode == 0 else None
