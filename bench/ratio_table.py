#!/usr/bin/env python3
"""The ratio table of bench/ratios.sh, from the JSON reports of its rows.

Rows are named `<Row>_<Variant>[/<arg>...]`: Lib (the library) and its
references. A bulk row (one that moves samples) has two: Raw, the raw stub
making the requests the library makes, its samples copied once into a
buffer it keeps from call to call, as an application calling the stubs
itself would; and Ref, the one-way transfer of the same bytes in the same
requests (the floor). Its target is stated against Raw. Every other row
has Ref only (the raw stub call, the raw echo, the standard library), and
its target is stated against that. Every repetition of a variant is one
round; ratios are taken round by round (the k-th repetition of Lib against
the k-th of its reference) and reported as their median and range.
"""
import json
import re
import statistics
import sys

SCALE = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}

# Targets on the time ratio library / reference: rows matched by name. A
# bulk row made of one reply (or one request) aims at 1.10 x the raw stub,
# one moved in chunks at 1.15 x; the GIS selection event's round trip of
# 16,000 points at 2 x the same round trip made with the raw stubs; the
# other events' round trips are stated, not aimed at.
FOUNDATION = ("AddElement", "Append", "StringAppendChar", "StringAppendPiece", "ArraySet", "ArrayRead",
              "DataArrayFill", "HashInsert", "HashFind", "StorageOrder", "AddElementThreaded", "ArraySetThreaded")
ATTRIBUTES = ("ProjectName", "ProjectInterpreters", "WellCountry", "DatasetName", "HorizonName")
EVENTS = ("GridEventRoundTrip", "GisEventRoundTrip", "CursorEventRoundTrip")
GROWTH_LIMIT = 1.15
SINGLE_REPLY = 1.10
CHUNKED = 1.15
# Bulk rows moved in chunks whatever their size.
ALWAYS_CHUNKED = ("GridChunkedDoubles", "GridChunkedWrite")


def chunked(row, args):
    """Whether the library moves the row's samples in more than one bulk
    request: the chunked grids, the float grid of 4096 x 4096 (16 chunks),
    and the accessor rows <MiB moved>/<MiB a request> moving more than one
    request holds."""
    if row in ALWAYS_CHUNKED:
        return True
    if row.startswith("GridFloats"):
        return bool(args) and args[0] > 1024
    return len(args) == 2 and args[0] > args[1]


def target(row, args, bulk):
    if row in FOUNDATION:
        return 1.20
    if row in ATTRIBUTES:
        return 1.05
    if row == "GisEventRoundTrip" and args and args[0] >= 16000:
        return 2.0
    if row in EVENTS:
        return None
    if bulk:
        return CHUNKED if chunked(row, args) else SINGLE_REPLY
    return None


def load(paths):
    """(row, args) -> variant -> [(round, us, bytes or items per second)]"""
    runs = {}
    order = []
    for path in paths:
        try:
            with open(path) as f:
                report = json.load(f)
        except (OSError, ValueError):
            continue
        for b in report.get("benchmarks", []):
            if b.get("run_type") != "iteration" or b.get("error_occurred"):
                continue
            name = b.get("run_name", b["name"])
            # <Row>_<Variant>[/<arg>...][/min_time:...][/real_time]
            m = re.match(r"^(\w+?)_(Lib|Raw|Ref)((?:/\d+)*)((?:/\w+:[^/]+)*)(/real_time)?$", name)
            if not m:
                continue
            key = (m.group(1), tuple(int(a) for a in m.group(3).split("/")[1:]))
            if key not in runs:
                runs[key] = {}
                order.append(key)
            # Remote rows are timed by the wall clock; the local ones by CPU.
            time = b["real_time"] if m.group(5) else b["cpu_time"]
            rate = b.get("bytes_per_second") or b.get("items_per_second")
            runs[key].setdefault(m.group(2), []).append(
                (b.get("repetition_index", 0), time * SCALE[b["time_unit"]], rate))
    return runs, order


