#!/usr/bin/env bash
# Cross-builds prieteni.exe with MinGW-w64 and runs the program tests on it
# under Wine: windows_tests.sh PROGRAM_TESTS SOURCE_DIR BUILD_DIR. Everything
# it makes stays in BUILD_DIR: the Windows build in BUILD_DIR/windows, the
# Wine prefix in BUILD_DIR/wine-prefix. Exits 77, for "skipped", where
# MinGW-w64 or Wine is missing, except under CI (CI=true), which installs
# both: there it fails.
set -euo pipefail
program_tests=$1
source_dir=$2
build_dir=$3

for tool in x86_64-w64-mingw32-g++ wine wineserver; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing (Debian: g++-mingw-w64-x86-64, wine, wine64)"
    [ "${CI:-}" = true ] && exit 1
    exit 77
  fi
done

cmake -S "$source_dir" -B "$build_dir/windows" \
  --toolchain "$source_dir/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir/windows" --parallel
program=$build_dir/windows/prieteni.exe

# A prefix of this build's own, quiet, without the Mono and Gecko installers.
export WINEPREFIX=$build_dir/wine-prefix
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
