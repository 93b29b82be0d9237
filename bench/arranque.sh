#!/usr/bin/env bash
# The start-up benchmark, one command: builds the program and the two small C programs of the
# benchmark (bench/arranque_medir.c, the timer; bench/arranque_janela_nua.c, a bare WebKitGTK window
# showing a static page) and, under a virtual display and a private session, times start to
# first painted screen of the main window against the bare window in the same run, in the three
# states a user starts in, with the total PSS of each (bench/arranque.py). Not a test: it prints
# figures.
#
#   bench/arranque.sh [ROUNDS] [OTHER_EXECUTABLE]
#
# OTHER_EXECUTABLE: another build of cofre-quintara measured alongside, e.g. main's (A/B). The
# open vault is this benchmark's own copy of the shared benchmark vault ($COFRE_BANCADA/plano, made
# by bench/gerar_cofre.py when missing), made once: the program may write into a vault it opens.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target cofre-quintara cofre-rotear >/dev/null

bancada=${COFRE_BANCADA:-${TMPDIR:-/tmp}/cofre-bancada}
mkdir -p "$bancada"
if [[ ! -e "$bancada/plano.pronto" ]]; then
  echo "arranque.sh: generating the vault in $bancada/plano" >&2
  rm -rf "$bancada/plano"
  python3 bench/gerar_cofre.py "$bancada/plano"
  touch "$bancada/plano.pronto"
fi

if [[ ! -e "$bancada/arranque-plano.pronto" ]]; then
  rm -rf "$bancada/arranque-plano"
  cp -a "$bancada/plano" "$bancada/arranque-plano"
  touch "$bancada/arranque-plano.pronto"
fi

binarios=$(mktemp -d)
trap 'rm -rf "$binarios"' EXIT
for programa in arranque_medir arranque_janela_nua; do
  # shellcheck disable=SC2046 # pkg-config's flags are separate words
  cc -O2 -Wall -Wextra -o "$binarios/${programa//_/-}" "bench/$programa.c" \
    $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0 x11 xdamage)
done
ln -s "$PWD/build/cofre-quintara" "$PWD/build/cofre-rotear" "$binarios/"

xvfb-run -a -s "-screen 0 1920x1080x24" tests/e2e/com_sessao.sh \
  python3 bench/arranque.py "$binarios" "$bancada/arranque-plano" "${1:-7}" ${2:+"$2"}
