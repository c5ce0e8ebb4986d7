#!/usr/bin/env bash
# The main job: builds the library, installs it with its headers into a
# prefix and says where, then runs the two example clients (connect, and
# the listing client) against a testbed each starts (and stops by its pid).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/setup.sh

build=$root/build/release
prefix=${QVL_PREFIX:-$root/install}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQVL_BUILD_TESTS=OFF -DQVL_BUILD_EXAMPLES=ON
cmake --build "$build" -j "$(nproc)"
cmake --install "$build" --prefix "$prefix" >/dev/null
scripts/build-consumer.sh "$prefix" "$build/consumer"

echo "qvl is installed in $prefix: library in $prefix/lib, headers in $prefix/include/qvl"

examples/run-example.sh "$build/testbed/qvl-testbed" "$build/examples/qvl_connect" examples/connect/fixture.json.in
echo
examples/run-example.sh "$build/testbed/qvl-testbed" "$build/examples/qvl_client" examples/client/fixture.json.in
