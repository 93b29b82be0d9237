#!/bin/sh
# The program as the end-to-end tests have WebKitWebDriver start it: as this script's child, so
# that an end by a signal of a crash (not the tests' own SIGTERM or the driver's SIGKILL) is said on
# the output the tests read, where nothing else would show it.
#   tests/e2e/vigiar_programa.sh PROGRAM [ARGS...]
"$@"
estado=$?
case $estado in
  # SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS
  132 | 133 | 134 | 135 | 136 | 139 | 159)
    echo "vigiar_programa: the program crashed: signal $((estado - 128))" >&2
    ;;
esac
exit "$estado"
