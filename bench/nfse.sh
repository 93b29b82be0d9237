#!/usr/bin/env bash
# The NFS-e benchmark, one command: builds medir-nfse, starts the stand-in national API (its test
# certificates made once in build/pki-nfse) and the stand-in platform, and times packing, the
# client, the TLS handshake with the client certificate and whole issues, inside a private session
# bus with a throw-away keyring (the session token and the certificate password live there).
#
#   bench/nfse.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target medir-nfse >/dev/null

if [ -z "${COFRE_DENTRO_DA_SESSAO:-}" ]; then exec tests/e2e/com_sessao.sh "$0" "$@"; fi

# The stand-ins end when this script's pipes to them close.
coproc NACIONAL { exec python3 tests/nacional/nacional_falso.py --pasta build/pki-nfse; }
read -r linha <&"${NACIONAL[0]}"
base=$(python3 -c 'import json, sys; print(json.loads(sys.argv[1])["base"])' "$linha")
coproc PLATAFORMA { exec python3 tests/plataforma/plataforma_falsa.py; }
read -r plataforma <&"${PLATAFORMA[0]}"
build/medir-nfse "$base" build/pki-nfse "${1:-200}" "$plataforma"
