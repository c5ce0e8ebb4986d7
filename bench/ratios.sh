#!/usr/bin/env bash
# Builds the hot-path benchmark (Release, in build directory argument 1,
# default build/bench), runs it three times over and prints, per row, the
# median CPU time of the library's path, that of its standard-library
# reference and their ratio; for the append rows also how the time grows
# from 10^3 to 10^5 elements (linear growth is about 100 x). The
# SequenceRoundTrip and NormalisedRoundTrip rows (2048 x 2048 floats to an
# IDL data sequence and back) have two block copies as their reference.
# The GridEventRoundTrip row (a 1024 x 1024 grid-selection event sent and
# received through a testbed channel) compares wall-clock time against the
# raw omniORB echo of its samples, on a testbed it starts. The
# GridOneGetValues and GridFourAccessorBands rows (a 1024 x 1024 double
# grid off a testbed, by one getValues or by four 256-row subset accessors)
# have a memcpy of the same 8 MiB as their reference. The object model's
# rows (ProjectName, ProjectInterpreters, EntityQuery, CursorEventRoundTrip,
# AttributeQuery of 10^4 rows) compare wall-clock time against the raw stub
# calls of the same remote work, on a testbed of their own. The
# SeismicFloatPlane row (a 1024 x 1024 float plane through the seismic
# plane accessor stub) compares wall-clock time against the raw echo of the
# same 4 MiB as a data sequence, on a testbed of its own. The wells'
# FloatQuantitiesFromIdl and DataQuantitiesToIdl rows (10^6 floats through
# the quantity converters, each with its one unit request) compare
# wall-clock time against a plain copy loop of the same floats, on a
# testbed serving the domain fixture's unit service. The wells' TraceRead
# and TraceWrite rows (a log trace of 10^6 samples through
# qvl_WellLogTrace) compare wall-clock time against the raw stub calls of
# the same reads and writes, each row on a testbed of its own, the
# repetitions of library and reference interleaved.
# The VelocityData row (a well velocity's table of 10^4 samples through
# qvl_WellVelocity) compares wall-clock time against the raw stub call of the
# same operation, on a testbed of its own.
# The seismic accessors' rows (<Op> <MiB moved>/<MiB a request>) move
# samples of the dense datasets of bench/seismic/accessor_bench_fixture.json
# through the library's accessor, through the raw stub calls it makes, and
# through the probe's one-way transfer of the same bytes in the same
# chunks: each row on a testbed of its own, the three interleaved at random
# over five repetitions, testbed and benchmark pinned to the cores of
# QVL_BENCH_CPUS (default 2-7) when taskset can; they print throughputs
# (median and range), the ratios and the cost per MiB of the larger
# transfers against the smaller. QVL_BENCH_ACCESSORS=0 leaves them out.
# The GridWholeBelowBulk, GridChunkedDoubles, GridChunkedFloats and
# GridChunkedWrite rows (8 to 64 MiB of grid values through qvl_Grid2dShape)
# compare wall-clock time against the raw stub calls of the same requests on
# the same windows, each row's two interleaved over nine rounds, on a testbed
# of their own, and print each read row's time per MiB.
# Extra arguments go to the hot-path program (e.g. --benchmark_filter=Hash).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
shift || true

