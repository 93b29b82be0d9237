"""A stand-in for the user's browser, registered by the tests as the desktop's handler of http.

    navegador_falso.py URL

Appends the address it was given to $NAVEGADOR_FALSO_REGISTRO (one line). With
$NAVEGADOR_FALSO_MODO unset or "seguir", it then does what a browser does on the platform's
sign-in page: follows the redirect to the loopback callback and appends the callback page's
status and body (one line of JSON). With "anotar" it stops after noting the address, so the test
can answer the callback itself.
"""
import json
import os
import sys
import urllib.error
import urllib.request


def main():
    endereco = sys.argv[1]
    registro = os.environ["NAVEGADOR_FALSO_REGISTRO"]
    with open(registro, "a", encoding="utf-8") as arquivo:
        arquivo.write(endereco + "\n")
    if os.environ.get("NAVEGADOR_FALSO_MODO", "seguir") != "seguir":
        return
    # No proxy: the platform and the callback are both on this machine.
    abridor = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    try:
        with abridor.open(endereco, timeout=30) as resposta:
            status, corpo = resposta.status, resposta.read().decode("utf-8")
    except urllib.error.HTTPError as erro:
        status, corpo = erro.code, erro.read().decode("utf-8", "replace")
    with open(registro, "a", encoding="utf-8") as arquivo:
        arquivo.write(json.dumps({"status": status, "corpo": corpo}, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
