#!/usr/bin/env bash
# Checks the SONAME each shared library carries, and that the file it names
# lies beside the library, where the loader looks for it.
#   soname.sh <library> <expected SONAME> [<library> <expected SONAME>]...
set -euo pipefail
status=0
while [ $# -ge 2 ]; do
  library=$1
  expected=$2
  shift 2
  soname=$(readelf -d "$library" | sed -nE 's/.*\(SONAME\).*\[(.*)\]$/\1/p')
  if [ "$soname" != "$expected" ]; then
    echo "$library carries SONAME \"$soname\", expected \"$expected\""
    status=1
  elif [ ! -e "$(dirname "$library")/$soname" ]; then
    echo "$library carries SONAME $soname, but no $soname lies beside it"
    status=1
  else
    echo "$library: SONAME $soname"
  fi
done
if [ $# -ne 0 ]; then
  echo "usage: soname.sh <library> <expected SONAME>..."
  status=2
fi
exit $status
