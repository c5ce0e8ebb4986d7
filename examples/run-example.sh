#!/usr/bin/env bash
# Runs an example program against a testbed of its own, which knows the
# account running this script, and stops the testbed by its pid afterwards.
# The fixture template's @LOGIN@ and @HOST@ become this account and host.
#   run-example.sh <qvl-testbed> <program> <fixture.json.in>
set -euo pipefail
testbed=$(realpath "$1")
example=$(realpath "$2")
template=$(realpath "$3")
cd "$(dirname "$0")/.."

login=$(id -un)
host=$(uname -n)
# Both go into the fixture's JSON text as they are.
for value in "$login" "$host"; do
  [[ $value =~ ^[A-Za-z0-9._-]+$ ]] || { echo "run-example: unusable account or host name '$value'" >&2; exit 1; }
done

state=$(mktemp -d)
trap 'bash testbed/testbed-fixture.sh stop "$state/testbed" >/dev/null 2>&1 || true; rm -rf "$state"' EXIT
sed -e "s/@LOGIN@/$login/g" -e "s/@HOST@/$host/g" "$template" >"$state/fixture.json"
bash testbed/testbed-fixture.sh start "$testbed" "$state/fixture.json" "$state/testbed" >/dev/null
"$example" 127.0.0.1 "$(cat "$state/testbed/port")"
