#!/usr/bin/env bash
# Starts and stops one qvl-testbed for a CTest fixture.
#
#   testbed-fixture.sh start <qvl-testbed> <fixture.json> <state-dir>
#   testbed-fixture.sh stop <state-dir>
#   testbed-fixture.sh pause <state-dir>
#   testbed-fixture.sh resume <state-dir>
#   testbed-fixture.sh rejects <qvl-testbed> <fixture.json> <message>
#
# start launches the testbed on an ephemeral port of 127.0.0.1 and returns
# once it accepts requests; <state-dir> then holds its port, its pid and
# its log. stop ends that process, by the pid kept at start, and fails if
# the testbed's log shows a sanitizer report. pause stops that process
# (SIGSTOP: it keeps its connections but answers nothing, as a hung server
# does) and resume lets it go on (SIGCONT). rejects checks that the testbed
# refuses the fixture with the message.
set -euo pipefail

fail() {
  echo "testbed-fixture: $*" >&2
  exit 1
}

# True while the process runs (a zombie waiting to be reaped has ended).
running() {
  local pid comm state
  read -r pid comm state _ <"/proc/$1/stat" 2>/dev/null || return 1
  [ "$state" != Z ]
}

# Our testbed, and not whatever process reused its pid since.
is_testbed() {
  running "$1" && tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | grep -q qvl-testbed
}

start() {
  local testbed=$1 fixture=$2 dir=$3
  mkdir -p "$dir"
  rm -f "$dir/port" "$dir/pid" "$dir/testbed.log"
  "$testbed" --fixture "$fixture" --port-file "$dir/port" --pid-file "$dir/pid" \
    </dev/null >"$dir/testbed.log" 2>&1 &
  local pid=$!
  echo "$pid" >"$dir/launched.pid"

  # Readiness, not timing: the testbed writes its port once it listens.
  local tries=0
  until [ -s "$dir/port" ]; do
    if ! running "$pid"; then
      cat "$dir/testbed.log" >&2
      fail "qvl-testbed exited before listening"
    fi
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ]; then
      kill -TERM "$pid" 2>/dev/null || true
      cat "$dir/testbed.log" >&2
      fail "qvl-testbed did not listen within 60 s"
    fi
    sleep 0.1
  done
  echo "qvl-testbed pid $pid listening on 127.0.0.1:$(cat "$dir/port") ($fixture)"
}

stop() {
  local dir=$1
  [ -s "$dir/launched.pid" ] || fail "no testbed was started in $dir"
  local pid
  pid=$(cat "$dir/launched.pid")
  if is_testbed "$pid"; then
    kill -TERM "$pid"
    # A testbed left paused acts on the signal only once it runs again.
    kill -CONT "$pid" 2>/dev/null || true
    local tries=0
    while running "$pid"; do
      tries=$((tries + 1))
      if [ "$tries" -gt 300 ]; then
        kill -KILL "$pid" 2>/dev/null || true
        fail "qvl-testbed $pid did not stop within 30 s; killed"
      fi
      sleep 0.1
    done
  fi
  rm -f "$dir/launched.pid"
  if grep -q -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$dir/testbed.log"; then
    cat "$dir/testbed.log" >&2
    fail "qvl-testbed reported errors"
  fi
  echo "qvl-testbed $pid stopped"
}

# Sends `signal` to the testbed started in `dir`, by the pid kept at start.
signal_testbed() {
  local signal=$1 dir=$2 pid
  [ -s "$dir/launched.pid" ] || fail "no testbed was started in $dir"
  pid=$(cat "$dir/launched.pid")
  is_testbed "$pid" || fail "qvl-testbed $pid is not running"
  kill "-$signal" "$pid"
}

pause() {
  signal_testbed STOP "$1"
  # Stopped, not merely signalled: the caller relies on the silence.
  local pid tries=0 state
  pid=$(cat "$1/launched.pid")
  until read -r _ _ state _ <"/proc/$pid/stat" && [ "$state" = T ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "qvl-testbed $pid did not stop"
    sleep 0.05
  done
}

resume() {
  signal_testbed CONT "$1"
}

rejects() {
  local testbed=$1 fixture=$2 message=$3 dir status=0
  dir=$(mktemp -d)
  # The limit only guards against a testbed that wrongly accepts.
  timeout 60 "$testbed" --fixture "$fixture" --port-file "$dir/port" \
    </dev/null >"$dir/out" 2>&1 || status=$?
  local output
  output=$(cat "$dir/out")
  rm -rf "$dir"
  echo "$output"
  [ "$status" -eq 2 ] || fail "qvl-testbed exited with $status, not 2"
  grep -q -F -- "$message" <<<"$output" || fail "no message: $message"
}

case "${1:-}" in
  start) [ $# -eq 4 ] || fail "usage: $0 start <qvl-testbed> <fixture> <state-dir>"; start "$2" "$3" "$4" ;;
  stop) [ $# -eq 2 ] || fail "usage: $0 stop <state-dir>"; stop "$2" ;;
  pause) [ $# -eq 2 ] || fail "usage: $0 pause <state-dir>"; pause "$2" ;;
  resume) [ $# -eq 2 ] || fail "usage: $0 resume <state-dir>"; resume "$2" ;;
  rejects) [ $# -eq 4 ] || fail "usage: $0 rejects <qvl-testbed> <fixture> <message>"; rejects "$2" "$3" "$4" ;;
  *) fail "usage: $0 start|stop|pause|resume|rejects ..." ;;
esac
