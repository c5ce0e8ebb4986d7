#!/usr/bin/env bash
# The ratio table: every benchmark row of the library beside its reference,
# measured fairly, with its target.
#
#   bench/ratios.sh [build-dir] [extra benchmark arguments]
#
# Builds the benchmarks in Release (build directory argument 1, default
# build/bench) and runs them row by row:
# - each row runs in one process of its own in which the library and its
#   reference (and, for bulk rows, the raw stub calls the library makes) are
#   repeated QVL_BENCH_ROUNDS times (default 9), the repetitions of the
#   three interleaved at random, so load that comes and goes falls on all of
#   them alike;
# - benchmark and testbed are pinned to the cores of QVL_BENCH_CPUS
#   (default 6,7) when taskset can;
# - every remote row is timed in wall-clock time (its work runs in the
#   testbed and on the ORB's threads); only the local hot paths are timed in
#   CPU time;
# - every remote row that moves bulk data runs on a testbed of its own,
#   started for it and stopped by its pid afterwards, so no row inherits
#   another's heap; the attribute reads of one fixture share one;
# - the reference of a remote read or write is the testbed probe's one-way
#   transfer of the same bytes in the same requests (handOut, takeIn); of an
#   attribute read, the raw stub call; of an event's round trip, the raw
#   echo of the same values; of a local hot path, the standard library
#   doing the same work.
# It prints, per row, the median and range (over the rounds) of the
# library's and the reference's time, the median and range of their ratio
# (round by round), the target and whether it is met; for bulk rows also the
# raw stub's ratio to the reference and the library's to the raw stub; and,
# for rows measured at two sizes 16 times apart, how the library's time per
# byte grows from the smaller to the larger.
# QVL_BENCH_ACCESSOR_SIZES (default "4/4 64/4": MiB moved / MiB a request)
# chooses the seismic accessors' sizes; QVL_BENCH_ONLY (a bash pattern,
# extended globs allowed, e.g. '@(hotpath|gisEvent*)') runs only the rows
# whose names match it; QVL_BENCH_KEEP (a directory) keeps the rows' JSON
# reports there, so that rows run at different times can be tabled together
# with bench/ratio_table.py. Extra arguments go to every benchmark program.
set -euo pipefail
shopt -s extglob
cd "$(dirname "$0")/.."
build=${1:-build/bench}
shift || true
extra=("$@")

rounds=${QVL_BENCH_ROUNDS:-9}
cpus=${QVL_BENCH_CPUS:-6,7}
pin=()
if command -v taskset >/dev/null 2>&1 && taskset -c "$cpus" true 2>/dev/null; then
  pin=(taskset -c "$cpus")
fi

runs=$(mktemp -d)
state=$(mktemp -d)
log=$(mktemp)
trap 'bash testbed/testbed-fixture.sh stop "$state" >/dev/null 2>&1 || true; rm -rf "$runs" "$state" "$log"' EXIT

if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQVL_BUILD_TESTS=OFF -DQVL_BUILD_BENCH=ON &&
  cmake --build "$build" --target qvl_hotpath_bench qvl_grid_bench qvl_shape_bench qvl_object_bench \
    qvl_seismic_bench qvl_wells_bench qvl_velocity_bench qvl_seismic_accessor_bench qvl_grid_transfer_bench \
    qvl_domain_bench qvl-testbed; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "ratios.sh: the Release build in $build failed" >&2
  exit 1
fi

