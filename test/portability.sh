#!/usr/bin/env bash
# Builds prieteni for 32-bit Linux (g++ -m32, run by qemu-i386) and for
# big-endian s390x (clang++ --target, static, run by qemu-s390x) and checks
# that each writes what the native program writes: every transcript and a
# network of 100000 relations, byte for byte, through the program tests; and
# n = 2000000000 with three relations (4 GB of report a), by checksum
# against the native build. Run from the source folder:
#   test/portability.sh PROGRAM_TESTS NATIVE_PROGRAM
# Builds in build/m32 and build/s390x. Needs Debian's g++-multilib,
# libstdc++-12-dev-s390x-cross, binutils-s390x-linux-gnu, clang and
# qemu-user.
set -euo pipefail
program_tests=$1
native=$2

huge() { printf '2000000000 3 1\n1 2000000000\n5 7\n7 1999999999\n'; }
want=$(huge | "$native" | md5sum)

build() {  # folder, then CMake's options
  local folder=$1
  shift
  # Without the compression libraries, which are not installed for these
  # machines: the reports' bytes are what is compared.
  cmake -S . -B "build/$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DPRIETENI_COMPRESSION=OFF "$@" >/dev/null
  cmake --build "build/$folder"
}

for platform in m32 s390x; do
  case $platform in
    m32)
      build m32 -DCMAKE_CXX_FLAGS=-m32
      launcher=qemu-i386
      ;;
    s390x)
      build s390x --toolchain "$PWD/cmake/s390x-linux-gnu.cmake"
      launcher=qemu-s390x
      ;;
  esac
  echo "==== $platform, run by $launcher"
  program=$PWD/build/$platform/prieteni
  PRIETENI_PROGRAM=$program PRIETENI_LAUNCHER=$launcher "$program_tests" \
    --gtest_filter='ProgramRun.EveryTranscriptByteForByte:ProgramRun.LargeNetworkAsModelled'
  got=$(huge | "$launcher" "$program" | md5sum)
  if [ "$got" != "$want" ]; then
    echo "$platform: the output for n = 2000000000 differs from the native build's"
    exit 1
  fi
  echo "n = 2000000000: the same bytes as the native build"
done