def show(us):
    if us >= 1e6:
        return "%.3g s" % (us / 1e6)
    if us >= 1e3:
        return "%.3g ms" % (us / 1e3)
    return "%.3g us" % us


def spread(values, fmt):
    return "%s [%s-%s]" % (fmt(statistics.median(values)), fmt(min(values)), fmt(max(values)))


def ratios(numerator, denominator):
    """Round-by-round ratios of the two variants' times."""
    by_round = {r: t for r, t, _ in denominator}
    return [t / by_round[r] for r, t, _ in numerator if r in by_round]


def label(key):
    row, args = key
    return row + "".join("/%d" % a for a in args)


def main(paths):
    runs, order = load(paths)
    ratio = lambda v: "%.2f" % v
    print("%-26s %-27s %-27s %-22s %-9s %-5s %s" % ("row", "library median [range]", "reference median [range]",
                                                  "lib/ref median [range]", "target", "met", "raw/one-way"))
    missed = []
    for key in order:
        variants = runs[key]
        # A bulk row's reference is the raw stub; the one-way transfer is
        # its floor.
        bulk = "Raw" in variants
        reference = "Raw" if bulk else "Ref"
        if "Lib" not in variants or reference not in variants:
            continue
        lib = [t for _, t, _ in variants["Lib"]]
        ref = [t for _, t, _ in variants[reference]]
        per_round = ratios(variants["Lib"], variants[reference])
        if not per_round:
            continue
        aim = target(key[0], key[1], bulk)
        median = statistics.median(per_round)
        met = "-" if aim is None else ("yes" if median <= aim else "NO")
        if met == "NO":
            missed.append(label(key))
        aim_text = ("stated" if key[0] in EVENTS else "-") if aim is None else "<=%.2f" % aim
        floor = ""
        if bulk and "Ref" in variants:
            floor_rounds = ratios(variants["Raw"], variants["Ref"])
            if floor_rounds:
                floor = spread(floor_rounds, ratio)
        print("%-26s %-27s %-27s %-22s %-9s %-5s %s" % (label(key), spread(lib, show), spread(ref, show),
                                                      spread(per_round, ratio), aim_text, met, floor))

    # Growth: the library's time per byte (or item) at the largest size of a
    # row against its smallest, when the two lie 16 times apart.
    groups = {}
    for (row, args), variants in runs.items():
        if args and "Lib" in variants and all(rate for _, _, rate in variants["Lib"]):
            groups.setdefault((row, args[1:]), []).append((args[0], variants))
    lines = []
    for (row, rest), sizes in sorted(groups.items()):
        if len(sizes) < 2:
            continue
        sizes.sort(key=lambda s: s[0])
        (small_arg, small), (large_arg, large) = sizes[0], sizes[-1]
        rate = lambda v, name: statistics.median(r for _, _, r in v[name]) if name in v else None
        growth = rate(small, "Lib") / rate(large, "Lib")
        reference = "Raw" if "Raw" in small and "Raw" in large else "Ref"
        floor = own = ""
        if rate(small, reference) and rate(large, reference):
            reference_growth = rate(small, reference) / rate(large, reference)
            floor = "%.2f" % reference_growth
            # What the library adds to the growth of the same requests.
            own = "%.2f" % (growth / reference_growth)
        met = "yes" if growth <= GROWTH_LIMIT else "NO"
        if met == "NO":
            missed.append("%s growth" % row)
        lines.append("%-26s %-16s %12.2f %12s %12s %9s %5s" % (row + "".join("/%d" % a for a in rest),
                                                             "%d -> %d" % (small_arg, large_arg), growth, floor,
                                                             own, "<=%.2f" % GROWTH_LIMIT, met))
    if lines:
        print()
        print("%-26s %-16s %12s %12s %12s %9s %5s" % ("growth (time per byte)", "sizes", "library", "reference",
                                                      "lib/ref", "target", "met"))
        print("\n".join(lines))
    print()
    print("missed: " + (", ".join(missed) if missed else "none"))


if __name__ == "__main__":
    main(sys.argv[1:])
