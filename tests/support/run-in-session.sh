#!/usr/bin/env bash
# Runs one command in a desktop session of its own:
#   run-in-session.sh PLATFORM COMMAND [ARGUMENT...]
# PLATFORM is one of
#   xcb        a fresh Xvfb with the openbox window manager
#   wayland    a fresh sway on its headless backend (no screen, no input
#              devices), every window floating as on a desktop
#   mutter     a fresh mutter (GNOME's compositor) on its headless backend,
#              with a keyboard from a remote-desktop session over its D-Bus
#              interface (VORNIK_REMOTE_KEYBOARD names the program that
#              holds it, tests/support/remote_keyboard.cpp; lines written to
#              the pipe in VORNIK_TEST_KEYBOARD are pressed on it); the
#              platform is wayland. Exit status 77 when mutter is missing.
#   offscreen  no display at all
# and becomes QT_QPA_PLATFORM. Every session has a runtime folder
# (XDG_RUNTIME_DIR) and a session bus of its own; the bus starts no services,
# so nothing that a test talks to over it outlives the test, and libdbus
# never starts a bus of its own for the test (it would with dbus-x11
# installed and no bus in the caller's environment).
#
# The command's exit status is this script's. Everything the script started
# goes when the command ends, whatever happens: on a normal end, on a signal
# (CTest's timeout), and, should this script itself be killed outright,
# because the command, the bus, the X server and the compositor get a
# parent-death signal and the window manager ends with its display.
#
# The X server listens on a local socket only (-nolisten tcp) and admits
# only clients that show a cookie kept in a private authority file. Its
# display number is one that no other server, whoever's, holds or listens
# on (Xvfb's own choice, -displayfd, goes by sockets alone and makes no lock
# file, so it may take a number that another user's server holds), and the
# lock file the server made must name the server itself: so a test never
# talks to another test's or another user's display.
#
# sway refuses to run as root: run by root, it runs as the user nobody, in a
# runtime folder of nobody's that holds nothing but the compositor's
# sockets; the command stays the caller's and reaches the compositor by the
# socket's absolute path. The compositor has no input devices of its own: a
# virtual keyboard gives its seat the keyboard without which no window gets
# the focus.
set -uo pipefail

usage() {
  echo "usage: run-in-session.sh xcb|wayland|mutter|offscreen COMMAND [ARGUMENT...]" >&2
  exit 2
}
[ $# -ge 2 ] || usage
platform=$1
shift
case "$platform" in
  xcb) needed=(Xvfb openbox xauth) ;;
  wayland) needed=(sway swaymsg wtype) ;;
  mutter)
    if ! command -v mutter >/dev/null 2>&1; then
      echo "run-in-session.sh: mutter is not installed: skipped" >&2
      exit 77
    fi
    needed=(mutter gdbus "${VORNIK_REMOTE_KEYBOARD:?names the remote_keyboard program}")
    ;;
  offscreen) needed=() ;;
  *) usage ;;
esac
for program in dbus-daemon setpriv "${needed[@]}"; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "run-in-session.sh: $program is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vornik-session.XXXXXXXX") || exit 2
compositor_dir=
bus_pid=
server_pid=
wm_pid=
compositor_pid=
keyboard_pid=
command_pid=

