#!/usr/bin/env bash
# Checks that the programs of a test executable share out its cases: every
# case the executable holds is run by exactly one program (see
# cmake/TestPrograms.cmake).
#
#   check-programs.sh <executable> <program>=<gtest filter>...
#
# A program's filter is a list of patterns separated by ":" ("*" any text,
# "?" any character), as GoogleTest reads it; the executable lists its cases
# once and each is matched against every program's patterns here.
set -euo pipefail
executable=$1
shift

# Full case names, one a line.
cases=$("$executable" --gtest_list_tests | awk '
  /^[^ ]/ { suite = $1; next }
  /^  / { print suite $1 }')
if [ -z "$cases" ]; then
  echo "check-programs: $executable lists no case" >&2
  exit 1
fi

# One line per program: its name, then its filter.
programs=$(for entry in "$@"; do printf '%s %s\n' "${entry%%=*}" "${entry#*=}"; done)

awk '
  # A GoogleTest pattern as an anchored regular expression.
  function regex(pattern,    out, i, c) {
    out = "^"
    for (i = 1; i <= length(pattern); i++) {
      c = substr(pattern, i, 1)
      if (c == "*") out = out ".*"
      else if (c == "?") out = out "."
      else if (index("\\^$.[]|()+{}/", c)) out = out "\\" c
      else out = out c
    }
    return out "$"
  }
  NR == FNR {
    count = split($2, patterns, ":")
    for (i = 1; i <= count; i++) owner[regex(patterns[i])] = owner[regex(patterns[i])] " " $1
    programs++
    next
  }
  {
    total++
    runs = 0
    names = ""
    delete seen
    for (r in owner) {
      if ($0 ~ r) {
        n = split(owner[r], list, " ")
        for (i = 1; i <= n; i++)
          if (!(list[i] in seen)) { seen[list[i]] = 1; runs++; names = names " " list[i] }
      }
    }
    if (runs != 1) {
      printf "check-programs: case %s is run by %d programs:%s\n", $0, runs, names > "/dev/stderr"
      bad = 1
    }
  }
  END {
    if (!bad) printf "check-programs: %d cases, each run by one of %d programs\n", total, programs
    exit bad
  }' <(printf '%s\n' "$programs") <(printf '%s\n' "$cases")
