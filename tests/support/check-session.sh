#!/usr/bin/env bash
# Checks run-in-session.sh on each platform: the command gets a runtime
# folder and a session bus of its own (never the caller's, never one that
# libdbus starts), its own display, and nothing the launcher started outlives
# it, whether the command ends, fails, or the launcher is killed outright.
#   check-session.sh LAUNCHER PLATFORM...
set -uo pipefail

launcher=${1:?usage: check-session.sh LAUNCHER PLATFORM...}
shift
failures=0
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vornik-check-session.XXXXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT

complain() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Processes whose command line or environment names FOLDER: what a session
# started there.
processes_in() {
  local folder=$1 pid
  for pid in /proc/[0-9]*; do
    [ "${pid#/proc/}" = $$ ] && continue
    cat "$pid/cmdline" "$pid/environ" 2>/dev/null | tr '\0' '\n' | grep -qF -- "$folder" &&
      echo "${pid#/proc/}"
  done
}

# Waits up to two seconds for every process that names FOLDER to end.
wait_until_gone() {
  local folder=$1 tries=0
  while [ $tries -lt 40 ]; do
    [ -z "$(processes_in "$folder")" ] && return 0
    sleep 0.05
    tries=$((tries + 1))
  done
  return 1
}

# The command the launcher runs: it reports its session and asks the bus a
# question, so that the bus must be there and answer.
report_session='
  printf "%s\n" "$XDG_RUNTIME_DIR" "$DBUS_SESSION_BUS_ADDRESS" "${DISPLAY:-}" "${WAYLAND_DISPLAY:-}" \
    "$QT_QPA_PLATFORM" "$(stat -c %U "$(dirname "${WAYLAND_DISPLAY:-/}")")" \
    "$({ tr "\0" " " <"/proc/$(tr -d " " <"/tmp/.X${DISPLAY#:}-lock")/cmdline"; } 2>/dev/null)" >"$1"
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames \
    >/dev/null || exit 3
  exit "$2"'

for platform in "$@"; do
  # The caller's own session must not leak in: a bus and displays that
  # lead nowhere.
  report="$scratch/$platform.report"
  DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-such-bus" DISPLAY=:9999 \
    WAYLAND_DISPLAY="$scratch/no-such-compositor" \
    "$launcher" "$platform" bash -c "$report_session" report "$report" 7
  status=$?
  [ "$status" -eq 7 ] || complain "$platform: the command's status 7 came back as $status"
  if [ ! -s "$report" ]; then
    complain "$platform: the command did not run"
    continue
  fi
  mapfile -t seen <"$report"
  session=$(dirname "${seen[0]}")
  case "${seen[1]}" in
    "unix:path=$session/"*) ;;
    *) complain "$platform: the bus ${seen[1]} is not the session's own" ;;
  esac
  [ "${seen[4]}" = "$platform" ] || complain "$platform: QT_QPA_PLATFORM was ${seen[4]}"
  case "$platform" in
    xcb)
      [[ "${seen[2]}" =~ ^:[0-9]+$ && "${seen[2]}" != :9999 ]] ||
        complain "xcb: DISPLAY was '${seen[2]}'"
      # The display's lock file names the session's own server.
      [[ "${seen[6]}" == Xvfb*"$session/"* ]] ||
        complain "xcb: the lock of ${seen[2]} names '${seen[6]}'"
      ;;
    wayland)
      [[ "${seen[3]}" == /*/wayland-* && "${seen[3]}" != "$scratch"/* ]] ||
        complain "wayland: WAYLAND_DISPLAY was '${seen[3]}'"
      # sway refuses root: run by root, it runs as nobody.
      [ "$(id -u)" -ne 0 ] || [ "${seen[5]}" = nobody ] ||
        complain "wayland: the compositor ran as ${seen[5]}"
      ;;
    offscreen) [ -z "${seen[2]}${seen[3]}" ] || complain "offscreen: a display reached the command" ;;
  esac
  for folder in "$session" ${seen[3]:+"$(dirname "${seen[3]}")"}; do
    wait_until_gone "$folder" || complain "$platform: still running after the end: $(processes_in "$folder")"
    [ ! -e "$folder" ] || complain "$platform: $folder was left behind"
  done

  # Killed outright, the launcher cannot clean up: what it started still
  # has to go, the command included.
  "$launcher" "$platform" bash -c 'printf "%s\n" "$XDG_RUNTIME_DIR" "${WAYLAND_DISPLAY:-}" >"$1"; sleep 60' \
    killed "$scratch/killed" &
  launcher_pid=$!
  tries=0
  while [ ! -s "$scratch/killed" ] && [ $tries -lt 200 ]; do
    sleep 0.05
    tries=$((tries + 1))
  done
  sleep 0.2
  mapfile -t seen <"$scratch/killed"
  kill -KILL "$launcher_pid"
  wait "$launcher_pid" 2>/dev/null
  if [ -z "${seen[0]:-}" ]; then
    complain "$platform: the command to kill did not start"
  else
    for folder in "$(dirname "${seen[0]}")" ${seen[1]:+"$(dirname "${seen[1]}")"}; do
      wait_until_gone "$folder" ||
        complain "$platform: still running after the launcher was killed: $(processes_in "$folder")"
      # The folders stay: only the launcher's own end removes them.
      rm -rf "$folder"
    done
  fi
  rm -f "$scratch/killed"
done

# A display that another user's server holds is passed over, whether that
# server listens on an abstract socket only (no lock file or socket file to
# see) or left a lock file: of three numbers, only the third is free.
if [[ " $* " == *" xcb "* ]]; then
  base=$((20000 + RANDOM % 10000))
  holder_pid=
  python3 -c '
import socket, sys, time
held = socket.socket(socket.AF_UNIX)
held.bind("\0/tmp/.X11-unix/X" + sys.argv[1])
held.listen()
print("held", flush=True)
time.sleep(120)' "$base" >"$scratch/holder" &
  holder_pid=$!
  printf '%10d\n' $$ >"/tmp/.X$((base + 1))-lock"
  tries=0
  until grep -q held "$scratch/holder" || [ $tries -ge 100 ]; do
    sleep 0.05
    tries=$((tries + 1))
  done
  VORNIK_X_DISPLAY_FIRST=$base VORNIK_X_DISPLAY_COUNT=3 \
    "$launcher" xcb bash -c 'echo "$DISPLAY" >"$1"' busy "$scratch/busy"
  [ "$(cat "$scratch/busy" 2>/dev/null)" = ":$((base + 2))" ] ||
    complain "xcb: of :$base (listened on) and :$((base + 1)) (locked), the launcher took '$(cat "$scratch/busy" 2>/dev/null)', not :$((base + 2))"
  kill "$holder_pid"
  wait "$holder_pid" 2>/dev/null
  rm -f "/tmp/.X$((base + 1))-lock"
fi

[ "$failures" -eq 0 ] || exit 1
echo "Every session was private and left nothing running."