out=$(mktemp)
gridOut=$(mktemp)
shapeOut=$(mktemp)
objectOut=$(mktemp)
seismicOut=$(mktemp)
wellsOut=$(mktemp)
velocityOut=$(mktemp)
log=$(mktemp)
state=$(mktemp -d)
shapeState=$(mktemp -d)
objectState=$(mktemp -d)
seismicState=$(mktemp -d)
wellsState=$(mktemp -d)
traceReadOut=$(mktemp)
traceWriteOut=$(mktemp)
traceReadState=$(mktemp -d)
traceWriteState=$(mktemp -d)
velocityState=$(mktemp -d)
accessorOut=$(mktemp -d)
accessorState=$(mktemp -d)
transferState=$(mktemp -d)
trap 'bash testbed/testbed-fixture.sh stop "$accessorState" >/dev/null 2>&1 || true
  bash testbed/testbed-fixture.sh stop "$state" >/dev/null 2>&1 || true
  bash testbed/testbed-fixture.sh stop "$shapeState" >/dev/null 2>&1 || true
  bash testbed/testbed-fixture.sh stop "$objectState" >/dev/null 2>&1 || true
  bash testbed/testbed-fixture.sh stop "$seismicState" >/dev/null 2>&1 || true
  bash testbed/testbed-fixture.sh stop "$wellsState" >/dev/null 2>&1 || true
  bash testbed/testbed-fixture.sh stop "$traceReadState" >/dev/null 2>&1 || true
  bash testbed/testbed-fixture.sh stop "$traceWriteState" >/dev/null 2>&1 || true
  bash testbed/testbed-fixture.sh stop "$velocityState" >/dev/null 2>&1 || true
  bash testbed/testbed-fixture.sh stop "$transferState" >/dev/null 2>&1 || true
  rm -rf "$out" "$gridOut" "$shapeOut" "$objectOut" "$seismicOut" "$wellsOut" "$velocityOut" "$log" "$state" \
    "$shapeState" "$objectState" "$seismicState" "$wellsState" "$velocityState" "$traceReadOut" "$traceWriteOut" \
    "$traceReadState" "$traceWriteState" "$accessorOut" "$accessorState" "$transferState"' EXIT
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQVL_BUILD_TESTS=OFF -DQVL_BUILD_BENCH=ON &&
  cmake --build "$build" --target qvl_hotpath_bench qvl_grid_bench qvl_shape_bench qvl_object_bench \
    qvl_seismic_bench qvl_wells_bench qvl_velocity_bench qvl_seismic_accessor_bench qvl_grid_transfer_bench \
    qvl-testbed; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "ratios.sh: the Release build in $build failed" >&2
  exit 1
fi
"$build/bench/qvl_hotpath_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json "$@" >/dev/null

# The grid-selection event's round trip against the raw echo of its samples
# (wall-clock time: the work runs on the ORB's and the handler's threads),
# on a testbed of its own, stopped by its pid on exit.
bash testbed/testbed-fixture.sh start "$build/testbed/qvl-testbed" tests/core/events/grid_selection_fixture.json "$state" \
  >/dev/null
QVL_TESTBED_DIR=$state "$build/bench/qvl_grid_bench" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$gridOut" \
  --benchmark_out_format=json >/dev/null

# The shape grid's transfers against memcpy, on a testbed serving the
# shape fixture, stopped by its pid on exit.
bash testbed/testbed-fixture.sh start "$build/testbed/qvl-testbed" tests/idl/shape_fixture.json "$shapeState" \
  >/dev/null
QVL_TESTBED_DIR=$shapeState "$build/bench/qvl_shape_bench" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$shapeOut" \
  --benchmark_out_format=json >/dev/null

# The object model's wrappers against the raw stub calls, on a testbed
# serving their fixture, stopped by its pid on exit.
bash testbed/testbed-fixture.sh start "$build/testbed/qvl-testbed" bench/core/objects/object_model_fixture.json \
  "$objectState" >/dev/null
QVL_TESTBED_DIR=$objectState "$build/bench/qvl_object_bench" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$objectOut" \
  --benchmark_out_format=json >/dev/null

# The seismic plane against the raw echo of its bytes, on a testbed serving
# the seismic volumes, stopped by its pid on exit.
bash testbed/testbed-fixture.sh start "$build/testbed/qvl-testbed" testbed/seismic/SeismicVolumeFixture.json \
  "$seismicState" >/dev/null
QVL_TESTBED_DIR=$seismicState "$build/bench/qvl_seismic_bench" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$seismicOut" \
  --benchmark_out_format=json >/dev/null

# The wells' quantity conversions against a plain copy loop, on a testbed
# serving the domain fixture (its unit service), stopped by its pid on exit.
bash testbed/testbed-fixture.sh start "$build/testbed/qvl-testbed" tests/support/domain_fixture.json "$wellsState" \
  >/dev/null
QVL_TESTBED_DIR=$wellsState "$build/bench/qvl_wells_bench" --benchmark_filter=Quantities --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$wellsOut" \
  --benchmark_out_format=json >/dev/null

# A log trace of 10^6 samples read and written through the wrapper against
# the raw stub calls, each row on a fresh testbed serving the log-trace
# fixture, library and reference repetitions interleaved.
for row in TraceRead TraceWrite; do
  if [ "$row" = TraceRead ]; then rowState=$traceReadState rowOut=$traceReadOut; else
    rowState=$traceWriteState rowOut=$traceWriteOut; fi
  bash testbed/testbed-fixture.sh start "$build/testbed/qvl-testbed" tests/wells/logtrace_fixture.json "$rowState" \
    >/dev/null
  QVL_TESTBED_DIR=$rowState "$build/bench/qvl_wells_bench" --benchmark_filter="^${row}_" \
    --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$rowOut" \
    --benchmark_out_format=json >/dev/null
  bash testbed/testbed-fixture.sh stop "$rowState" >/dev/null
