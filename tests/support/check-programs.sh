#!/usr/bin/env bash
# Checks that the programs of a test executable share out its cases: every
# case the executable holds is run by exactly one program (see
# cmake/TestPrograms.cmake).
#
#   check-programs.sh <executable> <program>=<gtest filter>...
set -euo pipefail
executable=$1
shift

# Full case names, one a line, of `--gtest_list_tests` output.
cases() {
  "$executable" --gtest_list_tests "$@" | awk '
    /^[^ ]/ { suite = $1; next }
    /^  / { print suite $1 }'
}

all=$(cases)
if [ -z "$all" ]; then
  echo "check-programs: $executable lists no case" >&2
  exit 1
fi

claimed=$(for entry in "$@"; do
  program=${entry%%=*}
  cases "--gtest_filter=${entry#*=}" | sed "s|\$| $program|"
done)

# Each case once in every program's list, and in exactly one of them.
awk -v programs=$# '
  NR == FNR { owners[$1] = owners[$1] " " $2; count[$1]++; next }
  { total++
    if (count[$1] != 1) {
      printf "check-programs: case %s is run by %d programs:%s\n", $1, count[$1], owners[$1] > "/dev/stderr"
      bad = 1
    }
  }
  END {
    if (!bad) printf "check-programs: %d cases, each run by one of %d programs\n", total, programs
    exit bad
  }' <(printf '%s\n' "$claimed") <(printf '%s\n' "$all")
