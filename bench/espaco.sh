#!/usr/bin/env bash
# The workspace benchmark, one command: builds the program, makes the benchmark vault once (1,000
# patients, 20,000 documents, bench/gerar_cofre.py) and times the real program on it under a
# virtual display (bench/medir_espaco.mjs): the patient list's first paint, the search after its
# wait, and a 50-page PDF's first page. Not a test: it prints figures.
#
#   bench/espaco.sh [VEZES]
#
# The vault is kept in $COFRE_BANCADA (default: $TMPDIR/cofre-bancada), shared with busca.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target cofre-quintara >/dev/null

bancada=${COFRE_BANCADA:-${TMPDIR:-/tmp}/cofre-bancada}
mkdir -p "$bancada"
if [[ ! -e "$bancada/plano.pronto" ]]; then
  echo "espaco.sh: generating the vault in $bancada/plano" >&2
  rm -rf "$bancada/plano"
  python3 bench/gerar_cofre.py "$bancada/plano"
  touch "$bancada/plano.pronto"
fi

# The program writes nothing into the vault but the PDF it is given; a copy keeps the shared
# vault as busca.sh expects it.
copia=$(mktemp -d)
trap 'rm -rf "$copia"' EXIT
cp -a "$bancada/plano" "$copia/cofre"
COFRE_BUILD=$PWD/build NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1920x1080x24" \
  tests/e2e/com_sessao.sh node bench/medir_espaco.mjs "$copia/cofre" "${1:-7}"
