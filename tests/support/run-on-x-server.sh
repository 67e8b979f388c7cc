#!/usr/bin/env bash
# Runs one command on an X server of its own: a fresh Xvfb with the openbox
# window manager, QT_QPA_PLATFORM=xcb. Every window test is started through
# this, so tests that run in parallel never share a display, a focus or an
# active window.
#   run-on-x-server.sh COMMAND [ARGUMENT...]
# The command's exit status is this script's. The server and the window
# manager go when the command ends, whatever happens: on a normal end, on a
# signal (CTest's timeout), and, should this script itself be killed outright,
# because the server gets a parent-death signal and the window manager and
# the command end with their display.
#
# The server listens on a local socket only (-nolisten tcp) and admits only
# clients that show a cookie kept in a private authority file, so a test never
# talks to another test's or the user's display.
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: run-on-x-server.sh COMMAND [ARGUMENT...]" >&2
  exit 2
fi
for program in Xvfb openbox xauth setpriv; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "run-on-x-server.sh: $program is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vornik-x.XXXXXXXX") || exit 2
server_pid=
wm_pid=
command_pid=

stop_server() {
  [ -n "$command_pid" ] && kill "$command_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null
  [ -n "$server_pid" ] && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap stop_server EXIT
# A signal ends the command too, then the trap on EXIT cleans up.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# Reads one line that PROCESS writes to the pipe PIPE within 20 seconds, and
# gives up at once if PROCESS ends first. The pipe is opened for reading and
# writing, so that opening it never blocks on a writer that never comes.
read_from() {
  local pipe=$1 process=$2 line= tries=0
  exec 4<>"$pipe"
  while [ $tries -lt 20 ]; do
    if read -r -t 1 -u 4 line; then
      exec 4<&-
      printf '%s' "$line"
      return 0
    fi
    kill -0 "$process" 2>/dev/null || break
    tries=$((tries + 1))
  done
  exec 4<&-
  return 1
}

fail() {
  echo "run-on-x-server.sh: $*" >&2
  if [ -s "$work/server.log" ]; then
    sed 's/^/  Xvfb: /' "$work/server.log" >&2
  fi
  exit 2
}

# The server reads every cookie of its authority file whatever display the
# entry names; the client's entry is added once the display number is known.
export XAUTHORITY="$work/Xauthority"
: >"$XAUTHORITY" || fail "cannot write $XAUTHORITY"
cookie=$(mcookie 2>/dev/null || od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
xauth -q -f "$XAUTHORITY" add :0 . "$cookie" || fail "cannot write $XAUTHORITY"

# -displayfd: the server picks a free display number itself and writes it to
# the pipe once it accepts connections, so parallel servers never collide.
mkfifo "$work/displayfd" || fail "cannot make a pipe in $work"
setpriv --pdeathsig KILL -- Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp \
  -screen 0 1280x1024x24 3>"$work/displayfd" >"$work/server.log" 2>&1 &
server_pid=$!
display_number=$(read_from "$work/displayfd" "$server_pid")
[[ "$display_number" =~ ^[0-9]+$ ]] || fail "Xvfb did not start"
export DISPLAY=":$display_number"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" || fail "cannot write $XAUTHORITY"

# openbox runs its --startup command once it manages the screen; the test
# starts only then, so its first window gets a frame and the focus. openbox
# keeps its own settings and cache in the private folder.
mkfifo "$work/wm-ready" || fail "cannot make a pipe in $work"
XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" \
  openbox --startup "sh -c 'echo ready >\"$work/wm-ready\"'" >"$work/wm.log" 2>&1 &
wm_pid=$!
wm_state=$(read_from "$work/wm-ready" "$wm_pid")
if [ "$wm_state" != ready ]; then
  sed 's/^/  openbox: /' "$work/wm.log" >&2
  fail "openbox did not start on $DISPLAY"
fi

export QT_QPA_PLATFORM=xcb
# In the background and waited for, so that the traps above run at once on
# a signal rather than after the command.
"$@" &
command_pid=$!
wait "$command_pid"
status=$?
exit "$status"
