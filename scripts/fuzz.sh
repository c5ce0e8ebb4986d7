#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build/fuzz and runs
# each for a bounded time, in parallel over the cores, starting from its
# corpus in fuzz/corpus/<target>. Exits non-zero when a target finds a
# fault (the input that found it is kept in <build>/findings/<target>).
#
#   scripts/fuzz.sh [seconds per target]     (default: QVL_FUZZ_SECONDS or 20)
#
# QVL_FUZZ_BUILD names a build tree configured with QVL_FUZZ=ON to take the
# targets from instead (the test command's, which builds them with the
# tests): nothing is configured then.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# clang with libFuzzer's runtime: whether a fuzz target links.
fuzzer_links() {
  command -v clang >/dev/null 2>&1 && command -v clang++ >/dev/null 2>&1 &&
    echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' |
      clang++ -x c++ -fsanitize=fuzzer,address - -o /dev/null >/dev/null 2>&1
}

if [ -z "${QVL_FUZZ_BUILD:-}" ] && ! fuzzer_links; then
  # Debian's clang and its runtimes (libFuzzer among them), when apt-get can
  # have them; otherwise the run is skipped, saying so.
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo -n); fi
  if command -v apt-get >/dev/null 2>&1; then
    echo "fuzz: installing clang and libFuzzer"
    { "${sudo_cmd[@]}" apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        clang libclang-rt-dev; } >/dev/null 2>&1 || true
  fi
  if ! fuzzer_links; then
    echo "fuzz: SKIPPED: clang with libFuzzer is not available, so the fuzz targets were not built or run"
    exit 0
  fi
fi

seconds=${1:-${QVL_FUZZ_SECONDS:-20}}
jobs=$(nproc)
export CCACHE_BASEDIR=$root

if [ -n "${QVL_FUZZ_BUILD:-}" ]; then
  build=$QVL_FUZZ_BUILD
else
  build=$root/build/fuzz
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQVL_FUZZ=ON \
    -DQVL_BUILD_TESTS=OFF -DQVL_BUILD_EXAMPLES=OFF -DQVL_BUILD_BENCH=OFF >/dev/null
fi
# Only the targets and what they link: the rest of the project is not built.
cmake --build "$build" --target qvl_fuzz -j "$jobs"

targets=$(sed -n '/^set(QVL_FUZZ_TARGETS/,/)/p' fuzz/CMakeLists.txt | grep -o 'fuzz_[a-z_]*')

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

findings=$build/findings
logs=$build/logs
rm -rf "$findings" "$logs"
mkdir -p "$findings" "$logs"

# Targets run side by side, each on one core: wall time is about the time
# per target times the number of rounds the cores need.
pids=()
names=()
for target in $targets; do
  name=${target#fuzz_}
  work=$build/corpus/$name # new inputs land here, the repository's seeds stay as they are
  mkdir -p "$work" "$findings/$name"
  # The process is started by us; its id is kept to wait for it (and only it).
  "$build/fuzz/$target" "$work" "$root/fuzz/corpus/$name" \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/$name/" -print_final_stats=1 \
    >"$logs/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
  # Keep at most one target per core running at once.
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
done

failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz: ${names[$i]}: no fault in ${seconds}s ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/${names[$i]}.log" | grep -o '[0-9]*$' || echo '?') runs)"
  else
    failed=1
    echo "fuzz: ${names[$i]}: FAULT FOUND; input kept in $findings/${names[$i]}/, log follows"
    tail -n 60 "$logs/${names[$i]}.log"
  fi
done
exit $failed
