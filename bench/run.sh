#!/usr/bin/env bash
# Runs the benchmarks of a build tree (argument 1, default build/bench, built
# Release with benchmarks on) against a testbed of their own, stopped by its
# pid afterwards. Extra arguments go to the benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
shift || true

if [ ! -x "$build/bench/qvl_bench" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQVL_BUILD_TESTS=OFF -DQVL_BUILD_BENCH=ON
  cmake --build "$build" --target qvl_bench qvl-testbed
fi

state=$(mktemp -d)
trap 'bash testbed/testbed-fixture.sh stop "$state" >/dev/null 2>&1 || true; rm -rf "$state"' EXIT
bash testbed/testbed-fixture.sh start "$build/testbed/qvl-testbed" tests/foundation/remote_fixture.json "$state"
QVL_TESTBED_DIR=$state "$build/bench/qvl_bench" "$@"
