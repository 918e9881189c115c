#!/usr/bin/env bash
# Cross-builds prieteni.exe with the preset "windows" and runs the program
# tests on it under Wine: windows_tests.sh PROGRAM_TESTS. Run from the
# source folder. Exits 77, for "skipped", where MinGW-w64 or Wine is missing,
# except under CI (CI=true), which installs both: there it fails.
set -euo pipefail
program_tests=$1

for tool in x86_64-w64-mingw32-g++ wine wineserver; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing (Debian: g++-mingw-w64-x86-64, wine, wine64)"
    [ "${CI:-}" = true ] && exit 1
    exit 77
  fi
done

cmake --preset windows >/dev/null
cmake --build --preset windows
program=$PWD/build/windows/prieteni.exe

# A prefix of this build's own, quiet, without the Mono and Gecko installers.
export WINEPREFIX=$PWD/build/windows/wine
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
