#!/usr/bin/env bash
# Runs a command inside a private session bus with an unlocked, throw-away keyring, so that the
# credential store is real (Secret Service) but nothing touches the user's own.
#   tests/e2e/com_sessao.sh COMMAND [ARGS...]
set -euo pipefail
if [[ "${COFRE_DENTRO_DA_SESSAO:-}" != 1 ]]; then
  exec env COFRE_DENTRO_DA_SESSAO=1 dbus-run-session -- "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
fi
casa=$(mktemp -d)
trap 'kill "$chaveiro" 2>/dev/null || true; wait "$chaveiro" 2>/dev/null || true; rm -rf "$casa"' EXIT
export HOME="$casa" XDG_DATA_HOME="$casa/dados" XDG_CONFIG_HOME="$casa/config" XDG_RUNTIME_DIR="$casa/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The throw-away keyring's password; it guards nothing but this test's own keyring.
printf 'teste' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
chaveiro=$!
# Wait (at most 60 s, for a loaded machine) until the keyring owns the Secret Service name on the
# bus: a test that went on without it would fail at its first stored secret.
# By time, not by attempts: on a loaded machine each question to the bus takes a while itself.
fim=$((SECONDS + 60))
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; do
  ((SECONDS < fim)) || break
  sleep 0.1
done
"$@"
