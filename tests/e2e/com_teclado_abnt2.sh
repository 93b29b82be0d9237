#!/usr/bin/env bash
# Runs a command on the virtual display with the keyboard the program's users type on: the
# Brazilian ABNT2 layout, where ´ and ~ are keys of their own and the input method takes their
# press before the page sees it, and AltGr is the right Alt key. The display must not reset when
# its last client goes (Xvfb -noreset): a reset would bring back the server's default layout
# between two programs of a test.
#   tests/e2e/com_teclado_abnt2.sh COMMAND [ARGS...]
set -euo pipefail
setxkbmap -model abnt2 -layout br
consulta=$(setxkbmap -query)
if ! grep -qx 'model: *abnt2' <<<"$consulta" || ! grep -qx 'layout: *br' <<<"$consulta"; then
  echo "com_teclado_abnt2: the display did not take the ABNT2 layout:" >&2
  echo "$consulta" >&2
  exit 1
fi

# The layout also gives AltGr's keysym, and its modifier, to a spare key of the server's (keycode
# 92), which no keyboard has: the test tool would press that one, or both, for AltGr, and the
# engine would see an unnamed key. The same layout with AltGr on the right Alt key alone (keycode
# 108, "AltRight"), as a person presses it.
setxkbmap -model abnt2 -layout br -print |
  sed 's|^\(\s*xkb_symbols\s*{\s*include "[^"]*"\)\s*};|\1\n\t\treplace key <LVL3> { [ VoidSymbol ] };\n\t\tmodifier_map None { <LVL3> };\n\t\tmodifier_map Mod5 { <RALT> };\n\t};|' |
  xkbcomp -w 0 - "$DISPLAY" 2>/dev/null || true
mapa=$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null)
com_altgr=$(grep -B2 'ISO_Level3_Shift *\]' <<<"$mapa" | grep -o 'key *<[A-Z0-9]*>' | tr -d ' ' | sort -u | paste -sd ' ')
mod5=$(grep -o 'modifier_map Mod5 { <[A-Z0-9]*> }' <<<"$mapa" | grep -o '<[A-Z0-9]*>' | sort | paste -sd ' ')
if [[ "$com_altgr" != 'key<RALT>' || "$mod5" != '<MDSW> <RALT>' ]]; then
  echo "com_teclado_abnt2: AltGr is not the right Alt key alone (keys with it: $com_altgr; Mod5: $mod5)" >&2
  exit 1
fi
exec "$@"
