#!/usr/bin/env bash
# Builds examples/consumer against an installed qvl (argument 1: the prefix)
# twice, once through find_package(qvl) and once through pkg-config, and runs
# both programs. QVL_CONSUMER_FLAGS adds compiler and linker flags (the test
# build passes its sanitizer flags, which an instrumented library needs).
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$1
out=$2
flags=${QVL_CONSUMER_FLAGS:-}

cmake -S examples/consumer -B "$out/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$out/cmake" >/dev/null
LD_LIBRARY_PATH="$prefix/lib" "$out/cmake/qvl_consumer"

mkdir -p "$out/pkgconfig"
# shellcheck disable=SC2046
# shellcheck disable=SC2086
g++ -std=c++17 $flags -o "$out/pkgconfig/qvl_consumer" examples/consumer/main.cpp \
  $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs qvl)
LD_LIBRARY_PATH="$prefix/lib" "$out/pkgconfig/qvl_consumer"
