#!/usr/bin/env bash
# Builds prieteni for 32-bit Linux (preset m32, run by qemu-i386) and for
# big-endian s390x (preset s390x, run by qemu-s390x) and checks that each
# writes what the native program writes: every transcript and a network of
# 100000 relations, byte for byte, through the program tests; and
# n = 2000000000 with three relations (4 GB of report a), by checksum
# against the native build. Run from the source folder:
#   test/portability.sh PROGRAM_TESTS NATIVE_PROGRAM
# Needs Debian's g++-multilib, libstdc++-12-dev-s390x-cross,
# binutils-s390x-linux-gnu, clang and qemu-user.
set -euo pipefail
program_tests=$1
native=$2

huge() { printf '2000000000 3 1\n1 2000000000\n5 7\n7 1999999999\n'; }
want=$(huge | "$native" | md5sum)

for platform in "m32 qemu-i386" "s390x qemu-s390x"; do
  read -r preset launcher <<<"$platform"
  echo "==== $preset, run by $launcher"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  program=$PWD/build/$preset/prieteni
  PRIETENI_PROGRAM=$program PRIETENI_LAUNCHER=$launcher "$program_tests" \
    --gtest_filter='ProgramRun.EveryTranscriptByteForByte:ProgramRun.LargeNetworkAsModelled'
  got=$(huge | "$launcher" "$program" | md5sum)
  if [ "$got" != "$want" ]; then
    echo "$preset: the output for n = 2000000000 differs from the native build's"
    exit 1
  fi
  echo "n = 2000000000: the same bytes as the native build"
done