done

# A well velocity's table through the wrapper against the raw stub call,
# on a testbed serving the picks' and velocities' fixture, stopped by its
# pid on exit.
bash testbed/testbed-fixture.sh start "$build/testbed/qvl-testbed" tests/wells/pick_fixture.json "$velocityState" \
  >/dev/null
QVL_TESTBED_DIR=$velocityState "$build/bench/qvl_velocity_bench" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$velocityOut" \
  --benchmark_out_format=json >/dev/null

# The seismic accessors: one testbed per row, stopped by its pid.
if [ "${QVL_BENCH_ACCESSORS:-1}" != 0 ]; then
  pin=()
  if command -v taskset >/dev/null 2>&1 && taskset -c "${QVL_BENCH_CPUS:-2-7}" true 2>/dev/null; then
    pin=(taskset -c "${QVL_BENCH_CPUS:-2-7}")
  fi
  for op in PlaneRead PlaneWrite SubVolumeRead SubVolumeWrite TraceSetRead TraceSetWrite Line2dRead Line2dWrite; do
    for size in 4/4 16/4 64/4 64/1 64/8; do
      "${pin[@]}" bash testbed/testbed-fixture.sh start "$build/testbed/qvl-testbed" \
        bench/seismic/accessor_bench_fixture.json "$accessorState" >/dev/null
      QVL_TESTBED_DIR=$accessorState "${pin[@]}" "$build/bench/qvl_seismic_accessor_bench" \
        --benchmark_filter="^${op}_(Lib|Raw|Ref)/${size}/" --benchmark_repetitions=5 \
        --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2 --benchmark_format=json \
        --benchmark_out="$accessorOut/$op-${size/\//-}.json" --benchmark_out_format=json >/dev/null
      bash testbed/testbed-fixture.sh stop "$accessorState" >/dev/null
    done
  done
  echo "accessor rows ran with load average $(cut -d' ' -f1-3 /proc/loadavg) on cores ${pin[*]:-(not pinned)}"
fi

# Grid values through qvl_Grid2dShape against the raw stub calls of the same
# requests, each row's two alternated in a run of its own (another row's
# allocations would change the heap it finds), on a testbed serving the
# grids' bench fixture, stopped by its pid on exit.
bash testbed/testbed-fixture.sh start "$build/testbed/qvl-testbed" bench/shapes/grid_bench_fixture.json \
  "$transferState" >/dev/null
transferOuts=()
for row in GridWholeBelowBulk GridChunkedDoubles GridChunkedFloats GridChunkedWrite; do
  transferOuts+=("$transferState/$row.json")
  QVL_TESTBED_DIR=$transferState "$build/bench/qvl_grid_transfer_bench" --benchmark_filter="^${row}_(Lib|Ref)/" \
    --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$transferState/$row.json" --benchmark_out_format=json >/dev/null
done

python3 - "$out" "$gridOut" "$shapeOut" "$objectOut" "$seismicOut" "$wellsOut" "$velocityOut" "$traceReadOut" \
  "$traceWriteOut" "${transferOuts[@]}" <<'EOF'
import json
import re
import sys

scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
medians = {}  # (row, arg) -> {"Lib": us, "Ref": us}
order = []
for path in sys.argv[1:]:
    with open(path) as f:
        report = json.load(f)
    # A run of one repetition (given in the extra arguments) has no aggregates.
    aggregated = any(b.get("run_type") == "aggregate" for b in report["benchmarks"])
    for b in report["benchmarks"]:
        if aggregated and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name", b["name"])
        m = re.match(r"^(\w+)_(Lib|Ref)((?:/\d+)*)", name)
        if not m:
            continue
        key = (m.group(1), tuple(int(a) for a in m.group(3).split("/")[1:]))
        if key not in medians:
            medians[key] = {}
            order.append(key)
        # Rows measured in wall-clock time (their work runs on other threads)
        # compare that time.
        time = b["real_time"] if name.endswith("/real_time") else b["cpu_time"]
        medians[key][m.group(2)] = time * scale[b["time_unit"]]


