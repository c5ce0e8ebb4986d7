#!/usr/bin/env bash
# Builds the concurrency tests with clang's ThreadSanitizer in a build
# directory of their own (build/tsan) and runs them. Any ThreadSanitizer
# report, or any failing test, makes the script exit non-zero. Only the
# programs named here are built (QVL_TEST_PROGRAMS): the other sources of
# their folders' executables are left out.
#
#   scripts/tsan.sh [test-program...]   (default: every program below)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/tsan
jobs=$(nproc)
# clang and line tables, as the test command's main build: ccache hands
# this build that build's objects of the generated IDL code, compiled alike
# in both.
export CC=${CC:-clang} CXX=${CXX:-clang++}
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1

# Arrays copied across threads, texts shared by them, mutexes, threads and
# diagnostic channels.
programs=(concurrency_tests threads_tests array_tests)
# Programs that talk to a testbed: CTest starts one for each (the main
# build's, see below; where there is none, one built here, whose reports
# count too). Entity queries whose
# parameters change on other threads; units converted through the unit
# caches by several threads at once; the preferred coordinate systems set
# and read by several threads. Event channels: eight threads publishing
# while listeners are added and removed, the handler dispatching meanwhile;
# event ids made on several threads; the testbed's own channel with
# consumers and suppliers coming and going; the lightweight consumers read
# while the ORB's threads store events, and deleted while one arrives.
# Attribute queries: several threads making the first query at once share
# one lookup of the query manager. Eight threads sharing one connection,
# its sessions, entity queries, conversions, data arrays and a channel. A
# bore list's listener whose callback changes while its changes arrive.
# Received grids whose copies eight application threads read and drop.
# Grid reads and writes in chunks; GIS events dispatched on the handler's
# thread. One-way clean-ups sent on a reference other threads call.
testbed_programs=(entity_query_tests unit_tests coordinate_tests event_channel_tests event_tests
  testbed_event_channel_tests event_util_tests data_store_change_tests grid_selection_tests
  attribute_query_tests core_concurrency_tests application_listener_tests well_bore_list_event_tests
  grid_handoff_tests grid_tests gis_tests domain_concurrency_tests direct_call_tests)
if [ $# -gt 0 ]; then
  known_testbed=" ${testbed_programs[*]} "
  programs=()
  testbed_programs=()
  for program in "$@"; do
    if [[ $known_testbed == *" $program "* ]]; then
      testbed_programs+=("$program")
    else
      programs+=("$program")
    fi
  done
fi

# The testbed is a fixture, not what is checked here: where the main build
# (build/test) is configured, the programs talk to its testbed, brought up
# to date first, and this build compiles only the library and the programs.
testbed=
targets=("${programs[@]}" "${testbed_programs[@]}")
if [ ${#testbed_programs[@]} -gt 0 ]; then
  if [ -f "$root/build/test/build.ninja" ]; then
    cmake --build "$root/build/test" -j "$jobs" --target qvl-testbed
    testbed=$root/build/test/testbed/qvl-testbed
  else
    targets+=(qvl-testbed)
  fi
fi

all=("${programs[@]}" "${testbed_programs[@]}")
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
  -DQVL_TSAN=ON -DQVL_SANITIZE=OFF -DQVL_BUILD_TESTS=ON \
  -DQVL_BUILD_EXAMPLES=OFF -DQVL_BUILD_BENCH=OFF \
  -DQVL_TESTBED_EXECUTABLE="$testbed" -DQVL_TEST_PROGRAMS="$(
    IFS=';'
    echo "${all[*]}"
  )" >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# Every report counts, and all of them are shown before the program exits
# with status 66. The suppressions cover omniORB's own reference counts
# only (see the file).
export TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1 suppressions=$root/scripts/tsan.supp ${TSAN_OPTIONS:-}"

# The programs side by side, two per core (the testbed programs mostly
# wait on their testbeds); CTest names the ones that fail.
pattern=$(
  IFS='|'
  echo "${all[*]}"
)
if ! ctest --test-dir "$build" -R "^($pattern)(\\.testbed\\..*)?\$" -j "$((2 * jobs))" \
  --output-on-failure --timeout 300 --no-tests=error; then
  echo "ThreadSanitizer run failed" >&2
  exit 1
fi
echo "ThreadSanitizer run passed: ${all[*]}"