stop_session() {
  local pid
  for pid in "$command_pid" "$keyboard_pid" "$wm_pid" "$compositor_pid" "$server_pid" "$bus_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
  done
  for pid in "$keyboard_pid" "$wm_pid" "$compositor_pid" "$server_pid" "$bus_pid"; do
    [ -n "$pid" ] && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
  [ -n "$compositor_dir" ] && rm -rf "$compositor_dir"
}
trap stop_session EXIT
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
  echo "run-in-session.sh: $*" >&2
  local log
  for log in "$work"/*.log ${compositor_dir:+"$compositor_dir"/*.log}; do
    [ -s "$log" ] && sed "s|^|  $(basename "$log" .log): |" "$log" >&2
  done
  exit 2
}

# The test's own runtime folder.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR" || fail "cannot make $XDG_RUNTIME_DIR"

# The session bus, with no service files: no name on it starts a program.
. "$(dirname "${BASH_SOURCE[0]}")/private-bus.sh"
start_private_bus session "$work"
bus_pid=$private_bus_pid
bus_address=$private_bus_address
[ -n "$bus_address" ] || fail "the session bus did not start"
export DBUS_SESSION_BUS_ADDRESS="$bus_address"

# True when no X server, of this user or another, holds display NUMBER: no
# lock file, no socket file, no listening socket (named or abstract).
display_is_free() {
  local number=$1
  [ -e "/tmp/.X$number-lock" ] && return 1
  [ -e "/tmp/.X11-unix/X$number" ] && return 1
  grep -qE "[ @]/tmp/\\.X11-unix/X$number\$" /proc/net/unix 2>/dev/null && return 1
  return 0
}

x_server_ready=
trap 'x_server_ready=yes' USR1

start_x_server() {
  local attempt number lock_pid cookie tries
  export XAUTHORITY="$work/Xauthority"
  cookie=$(mcookie 2>/dev/null || od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # The numbers tried; test_sessions narrows them to see that busy ones are
  # passed over.
  local first=${VORNIK_X_DISPLAY_FIRST:-100} count=${VORNIK_X_DISPLAY_COUNT:-9000}
  for attempt in $(seq 1 40); do
    number=$((first + RANDOM % count))
    display_is_free "$number" || continue
    : >"$XAUTHORITY" || fail "cannot write $XAUTHORITY"
    xauth -q -f "$XAUTHORITY" add ":$number" . "$cookie" || fail "cannot write $XAUTHORITY"
    # The server makes the display's lock file, or ends at once when another
    # server made it first. Started with SIGUSR1 ignored, it sends that
    # signal to this script once it accepts connections.
    x_server_ready=
    (
      trap '' USR1
      exec setpriv --pdeathsig KILL -- Xvfb ":$number" -auth "$XAUTHORITY" -nolisten tcp \
        -screen 0 1280x1024x24 >"$work/Xvfb.log" 2>&1
    ) &
    server_pid=$!
    tries=0
    while [ -z "$x_server_ready" ] && [ $tries -lt 400 ] && kill -0 "$server_pid" 2>/dev/null; do
      sleep 0.05
      tries=$((tries + 1))
    done
    lock_pid=$(tr -d ' \n' 2>/dev/null <"/tmp/.X$number-lock")
    if [ -n "$x_server_ready" ] && [ "$lock_pid" = "$server_pid" ]; then
      export DISPLAY=":$number"
      return 0
    fi
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    server_pid=
  done
  fail "found no free display for Xvfb"
}

start_window_manager() {
  # openbox runs its --startup command once it manages the screen; the test
  # starts only then, so its first window gets a frame and the focus.
  # openbox keeps its own settings and cache in the private folder.
  local state
  mkfifo "$work/wm-ready" || fail "cannot make a pipe in $work"
  XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" \
    openbox --startup "sh -c 'echo ready >\"$work/wm-ready\"'" >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  state=$(read_from "$work/wm-ready" "$wm_pid")
  [ "$state" = ready ] || fail "openbox did not start on $DISPLAY"
}

start_compositor() {
  local as_user=() state socket parent=${TMPDIR:-/tmp}
  # nobody must reach the folder: a TMPDIR of root's may be closed to it.
  [ "$(id -u)" -eq 0 ] && parent=/tmp
  compositor_dir=$(mktemp -d "$parent/vornik-wayland.XXXXXXXX") || fail "cannot make a folder"
  # Floating windows, as on GNOME or Plasma, so that a window has the size
  # it asks for; sway says it is ready once its output is there.
  cat >"$compositor_dir/config" <<EOF || fail "cannot write $compositor_dir/config"
xwayland disable
output HEADLESS-1 resolution 1280x1024
for_window [app_id=".*"] floating enable
for_window [title=".*"] floating enable
exec echo ready >"$compositor_dir/ready"
EOF
  mkfifo "$compositor_dir/ready" || fail "cannot make a pipe in $compositor_dir"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$compositor_dir" || fail "cannot give $compositor_dir to nobody"
    as_user=(--reuid=nobody --regid=nogroup --clear-groups)
  fi
  chmod 700 "$compositor_dir"
  setpriv --pdeathsig KILL "${as_user[@]}" -- env -i PATH="$PATH" HOME="$compositor_dir" \
    XDG_RUNTIME_DIR="$compositor_dir" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 \
    sway --config "$compositor_dir/config" >"$work/sway.log" 2>&1 &
  compositor_pid=$!
  state=$(read_from "$compositor_dir/ready" "$compositor_pid")
  [ "$state" = ready ] || fail "sway did not start"
  for socket in "$compositor_dir"/wayland-*; do
    if [ -S "$socket" ]; then
      export WAYLAND_DISPLAY="$socket"
      break
    fi
  done
  [ -n "${WAYLAND_DISPLAY:-}" ] || fail "sway made no socket"
  for socket in "$compositor_dir"/sway-ipc.*.sock; do
    [ -S "$socket" ] && export SWAYSOCK="$socket"
  done
  [ -n "${SWAYSOCK:-}" ] || fail "sway made no IPC socket"
  start_keyboard
}

# The headless backend has no input devices, and a seat without a keyboard
# gives no window the keyboard focus: a virtual keyboard (wtype's, which
# sleeps for a day before it would press its key) stays for the session.
start_mutter() {
  local tries=0
  # mutter needs the session bus for its remote-desktop interface, and finds
  # its socket in the runtime folder.
  setpriv --pdeathsig KILL -- mutter --headless --wayland --no-x11 --virtual-monitor 1280x1024 \
    --wayland-display vornik-mutter >"$work/mutter.log" 2>&1 &
  compositor_pid=$!
  until [ -S "$XDG_RUNTIME_DIR/vornik-mutter" ] &&
    gdbus introspect --session --dest org.gnome.Mutter.RemoteDesktop \
      --object-path /org/gnome/Mutter/RemoteDesktop >/dev/null 2>&1; do
    kill -0 "$compositor_pid" 2>/dev/null || fail "mutter did not start"
    [ $tries -lt 200 ] || fail "mutter did not start"
    sleep 0.05
    tries=$((tries + 1))
  done
  export WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/vornik-mutter"
  export VORNIK_TEST_KEYBOARD="$work/keys"
  mkfifo "$VORNIK_TEST_KEYBOARD" || fail "cannot make a pipe in $work"
  mkfifo "$work/keyboard-ready" || fail "cannot make a pipe in $work"
  setpriv --pdeathsig KILL -- "$VORNIK_REMOTE_KEYBOARD" "$VORNIK_TEST_KEYBOARD" \
    >"$work/keyboard-ready" 2>"$work/remote_keyboard.log" &
  keyboard_pid=$!
  [ "$(read_from "$work/keyboard-ready" "$keyboard_pid")" = ready ] ||
    fail "the remote-desktop keyboard did not start"
}

start_keyboard() {
  local tries=0
  setpriv --pdeathsig KILL -- wtype -s 86400000 -k Shift_L >"$work/wtype.log" 2>&1 &
  keyboard_pid=$!
  while ! swaymsg -t get_seats 2>/dev/null | grep -q '"capabilities": [1-9]'; do
    kill -0 "$keyboard_pid" 2>/dev/null || fail "wtype did not start"
    [ $tries -lt 200 ] || fail "sway's seat got no keyboard"
    sleep 0.02
    tries=$((tries + 1))
  done
}

# Neither display of the caller's session reaches the test.
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY SWAYSOCK
case "$platform" in
  xcb)
    start_x_server
    start_window_manager
    ;;
  wayland) start_compositor ;;
  mutter) start_mutter ;;
esac

if [ "$platform" = mutter ]; then
  export QT_QPA_PLATFORM=wayland
else
  export QT_QPA_PLATFORM="$platform"
fi
# In the background and waited for, so that the traps above run at once on
# a signal rather than after the command; the command too gets a
# parent-death signal, which matters where it has no display to lose.
setpriv --pdeathsig KILL -- "$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
exit "$status"