def show(us):
    if us >= 1e6:
        return "%.3g s" % (us / 1e6)
    if us >= 1e3:
        return "%.3g ms" % (us / 1e3)
    return "%.3g us" % us


def size(args):
    if len(args) != 1:
        return "x".join(str(a) for a in args)
    exponent = len(str(args[0])) - 1
    return "10^%d" % exponent if args[0] == 10**exponent else str(args[0])


print("%-28s %12s %12s %9s" % ("row (CPU time, median)", "library", "reference", "lib/ref"))
for key in order:
    times = medians[key]
    if "Lib" not in times or "Ref" not in times:
        continue
    name = ("%s %s" % (key[0], size(key[1]))).strip()
    print("%-28s %12s %12s %8.2fx" % (name, show(times["Lib"]), show(times["Ref"]), times["Lib"] / times["Ref"]))

# The grid reads' cost per MiB, smallest to largest: linear in the bytes
# when the largest row's time per MiB stays near the smallest's.
mib = {"GridWholeBelowBulk": 1023 * 1025 * 8 / 2**20, "GridChunkedDoubles": 3000 * 1000 * 8 / 2**20,
       "GridChunkedFloats": 4096 * 4096 * 4 / 2**20}
perMib = [(row, medians[(row, ())]["Lib"] / size_) for row, size_ in mib.items()
          if (row, ()) in medians and "Lib" in medians[(row, ())]]
if perMib:
    print()
    print("%-28s %12s" % ("grid read per MiB (median)", "library"))
    for row, time in perMib:
        print("%-28s %12s" % (row, show(time)))
    print("%-28s %11.2fx" % ("largest / smallest", perMib[-1][1] / perMib[0][1]))

growth = []
for row in ("AddElement", "Append"):
    small, large = medians.get((row, (1000,))), medians.get((row, (100000,)))
    if small and large and len(small) == 2 and len(large) == 2:
        growth.append((row, large["Lib"] / small["Lib"], large["Ref"] / small["Ref"]))
if growth:
    print()
    print("%-28s %12s %12s" % ("growth 10^3 -> 10^5", "library", "reference"))
    for row, library, reference in growth:
        print("%-28s %11.0fx %11.0fx" % (row, library, reference))
EOF

# The accessors' table: throughput per row, the library and the raw stub
# against the one-way transfer, and the cost per MiB of 64 MiB against 16
# MiB and the whole request.
python3 - "$accessorOut" <<'EOF'
import glob
import json
import re
import statistics
import sys

runs = {}  # (op, mib, chunk) -> {"Lib": [MiB/s per repetition], ...}
for path in sorted(glob.glob(sys.argv[1] + "/*.json")):
    with open(path) as f:
        report = json.load(f)
    for b in report["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        m = re.match(r"^(\w+)_(Lib|Raw|Ref)/(\d+)/(\d+)", b["name"])
        if not m:
            continue
        key = (m.group(1), int(m.group(3)), int(m.group(4)))
        runs.setdefault(key, {}).setdefault(m.group(2), []).append(b["bytes_per_second"] / 2**20)

if runs:
    print()
    print("%-24s %21s %21s %21s %8s %8s" % ("accessor row (MiB/s)", "library", "raw stub", "one-way", "lib/ref",
                                            "raw/ref"))
    medians = {}
    for key in sorted(runs):
        values = runs[key]
        if not all(v in values for v in ("Lib", "Raw", "Ref")):
            continue
        med = {v: statistics.median(values[v]) for v in values}
        medians[key] = med
        cell = lambda v: "%6.0f (%5.0f-%5.0f)" % (med[v], min(values[v]), max(values[v]))
        print("%-24s %21s %21s %21s %7.2fx %7.2fx" % ("%s %d/%d" % key, cell("Lib"), cell("Raw"), cell("Ref"),
                                                      med["Lib"] / med["Ref"], med["Raw"] / med["Ref"]))
    print()
    print("%-24s %14s %14s" % ("library cost per MiB", "64 vs 16 MiB", "64 vs whole"))
    for op in sorted({k[0] for k in medians}):
        big, mid, whole = medians.get((op, 64, 4)), medians.get((op, 16, 4)), medians.get((op, 4, 4))
        if big and mid and whole:
            print("%-24s %13.2fx %13.2fx" % (op, mid["Lib"] / big["Lib"], whole["Lib"] / big["Lib"]))
EOF
