#!/usr/bin/env bash
# Runs the connect example against a testbed of its own, which knows the
# account running this script, and stops the testbed by its pid afterwards.
#   run-connect.sh <qvl-testbed> <qvl_connect>
set -euo pipefail
testbed=$(realpath "$1")
example=$(realpath "$2")
cd "$(dirname "$0")/.."

login=$(id -un)
host=$(uname -n)
# Both go into the fixture's JSON text as they are.
for value in "$login" "$host"; do
  [[ $value =~ ^[A-Za-z0-9._-]+$ ]] || { echo "run-connect: unusable account or host name '$value'" >&2; exit 1; }
done

state=$(mktemp -d)
trap 'bash testbed/testbed-fixture.sh stop "$state/testbed" >/dev/null 2>&1 || true; rm -rf "$state"' EXIT
sed -e "s/@LOGIN@/$login/g" -e "s/@HOST@/$host/g" examples/connect/fixture.json.in >"$state/fixture.json"
bash testbed/testbed-fixture.sh start "$testbed" "$state/fixture.json" "$state/testbed" >/dev/null
"$example" 127.0.0.1 "$(cat "$state/testbed/port")"
