#!/usr/bin/env bash
# Runs a command on the virtual display with the keyboard the program's users type on: the
# Brazilian ABNT2 layout, where ´ and ~ are keys of their own and the input method takes their
# press before the page sees it. The display must not reset when its last client goes (Xvfb
# -noreset): a reset would bring back the server's default layout between two programs of a test.
#   tests/e2e/com_teclado_abnt2.sh COMMAND [ARGS...]
set -euo pipefail
setxkbmap -model abnt2 -layout br
consulta=$(setxkbmap -query)
if ! grep -qx 'model: *abnt2' <<<"$consulta" || ! grep -qx 'layout: *br' <<<"$consulta"; then
  echo "com_teclado_abnt2: the display did not take the ABNT2 layout:" >&2
  echo "$consulta" >&2
  exit 1
fi
exec "$@"
