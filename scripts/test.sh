#!/usr/bin/env bash
# Builds the whole suite once, with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer: the tests, the benchmarks, the examples and
# the fuzz targets link the same instrumented library. Then builds and runs
# the example consumer against an installed copy of the library, runs the
# ThreadSanitizer build and every fuzz target, then every test. Each stage
# says how long it took and how much processor time its processes used.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/setup.sh
scripts/format.sh --check
python3 scripts/check-includes.py

build=$root/build/test
jobs=$(nproc)
# Both sanitizer builds use clang, so the generated IDL code, compiled with
# the same command lines in both (paths taken relative to the checkout, and
# not tied to the build directory), is compiled once: ccache hands the
# second build the first one's objects. Depend mode spares every other
# compilation, which misses, a run of the preprocessor.
export CC=clang CXX=clang++
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
# Line tables are all a sanitizer's report needs (file and line of every
# frame); full debug information costs a tenth of each compilation and more
# of each link. scripts/tsan.sh passes the same, so that the generated code
# keeps one command line in both builds.
debug_info=(-DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only)

# Processor seconds (user and system) of this shell's finished child
# processes, into variable $1 (times runs in this shell, not a subshell,
# whose own children would be none).
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
cpu_seconds() {
  times >"$times_file"
  printf -v "$1" '%s' "$(awk 'NR == 2 { split($1, u, "m"); split($2, s, "m"); printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$times_file")"
}
stage_start() {
  started=$SECONDS
  cpu_seconds started_cpu
}
stage_end() {
  local now_cpu
  cpu_seconds now_cpu
  echo "test.sh: $1 took $((SECONDS - started)) s (processor time $((now_cpu - started_cpu)) s)"
}

stage_start
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQVL_SANITIZE=ON -DQVL_FUZZ=ON \
  -DQVL_BUILD_TESTS=ON -DQVL_BUILD_BENCH=ON "${debug_info[@]}"
cmake --build "$build" -j "$jobs"
stage_end build

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# The installed tree must be usable on its own: build the consumer with both
# find_package(qvl) and pkg-config against it, and run it.
stage_start
prefix=$build/install
cmake --install "$build" --prefix "$prefix" >/dev/null
QVL_CONSUMER_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all" \
  scripts/build-consumer.sh "$prefix" "$build/consumer"
stage_end "consumer build and run"

# The concurrency tests under ThreadSanitizer (a build of their own).
stage_start
scripts/tsan.sh
stage_end "ThreadSanitizer build and run"

# Every fuzz target of the build above for its bounded time, and beside it
# every test: each test program is one CTest test (one process; see
# cmake/TestPrograms.cmake), and on a failure GoogleTest names the failed
# cases. The test programs mostly wait, on their testbeds and on time-outs,
# so they run while the fuzz targets keep the cores busy; the fuzzing's
# report follows the tests'.
stage_start
fuzz_log=$build/fuzz.log
QVL_FUZZ_BUILD=$build scripts/fuzz.sh >"$fuzz_log" 2>&1 &
fuzz_pid=$!
tests_status=0
(cd "$build" && ctest -j "$((4 * jobs))" --output-on-failure --timeout 300 --no-tests=error) || tests_status=$?
fuzz_status=0
wait "$fuzz_pid" || fuzz_status=$?
cat "$fuzz_log"
stage_end "fuzzing and tests, side by side"
if [ "$tests_status" -ne 0 ] || [ "$fuzz_status" -ne 0 ]; then
  echo "test.sh: the tests exited with $tests_status, the fuzzing with $fuzz_status" >&2
  exit 1
fi
