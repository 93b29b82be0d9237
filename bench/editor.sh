#!/usr/bin/env bash
# The editor benchmark, one command: builds the program and runs bench/medir_editor.mjs against
# it under a virtual display and a private session bus, as the end-to-end tests run.
#
#   bench/editor.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target cofre-quintara >/dev/null
export NO_AT_BRIDGE=1 COFRE_BUILD=$PWD/build
xvfb-run -a -s "-screen 0 1920x1080x24" tests/e2e/com_sessao.sh node bench/medir_editor.mjs
