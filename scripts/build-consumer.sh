#!/usr/bin/env bash
# Builds examples/consumer against an installed qvl (argument 1: the prefix)
# twice, once through find_package(qvl) and once through pkg-config (qvl and
# qvl-idl), and runs both programs, each against a testbed of its own whose
# project it calls through the installed stubs. Argument 3 names the
# qvl-testbed program (default: testbed/qvl-testbed of the build directory
# that holds argument 2). QVL_CONSUMER_FLAGS adds compiler and linker flags
# (the test build passes its sanitizer flags, which an instrumented library
# needs); CXX names the compiler (the one the library was built with;
# default g++). The installed library must export every qvl_Array instance
# with all its members, and neither program may generate array code of its
# own.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$1
out=$2
testbed=${3:-$(dirname "$out")/testbed/qvl-testbed}
flags=${QVL_CONSUMER_FLAGS:-}

cmake -S examples/consumer -B "$out/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$out/cmake" >/dev/null
LD_LIBRARY_PATH="$prefix/lib" examples/run-example.sh "$testbed" "$out/cmake/qvl_consumer" \
  examples/client/fixture.json.in

mkdir -p "$out/pkgconfig"
# shellcheck disable=SC2046
# shellcheck disable=SC2086
"${CXX:-g++}" -std=c++17 $flags -o "$out/pkgconfig/qvl_consumer" examples/consumer/main.cpp \
  $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs qvl qvl-idl)
LD_LIBRARY_PATH="$prefix/lib" examples/run-example.sh "$testbed" "$out/pkgconfig/qvl_consumer" \
  examples/client/fixture.json.in

scripts/check-array-exports.sh "$prefix/lib/libqvl.so"
scripts/check-array-exports.sh --none "$out/cmake/qvl_consumer" "$out/pkgconfig/qvl_consumer"
