#!/usr/bin/env bash
# The NFS-e client's benchmark, one command: builds medir-nfse, starts the stand-in national API
# (its test certificates made once in build/pki-nfse) and times packing, the client and the TLS
# handshake with the client certificate.
#
#   bench/nfse.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target medir-nfse >/dev/null

# The stand-in ends when this script's pipe to it closes.
coproc NACIONAL { exec python3 tests/nacional/nacional_falso.py --pasta build/pki-nfse; }
read -r linha <&"${NACIONAL[0]}"
base=$(python3 -c 'import json, sys; print(json.loads(sys.argv[1])["base"])' "$linha")
build/medir-nfse "$base" build/pki-nfse "${1:-200}"
