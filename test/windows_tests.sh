#!/usr/bin/env bash
# Runs the program tests on the Windows build under Wine:
#   test/windows_tests.sh PROGRAM_TESTS PRIETENI_EXE
# PROGRAM_TESTS is the Linux build's program_tests, PRIETENI_EXE the
# cross-built program (preset "windows"). Wine's prefix, about 700 MB, is
# made beside the program, in wine-prefix. Needs Wine (Debian: wine wine64).
set -euo pipefail
program_tests=$1
program=$(realpath "$2")

if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  echo "Wine is missing (Debian: wine wine64)"
  exit 1
fi

# A prefix of this build's own, quiet, without the Mono and Gecko installers.
export WINEPREFIX=${program%/*}/wine-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='
# The server is started first, and the prefix made by a first run, with their
# output not captured: a server started by a test run would keep that run's
# files open.
mkdir -p "$WINEPREFIX"
wineserver -k 2>/dev/null || true
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wine "$program" </dev/null >/dev/null 2>&1 || true

PRIETENI_PROGRAM=$program PRIETENI_LAUNCHER=wine "$program_tests"