# row <name> <program> <fixture or -> <benchmark filter> [arguments]: one
# process of `program` running the rows the filter selects, QVL_BENCH_ROUNDS
# rounds interleaved, on a testbed serving `fixture` started for it alone
# (none for -).
row() {
  local name=$1 program=$2 fixture=$3 filter=$4
  shift 4
  # shellcheck disable=SC2053 # QVL_BENCH_ONLY is a pattern
  if [[ $name != ${QVL_BENCH_ONLY:-*} ]]; then
    return
  fi
  if [ "$fixture" != - ]; then
    "${pin[@]}" bash testbed/testbed-fixture.sh start "$build/testbed/qvl-testbed" "$fixture" "$state" >/dev/null
  fi
  if ! QVL_TESTBED_DIR=$state "${pin[@]}" "$build/bench/$program" --benchmark_filter="$filter" \
    --benchmark_repetitions="$rounds" --benchmark_enable_random_interleaving=true --benchmark_format=json \
    --benchmark_out="$runs/$name.json" --benchmark_out_format=json "$@" "${extra[@]}" >/dev/null 2>"$log"; then
    echo "ratios.sh: row $name failed:" >&2
    cat "$log" >&2
  fi
  if [ "$fixture" != - ]; then
    bash testbed/testbed-fixture.sh stop "$state" >/dev/null
  fi
}

# The local hot paths: no testbed, CPU time.
row hotpath qvl_hotpath_bench - .

# The object model: attribute and sequence reads, queries, a small event.
row objectModel qvl_object_bench bench/core/objects/object_model_fixture.json .

# The domain's attribute reads against the raw stub.
row domainAttributes qvl_domain_bench bench/domain/domain_bench_fixture.json '^(WellCountry|DatasetName)_'
row horizonName qvl_domain_bench bench/shapes/grid_bench_fixture.json '^HorizonName_'

# Events: the round trip through a channel against the raw echo.
row gridEvent qvl_grid_bench tests/core/events/grid_selection_fixture.json '^GridEventRoundTrip_'
for points in 1000 16000; do
  row "gisEvent$points" qvl_grid_bench tests/core/events/grid_selection_fixture.json "^GisEventRoundTrip_(Lib|Raw|Ref)/$points/"
done

# Bulk reads and writes: each row and size on a testbed of its own.
for points in 6250 100000; do
  row "borePath$points" qvl_domain_bench bench/domain/domain_bench_fixture.json "^BorePath_(Lib|Raw|Ref)/$points/"
done
for op in TraceRead TraceWrite; do
  for samples in 62500 1000000; do
    row "$op$samples" qvl_wells_bench bench/wells/logtrace_bench_fixture.json "^${op}_(Lib|Raw|Ref)/$samples/"
  done
done
for samples in 10000 160000; do
  row "velocity$samples" qvl_velocity_bench bench/wells/velocity_bench_fixture.json \
    "^VelocityData_(Lib|Raw|Ref)/$samples/"
done
row quantities qvl_wells_bench tests/support/domain_fixture.json Quantities
for op in PlaneRead PlaneWrite SubVolumeRead SubVolumeWrite TraceSetRead TraceSetWrite Line2dRead Line2dWrite; do
  for size in ${QVL_BENCH_ACCESSOR_SIZES:-4/4 64/4}; do
    row "$op-${size/\//-}" qvl_seismic_accessor_bench bench/seismic/accessor_bench_fixture.json \
      "^${op}_(Lib|Raw|Ref)/${size}/" --benchmark_min_time=0.2
  done
done
for grid in GridWholeBelowBulk GridChunkedDoubles GridFloats/1024 GridFloats/4096 GridFloatsHeld/4096 GridChunkedWrite; do
  name=${grid%/*}
  args=${grid#"$name"}
  row "${grid/\//}" qvl_grid_transfer_bench bench/shapes/grid_bench_fixture.json "^${name}_(Lib|Raw|Ref)${args}/"
done
for grid in GridOneGetValues GridFourAccessorBands; do
  row "$grid" qvl_shape_bench bench/shapes/shape_bench_fixture.json "^${grid}_"
done
row seismicPlane qvl_seismic_bench testbed/seismic/SeismicVolumeFixture.json .

echo "rows ran with load average $(cut -d' ' -f1-3 /proc/loadavg) on cores ${pin[*]:-(not pinned)}," \
  "$rounds rounds each"
if [ -n "${QVL_BENCH_KEEP:-}" ]; then
  mkdir -p "$QVL_BENCH_KEEP"
  cp "$runs"/*.json "$QVL_BENCH_KEEP"/
fi
python3 bench/ratio_table.py "$runs"/*.json
