#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer,
# builds and runs the example consumer against an installed copy of the
# library, runs the ThreadSanitizer and fuzzing builds, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/setup.sh
scripts/format.sh --check
python3 scripts/check-includes.py

build=$root/build/test
jobs=$(nproc)
# The sanitizer builds below compile the generated IDL code with the same
# command lines: ccache compiles it once (paths taken relative to the
# checkout, and not tied to the build directory).
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
started=$SECONDS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQVL_SANITIZE=ON -DQVL_BUILD_TESTS=ON -DQVL_BUILD_BENCH=ON
cmake --build "$build" -j "$jobs"
echo "test.sh: build took $((SECONDS - started)) s"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# The installed tree must be usable on its own: build the consumer with both
# find_package(qvl) and pkg-config against it, and run it.
prefix=$build/install
cmake --install "$build" --prefix "$prefix" >/dev/null
QVL_CONSUMER_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all" \
  scripts/build-consumer.sh "$prefix" "$build/consumer"

# The foundation's concurrency tests under ThreadSanitizer, and every fuzz
# target for a bounded time (skipped, saying so, where clang cannot be had).
started=$SECONDS
scripts/tsan.sh
echo "test.sh: ThreadSanitizer build and run took $((SECONDS - started)) s"
started=$SECONDS
scripts/fuzz.sh
echo "test.sh: fuzzing build and run took $((SECONDS - started)) s"

# Each test program is one CTest test (one process; see
# cmake/TestPrograms.cmake): on a failure GoogleTest names the failed cases.
started=$SECONDS
(cd "$build" && ctest -j "$jobs" --output-on-failure --timeout 300 --no-tests=error)
echo "test.sh: tests took $((SECONDS - started)) s"
