#!/usr/bin/env bash
# Checks that the shared library exports the listed qvl_Array instances with
# exactly the members of the array's interface, no more and no fewer.
#   exported_arrays.sh <libqvl.so> <element type>...
exec bash "$(dirname "$0")/../../scripts/check-array-exports.sh" "$@"
