#!/bin/sh
# Starts and stops the one Wine session that the Windows tests run in.
#
# The first Windows program started under Wine also starts Wine's background
# services, which keep the output pipe of whatever started them open: a test
# would wait on them. So they are started here once, before the tests, with
# every stream away from the test runner, and stopped after the tests.
set -u
case "${1:-}" in
start)
  mkdir -p "$WINEPREFIX"
  wineserver -p >/dev/null 2>&1 </dev/null
  wine wineboot >/dev/null 2>&1 </dev/null
  ;;
stop)
  wineserver -k >/dev/null 2>&1 </dev/null
  exit 0
  ;;
*)
  echo "usage: $0 start|stop" >&2
  exit 2
  ;;
esac
