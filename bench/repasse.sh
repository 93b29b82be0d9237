#!/usr/bin/env bash
# The panel relay benchmark, one command: builds medir-repasse, starts the fake platform with a
# small JSON answer and a large binary one queued, and times painel_http against the HTTP client.
#
#   bench/repasse.sh [N] [MB]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target medir-repasse >/dev/null

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
# The fake platform ends when this script's pipe to it closes.
coproc PLATAFORMA { exec python3 tests/plataforma/plataforma_falsa.py; }
read -r origem <&"${PLATAFORMA[0]}"
identificador=$(python3 -c 'import json; print(json.load(open("config/aplicacao.json"))["identificador"])')
mkdir -p "$config/$identificador"
printf '{"servidor": "%s"}' "$origem" >"$config/$identificador/config.json"
python3 - "$origem" "${2:-20}" <<'FIM'
import json, sys, urllib.request
origem, mb = sys.argv[1], int(sys.argv[2])
abridor = urllib.request.build_opener(urllib.request.ProxyHandler({}))
def controlar(rota, corpo):
    abridor.open(urllib.request.Request(origem + "/__controle/" + rota, data=json.dumps(corpo).encode()))
controlar("resposta", {"caminho": "/api/v1/pequeno", "corpo": json.dumps({"itens": list(range(40))}),
                       "tipo": "application/json"})
controlar("resposta", {"caminho": "/api/v1/grande", "tamanho_binario": mb * 1024 * 1024,
                       "tipo": "application/octet-stream"})
FIM
XDG_CONFIG_HOME=$config build/medir-repasse "$origem" "${1:-1000}" "${2:-20}"
