#!/usr/bin/env bash
# The search benchmark, one command: builds medir-busca, makes the benchmark vault once (1,000
# patients, 20,000 documents, bench/gerar_cofre.py) and a protected copy of it, then times the
# search against ripgrep (`rg -i -F`) on the same machine in the same run and prints the ratios.
#
#   bench/busca.sh [--vezes N] [CONSULTA...]
#
# The vaults are kept in $COFRE_BANCADA (default: $TMPDIR/cofre-bancada) for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v rg >/dev/null; then
  echo "busca.sh: installing ripgrep" >&2
  sudo_se_preciso=()
  [[ $(id -u) -ne 0 ]] && sudo_se_preciso=(sudo)
  "${sudo_se_preciso[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_se_preciso[@]}" apt-get install -y -qq --no-install-recommends ripgrep >/dev/null
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target medir-busca >/dev/null

bancada=${COFRE_BANCADA:-${TMPDIR:-/tmp}/cofre-bancada}
# A password for a generated vault of invented patients, used by this benchmark alone.
senha="senha da bancada de busca"
mkdir -p "$bancada"
if [[ ! -e "$bancada/plano.pronto" ]]; then
  echo "busca.sh: generating the vault in $bancada/plano" >&2
  rm -rf "$bancada/plano" "$bancada/protegido" "$bancada/protegido.pronto"
  python3 bench/gerar_cofre.py "$bancada/plano"
  touch "$bancada/plano.pronto"
fi
if [[ ! -e "$bancada/protegido.pronto" ]]; then
  echo "busca.sh: protecting a copy in $bancada/protegido" >&2
  rm -rf "$bancada/protegido"
  cp -a "$bancada/plano" "$bancada/protegido"
  printf '%s\n' "$senha" | build/medir-busca proteger "$bancada/protegido"
  touch "$bancada/protegido.pronto"
fi
echo "$(nproc) cores; $(find "$bancada/plano" -type f | wc -l) files," \
  "$(du -sm --apparent-size "$bancada/plano" | cut -f1) MB in the plain vault" >&2
printf '%s\n' "$senha" | build/medir-busca medir "$bancada/plano" "$bancada/protegido" "$@"
