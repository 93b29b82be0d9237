#!/usr/bin/env bash
# The platform-call benchmark, one command: builds medir-painel, starts the fake platform, gives
# it a session, and times small GETs through consultar_painel against bare libcurl.
#
#   bench/painel.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target medir-painel >/dev/null

# The fake platform ends when this script's pipe to it closes.
coproc PLATAFORMA { exec python3 tests/plataforma/plataforma_falsa.py; }
read -r origem <&"${PLATAFORMA[0]}"
python3 - "$origem" <<'FIM'
import sys, urllib.request
abridor = urllib.request.build_opener(urllib.request.ProxyHandler({}))
abridor.open(urllib.request.Request(sys.argv[1] + "/__controle/sessao", data=b'{"token": "token-da-bancada"}'))
FIM
build/medir-painel "$origem" "${1:-2000}"
