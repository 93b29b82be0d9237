#!/usr/bin/env bash
# The search benchmark, one command: builds medir-busca, makes the benchmark vaults once
# (bench/gerar_cofre.py: 1,000 patients with 20,000 documents, and 10,000 patients with 200,000)
# and a protected copy of each, then times the search against ripgrep (`rg -i -F`) on the same
# machine in the same run and prints the ratios and the process's peak memory, size by size.
#
#   bench/busca.sh [--tamanho 20k|200k] [--vezes N] [CONSULTA...]
#
# Without --tamanho both sizes are measured. The vaults are kept in $COFRE_BANCADA (default:
# $TMPDIR/cofre-bancada) for the next run: plano and protegido (20k), plano-200k and protegido-200k.
set -euo pipefail
cd "$(dirname "$0")/.."

tamanhos=(20k 200k)
if [[ ${1:-} == --tamanho ]]; then
  [[ ${2:-} == 20k || ${2:-} == 200k ]] || { echo "busca.sh: --tamanho 20k ou 200k" >&2; exit 2; }
  tamanhos=("$2")
  shift 2
fi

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

# Makes the plain vault $1 (patients $2, documents $3) and its protected copy $4, each once.
preparar() {
  local plano=$bancada/$1 protegido=$bancada/$4 inicio
  if [[ ! -e "$plano.pronto" ]]; then
    echo "busca.sh: generating $3 documents in $plano" >&2
    rm -rf "$plano" "$protegido" "$protegido.pronto"
    inicio=$SECONDS
    python3 bench/gerar_cofre.py "$plano" --pacientes "$2" --documentos "$3"
    echo "busca.sh: generated in $((SECONDS - inicio)) s" >&2
    touch "$plano.pronto"
  fi
  if [[ ! -e "$protegido.pronto" ]]; then
    echo "busca.sh: protecting a copy in $protegido" >&2
    rm -rf "$protegido"
    inicio=$SECONDS
    cp -a "$plano" "$protegido"
    printf '%s\n' "$senha" | build/medir-busca proteger "$protegido"
    echo "busca.sh: copied and protected in $((SECONDS - inicio)) s" >&2
    touch "$protegido.pronto"
  fi
}

for tamanho in "${tamanhos[@]}"; do
  if [[ $tamanho == 20k ]]; then
    plano=plano protegido=protegido
    preparar plano 1000 20000 protegido
  else
    plano=plano-200k protegido=protegido-200k
    preparar plano-200k 10000 200000 protegido-200k
  fi
  echo "== $tamanho: $(nproc) cores; $(find "$bancada/$plano" -type f | wc -l) files," \
    "$(du -sm --apparent-size "$bancada/$plano" | cut -f1) MB in the plain vault"
  # One process per size, so that each size's peak is its own.
  printf '%s\n' "$senha" | build/medir-busca medir "$bancada/$plano" "$bancada/$protegido" "$@"
done
