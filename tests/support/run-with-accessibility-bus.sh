#!/usr/bin/env bash
# Runs one command with an accessibility bus of its own: a bus daemon with
# the AT-SPI registry on it, its address in VORNIK_ACCESSIBILITY_BUS_ADDRESS,
# and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 so that Qt talks to it without a
# desktop setting that turns accessibility on. Qt 6.4 finds the bus only as
# on a desktop, by asking org.a11y.Bus on the session bus; the command
# answers that itself (the test does, as the desktop's bus launcher would).
#   run-with-accessibility-bus.sh COMMAND [ARGUMENT...]
# Meant to run inside run-in-session.sh, which gives the session bus and the
# display. The command's exit status is this script's; the bus and the
# registry go when the command ends, and with this script should it be
# killed outright (a parent-death signal).
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: run-with-accessibility-bus.sh COMMAND [ARGUMENT...]" >&2
  exit 2
fi
registry=/usr/libexec/at-spi2-registryd
for program in dbus-daemon setpriv gdbus "$registry"; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "run-with-accessibility-bus.sh: $program is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vornik-a11y.XXXXXXXX") || exit 2
bus_pid=
registry_pid=
command_pid=
stop_bus() {
  local pid
  for pid in "$command_pid" "$registry_pid" "$bus_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
  done
  for pid in "$registry_pid" "$bus_pid"; do
    [ -n "$pid" ] && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap stop_bus EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

fail() {
  echo "run-with-accessibility-bus.sh: $*" >&2
  local log
  for log in "$work"/*.log; do
    [ -s "$log" ] && sed "s|^|  $(basename "$log" .log): |" "$log" >&2
  done
  exit 2
}

# Like the session bus of run-in-session.sh: no service files, so nothing on
# it starts a program.
. "$(dirname "${BASH_SOURCE[0]}")/private-bus.sh"
start_private_bus accessibility "$work"
bus_pid=$private_bus_pid
address=$private_bus_address
[ -n "$address" ] || fail "the accessibility bus did not start"
export VORNIK_ACCESSIBILITY_BUS_ADDRESS="$address"

# The registry tells applications which events someone listens for.
AT_SPI_BUS_ADDRESS="$address" setpriv --pdeathsig KILL -- "$registry" >"$work/registry.log" 2>&1 &
registry_pid=$!
tries=0
until gdbus call --address "$address" --dest org.freedesktop.DBus \
  --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner \
  org.a11y.atspi.Registry 2>/dev/null | grep -q true; do
  kill -0 "$registry_pid" 2>/dev/null || fail "the AT-SPI registry did not start"
  tries=$((tries + 1))
  [ $tries -lt 200 ] || fail "the AT-SPI registry did not start"
  sleep 0.1
done

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
setpriv --pdeathsig KILL -- "$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
exit "$status"
