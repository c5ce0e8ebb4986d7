#!/usr/bin/env bash
# Runs the listing client against a testbed serving the demo fixture and
# compares what it prints for the demo project with the expected listing.
#   check-listing.sh <qvl-testbed> <qvl_client>
set -euo pipefail
here=$(dirname "$0")
output=$(bash "$here/../run-example.sh" "$1" "$2" "$here/fixture.json.in")
diff -u "$here/demo-project.txt" <(printf '%s\n' "$output" | sed -n '/^Project Troll:/,$p')
