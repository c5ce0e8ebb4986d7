#!/usr/bin/env bash
# Stands in for the framework's start program in tests: a test installs it
# as $QVL_HOME/external/Jre/bin/java. It records how it was called, then
# asks the running testbed to serve the user's server again, so that the
# user's profile starts answering as after a real start.
#
#   QVL_FAKE_START_RECORD  file that receives the argument vector, $0 first,
#                          each argument followed by a NUL (written whole)
#   QVL_FAKE_START_SERVE   program run afterwards with the one argument
#                          $QVL_FAKE_START_OBJECT (default "profile"), the
#                          testbed object that stands for the user server;
#                          when unset the server never comes up
set -euo pipefail

record=${QVL_FAKE_START_RECORD:?QVL_FAKE_START_RECORD is not set}
printf '%s\0' "$0" "$@" >"$record.part"
mv -f "$record.part" "$record"

if [ -n "${QVL_FAKE_START_SERVE:-}" ]; then
  exec "$QVL_FAKE_START_SERVE" "${QVL_FAKE_START_OBJECT:-profile}"
fi
